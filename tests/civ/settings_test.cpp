/*
 * Tests the CI-V settings accessors, which read and write set-mode items (1A 05), levels (14) and
 * functions (16) over a port and record a line per exchange in a LogList. Most tests build a
 * RadioBench, script the radio's replies as frames made by reply, call an accessor, and check the
 * returned value or Status against the exact TX/RX frames and log text. Percent values pass
 * through level_from_percent and percent_from_level, so the tests also pin the rounding and
 * clamping between the 0–100 and 0–255 scales. The last test uses the bench's simulated radio
 * instead of scripted replies.
 */
#include "civ/settings.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "civ/block_summary.hpp"

#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

// Wraps body in a reply frame with the two addresses in the reverse order from the TX frames (E0
// then 94), plus the FE FE preamble and the FD end byte; reply({0xFB}) gives FE FE E0 94 FB FD,
// six bytes.
Bytes reply(const Bytes& body) {
    Bytes frame(body.size() + 5);
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    frame[0] = frame[1] = 0xFE;
    frame[2] = 0xE0;
    frame[3] = 0x94;
    frame.back() = 0xFD;
    return frame;
}

// Bare acknowledge (FB) and refusal (FA) replies, for tests that need only the radio's verdict.
const Bytes kAck = reply({0xFB});
const Bytes kNak = reply({0xFA});

// Both directions round to nearest. 10% is 25.5 and becomes 26, and level 127 is 49.8% and becomes
// 50. Levels 0 and 1 both read 0%, and 101% clamps to 255.
TEST(LevelConversions, PercentToAndFromLevel) {
    EXPECT_EQ(percent_from_level(0), 0);
    EXPECT_EQ(percent_from_level(1), 0);
    EXPECT_EQ(percent_from_level(2), 1);
    EXPECT_EQ(percent_from_level(3), 1);
    EXPECT_EQ(percent_from_level(127), 50);
    EXPECT_EQ(percent_from_level(128), 50);
    EXPECT_EQ(percent_from_level(254), 100);
    EXPECT_EQ(percent_from_level(255), 100);
    EXPECT_EQ(level_from_percent(1), 3u);
    EXPECT_EQ(level_from_percent(10), 26u);
    EXPECT_EQ(level_from_percent(90), 230u);
    EXPECT_EQ(level_from_percent(101), 255u);
    // Every percent must survive a trip to a level and back, so no two percents may map to the
    // same level.
    for (std::uint32_t p = 0; p <= 100; ++p) EXPECT_EQ(percent_from_level(level_from_percent(p)), p);
}

// The reply's data 01 28 is BCD for 128. The INFO line gives that raw value out of 255 and both
// frames in hex.
TEST(SetModeAccessors, ReadLevelLineAndValue) {
    RadioBench bench(false);
    bench.port.script_reply(reply({0x14, 0x0A, 0x01, 0x28}));
    LogList log;
    EXPECT_EQ(read_level(&bench.port, 0x94, 0x0A, "RF Power", &log), 128u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, LogKind::Info);
    EXPECT_EQ(log[0].message,
              "[CI-V READ 14 0A] RF Power -> raw 128/255 | TX: [FE FE 94 E0 14 0A FD] | RX: [FE FE E0 94 14 0A 01 28 FD]");
}

// A level is two bytes of decimal digits no larger than 255: anything else is a corrupt reply, said
// in the line, rather than a level made up from what came (AA 12 was 12, 12 AA was 255).
TEST(SetModeAccessors, ReadLevelDecoding) {
    // A null reason marks a valid reply, whose only check is the value and a single line. For the
    // rest, the ERR line must give the reason and dump the whole received frame.
    const struct {
        Bytes data;
        std::optional<std::uint32_t> level;
        const char* reason;
    } cases[] = {
        {{0x02, 0x55}, 255, nullptr},
        {{0x00, 0x00}, 0, nullptr},
        {{0x09, 0x99}, std::nullopt, "niveau 999 au-delà de 255"},
        {{0x02, 0x56}, std::nullopt, "niveau 256 au-delà de 255"},
        {{0xAA, 0x12}, std::nullopt, "chiffre BCD invalide 0xAA à l'octet 7"},
        {{0x12, 0xAA}, std::nullopt, "chiffre BCD invalide 0xAA à l'octet 8"},
        {{0x01}, std::nullopt, "longueur 8 au lieu de 9"},
        {{}, std::nullopt, "longueur 7 au lieu de 9"},
    };
    // Each case prepends the 14 06 echo so only the data bytes differ. A good reply is 9 bytes, so
    // one data byte gives 8 and none gives 7. Bytes are counted from 1, which puts the first data
    // byte at octet 7.
    for (const auto& c : cases) {
        RadioBench bench(false);
        Bytes body = c.data;
        body.insert(body.begin(), {0x14, 0x06});
        bench.port.script_reply(reply(body));
        LogList log;
        EXPECT_EQ(read_level(&bench.port, 0x94, 0x06, "NR", &log), c.level);
        ASSERT_EQ(log.size(), 1u);
        if (c.reason == nullptr) continue;
        EXPECT_EQ(log[0].kind, LogKind::Err);
        EXPECT_EQ(log[0].message, fmt::format("[CI-V READ 14 06] NR -> Réponse corrompue ({}) | RX: [{}]", c.reason,
                                              hex_dump(reply(body))));
    }
}

