#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

// Writes the value when it differs from what is stored; true when it wrote.
bool store_hz(std::uint64_t& hz, std::uint64_t value, ImGuiID id) {
    if (value == hz) return false;
    hz = value;
    ImGui::MarkItemEdited(id);
    return true;
}

bool store_mhz(std::uint64_t& hz, double mhz, ImGuiID id) { return store_hz(hz, mhz_to_hz(mhz), id); }

// The text entry of the field. The toolkit's own entry of a drag value would read "+14.074"
// as an addition to the old value, and would bring it into the drag's range; here every edit of
// the text is read as a frequency in hertz and stored as typed, and a text that does not parse
// changes nothing.
bool edit_as_text(const ImRect& frame, ImGuiID id, const char* label, std::uint64_t& hz, bool empty) {
    char text[64];
    // The entry opens on what the record holds; an empty field opens empty.
    const std::string shown = empty ? std::string() : format_frequency_text(hz);
    std::strncpy(text, shown.c_str(), sizeof text - 1);
    text[sizeof text - 1] = '\0';
    const ImGuiInputTextFlags flags =
        static_cast<ImGuiInputTextFlags>(ImGuiInputTextFlags_AutoSelectAll) | ImGuiInputTextFlags_NoMarkEdited;
    const bool edited = ImGui::TempInputText(frame, id, label, text, static_cast<int>(sizeof text), flags);
    if (text_entry_cancelled(id)) {
        return store_hz(hz, value_before_edit(id), id);
    }
    if (!edited || !store_typed_frequency(text, hz)) return false;
    ImGui::MarkItemEdited(id);
    return true;
}

}  // namespace

bool frequency_drag_field(const char* label, std::uint64_t& hz, double lowest_mhz, double highest_mhz,
                          float mhz_per_pixel, const char* empty_text) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    ImGuiContext& g = *GImGui;
    const ImGuiStyle& style = g.Style;
    const ImGuiID id = window->GetID(label);
    const float width = ImGui::CalcItemWidth();

    const ImVec2 label_size = ImGui::CalcTextSize(label, nullptr, true);
    const ImRect frame(window->DC.CursorPos,
                       window->DC.CursorPos + ImVec2(width, label_size.y + style.FramePadding.y * 2.0f));
    const ImRect total(frame.Min,
                       frame.Max + ImVec2(label_size.x > 0.0f ? style.ItemInnerSpacing.x + label_size.x : 0.0f, 0.0f));
    ImGui::ItemSize(total, style.FramePadding.y);
    if (!ImGui::ItemAdd(total, id, &frame, ImGuiItemFlags_Inputable)) return false;

    // What is stored may lie outside the range (a blank channel holds 0 Hz, a file any value): it is
    // shown as it is and stays so until the user drags, from the nearest end, or types.
    const double drag_start_mhz = std::clamp(static_cast<double>(hz) / 1'000'000.0, lowest_mhz, highest_mhz);

    // Activation as for the toolkit's drag values: a click drags; Ctrl+click, a double click,
    // tabbing or keyboard activation open the text entry.
    const bool hovered = ImGui::ItemHoverable(frame, id);
    bool text_entry = ImGui::TempInputIsActive(id);
    if (!text_entry) {
        const bool by_tabbing = (g.LastItemData.StatusFlags & ImGuiItemStatusFlags_FocusedByTabbing) != 0;
        const bool clicked = hovered && g.IO.MouseClicked[0];
        const bool double_clicked = hovered && g.IO.MouseClickedCount[0] == 2;
        if (by_tabbing || clicked || double_clicked || g.NavActivateId == id || g.NavActivateInputId == id) {
            ImGui::SetActiveID(id, window);
            ImGui::SetFocusID(id, window);
            ImGui::FocusWindow(window);
            g.ActiveIdUsingNavDirMask = (1 << ImGuiDir_Left) | (1 << ImGuiDir_Right);
            text_entry = by_tabbing || (clicked && g.IO.KeyCtrl) || double_clicked || g.NavActivateInputId == id;
        }
        if (g.IO.ConfigDragClickToInputText && !text_entry && g.ActiveId == id && hovered && g.IO.MouseReleased[0] &&
            !ImGui::IsMouseDragPastThreshold(0, g.IO.MouseDragThreshold * 0.5f)) {
            g.NavActivateId = g.NavActivateInputId = id;
            g.NavActivateFlags = ImGuiActivateFlags_PreferInput;
            text_entry = true;
        }
        if (text_entry) remember_value_before_edit(id, hz);
    }
    const bool empty = empty_text != nullptr;
    if (text_entry) return edit_as_text(frame, id, label, hz, empty);

    const ImU32 frame_colour =
        ImGui::GetColorU32(g.ActiveId == id ? ImGuiCol_FrameBgActive : hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg);
    ImGui::RenderNavHighlight(frame, id);
    ImGui::RenderFrame(frame.Min, frame.Max, frame_colour, true, style.FrameRounding);

    double dragged_mhz = drag_start_mhz;
    bool changed = false;
    if (ImGui::DragBehavior(id, ImGuiDataType_Double, &dragged_mhz, mhz_per_pixel, &lowest_mhz, &highest_mhz, "%.6f",
                            ImGuiSliderFlags_None)) {
        changed = store_mhz(hz, dragged_mhz, id);
    }

    const bool dimmed = empty && !changed;
    const std::string text = dimmed ? std::string(empty_text) : format_frequency_text(hz);
    if (dimmed) ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::grey));
    ImGui::RenderTextClipped(frame.Min, frame.Max, text.c_str(), nullptr, nullptr, ImVec2(0.5f, 0.5f));
    if (dimmed) ImGui::PopStyleColor();
    report_shown_text(text, frame.Min, frame.Max);
    if (label_size.x > 0.0f) {
        ImGui::RenderText(ImVec2(frame.Max.x + style.ItemInnerSpacing.x, frame.Min.y + style.FramePadding.y), label);
    }
    IMGUI_TEST_ENGINE_ITEM_INFO(id, label, g.LastItemData.StatusFlags);
    return changed;
}

}  // namespace varnolt
