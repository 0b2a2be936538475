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

// A DSP block's summary, and the selection it put back at the end when that frame was sent.
struct DspBlockSummary : BlockSummary {
    std::optional<ModeAndFilter> restored;
};

// The index byte of 1A 03 and the width in Hz it stands for.
std::uint32_t width_from_index(DspMode mode, std::uint8_t index_byte);
std::uint8_t index_for_width(DspMode mode, std::uint32_t width_hz);

Result<ModeAndFilter> parse_mode_and_filter_reply(std::span<const std::uint8_t> reply);

// The radio's current mode and filter (04).
Result<ModeAndFilter> read_mode_and_filter(SerialPort* port, std::uint8_t address);

// The widths of every mode but FM, each after selecting its mode and filter; the radio's own
// selection is noted first and put back at the end. A width that is not answered, or answered
// without its index byte, keeps its value. FM's three widths are skipped and, given a list, warned
// of once.
DspBlockSummary read_dsp_filters(SerialPort* port, std::uint8_t address, DspFilterSets& sets,
                                 LogList* log = nullptr);
DspBlockSummary write_dsp_filters(SerialPort* port, std::uint8_t address, const DspFilterSets& sets,
                                  LogList* log = nullptr);

}  // namespace varnolt
