// Reading the radio's clock: the reply decoders as tables of frames, and the two exchanges
// against the simulator and scripted replies.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "civ/radio_clock.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::Arrival;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;
using Bytes = std::vector<std::uint8_t>;

// One decoder case: the raw reply, the date it must yield (none for a rejected reply), and the
// text format_radio_date must give.
struct DateCase {
    const char* what;
    Bytes reply;
    std::optional<RadioDate> date;
    const char* text;
};

TEST(RadioClockDecoders, Dates) {
    // After the four header bytes, a date reply carries 1A 05 00 94 and four BCD bytes. For
    // example, 20 25 03 07 gives year 20 * 100 + 25 = 2025, month 3, day 7. Nibbles are not
    // range-checked: 1A reads 1 * 10 + 10 = 20, and FF reads 15 * 10 + 15 = 165, so FF 00 gives
    // year 16500. Fewer than four data bytes, or any other command, item or frame shape, gives no
    // date.
    const std::vector<DateCase> cases = {
        {"whole reply", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0x07, 0xFD},
         RadioDate{2025, 3, 7}, "2025/03/07"},
        {"digits not checked: month 1A", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x26, 0x1A, 0x31, 0xFD},
         RadioDate{2026, 20, 31}, "2026/20/31"},
        {"byte FF reads 165", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0xFF, 0x00, 0x01, 0x01, 0xFD},
         RadioDate{16500, 1, 1}, "16500/01/01"},
        {"a fifth data byte is ignored",
         {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x24, 0x12, 0x31, 0x00, 0xFD}, RadioDate{2024, 12, 31},
         "2024/12/31"},
        {"three data bytes: FD is not the day", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0xFD},
         std::nullopt, "----/--/--"},
        {"no data", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0xFD}, std::nullopt, "----/--/--"},
        {"refusal", {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, std::nullopt, "----/--/--"},
        {"the time item", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x95, 0x20, 0x25, 0x03, 0x07, 0xFD},
         std::nullopt, "----/--/--"},
        {"another command", {0xFE, 0xFE, 0xE0, 0x94, 0x1B, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0x07, 0xFD},
         std::nullopt, "----/--/--"},
        {"no closing FD", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0x07}, std::nullopt,
         "----/--/--"},
        {"empty", {}, std::nullopt, "----/--/--"},
    };
    for (const DateCase& c : cases) {
        const std::optional<RadioDate> date = decode_radio_date(c.reply);
        EXPECT_EQ(date, c.date) << c.what;
        EXPECT_EQ(format_radio_date(date), c.text) << c.what;
    }
}

// One time decoder case, built like DateCase.
struct TimeCase {
    const char* what;
    Bytes reply;
    std::optional<RadioTime> time;
    const char* text;
};

TEST(RadioClockDecoders, Times) {
    // A time reply uses item 95. Two BCD bytes give hours and minutes, with the seconds shown as
    // dashes. A third byte gives the seconds. One byte alone, a refusal (FA) or an acknowledgement
    // (FB) gives no time.
    const std::vector<TimeCase> cases = {
        {"hours and minutes", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x95, 0x14, 0x05, 0xFD},
         RadioTime{14, 5, std::nullopt}, "14:05:--"},
        {"with seconds", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x95, 0x14, 0x05, 0x42, 0xFD}, RadioTime{14, 5, 42},
         "14:05:42"},
        {"midnight", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x95, 0x00, 0x00, 0x00, 0xFD}, RadioTime{0, 0, 0},
         "00:00:00"},
        {"hour only", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x95, 0x14, 0xFD}, std::nullopt, "--:--:--"},
        {"refusal", {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, std::nullopt, "--:--:--"},
        {"the date item", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x14, 0x05, 0xFD}, std::nullopt,
         "--:--:--"},
        {"acknowledgement", {0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}, std::nullopt, "--:--:--"},
    };
    for (const TimeCase& c : cases) {
        const std::optional<RadioTime> time = decode_radio_time(c.reply);
        EXPECT_EQ(time, c.time) << c.what;
        EXPECT_EQ(format_radio_time(time), c.text) << c.what;
    }
}

