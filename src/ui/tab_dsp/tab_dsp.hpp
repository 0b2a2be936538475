#pragma once
// The DSP filters tab: toolbar with profiles, read, write and factory reset; the per-mode filter
// blocks; the twin PBT and notch section.

#include <cstdint>
#include <string_view>

#include "model/records.hpp"

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_dsp_filters_tab(App& app);

// Filter profiles, read and write of the widths, factory reset.
void show_dsp_toolbar(App& app);
// The widths from the radio, then its mode and filter put back; and the widths to the radio.
void read_dsp_from_radio(App& app);
void write_dsp_to_radio(App& app);
// Every value of the tab at its factory value, and a journal line.
void reset_dsp_to_factory(App& app);

// The mode blocks at the left, a vertical line, the twin PBT and notch section at the right.
void show_dsp_body(App& app);
void show_dsp_mode_blocks(DspFilterSets& sets);
void show_dsp_block_heading(std::string_view title, bool has_shape, FilterShape& shape);
void show_filter_shape_combo(std::string_view title, FilterShape& shape);
void show_dsp_width_table(DspMode mode, std::uint32_t& fil1_hz, std::uint32_t& fil2_hz, std::uint32_t& fil3_hz,
                          std::uint32_t lowest_hz, std::uint32_t highest_hz);

// Twin PBT shifts and notch settings, and the buttons that send them.
void show_pbt_notch_section(App& app);

}  // namespace varnolt
