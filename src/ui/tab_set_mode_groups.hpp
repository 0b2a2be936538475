#pragma once
// The rows of each Set Mode group, drawn into the grid or row that the body opened for it.

#include "model/records.hpp"

namespace varnolt {

struct App;

// Audio
void show_tx_tone_group(AdvancedSettings& s);
void show_rx_tone_group(AdvancedSettings& s);
void show_tbw_group(std::uint8_t& tbw);
// Connectors
void show_usb_civ_group(AdvancedSettings& s);
void show_acc_group(AdvancedSettings& s);
// Transmit and VOX
void show_power_group(AdvancedSettings& s);
void show_vox_breakin_group(AdvancedSettings& s);
// Receive
void show_noise_group(AdvancedSettings& s);
void show_frontend_group(std::uint8_t& preamp, std::uint8_t& attenuator_db);
// Display
void show_display_group(AdvancedSettings& s);
// Repeaters, split and tuner
void show_repeater_group(AdvancedSettings& s);
void show_split_group(AdvancedSettings& s);
void show_tuner_dial_group(AdvancedSettings& s);
// Keys and microphone
void show_mic_keys_group(KeyAssignments& keys);
void show_front_keys_grid(KeyAssignments& keys);
void show_keys_buttons(bool radio_ready, App& app);
// SD recorder
void show_recorder_capture_group(SdRecorderSettings& recorder);
void show_recorder_files_group(SdRecorderSettings& recorder);
void show_recorder_buttons(bool radio_ready, App& app);

}  // namespace varnolt