// Set-mode percents are BCD levels run through percent_from_level. 01 28 is 128 and shows as 50%,
// 00 01 rounds down to 0%, and 00 02 rounds up to 1%. The line shows the BCD bytes beside the
// percent.
TEST(SetModeAccessors, ReadPercentAndByte) {
    const struct {
        Bytes data;
        std::uint8_t percent;
        const char* shown;
    } cases[] = {
        {{0x01, 0x28}, 50, "50% (BCD 01 28)"},
        {{0x00, 0x01}, 0, "0% (BCD 00 01)"},
        {{0x00, 0x02}, 1, "1% (BCD 00 02)"},
    };
    for (const auto& c : cases) {
        RadioBench bench(false);
        Bytes body = c.data;
        body.insert(body.begin(), {0x1A, 0x05, 0x00, 0x81});
        bench.port.script_reply(reply(body));
        LogList log;
        EXPECT_EQ(read_set_mode_percent(&bench.port, 0x94, "LCD Backlight", 0x81, &log), c.percent);
        ASSERT_EQ(log.size(), 1u);
        // rfind(prefix, 0) == 0 checks only that the line starts with prefix.
        EXPECT_EQ(log[0].message.rfind(std::string("[CI-V READ 0081] LCD Backlight -> ") + c.shown, 0), 0u);
    }

    RadioBench bench(false);
    // The echo twice: a reply of the wrong length, whatever its first value.
    bench.port.script_reply(reply({0x1A, 0x05, 0x00, 0x89, 0x02, 0x1A, 0x05, 0x00, 0x89, 0x03}));
    // With a null log the failure shows only as nullopt.
    EXPECT_EQ(read_set_mode_byte(&bench.port, 0x94, "Screen Saver", 0x00, 0x89, nullptr), std::nullopt);
    // Nothing after the echo but the FD: a corrupt reply, said in an ERR line.
    bench.port.script_reply(reply({0x1A, 0x05, 0x00, 0x89}));
    LogList log;
    EXPECT_EQ(read_set_mode_byte(&bench.port, 0x94, "Screen Saver", 0x00, 0x89, &log), std::nullopt);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, LogKind::Err);
    EXPECT_EQ(log[0].message, "[CI-V READ 0089] Screen Saver -> Réponse corrompue (longueur 9 au lieu de 10) | RX: "
                              "[FE FE E0 94 1A 05 00 89 FD]");
    // A byte beyond the range its caller gives.
    bench.port.script_reply(reply({0x1A, 0x05, 0x00, 0x89, 0x04}));
    log.clear();
    // With the caller's range ending at 3, the 04 in an otherwise well-formed reply is rejected
    // and named in hex in the ERR line.
    EXPECT_EQ(read_set_mode_byte(&bench.port, 0x94, "Screen Saver", 0x00, 0x89, &log, ByteRange{3, false}),
              std::nullopt);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, "[CI-V READ 0089] Screen Saver -> Réponse corrompue (valeur 0x04, hors des valeurs de "
                              "l'IC-7300) | RX: [FE FE E0 94 1A 05 00 89 04 FD]");
}

