#pragma once
// The bandscope tab: the 13 bands' sections, each with its three fixed edges.

#include <cstddef>
#include <cstdint>

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_bandscope_tab(App& app);

// Read all, write all (only while the radio is ready) and the factory reset.
void show_scope_toolbar(App& app);
// The framed grid of the band at `position` in scope_bands.
void show_scope_band_grid(std::size_t position, App& app, std::uint8_t band_number);
// The header row and the band's three edge rows.
void show_scope_band_rows(App& app, std::size_t position, std::uint8_t band_number);
// Read and write of edge `edge_position` (0-2), carried out in the frame of the click.
void show_scope_row_actions(bool radio_ready, std::uint8_t band_number, std::size_t edge_position, App& app);

// Bands 1-13, edges 1-3 each, with one closing line.
void read_all_scope_edges(App& app);
void write_all_scope_edges(App& app);
void reset_scope_bands(App& app);

// One edge (1-3) of the first band with that number, and its journal line.
void read_one_scope_edge(App& app, std::uint8_t band_number, std::uint8_t edge);
void write_one_scope_edge(App& app, std::uint8_t band_number, std::uint8_t edge);

}  // namespace varnolt
