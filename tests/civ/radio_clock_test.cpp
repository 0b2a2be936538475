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

// Builds a reply to the date request: eight header bytes ending in item 00 94, then the given
// data, then FD. With the usual four data bytes the frame is 13 bytes long, which is the length
// decode_radio_date demands. Passing three or five bytes produces the length failures below.
Bytes date_reply(std::initializer_list<std::uint8_t> data) {
    Bytes reply{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94};
    reply.insert(reply.end(), data);
    reply.push_back(0xFD);
    return reply;
}

// Builds the same frame as date_reply, but for item 00 95, the one decode_radio_time looks for.
// Two data bytes give 11 bytes and three give 12, the two lengths it accepts.
Bytes time_reply(std::initializer_list<std::uint8_t> data) {
    Bytes reply{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x95};
    reply.insert(reply.end(), data);
    reply.push_back(0xFD);
    return reply;
}

TEST(RadioClockDecoders, Dates) {
    // Data bytes are BCD: 0x20 0x25 give the year 2025, 0x03 the month and 0x07 the day.
    EXPECT_EQ(decode_radio_date(date_reply({0x20, 0x25, 0x03, 0x07})).value(), (RadioDate{2025, 3, 7}));
    EXPECT_EQ(decode_radio_date(date_reply({0x20, 0x99, 0x12, 0x31})).value(), (RadioDate{2099, 12, 31}));
    EXPECT_EQ(format_radio_date(RadioDate{2025, 3, 7}), "2025/03/07");
    // With no date, every digit becomes a dash, which keeps the width of "2025/03/07".
    EXPECT_EQ(format_radio_date(std::nullopt), "----/--/--");

    // Each row pairs a reply with the exact error text it must give; the what string only labels a
    // failing row.
    const struct {
        const char* what;
        Bytes reply;
        const char* error;
    } failures[] = {
        {"month byte 1A", date_reply({0x20, 0x26, 0x1A, 0x31}),
         "Réponse corrompue (chiffre BCD invalide 0x1A à l'octet 11) | RX: [FE FE E0 94 1A 05 00 94 20 26 1A 31 FD]"},
        {"century FF", date_reply({0xFF, 0x00, 0x01, 0x01}),
         "Réponse corrompue (siècle 0xFF au lieu de 20) | RX: [FE FE E0 94 1A 05 00 94 FF 00 01 01 FD]"},
        {"month 13", date_reply({0x20, 0x25, 0x13, 0x01}),
         "Réponse corrompue (date 2025/13/01 impossible) | RX: [FE FE E0 94 1A 05 00 94 20 25 13 01 FD]"},
        {"day 00", date_reply({0x20, 0x25, 0x03, 0x00}),
         "Réponse corrompue (date 2025/03/00 impossible) | RX: [FE FE E0 94 1A 05 00 94 20 25 03 00 FD]"},
        {"a fifth data byte", date_reply({0x20, 0x24, 0x12, 0x31, 0x00}),
         "Réponse corrompue (longueur 14 au lieu de 13) | RX: [FE FE E0 94 1A 05 00 94 20 24 12 31 00 FD]"},
        {"three data bytes", date_reply({0x20, 0x25, 0x03}),
         "Réponse corrompue (longueur 12 au lieu de 13) | RX: [FE FE E0 94 1A 05 00 94 20 25 03 FD]"},
        {"no closing FD", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0x07, 0x00},
         "Réponse corrompue (fin de trame FD absente) | RX: [FE FE E0 94 1A 05 00 94 20 25 03 07 00]"},
        {"refusal", {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, "Réponse CI-V 1A 05 0094 non trouvée"},
        {"the time item", time_reply({0x20, 0x25, 0x03, 0x07}), "Réponse CI-V 1A 05 0094 non trouvée"},
        {"empty", {}, "Réponse CI-V 1A 05 0094 non trouvée"},
    };
    // The expected texts also pin the order of checks. The century FF row is reported as a century
    // error, though 0xFF is not a BCD digit either. Byte positions in messages count from one, so
    // the month at index 10 is reported at byte 11. A frame that is not the 00 94 reply at all,
    // including a refusal and an empty buffer, gives the not-found text with no dump.
    for (const auto& c : failures) EXPECT_EQ(decode_radio_date(c.reply).error(), c.error) << c.what;
}