// A FA reply gives nullopt and an ERR line with both frames. Set-mode reads are tagged with the
// item's four hex digits, and level and function reads with the command and subcommand bytes.
TEST(SetModeAccessors, ReadFailuresAndTheirLines) {
    RadioBench bench(false);
    LogList log;
    bench.port.script_reply(kNak);
    EXPECT_EQ(read_set_mode_byte(&bench.port, 0x94, "Quick Split", 0x00, 0x30, &log), std::nullopt);
    bench.port.script_reply(kNak);
    EXPECT_EQ(read_set_mode_percent(&bench.port, 0x94, "Beep Level", 0x21, &log), std::nullopt);
    bench.port.script_reply(kNak);
    EXPECT_EQ(read_level(&bench.port, 0x94, 0x0A, "RF Power", &log), std::nullopt);
    bench.port.script_reply(kNak);
    EXPECT_EQ(read_function(&bench.port, 0x94, 0x44, "Compressor", &log), std::nullopt);
    // A refusal is called one, whatever the read: a level or a function read as well.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].message,
              "[CI-V READ 0030] Quick Split -> 🔴 NAK 0xFA | TX: [FE FE 94 E0 1A 05 00 30 FD] | RX: [FE FE E0 94 FA FD]");
    EXPECT_EQ(log[0].kind, LogKind::Err);
    EXPECT_EQ(log[1].message.rfind("[CI-V READ 0021] Beep Level -> 🔴 NAK 0xFA | TX: [", 0), 0u);
    EXPECT_EQ(log[2].message,
              "[CI-V READ 14 0A] RF Power -> 🔴 NAK 0xFA | TX: [FE FE 94 E0 14 0A FD] | RX: [FE FE E0 94 FA FD]");
    EXPECT_EQ(log[3].message,
              "[CI-V READ 16 44] Compressor -> 🔴 NAK 0xFA | TX: [FE FE 94 E0 16 44 FD] | RX: [FE FE E0 94 FA FD]");
    for (const LogEntry& line : log) EXPECT_EQ(line.kind, LogKind::Err);


    // Silence is scripted as an empty reply, one queued for each read that follows.
    log.clear();
    bench.port.script_reply(Bytes{});  // silence
    EXPECT_EQ(read_set_mode_byte(&bench.port, 0x94, "Quick Split", 0x00, 0x30, &log), std::nullopt);
    for (int i = 0; i < 3; ++i) bench.port.script_reply(Bytes{});
    EXPECT_EQ(read_set_mode_percent(&bench.port, 0x94, "Beep Level", 0x21, &log), std::nullopt);
    EXPECT_EQ(read_level(&bench.port, 0x94, 0x0A, "RF Power", &log), std::nullopt);
    EXPECT_EQ(read_function(&bench.port, 0x94, 0x44, "Compressor", &log), std::nullopt);
    // Only the first timed-out read adds a line; the test requires the other three to fail while
    // leaving the log unchanged.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, "[CI-V READ 0030] Quick Split -> Erreur: Timeout CI-V");
}

TEST(SetModeAccessors, WriteFramesAndLines) {
    RadioBench bench(false);
    LogList log;
    // The most recent frame sent to the port, so each check looks at the write just made.
    const auto frame_of_last_write = [&]() -> const Bytes& { return bench.port.written().back().bytes; };

    bench.port.script_reply(kAck);
    ASSERT_TRUE(write_set_mode_percent(&bench.port, 0x94, "AF Out Level", 0x60, 10, &log).ok());
    // 10% becomes level 26 (25.5 rounded up), written as the BCD pair 00 26 after the 1A 05 00 60
    // header.
    EXPECT_EQ(frame_of_last_write(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x05, 0x00, 0x60, 0x00, 0x26, 0xFD}));
    EXPECT_EQ(log.back().message,
              "[CI-V WRITE 0060] AF Out Level (10%) -> 🟢 ACK 0xFB | TX: [FE FE 94 E0 1A 05 00 60 00 26 FD] | RX: [FE FE E0 94 FB FD]");
    EXPECT_EQ(log.back().kind, LogKind::Info);

    // Percents above 100 clamp to level 255, BCD 02 55, yet the line keeps the asked-for 200%.
    const struct {
        std::uint8_t percent;
        Bytes data;
    } percents[] = {{50, {0x01, 0x28}}, {100, {0x02, 0x55}}, {200, {0x02, 0x55}}};
    for (const auto& p : percents) {
        bench.port.script_reply(kAck);
        ASSERT_TRUE(write_set_mode_percent(&bench.port, 0x94, "AF Out Level", 0x60, p.percent, &log).ok());
        // Dropping the eight header bytes and the final FD leaves just the BCD data.
        EXPECT_EQ(Bytes(frame_of_last_write().begin() + 8, frame_of_last_write().end() - 1), p.data);
    }
    EXPECT_NE(log.back().message.find("(200%)"), std::string::npos);

    // Raw levels clamp at 255 and go out as BCD, so 300 is sent as 02 55 and 199 as 01 99. The
    // line reports the raw value actually sent.
    const struct {
        std::uint32_t level;
        Bytes data;
        const char* raw;
    } levels[] = {{300, {0x02, 0x55}, "(raw 255)"}, {7, {0x00, 0x07}, "(raw 7)"}, {199, {0x01, 0x99}, "(raw 199)"}};
    for (const auto& l : levels) {
        bench.port.script_reply(kAck);
        ASSERT_TRUE(write_level(&bench.port, 0x94, 0x0A, "RF Power", l.level, &log).ok());
        // A level frame's header is six bytes (FE FE 94 E0 14 0A), two fewer than a set-mode
        // frame's.
        EXPECT_EQ(Bytes(frame_of_last_write().begin() + 6, frame_of_last_write().end() - 1), l.data);
        EXPECT_NE(log.back().message.find(l.raw), std::string::npos);
    }

    bench.port.script_reply(kAck);
    // A function write sends its value as one byte after 16 and the subcommand, and the line shows
    // it in hex.
    ASSERT_TRUE(write_function(&bench.port, 0x94, 0x58, "SSB TBW", 0x02, &log).ok());
    EXPECT_EQ(frame_of_last_write(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x16, 0x58, 0x02, 0xFD}));
    EXPECT_EQ(log.back().message.rfind("[CI-V WRITE 16 58] SSB TBW (0x02) -> 🟢 ACK 0xFB | TX: [", 0), 0u);

    // A data frame answers no write: it is skipped, and the FB after it is the answer.
    bench.port.script_reply({{0ms, reply({0x1A, 0x05, 0x00, 0x84, 0x01})}, {5ms, kAck}});
    ASSERT_TRUE(write_set_mode_byte(&bench.port, 0x94, "Meter Peak Hold", 0x00, 0x84, 0x01, &log).ok());
    EXPECT_EQ(log.back().message.rfind("[CI-V WRITE 0084] Meter Peak Hold (0x01) -> 🟢 ACK 0xFB", 0), 0u);
}

