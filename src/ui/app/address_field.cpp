/*
 * Draws the CI-V address field, shown as two uppercase hex digits after 0x, and stores a typed
 * address only once the whole entry parses; a refused entry is noted and the old address stays.
 */
#include <imgui.h>

#include <string>

#include <fmt/format.h>

#include "ui/app/app.hpp"

namespace varnolt {

void show_address_field(App& app) {
    const std::string shown = fmt::format("0x{:02X}", app.civ_address);
    // Read whole: typing 148 must not pass through 0x14 and send frames there.
    const auto typed = entered_text("##civ_address", shown, 45.0f,
                                    [](std::string_view text) { return parse_civ_address(text).has_value(); });
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("Adresse CI-V par défaut pour l'IC-7300 : 0x94");
    }
    if (!typed) return;
    if (const auto address = parse_civ_address(*typed)) {
        app.civ_address = *address;
        return;
    }
    note_refused_entry(*typed, "une adresse hexadécimale de 00 à FF est attendue", shown);
}

}  // namespace varnolt
