#pragma once
// The radio's real-time clock: the date item 1A 05 00 94 (20 YY MM DD) and the time item
// 1A 05 00 95 (HH MM, with or without a seconds byte), read and set. Decoders are pure; the
// exchanges pause 30 ms between the two items.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "civ/frame.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

struct RadioDate {
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    bool operator==(const RadioDate&) const = default;
};

// Hours and minutes: the radio's clock is set and read to the minute.
struct RadioTime {
    unsigned hour = 0;
    unsigned minute = 0;
    bool operator==(const RadioTime&) const = default;
};

// FE FE radio E0 1A 05 00 94 FD and FE FE radio E0 1A 05 00 95 FD.
CivFrame radio_date_request(std::uint8_t radio_address);
CivFrame radio_time_request(std::uint8_t radio_address);

// A date reply FE FE E0 radio 1A 05 00 94 20 YY MM DD FD (13 bytes) of decimal digits and a real
// month and day; a time reply 1A 05 00 95 HH MM FD (11 bytes), or HH MM SS FD (12 bytes) from a
// radio that sends its seconds, in range: the seconds are checked like the rest (00-59) and
// dropped. Anything else fails: an error naming what is missing, or a corrupt-reply error.
Result<RadioDate> decode_radio_date(std::span<const std::uint8_t> reply);
Result<RadioTime> decode_radio_time(std::span<const std::uint8_t> reply);

// "2025/03/07", or "----/--/--" without a date.
std::string format_radio_date(const std::optional<RadioDate>& date);
// "14:05:--", or "--:--:--" without a time.
std::string format_radio_time(const std::optional<RadioTime>& time);

// What one reading brought: each part is absent when its request was refused, went unanswered
// or got a reply not of the expected form.
struct RadioClockReading {
    std::optional<RadioDate> date;
    std::optional<RadioTime> time;
    std::vector<std::string> corrupt;  // the error of each part answered with a reply that did not decode
    // The transport's error of the request left without reply ("Timeout CI-V", or kept back).
    std::optional<std::string> unanswered;
    bool complete() const { return date.has_value() && time.has_value(); }
    // "{date} {time}" with the placeholders of the absent parts.
    std::string text() const;
};

// Sends the date request, waits 30 ms, sends the time request (150 ms limit each). A request
// left unanswered leaves its part absent, and after the date no time request is sent; any other
// link error on either exchange is the error.
Result<RadioClockReading> read_clock_from_radio(SerialPort* port, std::uint8_t radio_address);

// Sets the clock to the minute: the date item (YY sent as the year's last two digits after its
// century), 30 ms, then the time item HH MM, 150 ms limit each; nothing is sent after a failure.
// The error is the transport's, or "NAK 0xFA | TX: [..] | RX: [..]" for a refused item.
Status set_radio_clock(SerialPort* port, std::uint8_t radio_address, const RadioDate& date, const RadioTime& time);

}  // namespace varnolt
