/*
 * Checks the send-CW command 17. encode_send_cw_text upper-cases the text, drops accents, turns
 * each character outside the send-CW set into one space and keeps at most 70 characters.
 * build_send_cw_frames cuts the result into frames of 30, and send_cw_memory sends them 20 ms
 * apart, stopping at the first failure. The simulator's own rules for 17 are checked last.
 */
#include "civ/send_cw.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

// Raw bytes of an expected text, for comparison with the encoder's output.
Bytes as_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Expected send-CW frame for 0x94: the header, command 17, the text bytes unchanged, then FD.
Bytes send_frame_of(std::string_view text) {
    Bytes frame{0xFE, 0xFE, 0x94, 0xE0, 0x17};
    for (const char c : text) frame.push_back(static_cast<std::uint8_t>(c));
    frame.push_back(0xFD);
    return frame;
}

TEST(SendCwText, UpperCaseAndTheSendCwSet) {
    const struct {
        std::string_view text;
        std::string_view sent;
    } cases[] = {
        {"cq de f4abc k", "CQ DE F4ABC K"},
        {"Été 5nn tu", "ETE 5NN TU"},
        {"R-5 (73) + ok=\"a\":'b'", "R-5 (73) + OK=\"A\":'B'"},  // the send-CW set is wider than the keyer's
        {"QRZ? /P , . @ ^", "QRZ? /P , . @ ^"},
        {"599 * BK", "599   BK"},  // '*' is a keyer-memory macro, not a send-CW character
        {"ñ€\t!#", "     "},
    };
    // Each character becomes one byte, so the multibyte ñ and € each turn into a single space.
    for (const auto& c : cases) EXPECT_EQ(encode_send_cw_text(c.text), as_bytes(c.sent)) << c.text;
    // 71 characters are cut to 70.
    EXPECT_EQ(encode_send_cw_text(std::string(71, 'e')), Bytes(70, 'E'));
}

TEST(SendCwFrames, ThirtyCharactersAFrame) {
    const std::string sixty_five = std::string(30, 'a') + std::string(30, 'b') + "ccccc";
    const struct {
        std::string text;
        std::vector<Bytes> frames;
    } cases[] = {
        {"", {}},
        {"tu", {send_frame_of("TU")}},
        {std::string(30, 'x'), {send_frame_of(std::string(30, 'X'))}},
        {std::string(31, 'x'), {send_frame_of(std::string(30, 'X')), send_frame_of("X")}},
        {sixty_five,
         {send_frame_of(std::string(30, 'A')), send_frame_of(std::string(30, 'B')), send_frame_of("CCCCC")}},
        {std::string(75, 'k'),
         {send_frame_of(std::string(30, 'K')), send_frame_of(std::string(30, 'K')), send_frame_of(std::string(10, 'K'))}},
    };
    // 75 characters are first cut to 70, so the frames carry 30, 30 and 10.
    for (const auto& c : cases) EXPECT_EQ(build_send_cw_frames(0x94, c.text), c.frames) << c.text;
    // The first argument fills the frame's third byte.
    EXPECT_EQ(build_send_cw_frames(0x70, "e"), (std::vector<Bytes>{{0xFE, 0xFE, 0x70, 0xE0, 0x17, 'E', 0xFD}}));
}

TEST(SendCwText, BlankTexts) {
    // Blank means nothing of the send-CW set is left, so a text made only of symbols counts as
    // blank.
    EXPECT_TRUE(cw_text_is_blank(""));
    EXPECT_TRUE(cw_text_is_blank(" \t "));
    EXPECT_TRUE(cw_text_is_blank("€ # *"));  // nothing of the send-CW set
    EXPECT_FALSE(cw_text_is_blank(" k "));
}

