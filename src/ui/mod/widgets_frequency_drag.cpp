#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/mod/value_entry.hpp"

namespace varnolt {
namespace {

// Writes the value when it differs from what is stored; true when it wrote.
bool store_hz(std::uint64_t& hz, std::uint64_t value, ImGuiID id) {
    if (value == hz) return false;
    hz = value;
    ImGui::MarkItemEdited(id);
    return true;
}

bool accepts_frequency(std::string_view text) { return read_typed_frequency(text, true).ok(); }

}  // namespace

// The toolkit's own entry of a drag value would read "+14.074" as an addition to the old value, and
// would bring it into the drag's range; here the typed text is read as a frequency in hertz and
// stored as typed.
bool frequency_drag_field(const char* label, std::uint64_t& hz, double lowest_mhz, double highest_mhz,
                          float mhz_per_pixel, const char* empty_text) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const bool empty = empty_text != nullptr;
    const std::string stored_text = format_frequency_text(hz);
    const std::string shown = empty ? std::string(empty_text) : stored_text;
    // The entry opens on what the record holds; an empty field opens empty.
    const std::string opening = empty ? std::string() : stored_text;

    bool stored = false;
    const ImGuiID id = window->GetID(label);
    if (const auto left = take_left_entry_text(id, opening)) stored = store_entered_frequency(*left, hz, shown, true);

    const auto item = add_value_item(label);
    if (!item) return stored;
    if (value_entry_opens(*item, true)) {
        if (const auto typed = value_entry(*item, label, opening, accepts_frequency)) {
            stored = store_entered_frequency(*typed, hz, shown, true) || stored;
        }
        if (stored) ImGui::MarkItemEdited(id);
        return stored;
    }

    show_value_frame(*item);

    // What is stored may lie outside the range (a blank channel holds 0 Hz, a file any value): it is
    // shown as it is and stays so until the user drags, from the nearest end, or types.
    double dragged_mhz = std::clamp(static_cast<double>(hz) / 1'000'000.0, lowest_mhz, highest_mhz);
    if (ImGui::DragBehavior(id, ImGuiDataType_Double, &dragged_mhz, mhz_per_pixel, &lowest_mhz, &highest_mhz, "%.6f",
                            ImGuiSliderFlags_None)) {
        stored = store_hz(hz, mhz_to_hz(dragged_mhz), id) || stored;
    }

    const bool dimmed = empty && !stored;
    const std::string text = dimmed ? shown : format_frequency_text(hz);
    if (dimmed) ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::grey));
    show_value_text(*item, text, label);
    if (dimmed) ImGui::PopStyleColor();
    report_shown_text(text, item->frame.Min, item->frame.Max);
    return stored;
}

}  // namespace varnolt
