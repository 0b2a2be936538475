/*
 * Checks the voice keyer's CI-V frames and its play and stop calls against the simulated radio.
 * Tracks are held to 1…8 with 0x00 kept for stop. Play and stop must be accepted at every reply
 * latency tried while echo is on, and each refusal, time-out and missing port must be reported
 * with its exact text.
 */
#include "civ/voice_keyer.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

TEST(VoiceKeyerFrames, TrackHeldToOneToEightAndTheStop) {
    const struct {
        std::uint8_t slot;
        std::uint8_t track;
    } cases[] = {{0, 0x01}, {1, 0x01}, {3, 0x03}, {8, 0x08}, {9, 0x08}, {255, 0x08}};
    // Slot 0 becomes track 1 and anything above 8 becomes track 8, so only the stop frame carries
    // 0x00.
    for (const auto& c : cases)
        EXPECT_EQ(build_voice_track_frame(0x94, c.slot), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x28, 0x00, c.track, 0xFD}))
            << int(c.slot);
    EXPECT_EQ(build_voice_stop_frame(0x94), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x28, 0x00, 0x00, 0xFD}));
    // Only the third byte follows the radio address; the controller byte stays 0xE0.
    EXPECT_EQ(build_voice_stop_frame(0x76), (Bytes{0xFE, 0xFE, 0x76, 0xE0, 0x28, 0x00, 0x00, 0xFD}));
}

TEST(VoiceKeyer, PlayAndStopAgainstTheRadio) {
    for (const auto latency : {0ms, 30ms, 100ms}) {
        RadioBench bench;
        bench.radio.options.echo = true;
        bench.radio.options.latency = latency;
        EXPECT_TRUE(send_voice_track(&bench.port, 0x94, 3).ok());
        EXPECT_TRUE(stop_voice_keyer(&bench.port, 0x94).ok());
        EXPECT_EQ(bench.radio.state.transmitter.voice_commands, (Bytes{0x03, 0x00})) << latency.count();
    }
}

TEST(VoiceKeyer, RefusalsAndFailures) {
    RadioBench bench;
    // Index 1 is track 2, so the radio refuses T2 with a NAK naming the track and both frames.
    bench.radio.state.transmitter.voice_recorded[1] = false;
    EXPECT_EQ(send_voice_track(&bench.port, 0x94, 2).error(),
              "NAK 0xFA Voice T2 | TX: [FE FE 94 E0 28 00 02 FD] | RX: [FE FE E0 94 FA FD]");
    bench.radio.options.nak_all = true;
    EXPECT_EQ(stop_voice_keyer(&bench.port, 0x94).error(),
              "NAK 0xFA arrêt Voice Keyer | TX: [FE FE 94 E0 28 00 00 FD] | RX: [FE FE E0 94 FA FD]");
    // With the radio silent, the stop call gets the transport's time-out text; a null port fails
    // before any frame.
    bench.radio.options.silent = true;
    EXPECT_EQ(stop_voice_keyer(&bench.port, 0x94).error(), "Timeout CI-V");
    EXPECT_EQ(send_voice_track(nullptr, 0x94, 1).error(), "Port série non connecté");
}

}  // namespace
}  // namespace varnolt
