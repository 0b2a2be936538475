#pragma once
// The band-stacking tab: the 13 bands' sections, each with its three registers.

#include <cstddef>
#include <cstdint>

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_band_stacking_tab(App& app);

// Read all, write all (only while the radio is ready) and the factory reset.
void show_stacking_toolbar(App& app);
// The framed grid of the band at `position` in band_stacks.
void show_stacking_band_grid(std::size_t position, App& app, std::uint8_t band_code);
// The header row and the band's three register rows.
void show_stacking_band_rows(App& app, std::size_t position, std::uint8_t band_code);
// Read and write of one register, carried out in the frame of the click.
void show_stacking_row_actions(bool radio_ready, std::uint8_t band_code, std::uint8_t stack_index, App& app);

// Every register of every band, with one closing line; bands without registers on the radio are
// skipped with their warning.
void read_all_band_stacks(App& app);
void write_all_band_stacks(App& app);
void reset_band_stacks(App& app);

// One register: the band's register at position stack_index (1-3) of the first band carrying
// band_code. Nothing happens for a band no record carries or an index outside 1-3.
void read_stack_register(App& app, std::uint8_t band_code, std::uint8_t stack_index);
void write_stack_register(App& app, std::uint8_t band_code, std::uint8_t stack_index);

}  // namespace varnolt
