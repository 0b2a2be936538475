#pragma once
// The DSP filter widths: select a mode and filter with 06, then read or write the width with 1A 03.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "civ/block_summary.hpp"
#include "civ/not_available.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

struct DspModeRow {
    DspMode mode;
    std::uint8_t radio_code;  // sent with 06 to select the mode
    std::string_view name;
    bool fixed_widths;  // FM: 15, 10 and 7 kHz, not settable over CI-V
};

// In the order the widths are exchanged, which is also the order of DspFilterSets.
inline constexpr std::array<DspModeRow, kDspModeCount> kDspModeTable{{
    {DspMode::SSB, 0x01, "SSB", false},
    {DspMode::CW, 0x03, "CW", false},
    {DspMode::RTTY, 0x04, "RTTY", false},
    {DspMode::AM, 0x02, "AM", false},
    {DspMode::FM, 0x05, "FM", true},
}};

inline constexpr std::string_view kFmWidthsSetting = "Largeurs des filtres DSP FM";

struct ModeAndFilter {
    std::uint8_t mode = 0;    // the radio's own mode code, as received
    std::uint8_t filter = 1;  // 1..3
    bool operator==(const ModeAndFilter&) const = default;
};

// A DSP block's summary, and the selection it put back at the end when the radio confirmed it.
struct DspBlockSummary : BlockSummary {
    std::optional<ModeAndFilter> restored;
};

// The index byte of 1A 03 and the width in Hz it stands for, both ways; nothing for a byte that is
// no index of the mode's grid (not BCD, beyond the mode's widest) or a width off that grid.
std::optional<std::uint32_t> width_from_index(DspMode mode, std::uint8_t index_byte);
std::optional<std::uint8_t> index_for_width(DspMode mode, std::uint32_t width_hz);

// The 8-byte reply to 1A 03: the width of the index it holds, or a corrupt-reply error.
Result<std::uint32_t> parse_width_reply(std::span<const std::uint8_t> reply, DspMode mode);
// The 8-byte reply FE FE E0 radio 04 mode filter FD, read at those places whatever the radio's
// address: a mode code the radio has and a filter 01-03, or a corrupt-reply error.
Result<ModeAndFilter> parse_mode_and_filter_reply(std::span<const std::uint8_t> reply);

// The radio's current mode and filter (04).
Result<ModeAndFilter> read_mode_and_filter(SerialPort* port, std::uint8_t address);

// The widths of every mode but FM, each after selecting its mode and filter. The walk leaves the
// radio as it found it:
// - the mode and filter in use (04, "Mode et filtre en cours (04)") are read first, checked, and
//   asked again up to twice when the answer was lost or damaged and the radio has answered under
//   the thread's link watch (a silent radio is not kept waiting); without them no mode is selected
//   and each width fails unsent with kModeUnknownRead or kModeUnknownWrite;
// - once a selection of the walk went out, they are selected back at the end ("Retour au mode et
//   filtre en cours (06)"), sent again up to twice while not confirmed, a refusal not sent again;
// - when that was not confirmed, or the link stopped first, `radio_left` says where the radio may
//   be, the walk's last selection sent: "la radio est peut-être restée en AM FIL3 ; elle était en
//   USB FIL2".
// A width that is not answered, or answered with a corrupt reply, keeps its value (and given a
// list, a corrupt reply has its ERR line). A width off the radio's grid is not written and fails
// with its ERR line. FM's three widths are skipped and, given a list, warned of once.
DspBlockSummary read_dsp_filters(SerialPort* port, std::uint8_t address, DspFilterSets& sets,
                                 LogList* log = nullptr);
// The DSP tab's read, every exchange shown: the radio's current mode and filter (04) and the
// active filter's width (1A 03), each with its INFO line, then read_dsp_filters and, when it put
// the selection back, the line saying so. Stops where the link stops.
BlockSummary read_dsp_filters_shown(SerialPort* port, std::uint8_t address, DspFilterSets& sets, LogList& lines);
DspBlockSummary write_dsp_filters(SerialPort* port, std::uint8_t address, const DspFilterSets& sets,
                                  LogList* log = nullptr);

}  // namespace varnolt