// A NAK on a write yields an error Status whose text is exactly the ERR line. The text is the same
// with or without a log, so callers without one still get the full report.
TEST(SetModeAccessors, RefusalIsTheLineAndTheError) {
    const auto refused = [](LogList* log) {
        RadioBench bench(false);
        bench.port.script_reply(kNak);
        return write_set_mode_byte(&bench.port, 0x94, "Quick Split", 0x00, 0x30, 0x01, log);
    };
    LogList log;
    const Status with_log = refused(&log);
    const Status without_log = refused(nullptr);
    const std::string line =
        "[CI-V WRITE 0030] Quick Split (0x01) -> 🔴 NAK 0xFA | TX: [FE FE 94 E0 1A 05 00 30 01 FD] | RX: [FE FE E0 94 FA FD]";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, line);
    EXPECT_EQ(log[0].kind, LogKind::Err);
    EXPECT_EQ(with_log.error(), line);
    EXPECT_EQ(without_log.error(), line);
}

// Link errors, a null port or no reply at all, come back only as the Status text and add nothing
// to the log, unlike a NAK.
TEST(SetModeAccessors, LinkErrorsPassThroughWritersWithoutALine) {
    LogList log;
    EXPECT_EQ(write_level(nullptr, 0x94, 0x0A, "RF Power", 10, &log).error(), "Port série non connecté");
    RadioBench bench(false);
    bench.port.script_reply(Bytes{});
    const auto start = bench.time.clock.now();
    EXPECT_EQ(write_function(&bench.port, 0x94, 0x44, "Compressor", 1, &log).error(), "Timeout CI-V");
    // The wait is measured on the bench's clock, which must have advanced by at least
    // kSetModeTimeLimit before the writer reports the timeout.
    EXPECT_GE(bench.time.clock.now() - start, kSetModeTimeLimit);
    EXPECT_TRUE(log.empty());
}

// The item takes two bytes, 00 31, after 1A 05, and the data follows unchanged before the FD.
TEST(SetModeAccessors, BuildSetModeFrame) {
    const Bytes data{0x00, 0x60, 0x00};
    const CivFrame frame = build_set_mode_frame(0x94, 0x31, data);
    EXPECT_EQ(frame, (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x05, 0x00, 0x31, 0x00, 0x60, 0x00, 0xFD}));
}

// Replies here come from the simulated radio, so a read sees only what the write stored.
TEST(SetModeAccessors, RoundTripThroughTheSimulatedRadio) {
    RadioBench bench;
    ASSERT_TRUE(write_set_mode_percent(&bench.port, 0x94, "USB MOD Level", 0x65, 37, nullptr).ok());
    // 37% is written as level 94 (94.35 rounded) and reads back as 37% (36.9 rounded).
    EXPECT_EQ(read_set_mode_percent(&bench.port, 0x94, "USB MOD Level", 0x65, nullptr), 37);
    ASSERT_TRUE(write_level(&bench.port, 0x94, 0x16, "VOX Gain", 201, nullptr).ok());
    EXPECT_EQ(read_level(&bench.port, 0x94, 0x16, "VOX Gain", nullptr), 201u);
    // The raw level is stored in the radio's level table under its subcommand, 0x16.
    EXPECT_EQ(bench.radio.state.settings.levels.at(0x16), 201u);
    ASSERT_TRUE(write_function(&bench.port, 0x94, 0x4F, "Twin Peak Filter", 1, nullptr).ok());
    EXPECT_EQ(read_function(&bench.port, 0x94, 0x4F, "Twin Peak Filter", nullptr), 1);
    // An item the radio does not have is refused.
    EXPECT_TRUE(is_refusal(write_set_mode_byte(&bench.port, 0x94, "?", 0x00, 0x44, 0x01, nullptr).error()));
}

}  // namespace
}  // namespace varnolt
