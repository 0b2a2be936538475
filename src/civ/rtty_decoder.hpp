#pragma once
// The RTTY decoder settings: one row per setting, with the command it travels on.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>

#include "civ/block_summary.hpp"
#include "civ/settings.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

enum class RttyItem : std::uint8_t {
    Mark, Shift, Polarity, Usos, AutoNewLine, TwinPeakFilter, TimeStamp, TimeStampBase, SdLogging, LogFormat,
};

struct RttyDecoderRow {
    RttyItem id;
    std::string_view name;  // the setting as the journal names it
    std::array<std::uint8_t, 4> command;
    std::uint8_t command_size;  // 0: the IC-7300 has no command for it
    std::uint8_t highest;       // the largest value byte the radio has for it
};

// Exchanged in this order; the time stamp base follows the time stamp switch only while it is on.
inline constexpr std::array<RttyDecoderRow, 10> kRttyDecoderTable{{
    {RttyItem::Mark, "RTTY Mark", {0x1A, 0x05, 0x00, 0x36}, 4, 2},
    {RttyItem::Shift, "RTTY Shift", {0x1A, 0x05, 0x00, 0x37}, 4, 2},
    {RttyItem::Polarity, "RTTY Polarité", {0x1A, 0x05, 0x00, 0x38}, 4, 1},
    {RttyItem::Usos, "RTTY USOS", {0x1A, 0x05, 0x01, 0x68}, 4, 1},
    {RttyItem::AutoNewLine, "RTTY Auto CR / LF", {}, 0, 0},
    {RttyItem::TwinPeakFilter, "RTTY Twin Peak Filter", {0x16, function_row(Function::TwinPeakFilter).sub}, 2, 1},
    {RttyItem::TimeStamp, "RTTY Horodatage", {0x1A, 0x05, 0x01, 0x75}, 4, 1},
    {RttyItem::TimeStampBase, "RTTY Horodatage Local / UTC", {0x1A, 0x05, 0x01, 0x76}, 4, 1},
    {RttyItem::SdLogging, "RTTY Journal SD", {0x1A, 0x05, 0x01, 0x73}, 4, 1},
    {RttyItem::LogFormat, "RTTY Format du journal SD", {}, 0, 0},
}};

inline constexpr std::string_view kRttyShift850Setting = "RTTY Shift 850 Hz";

constexpr const RttyDecoderRow& rtty_row(RttyItem id) { return kRttyDecoderTable[static_cast<std::size_t>(id)]; }
static_assert([] {
    for (std::size_t i = 0; i < kRttyDecoderTable.size(); ++i)
        if (static_cast<std::size_t>(kRttyDecoderTable[i].id) != i) return false;
    return true;
}());

// Sets the row's field from the byte the radio answered. A time stamp switched on leaves the mode to
// the time stamp base that follows it.
void apply_rtty_byte(RttyItem id, std::uint8_t byte, RttyDecoderSettings& settings);
// The value of the row's field that the radio cannot hold ("mark 2000 Hz"), or nothing. A shift of
// 850 Hz is a value of the decoder the radio has no CI-V code for: skipped, not out of range.
std::optional<std::string> rtty_value_out_of_range(RttyItem id, const RttyDecoderSettings& settings);
// The byte that carries the row's field, or nothing when the radio has no code for the value.
std::optional<std::uint8_t> rtty_byte_to_send(RttyItem id, const RttyDecoderSettings& settings);

// The value byte of a reply to the row's read: exactly the command, one byte no larger than the row's
// highest and FD; anything else is a corrupt reply.
Result<std::uint8_t> parse_rtty_decoder_reply(std::span<const std::uint8_t> reply, const RttyDecoderRow& row);

// One setting's byte with one exchange (150 ms to read, 200 ms to write).
Result<std::uint8_t> read_rtty_decoder_param(SerialPort* port, std::uint8_t address, const RttyDecoderRow& row);
Status write_rtty_decoder_param(SerialPort* port, std::uint8_t address, const RttyDecoderRow& row,
                                std::uint8_t value);

// Every setting in table order, 20 ms between two exchanges; a failed read leaves its field as it was,
// and given a list a reply that did not decode has its ERR line.
// A setting the radio has no command for (or a shift of 850 Hz) is skipped and, given a list, warned of.
// A value the radio cannot hold is not written: it fails, and given a list its ERR line names it.
BlockSummary read_rtty_decoder(SerialPort* port, std::uint8_t address, RttyDecoderSettings& settings,
                               LogList* log = nullptr);
BlockSummary write_rtty_decoder(SerialPort* port, std::uint8_t address, const RttyDecoderSettings& settings,
                                LogList* log = nullptr);

}  // namespace varnolt
