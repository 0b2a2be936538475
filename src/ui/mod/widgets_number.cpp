#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <string>

#include "ui/mod/value_entry.hpp"

namespace varnolt {
namespace {

// The reading of a closed entry's text: a value on the rule's steps, or a refusal in the journal;
// a value kept other than typed is named there too.
NumberEdit typed_edit(const std::string& text, const NumberItem& item) {
    const auto read = read_typed_number(text, item.rule);
    if (!read) {
        note_refused_entry(text, read.error(), item.shown);
        return {};
    }
    if (read->rounded) note_rounded_entry(text, held_value_text(read->value, item.rule));
    return {NumberEdit::Kind::typed, read->value};
}

// The slider's or drag's own move, from `position`; true when it moved the value.
bool move_value(const ValueItem& frame, const NumberItem& item, std::int64_t& value) {
    ImGuiContext& g = *GImGui;
    show_value_frame(frame);
    const std::int64_t lowest = item.rule.lowest;
    const std::int64_t highest = item.rule.highest;
    if (item.drag) {
        return ImGui::DragBehavior(frame.id, ImGuiDataType_S64, &value, item.drag_speed, &lowest, &highest, "%lld",
                                   ImGuiSliderFlags_AlwaysClamp);
    }
    ImRect grab;
    const bool moved = ImGui::SliderBehavior(frame.frame, frame.id, ImGuiDataType_S64, &value, &lowest, &highest,
                                             "%lld", ImGuiSliderFlags_None, &grab);
    if (grab.Max.x > grab.Min.x) {
        const ImU32 grab_colour =
            ImGui::GetColorU32(g.ActiveId == frame.id ? ImGuiCol_SliderGrabActive : ImGuiCol_SliderGrab);
        g.CurrentWindow->DrawList->AddRectFilled(grab.Min, grab.Max, grab_colour, g.Style.GrabRounding);
    }
    return moved;
}

}  // namespace

NumberEdit number_item(const char* label, const NumberItem& item) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return {};
    NumberEdit edit;
    // The focus went to an item drawn before this one, in this frame.
    if (const auto left = take_left_entry_text(window->GetID(label), item.opening)) edit = typed_edit(*left, item);

    const auto frame = add_value_item(label);
    if (!frame) return edit;
    if (value_entry_opens(*frame, item.drag)) {
        const auto accepts = [&item](std::string_view text) { return read_typed_number(text, item.rule).ok(); };
        if (const auto typed = value_entry(*frame, label, item.opening, accepts)) edit = typed_edit(*typed, item);
        return edit;
    }
    std::int64_t value = item.position;
    const bool moved = move_value(*frame, item, value);
    if (moved) ImGui::MarkItemEdited(frame->id);
    show_value_text(*frame, item.shown, label);
    if (moved) return {NumberEdit::Kind::moved, value};
    return edit;
}

}  // namespace varnolt