TEST(RadioClockDecoders, Times) {
    // With or without the seconds byte; only the hour and minute are kept.
    const struct {
        Bytes reply;
        RadioTime time;
    } sound[] = {
        {time_reply({0x14, 0x05}), {14, 5}},
        {time_reply({0x23, 0x59}), {23, 59}},
        {time_reply({0x14, 0x05, 0x42}), {14, 5}},
        {time_reply({0x00, 0x00, 0x00}), {0, 0}},
        {time_reply({0x23, 0x59, 0x59}), {23, 59}},
    };
    // ASSERT leaves the test at the first reply that fails to decode, so the dereference below
    // never meets an error.
    for (const auto& c : sound) {
        const auto time = decode_radio_time(c.reply);
        ASSERT_TRUE(time) << hex_dump(c.reply) << ": " << time.error();
        EXPECT_EQ(*time, c.time) << hex_dump(c.reply);
    }
    // Decoded times keep no seconds, so that field always prints as dashes, even when the radio
    // sent seconds.
    EXPECT_EQ(format_radio_time(RadioTime{14, 5}), "14:05:--");
    EXPECT_EQ(format_radio_time(std::nullopt), "--:--:--");

    const struct {
        const char* what;
        Bytes reply;
        const char* error;
    } failures[] = {
        {"hour only", time_reply({0x14}),
         "Réponse corrompue (longueur 10 au lieu de 11 ou 12) | RX: [FE FE E0 94 1A 05 00 95 14 FD]"},
        {"a fourth data byte", time_reply({0x14, 0x05, 0x42, 0x00}),
         "Réponse corrompue (longueur 13 au lieu de 11 ou 12) | RX: [FE FE E0 94 1A 05 00 95 14 05 42 00 FD]"},
        {"hour 24", time_reply({0x24, 0x00}),
         "Réponse corrompue (heure 24:00 impossible) | RX: [FE FE E0 94 1A 05 00 95 24 00 FD]"},
        {"minute 1A", time_reply({0x14, 0x1A}),
         "Réponse corrompue (chiffre BCD invalide 0x1A à l'octet 10) | RX: [FE FE E0 94 1A 05 00 95 14 1A FD]"},
        // Twelve bytes that are not a time with its seconds: the seconds byte is checked too.
        {"seconds 60", time_reply({0x14, 0x05, 0x60}),
         "Réponse corrompue (heure 14:05:60 impossible) | RX: [FE FE E0 94 1A 05 00 95 14 05 60 FD]"},
        {"seconds byte 4A", time_reply({0x14, 0x05, 0x4A}),
         "Réponse corrompue (chiffre BCD invalide 0x4A à l'octet 11) | RX: [FE FE E0 94 1A 05 00 95 14 05 4A FD]"},
        {"noise after the minutes", time_reply({0x14, 0x05, 0xE0}),
         "Réponse corrompue (chiffre BCD invalide 0xE0 à l'octet 11) | RX: [FE FE E0 94 1A 05 00 95 14 05 E0 FD]"},
        {"noise before the hour", time_reply({0xA3, 0x14, 0x05}),
         "Réponse corrompue (chiffre BCD invalide 0xA3 à l'octet 9) | RX: [FE FE E0 94 1A 05 00 95 A3 14 05 FD]"},
        {"hour 24 with seconds", time_reply({0x24, 0x00, 0x00}),
         "Réponse corrompue (heure 24:00:00 impossible) | RX: [FE FE E0 94 1A 05 00 95 24 00 00 FD]"},
        {"refusal", {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, "Réponse CI-V 1A 05 0095 non trouvée"},
        {"the date item", date_reply({0x14, 0x05}), "Réponse CI-V 1A 05 0095 non trouvée"},
    };
    // A twelve-byte reply still has its third data byte checked, both for BCD and for a value
    // under 60, so seconds are validated though dropped. Noise before the hour is not skipped: it
    // fails as a bad digit at byte 9.
    for (const auto& c : failures) EXPECT_EQ(decode_radio_time(c.reply).error(), c.error) << c.what;
}

TEST(RadioClockDecoders, RequestsAddressTheRadio) {
    // The radio's address goes in byte 2 and E0 in byte 3; replies carry them the other way round.
    // Each request ends with the item of its reply: 00 94 for the date, 00 95 for the time.
    EXPECT_EQ(radio_date_request(0x94), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x05, 0x00, 0x94, 0xFD}));
    EXPECT_EQ(radio_time_request(0x5E), (Bytes{0xFE, 0xFE, 0x5E, 0xE0, 0x1A, 0x05, 0x00, 0x95, 0xFD}));
}

class ClockExchange : public ::testing::Test {
protected:
    // Copies only the bytes of every frame the port logged, dropping their send times, for tests
    // that just count or compare frames.
    std::vector<Bytes> frames() const {
        std::vector<Bytes> sent;
        for (const auto& frame : port.written()) sent.push_back(frame.bytes);
        return sent;
    }

    FakeTime time;
    RadioSimulator radio;
    // Members are built in declaration order, so time must stay above port, which is handed
    // time.clock when it is built.
    FakePort port{time.clock};
};

