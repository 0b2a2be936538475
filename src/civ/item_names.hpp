#pragma once
// The items of the radio's blocks as the journal names them, in the lines of failures and in the
// closing lines that list them.

#include <cstdint>
#include <string>
#include <string_view>

namespace varnolt {

std::string channel_item(std::uint16_t channel);                               // "Canal 05", "Canal P1"
std::string stack_register_item(std::uint8_t band_code, std::uint8_t number);  // "Bande 5 Pile 2"
std::string band_edge_item(std::uint8_t slot);                                 // "Slot 07"
std::string scope_edge_item(std::uint8_t band, std::uint8_t edge);             // "Scope bande 05 limite 2"
std::string cw_memory_item(std::uint8_t slot);                                 // "Mémoire CW M3"
std::string dsp_width_item(std::string_view mode, int filter);                 // "Filtre DSP SSB FIL2"

}  // namespace varnolt
