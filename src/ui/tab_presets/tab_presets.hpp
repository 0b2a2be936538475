#pragma once
// The data presets tab: preset selector, toolbar and the card of the selected preset. The IC-7300
// has no CI-V command for its presets: the radio buttons exchange nothing and journal so.

#include <cstddef>
#include <vector>

#include "model/records.hpp"

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, selector, separator, and the scroll area with
// the card of the selected preset.
void show_data_presets_tab(App& app);

// Quick templates applied to the selected preset, read all, write all.
void show_presets_toolbar(App& app);
// One selectable label per preset; a click changes `selected_preset` only.
void show_preset_selector(std::size_t& selected_preset, const std::vector<DataPreset>& data_presets);

// The card of data_presets[index]: header (badge, name, apply), settings grid, actions row.
void show_preset_card(std::size_t index, App& app, bool radio_ready);
void show_preset_card_header(std::size_t index, App& app, bool radio_ready);
void show_preset_card_body(std::size_t index, DataModSource& source, std::uint8_t& usb_mod_level,
                           std::uint32_t& filter_width_hz, AgcSpeed& agc_speed, bool& force_flat_eq);
void show_preset_card_actions(bool radio_ready, std::size_t index, App& app);

}  // namespace varnolt