TEST_F(ClockExchange, ReadsDateThenTimeThirtyMillisecondsApart) {
    port.connect(radio);
    radio.state.clock = {2025, 3, 7, 14, 5, std::nullopt};
    // The same fixture runs three latencies in turn, so the port's log keeps growing; before marks
    // where this round's two frames start.
    for (const auto latency : {0ms, 30ms, 100ms}) {
        radio.options.latency = latency;
        const auto before = port.written().size();
        const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
        ASSERT_TRUE(reading) << reading.error();
        EXPECT_EQ(reading->text(), "2025/03/07 14:05:--") << latency.count();
        EXPECT_TRUE(reading->complete());
        ASSERT_EQ(port.written().size(), before + 2);
        const auto& date = port.written()[before];
        const auto& clock = port.written()[before + 1];
        EXPECT_EQ(date.bytes, radio_date_request(0x94));
        EXPECT_EQ(clock.bytes, radio_time_request(0x94));
        // The time request must leave at least 30 ms after the date request plus the radio's
        // latency, that is, after the date reply has come back.
        EXPECT_GE(clock.at - date.at, 30ms + latency);
    }
}

TEST_F(ClockExchange, ARadioThatSendsItsSecondsIsReadToTheMinute) {
    port.connect(radio);
    // The simulator sends seconds 42. They are not shown, and their presence counts as neither
    // missing nor corrupt.
    radio.state.clock = {2025, 3, 7, 14, 5, 42};
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_TRUE(reading) << reading.error();
    EXPECT_TRUE(reading->complete());
    EXPECT_TRUE(reading->corrupt.empty());
    EXPECT_EQ(reading->text(), "2025/03/07 14:05:--");
}

TEST_F(ClockExchange, RefusalsGiveThePlaceholders) {
    port.connect(radio);
    // Every request is refused, yet both parts still go out as two frames. Both come back empty,
    // and a refusal is not recorded as corruption, so the reading itself succeeds.
    radio.options.nak_all = true;
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_TRUE(reading) << reading.error();
    EXPECT_FALSE(reading->complete());
    EXPECT_EQ(reading->text(), "----/--/-- --:--:--");
    EXPECT_TRUE(reading->corrupt.empty());
    EXPECT_EQ(frames().size(), 2u);
}

TEST_F(ClockExchange, ACorruptPartIsAbsentAndItsErrorKept) {
    // Scripted replies are handed out in order, one per request, with no simulator connected; this
    // date reply has only three data bytes.
    port.script_reply(date_reply({0x20, 0x25, 0x03}));
    port.script_reply(time_reply({0x14, 0x05}));
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_TRUE(reading) << reading.error();
    EXPECT_EQ(reading->text(), "----/--/-- 14:05:--");
    ASSERT_EQ(reading->corrupt.size(), 1u);
    // Only the corrupt part is dropped, and its decoder error is kept whole, dump included; the
    // sound time is still shown.
    EXPECT_EQ(reading->corrupt[0],
              "Réponse corrompue (longueur 12 au lieu de 13) | RX: [FE FE E0 94 1A 05 00 94 20 25 03 FD]");
}

TEST_F(ClockExchange, SilenceOnTheDateLeavesBothPartsAndAsksNoTime) {
    // An empty list of arrivals means no reply at all to the date request. The time is then never
    // asked, only one frame is written, and the reading still succeeds with both parts empty.
    port.script_reply(std::vector<Arrival>{});
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_TRUE(reading) << reading.error();
    EXPECT_EQ(reading->text(), "----/--/-- --:--:--");
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(ClockExchange, SilenceOnTheTimeKeepsTheDate) {
    // A sound 13-byte date reply, then silence on the time. Unlike a silent date, the time request
    // does go out, and the date is kept.
    port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0x07, 0xFD});
    port.script_reply(std::vector<Arrival>{});
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_TRUE(reading) << reading.error();
    EXPECT_FALSE(reading->complete());
    EXPECT_EQ(reading->text(), "2025/03/07 --:--:--");
    EXPECT_EQ(frames().size(), 2u);
}

TEST_F(ClockExchange, ALinkErrorIsTheError) {
    // A read error, unlike silence or corruption, fails the whole reading: the port's text follows
    // the serial-error prefix, and the time request is not sent.
    port.read_error = "câble débranché";
    const Result<RadioClockReading> reading = read_clock_from_radio(&port, 0x94);
    ASSERT_FALSE(reading);
    EXPECT_EQ(reading.error(), "Erreur série : câble débranché");
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(ClockExchange, WithoutAPortNothingIsSent) {
    // A null port fails at once with its own error, before anything could be written.
    const Result<RadioClockReading> reading = read_clock_from_radio(nullptr, 0x94);
    ASSERT_FALSE(reading);
    EXPECT_EQ(reading.error(), "Port série non connecté");
}

}  // namespace
}  // namespace varnolt
