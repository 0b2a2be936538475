// The twin PBT and notch chains against the simulated radio and against scripted replies.

#include "civ/twin_pbt_notch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

// Replies scripted for the radio at 0x94 answering the controller at 0xE0. The chain reports a
// reply carrying 0xFA as a NAK, as the error text below shows.
const Bytes kAccepted{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};
const Bytes kRefused{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};

TEST(PbtLevel, ZeroHertzIsTheRadiosCentreAndTheEndsAreTheLevelsEnds) {
    struct Case {
        std::int32_t hz;
        unsigned level;
    };
    // One level step is 10 Hz; 0 Hz falls on the half step 127.5, which goes up to the centre.
    const Case cases[] = {
        {0, 128},  {-1275, 0}, {1275, 255}, {100, 138},  {-100, 118},
        {-5, 127}, {5, 128},   {14, 129},   {9000, 255}, {-9000, 0},
    };
    // Each expected level is 127.5 plus hz/10, rounded to the nearest and held to 0…255. So 100 Hz
    // gives 137.5, which is 138; 14 Hz gives 128.9, which is 129; −5 Hz gives exactly 127; ±9000
    // Hz stop at the ends.
    for (const Case& c : cases) EXPECT_EQ(pbt_level(c.hz), c.level) << c.hz << " Hz";
}

TEST(TwinPbtChain, BothShiftsReachTheRadio20MsApart) {
    RadioBench bench;
    EXPECT_EQ(send_twin_pbt(&bench.port, 0x94, 0, 1275), std::nullopt);
    // The inside shift goes before the outside one, each level written as four decimal digits in
    // two bytes: 128 is 01 28 and 255 is 02 55.
    EXPECT_EQ(bench.bodies(), (std::vector<Bytes>{{0x14, 0x07, 0x01, 0x28}, {0x14, 0x08, 0x02, 0x55}}));
    EXPECT_EQ(bench.radio.state.settings.levels.at(0x07), 128u);
    EXPECT_EQ(bench.radio.state.settings.levels.at(0x08), 255u);
    // The bench clock records the sleeps asked for, so two frames taking exactly one 20 ms pause
    // is checked by count.
    const auto sleeps = bench.time.clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 20ms), 1);
}

TEST(NotchChain, AutoManualThenPosition) {
    RadioBench bench;
    EXPECT_EQ(send_notch(&bench.port, 0x94, true, false, 99), std::nullopt);
    // Auto on, manual off, then position 99 written as 00 99; the three frames take two 20 ms
    // pauses.
    EXPECT_EQ(bench.bodies(), (std::vector<Bytes>{{0x16, 0x41, 0x01}, {0x16, 0x48, 0x00}, {0x14, 0x0D, 0x00, 0x99}}));
    EXPECT_EQ(bench.radio.state.settings.functions.at(0x41), 1u);
    EXPECT_EQ(bench.radio.state.settings.functions.at(0x48), 0u);
    EXPECT_EQ(bench.radio.state.settings.levels.at(0x0D), 99u);
    const auto sleeps = bench.time.clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 20ms), 2);
}

TEST(NotchChain, StopsAtTheFirstFrameTheRadioDidNotTake) {
    RadioBench bench(false);
    bench.port.script_reply(kAccepted);
    bench.port.script_reply(kRefused);
    // The first scripted reply accepts the auto frame and the second refuses the manual one. The
    // outcome therefore names that setting and carries its write tag, value, NAK, TX and RX.
    const ChainOutcome outcome = send_notch(&bench.port, 0x94, false, true, 128);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->setting, "Manual Notch");
    EXPECT_EQ(outcome->error,
              "[CI-V WRITE 16 48] Manual Notch (0x01) -> 🔴 NAK 0xFA | TX: [FE FE 94 E0 16 48 01 FD] | RX: [FE FE E0 "
              "94 FA FD]");
    EXPECT_EQ(bench.bodies().size(), 2u) << "the position is not sent";

    RadioBench silent(false);
    // An empty scripted reply leaves the inside shift unanswered, so the chain stops after one
    // frame with the transport's time-out text.
    silent.port.script_reply(Bytes{});
    const ChainOutcome timed_out = send_twin_pbt(&silent.port, 0x94, 0, 0);
    ASSERT_TRUE(timed_out);
    EXPECT_EQ(*timed_out, (ChainFailure{"Twin PBT Inside", "Timeout CI-V"}));
    EXPECT_EQ(silent.bodies().size(), 1u);

    // Without a port, the chain fails on its first setting.
    EXPECT_EQ(send_twin_pbt(nullptr, 0x94, 0, 0), (ChainFailure{"Twin PBT Inside", "Port série non connecté"}));
}

}  // namespace
}  // namespace varnolt
