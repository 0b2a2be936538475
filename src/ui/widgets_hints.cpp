/*
 * Draws labelled buttons that stay visible but inert when disabled and show a hint on hover,
 * either alone or as a read/write pair on one line. Each function returns what was clicked in this
 * frame, so callers act on the returned flags.
 */
#include <imgui.h>

#include <string>

#include "ui/mod.hpp"

namespace varnolt {

bool small_hint_button(const char* label, bool enabled, std::string_view hint) {
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::SmallButton(label);
    ImGui::EndDisabled();
    // Without this flag ImGui reports no hover on a disabled item, so a disabled button would
    // never show its hint.
    if (!hint.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hint(hint);
    return clicked;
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
    // The narrower spacing is pushed before both buttons and popped after both, so it applies only
    // to this pair.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3.0f, 0.0f));
    ReadWriteClick click;
    click.read = small_hint_button(std::string(read.label).c_str(), enabled, read.hint);
    ImGui::SameLine();
    click.write = small_hint_button(std::string(write.label).c_str(), enabled, write.hint);
    ImGui::PopStyleVar();
    return click;
}

}  // namespace varnolt
