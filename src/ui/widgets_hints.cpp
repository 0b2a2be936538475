#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "ui/mod.hpp"

namespace varnolt {
namespace {

int grow_text(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

template <class Button>
bool button_with_hint(bool enabled, std::string_view hint, Button&& button) {
    ImGui::BeginDisabled(!enabled);
    const bool clicked = button();
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hint(hint);
    return clicked;
}

}  // namespace

void show_hint(std::string_view text) {
    ImGui::BeginTooltip();
    styled_label(text, TextStyle{});
    ImGui::EndTooltip();
}

bool hint_button(const char* label, bool enabled, std::string_view hint) {
    return button_with_hint(enabled, hint, [label] { return ImGui::Button(label); });
}

bool small_hint_button(const char* label, bool enabled, std::string_view hint) {
    return button_with_hint(enabled, hint, [label] { return ImGui::SmallButton(label); });
}

ReadWriteClick read_write_buttons(const ButtonText& read, const ButtonText& write, bool enabled) {
    ReadWriteClick click;
    click.read = hint_button(std::string(read.label).c_str(), enabled, read.hint);
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::orange));
    click.write = hint_button(std::string(write.label).c_str(), enabled, write.hint);
    ImGui::PopStyleColor();
    return click;
}

ReadWriteClick row_read_write_buttons(const ButtonText& read, const ButtonText& write, bool enabled) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3.0f, 0.0f));
    ReadWriteClick click;
    click.read = small_hint_button(std::string(read.label).c_str(), enabled, read.hint);
    ImGui::SameLine();
    click.write = small_hint_button(std::string(write.label).c_str(), enabled, write.hint);
    ImGui::PopStyleVar();
    return click;
}

void vertical_separator() {
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
}

bool text_field(const char* id, std::string& text, float width, const char* placeholder) {
    ImGui::SetNextItemWidth(width);
    return ImGui::InputTextWithHint(id, placeholder != nullptr ? placeholder : "", text.data(), text.capacity() + 1,
                                    ImGuiInputTextFlags_CallbackResize, grow_text, &text);
}

}  // namespace varnolt
