#pragma once
// What every tab page shares: the scroll area of its body and its collapsing sections.

#include <imgui.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ui/mod/mod.hpp"

namespace varnolt {

struct App;

// One scroll area shared by every tab: the same identity keeps its offset across tab switches.
template <class Contents>
void tab_scroll_area(Contents&& contents) {
    if (ImGui::BeginChild("tab_scroll", ImVec2(0, 0), false, ImGuiWindowFlags_NoSavedSettings)) contents();
    ImGui::EndChild();
}

// A collapsing section whose title is drawn bold in near-white, open at first display when it
// is among the first four of its page; the toolkit remembers the user's choice by title. True
// while it is open.
bool collapsing_section(const App& app, const std::string& title, std::size_t position);

// A page of one collapsing section per band: the toolbar, then in the tab's scroll area, for each
// of `count` bands, the section titled `title(i)` holding `grid(i)` while it is open.
template <class Toolbar, class Title, class Grid>
void show_band_sections_page(const App& app, std::size_t count, Toolbar&& toolbar, Title&& title, Grid&& grid) {
    toolbar();
    add_space(6);
    tab_scroll_area([&] {
        for (std::size_t i = 0; i < count; ++i) {
            if (collapsing_section(app, title(i), i)) grid(i);
            add_space(4);
        }
    });
}

// The badge at the head of a grid row (light blue, or the colour given, on a dark plate), centred
// on the height of the row's fields.
void show_row_badge(std::string_view text, Rgba text_colour = palette::light_blue);

// The first row of a grid: one bold light-blue title per column.
void show_grid_header_row(std::span<const std::string_view> titles);

// A group frame holding one grey hint line at size 11.
void hint_group(std::string_view hint);

}  // namespace varnolt
