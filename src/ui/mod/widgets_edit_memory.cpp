/*
 * Keeps a 64-bit value per item id in the toolkit's state storage, which stores only ints. The
 * value is split into two 32-bit halves under keys hashed from the id. The file also tells apart
 * an Escape that cancels an edit outside a text entry.
 */
#include <imgui_internal.h>

#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

ImGuiID half_key(ImGuiID id, const char* half) { return ImHashStr(half, 0, id); }

}  // namespace

void remember_value_before_edit(ImGuiID id, std::uint64_t value) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // Each half passes through uint32 before int, so no bit is lost; value_before_edit undoes the
    // same casts. An id never remembered reads back 0.
    storage->SetInt(half_key(id, "low"), static_cast<int>(static_cast<std::uint32_t>(value)));
    storage->SetInt(half_key(id, "high"), static_cast<int>(static_cast<std::uint32_t>(value >> 32)));
}

std::uint64_t value_before_edit(ImGuiID id) {
    const ImGuiStorage* storage = ImGui::GetStateStorage();
    const auto low = static_cast<std::uint32_t>(storage->GetInt(half_key(id, "low")));
    const auto high = static_cast<std::uint32_t>(storage->GetInt(half_key(id, "high")));
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

bool text_entry_cancelled(ImGuiID id) {
    // True only when no temporary text entry is open for the id and Escape was pressed this frame,
    // with key repeats not counted.
    return !ImGui::TempInputIsActive(id) && ImGui::IsKeyPressedMap(ImGuiKey_Escape, false);
}

}  // namespace varnolt
