/*
 * Builds buttons that show a hint on hover, a small variant, and orange "write" variants. It also
 * lays out a pair of read and write buttons in three ways: side by side when the write button
 * fits, else on the next line; after a vertical separator when that fits; or as small buttons 3 px
 * apart on one row.
 */
#include <imgui.h>

#include <string>

#include "ui/mod/mod.hpp"

namespace varnolt {

bool small_hint_button(const char* label, bool enabled, std::string_view hint) {
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::SmallButton(label);
    ImGui::EndDisabled();
    // AllowWhenDisabled keeps the hint showing on a disabled button, where it can say why the
    // button is off.
    if (!hint.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hint(hint);
    return clicked;
}

template <class Button>
bool orange_button(Button button, const char* label, bool enabled, std::string_view hint) {
    // Only the label text turns orange; the colour is popped right after the button draws.
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::orange));
    const bool clicked = button(label, enabled, hint);
    ImGui::PopStyleColor();
    return clicked;
}

bool write_button(const char* label, bool enabled, std::string_view hint) {
    return orange_button(hint_button, label, enabled, hint);
}

bool small_write_button(const char* label, bool enabled, std::string_view hint) {
    return orange_button(small_hint_button, label, enabled, hint);
}

ReadWriteClick read_write_buttons(const ButtonText& read, const ButtonText& write, bool enabled) {
    ReadWriteClick click;
    // ButtonText holds views, so each label is copied into a string to get a terminated c_str.
    click.read = hint_button(std::string(read.label).c_str(), enabled, read.hint);
    const std::string write_label(write.label);
    // The write button stays on the read button's line only when its measured width fits before
    // the region's right edge; otherwise it starts a new line.
    same_line_or_wrap(button_width(write_label));
    click.write = write_button(write_label.c_str(), enabled, write.hint);
    return click;
}

ReadWriteClick separated_read_write_buttons(const ButtonText& read, const ButtonText& write, bool enabled) {
    // The separator is drawn only when the read button still fits after it; otherwise the pair
    // starts on a new line.
    separator_or_wrap(button_width(read.label));
    return read_write_buttons(read, write, enabled);
}

ReadWriteClick row_read_write_buttons(const ButtonText& read, const ButtonText& write, bool enabled) {
    // Horizontal spacing is narrowed to 3 px and vertical spacing set to 0 for this row only; it
    // is popped once both buttons are drawn.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3.0f, 0.0f));
    ReadWriteClick click;
    click.read = small_hint_button(std::string(read.label).c_str(), enabled, read.hint);
    ImGui::SameLine();
    click.write = small_write_button(std::string(write.label).c_str(), enabled, write.hint);
    ImGui::PopStyleVar();
    return click;
}

}  // namespace varnolt
