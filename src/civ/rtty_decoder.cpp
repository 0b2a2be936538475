/*
 * Reads and writes the RTTY decoder settings one table row at a time over CI-V. A row's command
 * bytes form the request; a read adds nothing, and a write appends one value byte. A read reply
 * must echo the command and carry exactly one value byte no larger than the row's highest before
 * apply_rtty_byte stores it. The block walks follow kRttyDecoderTable in order, pause 20 ms
 * between exchanges, count each row into a BlockSummary and stop once link_stopped reports a stop.
 * The time stamp base travels only after its switch: it is read when the switch reads on, and
 * written unless the mode is Off.
 */
#include "civ/rtty_decoder.hpp"

#include <chrono>

#include <fmt/format.h>

#include "civ/frame.hpp"
#include "civ/not_available.hpp"
#include "civ/reply_checks.hpp"
#include "civ/transport.hpp"
#include "civ/write_exchange.hpp"
#include "model/radio_limits.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// The row's fixed four-byte array cut to command_size: four bytes for the 1A 05 rows, two for the
// 16 row, and an empty span for a row of size 0.
std::span<const std::uint8_t> command_of(const RttyDecoderRow& row) {
    return std::span(row.command).first(row.command_size);
}

// The command followed by the value bytes. With no value this is the read request, e.g. 1A 05 00
// 36 for the mark; a write appends its one byte.
CivFrame request_frame(std::uint8_t address, const RttyDecoderRow& row, std::span<const std::uint8_t> value = {}) {
    CivFrame body(command_of(row).begin(), command_of(row).end());
    body.insert(body.end(), value.begin(), value.end());
    return make_frame(address, body);
}

// Pauses between two exchanges of a block, never before the first.
class Pacer {
public:
    // The first call only records that an exchange is starting; each later call sleeps 20 ms
    // first, so a block of n exchanges waits n - 1 times.
    void before_exchange() {
        if (exchanged_) current_clock().sleep_for(20ms);
        exchanged_ = true;
    }

private:
    bool exchanged_ = false;
};

}  // namespace

void apply_rtty_byte(RttyItem id, std::uint8_t byte, RttyDecoderSettings& settings) {
    switch (id) {
        case RttyItem::Mark:
            // Byte 00 gives 1275 Hz, 01 gives 1615 Hz and any other byte 2125 Hz;
            // parse_rtty_decoder_reply has already refused any byte above the row's highest, 02.
            settings.MarkHz = byte == 0x00 ? 1275 : byte == 0x01 ? 1615 : 2125;
            break;
        case RttyItem::Shift:
            settings.ShiftHz = byte == 0x01 ? 200 : byte == 0x02 ? 425 : byte == 0x03 ? 850 : 170;
            break;
        case RttyItem::Polarity:
            settings.KeyingPolarityRev = byte != 0;
            break;
        case RttyItem::Usos:
            settings.DecodeUsos = byte != 0;
            break;
        case RttyItem::TwinPeakFilter:
            settings.TwinPeakFilter = byte != 0;
            break;
        case RttyItem::TimeStamp:
            // Only an off answer sets the mode here. An on answer keeps the stored mode until the
            // TimeStampBase read, which the block walk makes next, picks Local or Utc.
            if (byte == 0) settings.TimeStampMode = TimeStampMode::Off;
            break;
        case RttyItem::TimeStampBase:
            settings.TimeStampMode = byte == 0 ? TimeStampMode::Local : TimeStampMode::Utc;
            break;
        case RttyItem::SdLogging:
            settings.SdLogging = byte != 0;
            break;
        case RttyItem::AutoNewLine:
        case RttyItem::LogFormat:
            break;
    }
}

std::optional<std::uint8_t> rtty_byte_to_send(RttyItem id, const RttyDecoderSettings& settings) {
    const auto flag = [](bool on) -> std::uint8_t { return on ? 0x01 : 0x00; };
    switch (id) {
        case RttyItem::Mark:
            return settings.MarkHz == 1275 ? 0x00 : settings.MarkHz == 1615 ? 0x01 : 0x02;
        case RttyItem::Shift:
            // An 850 Hz shift has no byte, so the write walk counts it as skipped and notes
            // kRttyShift850Setting instead of sending anything.
            if (settings.ShiftHz == 850) return std::nullopt;
            return settings.ShiftHz == 425 ? 0x02 : settings.ShiftHz == 200 ? 0x01 : 0x00;
        case RttyItem::Polarity:
            return flag(settings.KeyingPolarityRev);
        case RttyItem::Usos:
            return flag(settings.DecodeUsos);
        case RttyItem::TwinPeakFilter:
            return flag(settings.TwinPeakFilter);
        case RttyItem::TimeStamp:
            return flag(settings.TimeStampMode != TimeStampMode::Off);
        case RttyItem::TimeStampBase:
            return flag(settings.TimeStampMode != TimeStampMode::Local);
        case RttyItem::SdLogging:
            return flag(settings.SdLogging);
        case RttyItem::AutoNewLine:
        case RttyItem::LogFormat:
            break;
    }
    return std::nullopt;
}

