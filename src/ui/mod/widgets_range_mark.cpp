/*
 * Marks a value the radio cannot hold: red text around an item, then a hover hint; push and pop
 * must take the same flag to keep the style stack balanced.
 */
#include <imgui.h>

#include "ui/mod/mod.hpp"

namespace varnolt {

void push_out_of_range_colour(bool out_of_range) {
    if (out_of_range) ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::red));
}

void pop_out_of_range_colour(bool out_of_range) {
    if (out_of_range) ImGui::PopStyleColor();
}

void show_out_of_range_hint(bool out_of_range) {
    if (out_of_range && ImGui::IsItemHovered()) show_hint(kOutOfRangeHint);
}

}  // namespace varnolt
