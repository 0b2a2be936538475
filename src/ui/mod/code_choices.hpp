#pragma once
// The entries of the combo boxes that edit a channel's or a register's codes, and the captions
// of those combo boxes when closed. Each entry list is drawn inside an open combo box: the entry
// equal to the field is shown selected, and a click stores the entry's value in the field.

#include <cstdint>
#include <string>

#include "model/radio_limits.hpp"
#include "model/records.hpp"

namespace varnolt {

void operating_mode_choices(OperatingMode& mode);
void filter_choices(std::uint8_t& filter);
void tone_mode_choices(ToneMode& tone_mode);
// "OFF (Simplex)" also sets the offset to 0, even when the duplex was already off. True when an
// entry was chosen.
bool duplex_choices(DuplexMode& duplex, std::uint64_t& offset_hz);
// Edits the tone the mode uses: tone_hz with TONE, tsql_hz otherwise.
void ctcss_tone_choices(ToneMode tone_mode, std::uint16_t& tone_hz, std::uint16_t& tsql_hz);

// Captions of the closed combo boxes. A code no writer produces shows its number.
std::string filter_caption(std::uint8_t filter);
std::string tone_mode_caption(ToneMode tone_mode);
// "Duplex 7" for a value beyond +DUP (a CSV file may hold one).
std::string duplex_caption(DuplexMode duplex);
// "88.5 Hz" for 885, whether or not the value is one of the fifty.
std::string ctcss_caption(std::uint16_t tenths_hz);

// The field the CTCSS combo box edits for that tone mode.
std::uint16_t& ctcss_target(ToneMode tone_mode, std::uint16_t& tone_hz, std::uint16_t& tsql_hz);

}  // namespace varnolt
