#include "civ/radio_clock.hpp"

#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "serial_port/client.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

constexpr std::chrono::milliseconds kClockTimeLimit{150};
constexpr std::chrono::milliseconds kPauseBetweenRequests{30};
constexpr std::uint8_t kDateItem = 0x94;
constexpr std::uint8_t kTimeItem = 0x95;
// FE FE E0 radio 1A 05 00 item: the data begin at the 9th byte.
constexpr std::size_t kCommandAt = 4;
constexpr std::size_t kItemAt = 7;
constexpr std::size_t kDataAt = 8;

// The number of data bytes between the item and the closing FD.
std::size_t data_length(std::span<const std::uint8_t> reply, std::uint8_t item) {
    if (reply.size() <= kDataAt || reply[kCommandAt] != 0x1A || reply[kItemAt] != item) return 0;
    std::size_t length = 0;
    while (kDataAt + length < reply.size() && reply[kDataAt + length] != kCivEnd) ++length;
    // A reply without its closing FD is not a whole reply.
    return kDataAt + length < reply.size() ? length : 0;
}

Result<CivFrame> ask_radio(SerialPort* port, const CivFrame& request) {
    return send_and_wait_reply(port, request, kClockTimeLimit, ReplyKind::Data);
}

}  // namespace

CivFrame radio_date_request(std::uint8_t radio_address) {
    return make_frame(radio_address, {0x1A, 0x05, 0x00, kDateItem});
}

CivFrame radio_time_request(std::uint8_t radio_address) {
    return make_frame(radio_address, {0x1A, 0x05, 0x00, kTimeItem});
}

std::optional<RadioDate> decode_radio_date(std::span<const std::uint8_t> reply) {
    if (data_length(reply, kDateItem) < 4) return std::nullopt;
    const auto data = reply.subspan(kDataAt);
    return RadioDate{bcd_value(data[0]) * 100 + bcd_value(data[1]), bcd_value(data[2]), bcd_value(data[3])};
}

std::optional<RadioTime> decode_radio_time(std::span<const std::uint8_t> reply) {
    const std::size_t length = data_length(reply, kTimeItem);
    if (length < 2) return std::nullopt;
    const auto data = reply.subspan(kDataAt);
    RadioTime time{bcd_value(data[0]), bcd_value(data[1]), std::nullopt};
    if (length >= 3) time.second = bcd_value(data[2]);
    return time;
}

std::string format_radio_date(const std::optional<RadioDate>& date) {
    if (!date) return "----/--/--";
    return fmt::format("{:04}/{:02}/{:02}", date->year, date->month, date->day);
}

std::string format_radio_time(const std::optional<RadioTime>& time) {
    if (!time) return "--:--:--";
    if (!time->second) return fmt::format("{:02}:{:02}:--", time->hour, time->minute);
    return fmt::format("{:02}:{:02}:{:02}", time->hour, time->minute, *time->second);
}

std::string RadioClockReading::text() const {
    return fmt::format("{} {}", format_radio_date(date), format_radio_time(time));
}

Result<RadioClockReading> read_clock_from_radio(SerialPort* port, std::uint8_t radio_address) {
    RadioClockReading reading;
    const Result<CivFrame> date_reply = ask_radio(port, radio_date_request(radio_address));
    if (!date_reply) {
        // A radio that does not answer the date will not answer the time either.
        if (date_reply.error() == kTimeoutText) return reading;
        return Error{date_reply.error()};
    }
    reading.date = decode_radio_date(*date_reply);
    current_clock().sleep_for(kPauseBetweenRequests);
    const Result<CivFrame> time_reply = ask_radio(port, radio_time_request(radio_address));
    if (!time_reply) {
        if (time_reply.error() == kTimeoutText) return reading;
        return Error{time_reply.error()};
    }
    reading.time = decode_radio_time(*time_reply);
    return reading;
}

}  // namespace varnolt