// Only the mark, the shift and the time stamp mode are checked. 850 Hz passes here, so the write
// walk skips it rather than failing it; a mark of 2000 Hz gives "mark 2000 Hz".
std::optional<std::string> rtty_value_out_of_range(RttyItem id, const RttyDecoderSettings& settings) {
    switch (id) {
        case RttyItem::Mark:
            if (settings.MarkHz == 1275 || settings.MarkHz == 1615 || settings.MarkHz == 2125) break;
            return fmt::format("mark {} Hz", settings.MarkHz);
        case RttyItem::Shift:
            if (settings.ShiftHz == 170 || settings.ShiftHz == 200 || settings.ShiftHz == 425 || settings.ShiftHz == 850)
                break;
            return fmt::format("shift {} Hz", settings.ShiftHz);
        case RttyItem::TimeStamp:
        case RttyItem::TimeStampBase:
            if (static_cast<std::uint8_t>(settings.TimeStampMode) <= 2) break;
            return fmt::format("horodatage {}", static_cast<unsigned>(settings.TimeStampMode));
        default:
            break;
    }
    return std::nullopt;
}

Result<std::uint8_t> parse_rtty_decoder_reply(std::span<const std::uint8_t> reply, const RttyDecoderRow& row) {
    if (!echoes_command(reply, command_of(row)))
        return fail(fmt::format("Signature CI-V non trouvée pour le paramètre RTTY {}", hex_dump(command_of(row))));
    // The reply is header, command, value, FD. For a four-byte command the value sits at 8 in a
    // reply of exactly 10 bytes; for the two-byte 16 row, it sits at 6 in a reply of 8 bytes.
    const std::size_t value_at = kReplyHeaderSize + row.command_size;
    if (const Status length = check_reply_length(reply, {value_at + 2}); !length) return fail(length.error());
    ReplyFields fields(reply);
    // A byte above row.highest makes the reply corrupt, naming the row; a polarity reply of 02 is
    // one example.
    const std::uint8_t value = fields.code(value_at, row.highest, row.name);
    if (!fields.sound()) return fields.error();
    return value;
}

Result<std::uint8_t> read_rtty_decoder_param(SerialPort* port, std::uint8_t address, const RttyDecoderRow& row) {
    if (row.command_size == 0) return fail(not_available_text(row.name));
    const CivFrame request = request_frame(address, row);
    const auto reply = send_and_wait_reply(port, request, 150ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply))
        return fail(
            refusal_text(fmt::format("NAK 0xFA paramètre RTTY {}", hex_dump(command_of(row))), request, *reply));
    return parse_rtty_decoder_reply(*reply, row);
}

Status write_rtty_decoder_param(SerialPort* port, std::uint8_t address, const RttyDecoderRow& row,
                                std::uint8_t value) {
    if (row.command_size == 0) return fail(not_available_text(row.name));
    const std::uint8_t data[] = {value};
    return send_write(port, request_frame(address, row, data), 200ms,
                      fmt::format("NAK 0xFA paramètre RTTY {}", hex_dump(command_of(row))));
}

BlockSummary read_rtty_decoder(SerialPort* port, std::uint8_t address, RttyDecoderSettings& settings,
                               LogList* log) {
    BlockSummary summary;
    if (port == nullptr) return summary;
    Pacer pacer;
    // Paces, reads one row and counts it by name. It applies the byte only on success; a failed
    // read leaves the field unchanged and returns nothing.
    const auto read_into = [&](RttyItem id) -> std::optional<std::uint8_t> {
        pacer.before_exchange();
        const RttyDecoderRow& row = rtty_row(id);
        const auto value = read_rtty_decoder_param(port, address, row);
        if (!value) {
            count_exchange(summary, row.name, Status{fail(value.error())});
            return std::nullopt;
        }
        count_exchange(summary, row.name, Status{});
        apply_rtty_byte(id, *value, settings);
        return *value;
    };
    for (const RttyDecoderRow& row : kRttyDecoderTable) {
        if (link_stopped()) break;
        // The base row is read inside the time stamp step instead of in table order. When the
        // switch read fails or reads off, value_or(0) gives 0 and the base is not read at all.
        if (row.id == RttyItem::TimeStampBase) continue;  // read right after the switch, when it is on
        // A commandless row is counted as skipped and noted without any exchange, so it takes no
        // pause either.
        if (row.command_size == 0) {
            ++summary.skipped;
            note_not_available(log, row.name);
            continue;
        }
        const auto value = read_into(row.id);
        if (row.id == RttyItem::TimeStamp && value.value_or(0) != 0) read_into(RttyItem::TimeStampBase);
    }
    return summary;
}

BlockSummary write_rtty_decoder(SerialPort* port, std::uint8_t address, const RttyDecoderSettings& settings,
                                LogList* log) {
    BlockSummary summary;
    if (port == nullptr) return summary;
    Pacer pacer;
    for (const RttyDecoderRow& row : kRttyDecoderTable) {
        if (link_stopped()) break;
        // With the switch off, only the switch itself is written, as 00; the base row is neither
        // range-checked nor sent.
        if (row.id == RttyItem::TimeStampBase && settings.TimeStampMode == TimeStampMode::Off) continue;
        // The range check runs before the byte lookup. A mark of 2000 Hz therefore counts as a
        // failure, while an 850 Hz shift passes the check and counts as skipped.
        if (const auto value = rtty_value_out_of_range(row.id, settings)) {
            count_exchange(summary, row.name, Status{fail(out_of_range_reason(*value))});
            continue;
        }
        const auto byte = rtty_byte_to_send(row.id, settings);
        if (row.command_size == 0 || !byte) {
            ++summary.skipped;
            // The note names the row when it has no command. Otherwise it names
            // kRttyShift850Setting, since among these rows only an 850 Hz shift has a command but
            // no byte.
            note_not_available(log, row.command_size == 0 ? row.name : kRttyShift850Setting);
            continue;
        }
        pacer.before_exchange();
        count_write(summary, row.name, write_rtty_decoder_param(port, address, row, *byte));
    }
    return summary;
}

}  // namespace varnolt