TEST(SendCwMemory, KeysTheWholeTextInFramesTwentyMsApart) {
    RadioBench bench;
    CwMemory memory;
    memory.Slot = 4;
    memory.Text = "cq test de f4abc f4abc test, 5nn 001 bk";
    // The 39 encoded characters split into 30 and 9, with one 20 ms pause between the two frames.
    ASSERT_TRUE(send_cw_memory(&bench.port, 0x94, memory).ok());
    EXPECT_EQ(bench.radio.state.transmitter.keyed_cw, "CQ TEST DE F4ABC F4ABC TEST, 5NN 001 BK");
    ASSERT_EQ(bench.port.written().size(), 2u);
    EXPECT_EQ(bench.port.written()[0].bytes, send_frame_of("CQ TEST DE F4ABC F4ABC TEST, 5"));
    EXPECT_EQ(bench.port.written()[1].bytes, send_frame_of("NN 001 BK"));
    EXPECT_EQ(bench.time.clock.sleeps(), (std::vector<std::chrono::milliseconds>{20ms}));
}

TEST(SendCwMemory, SlowEchoingRadioGivesTheSameResult) {
    // The keyed text must not change whether the radio echoes each frame or answers late.
    for (const auto latency : {0ms, 30ms, 100ms}) {
        RadioBench bench;
        bench.radio.options.echo = true;
        bench.radio.options.latency = latency;
        CwMemory memory;
        memory.Text = std::string(45, 'v');
        EXPECT_TRUE(send_cw_memory(&bench.port, 0x94, memory).ok()) << latency.count();
        EXPECT_EQ(bench.radio.state.transmitter.keyed_cw, std::string(45, 'V')) << latency.count();
    }
}

TEST(SendCwMemory, StopsAtTheFirstFailure) {
    RadioBench bench;
    bench.radio.options.nak_all = true;
    CwMemory memory;
    memory.Slot = 12;
    memory.Text = std::string(40, 'e');
    // Builds the hex dump of 30 E's, the first frame the refusal quotes.
    std::string thirty_e;  // 'E' is 45
    for (int i = 0; i < 30; ++i) thirty_e += " 45";
    EXPECT_EQ(send_cw_memory(&bench.port, 0x94, memory).error(),
              "NAK 0xFA émission CW M12 | TX: [FE FE 94 E0 17" + thirty_e + " FD] | RX: [FE FE E0 94 FA FD]");
    // After the refusal, the second frame of the 40 characters is never sent.
    EXPECT_EQ(bench.port.written().size(), 1u);

    RadioBench silent;
    silent.radio.options.silent = true;
    // A radio that never answers times out on the first frame, and nothing more is sent.
    EXPECT_EQ(send_cw_memory(&silent.port, 0x94, memory).error(), "Timeout CI-V");
    EXPECT_EQ(silent.port.written().size(), 1u);
    EXPECT_EQ(send_cw_memory(nullptr, 0x94, memory).error(), "Port série non connecté");
}

// The simulator's own reading of 17, which the program never drives into its refusals.
TEST(SimulatedSendCw, RefusesWhatTheRadioCannotKey) {
    const struct {
        Bytes body;
        Bytes reply;
        std::string keyed;
    } cases[] = {
        {{0x17, 'c', 'q', ' ', '7', '3'}, {0xFB}, "cq 73"},
        {{0x17, 0xFF}, {0xFB}, ""},          // stop
        {{0x17}, {0xFA}, ""},                // no text
        {{0x17, 'A', '*'}, {0xFA}, ""},      // '*' is no send-CW character
        {{0x17, 'A', 0xC3, 0xA9}, {0xFA}, ""},  // nor a UTF-8 letter
    };
    // A fresh simulator per case keeps one case's keyed text out of the next.
    for (const auto& c : cases) {
        testing::RadioSimulator radio;
        EXPECT_EQ(radio.respond(c.body), c.reply);
        EXPECT_EQ(radio.state.transmitter.keyed_cw, c.keyed);
    }
    testing::RadioSimulator radio;
    Bytes too_long{0x17};
    // 31 characters after 17 are refused; 30 are accepted, the frame size build_send_cw_frames
    // uses.
    too_long.resize(32, 'E');
    EXPECT_EQ(radio.respond(too_long), Bytes{0xFA});
    too_long.pop_back();
    EXPECT_EQ(radio.respond(too_long), Bytes{0xFB});
}

}  // namespace
}  // namespace varnolt
