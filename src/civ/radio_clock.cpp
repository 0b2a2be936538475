/*
 * Reads and sets the radio's clock through two CI-V items, the date and the time. Each is
 * exchanged with a 150 ms limit, with a 30 ms pause between them. The decoders check a reply's
 * echo and length, then its BCD digits, then its ranges, through one ReplyFields that keeps the
 * first fault. Reading gathers both items into a RadioClockReading. A refused item stays absent,
 * an undecodable one adds its error, and silence ends the reading early without failing it.
 */
#include "civ/radio_clock.hpp"

#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/reply_checks.hpp"
#include "civ/transport.hpp"
#include "civ/write_exchange.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

constexpr std::chrono::milliseconds kClockTimeLimit{150};
constexpr std::chrono::milliseconds kPauseBetweenRequests{30};
constexpr std::uint8_t kDateItem = 0x94;
constexpr std::uint8_t kTimeItem = 0x95;
// FE FE E0 radio 1A 05 00 item: the data begin at the 9th byte.
constexpr std::size_t kDataAt = 8;

// Every clock exchange uses the same 150 ms limit and expects a data reply rather than a bare FB.
Result<CivFrame> ask_radio(SerialPort* port, const CivFrame& request) {
    return send_and_wait_reply(port, request, kClockTimeLimit, ReplyKind::Data);
}

// A refused part stays absent; an answered one is stored when it decodes, its error kept otherwise.
template <class Part, class Decode>
void take_part(const CivFrame& reply, Decode decode, std::optional<Part>& part, std::vector<std::string>& corrupt) {
    // A refusal returns before decoding, so a refused item is absent without adding anything to
    // the corrupt list.
    if (is_refused(reply)) return;
    auto decoded = decode(reply);
    if (decoded)
        part = std::move(*decoded);
    else
        corrupt.push_back(decoded.error());
}

}  // namespace

CivFrame radio_date_request(std::uint8_t radio_address) {
    return make_frame(radio_address, {0x1A, 0x05, 0x00, kDateItem});
}

CivFrame radio_time_request(std::uint8_t radio_address) {
    return make_frame(radio_address, {0x1A, 0x05, 0x00, kTimeItem});
}

Result<RadioDate> decode_radio_date(std::span<const std::uint8_t> reply) {
    if (!echoes_command(reply, {0x1A, 0x05, 0x00, kDateItem})) return fail("Réponse CI-V 1A 05 0094 non trouvée");
    // 13 bytes means the 8 header and command bytes, the four data bytes 20 YY MM DD, then FD.
    if (const Status length = check_reply_length(reply, {kDataAt + 5}); !length) return fail(length.error());
    ReplyFields fields(reply);
    // The century byte is compared as it stands rather than decoded, so the year is 2000 plus YY:
    // 20 25 03 07 gives 2025/03/07.
    fields.require(reply[kDataAt] == 0x20, fmt::format("siècle 0x{:02X} au lieu de 20", reply[kDataAt]));
    const RadioDate date{2000 + fields.bcd(kDataAt + 1), fields.bcd(kDataAt + 2), fields.bcd(kDataAt + 3)};
    // Ranges are checked only once the digits are valid, so a bad digit (read as 0) is not
    // reported as month 0 as well.
    if (!fields.sound()) return fields.error();
    // The day is checked against 31 whatever the month.
    fields.require(date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31,
                   fmt::format("date {:04}/{:02}/{:02} impossible", date.year, date.month, date.day));
    if (!fields.sound()) return fields.error();
    return date;
}

Result<RadioTime> decode_radio_time(std::span<const std::uint8_t> reply) {
    if (!echoes_command(reply, {0x1A, 0x05, 0x00, kTimeItem})) return fail("Réponse CI-V 1A 05 0095 non trouvée");
    // 11 bytes for HH MM FD after the 8 leading bytes, or 12 when a seconds byte comes before FD.
    if (const Status length = check_reply_length(reply, {kDataAt + 3, kDataAt + 4}); !length)
        return fail(length.error());
    ReplyFields fields(reply);
    const RadioTime time{fields.bcd(kDataAt), fields.bcd(kDataAt + 1)};
    // A seconds byte is not used, but a garbled one makes the whole reply suspect.
    const bool with_seconds = reply.size() == kDataAt + 4;
    // Without a seconds byte the second is 0, so it always passes the range check below.
    const unsigned second = with_seconds ? fields.bcd(kDataAt + 2) : 0;
    if (!fields.sound()) return fields.error();
    fields.require(time.hour <= 23 && time.minute <= 59 && second <= 59,
                   with_seconds ? fmt::format("heure {:02}:{:02}:{:02} impossible", time.hour, time.minute, second)
                                : fmt::format("heure {:02}:{:02} impossible", time.hour, time.minute));
    if (!fields.sound()) return fields.error();
    return time;
}

std::string format_radio_date(const std::optional<RadioDate>& date) {
    if (!date) return "----/--/--";
    return fmt::format("{:04}/{:02}/{:02}", date->year, date->month, date->day);
}

std::string format_radio_time(const std::optional<RadioTime>& time) {
    if (!time) return "--:--:--";
    return fmt::format("{:02}:{:02}:--", time->hour, time->minute);
}

std::string RadioClockReading::text() const {
    return fmt::format("{} {}", format_radio_date(date), format_radio_time(time));
}

Result<RadioClockReading> read_clock_from_radio(SerialPort* port, std::uint8_t radio_address) {
    RadioClockReading reading;
    // A missing date reply with NoReply returns a reading with nothing in it. Any other link fault
    // fails the whole read.
    const Result<CivFrame> date_reply = ask_radio(port, radio_date_request(radio_address));
    if (!date_reply) {
        // A radio that does not answer the date will not answer the time either.
        if (link_fault(date_reply.error()) == LinkFault::NoReply) {
            reading.unanswered = date_reply.error();
            return reading;
        }
        return Error{date_reply.error()};
    }
    take_part(*date_reply, decode_radio_date, reading.date, reading.corrupt);
    // The pause separates the date exchange from the time request on the bus.
    current_clock().sleep_for(kPauseBetweenRequests);
    const Result<CivFrame> time_reply = ask_radio(port, radio_time_request(radio_address));
    if (!time_reply) {
        if (link_fault(time_reply.error()) == LinkFault::NoReply) {
            reading.unanswered = time_reply.error();
            return reading;
        }
        return Error{time_reply.error()};
    }
    take_part(*time_reply, decode_radio_time, reading.time, reading.corrupt);
    return reading;
}

Status set_radio_clock(SerialPort* port, std::uint8_t radio_address, const RadioDate& date, const RadioTime& time) {
    // The century byte is year / 100 run through to_bcd, so 2025 gives 20, sent as 0x20.
    const CivFrame date_frame = make_frame(radio_address, {0x1A, 0x05, 0x00, kDateItem, to_bcd(date.year / 100),
                                                           to_bcd(date.year), to_bcd(date.month), to_bcd(date.day)});
    // A failed date write returns at once, so the time item is never sent after it.
    if (const Status sent = send_write(port, date_frame, kClockTimeLimit, "NAK 0xFA"); !sent) return sent;
    current_clock().sleep_for(kPauseBetweenRequests);
    const CivFrame time_frame =
        make_frame(radio_address, {0x1A, 0x05, 0x00, kTimeItem, to_bcd(time.hour), to_bcd(time.minute)});
    return send_write(port, time_frame, kClockTimeLimit, "NAK 0xFA");
}

}  // namespace varnolt
