#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/mod/mod.hpp"

namespace varnolt {

void show_hint(std::string_view text) {
    ImGui::BeginTooltip();
    styled_label(text, TextStyle{});
    ImGui::EndTooltip();
}

bool hint_button(const char* label, bool enabled, std::string_view hint) {
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label);
    ImGui::EndDisabled();
    if (!hint.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hint(hint);
    return clicked;
}

bool text_field(const char* id, std::string& text, float width, const char* placeholder) {
    ImGui::SetNextItemWidth(width);
    return ImGui::InputTextWithHint(id, placeholder != nullptr ? placeholder : "", text.data(), text.capacity() + 1,
                                    ImGuiInputTextFlags_CallbackResize, grow_text, &text);
}

void keep_first_characters(std::string& text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        if (characters == count) {
            text.resize(i);
            return;
        }
        ++characters;
    }
}

SliderEdit bounded_slider(const char* label, std::int64_t& value, std::int64_t lowest, std::int64_t highest,
                          const char* format, float width) {
    if (highest < lowest) std::swap(lowest, highest);
    // The slider works on a copy, so that merely showing a stored value changes nothing; its text
    // tells the stored value even outside the range, and a move or a typed value lands inside.
    std::int64_t shown = value;
    const ImGuiID item_id = ImGui::GetID(label);
    const bool was_typing = ImGui::TempInputIsActive(item_id);
    ImGui::SetNextItemWidth(width);
    SliderEdit edit = SliderEdit::none;
    const bool moved =
        ImGui::SliderScalar(label, ImGuiDataType_S64, &shown, &lowest, &highest, format, ImGuiSliderFlags_AlwaysClamp);
    char text[64];
    ImFormatString(text, sizeof text, format, static_cast<long long>(shown));
    report_shown_text(text, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    if (moved) {
        value = shown;
        edit = SliderEdit::moved;
    }
    if (!was_typing && ImGui::TempInputIsActive(item_id)) {
        remember_value_before_edit(item_id, static_cast<std::uint64_t>(value));
    }
    if (was_typing && text_entry_cancelled(item_id)) {
        value = static_cast<std::int64_t>(value_before_edit(item_id));
        edit = SliderEdit::restored;
    }
    return edit;
}

}  // namespace varnolt