// Requests put the radio's address first and E0 second, the reverse of the replies, and carry no
// data after the item byte.
TEST(RadioClockDecoders, RequestsAddressTheRadio) {
    EXPECT_EQ(radio_date_request(0x94), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x05, 0x00, 0x94, 0xFD}));
    EXPECT_EQ(radio_time_request(0x5E), (Bytes{0xFE, 0xFE, 0x5E, 0xE0, 0x1A, 0x05, 0x00, 0x95, 0xFD}));
}

// A fake clock drives a fake port that is wired either to the simulator or to scripted replies.
class ClockExchange : public ::testing::Test {
protected:
    // Copies the bytes of every write so far, in order, leaving out their times.
    std::vector<Bytes> frames() const {
        std::vector<Bytes> sent;
        for (const auto& frame : port.written()) sent.push_back(frame.bytes);
        return sent;
    }

    FakeTime time;
    RadioSimulator radio;
    FakePort port{time.clock};
};

TEST_F(ClockExchange, ReadsDateThenTimeThirtyMillisecondsApart) {
    port.connect(radio);
    radio.state.clock = {2025, 3, 7, 14, 5};
    // The port stays connected across the three latencies, so each pass counts only the writes
    // made after `before`.
    for (const auto latency : {0ms, 30ms, 100ms}) {
        radio.options.latency = latency;
        const auto before = port.written().size();
        const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
        ASSERT_TRUE(reading) << reading.error();
        // The simulator's clock holds no seconds, yet complete() is still true, so seconds are not
        // needed for completeness.
        EXPECT_EQ(reading->text(), "2025/03/07 14:05:--") << latency.count();
        EXPECT_TRUE(reading->complete());
        ASSERT_EQ(port.written().size(), before + 2);
        const auto& date = port.written()[before];
        const auto& clock = port.written()[before + 1];
        EXPECT_EQ(date.bytes, radio_date_request(0x94));
        EXPECT_EQ(clock.bytes, radio_time_request(0x94));
        // The time request waits for the date reply, so its write follows the date write by at
        // least the 30 ms gap plus the radio's latency.
        EXPECT_GE(clock.at - date.at, 30ms + latency);
    }
}

// A refused date does not stop the time request. Both frames are sent and the read succeeds with
// both parts shown as placeholders.
TEST_F(ClockExchange, RefusalsGiveThePlaceholders) {
    port.connect(radio);
    radio.options.nak_all = true;
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_TRUE(reading) << reading.error();
    EXPECT_FALSE(reading->complete());
    EXPECT_EQ(reading->text(), "----/--/-- --:--:--");
    EXPECT_EQ(frames().size(), 2u);
}

TEST_F(ClockExchange, SilenceOnTheDateLeavesBothPartsAndAsksNoTime) {
    // An empty scripted reply means nothing arrives. The date goes unanswered, the time is never
    // asked, and the result is still a success.
    port.script_reply(std::vector<Arrival>{});
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_TRUE(reading) << reading.error();
    EXPECT_EQ(reading->text(), "----/--/-- --:--:--");
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(ClockExchange, SilenceOnTheTimeKeepsTheDate) {
    // Scripted replies are consumed in order: the first answers the date and the empty second one
    // leaves the time unanswered.
    port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0x07, 0xFD});
    port.script_reply(std::vector<Arrival>{});
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_TRUE(reading) << reading.error();
    EXPECT_FALSE(reading->complete());
    EXPECT_EQ(reading->text(), "2025/03/07 --:--:--");
    EXPECT_EQ(frames().size(), 2u);
}

TEST_F(ClockExchange, ALinkErrorIsTheError) {
    // A port read error fails the whole reading with the serial-error prefix. It comes after the
    // date request has already been written.
    port.read_error = "câble débranché";
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_FALSE(reading);
    EXPECT_EQ(reading.error(), "Erreur série : câble débranché");
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(ClockExchange, WithoutAPortNothingIsSent) {
    // With a null port the call fails with the not-connected message instead of a reading.
    const Result<RadioClockReading> reading = read_clock_from_radio(nullptr, 0x94);
    ASSERT_FALSE(reading);
    EXPECT_EQ(reading.error(), "Port série non connecté");
}

}  // namespace
}  // namespace varnolt
