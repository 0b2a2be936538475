#pragma once
// The entries of the combo boxes that edit a channel's or a register's codes, and the captions
// of those combo boxes when closed. Each entry list is drawn inside an open combo box: the entry
// equal to the field is shown selected, and a click stores the entry's value in the field.

#include <array>
#include <cstdint>
#include <string>

#include "model/records.hpp"

namespace varnolt {

// The fifty CTCSS tones, tenths of Hz, ascending.
inline constexpr std::array<std::uint16_t, 50> kCtcssTones{
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035, 1072, 1109, 1148,
    1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799,
    1835, 1862, 1899, 1928, 1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541};

void operating_mode_choices(OperatingMode& mode);
void filter_choices(std::uint8_t& filter);
void tone_mode_choices(ToneMode& tone_mode);
// "OFF (Simplex)" also sets the offset to 0, even when the duplex was already off.
void duplex_choices(DuplexMode& duplex, std::uint64_t& offset_hz);
// Edits the tone the mode uses: tone_hz with TONE, tsql_hz otherwise.
void ctcss_tone_choices(ToneMode tone_mode, std::uint16_t& tone_hz, std::uint16_t& tsql_hz);

// Captions of the closed combo boxes. A code no writer produces shows its number.
std::string filter_caption(std::uint8_t filter);
std::string tone_mode_caption(ToneMode tone_mode);
// "OFF" for any value beyond +DUP (a CSV file may hold one).
std::string duplex_caption(DuplexMode duplex);
// "88.5 Hz" for 885, whether or not the value is one of the fifty.
std::string ctcss_caption(std::uint16_t tenths_hz);

// The field the CTCSS combo box edits for that tone mode.
std::uint16_t& ctcss_target(ToneMode tone_mode, std::uint16_t& tone_hz, std::uint16_t& tsql_hz);

}  // namespace varnolt
