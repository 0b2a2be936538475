#ifndef _WIN32

// A full dump, then a full restore into a factory radio, through the real serial port code: the Set
// Mode values read are stored as the radio gave them (no slider step, repeater offsets with their
// direction) and the second radio ends up holding the first one's bytes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "serial_port/serial_port.hpp"
#include "support/pauseless_clock.hpp"
#include "support/pty_link.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"

namespace varnolt {
namespace {

using testing::as;
using testing::PtyLink;
using testing::RadioSimulator;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kBreakInDelay = 0x0F;
constexpr std::uint8_t kCwPitch = 0x09;

// Runs the job on this thread through the link and gives every message it sent.
template <class Run>
std::vector<WorkerMessage> run_through(Run run, PtyLink& link, TransferBlocks blocks) {
    auto port = open_serial_port(link.slave_path(), 115200);
    EXPECT_TRUE(port.ok()) << port.error();
    if (!port.ok()) return {};
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run(TransferJob{std::move(sender), std::move(blocks), std::move(*port), 0x94});
    return testing::take_all(receiver);
}

std::string journal_lines(const std::vector<WorkerMessage>& messages) {
    std::string lines;
    for (const auto& m : messages)
        if (const auto* line = as<WorkerMessage::JournalLine>(m)) lines += line->entry.message + "\n";
    return lines;
}

TEST(SetModeTransferThroughPty, ADumpRestoredGivesTheRadioBackItsOffsetsAndOddLevels) {
    // What comes back is the point, not how fast: the time limits last four times longer than on
    // the radio, so that a loaded machine's pause is not taken for a silent radio.
    testing::PauselessClock clock(4);
    const ScopedClock installed(clock);
    RadioSimulator radio;
    testing::fill_radio(radio.state);
    radio.options.echo = true;
    radio.state.settings.items[31] = {0x00, 0x10, 0x00, 0x01};  // -100 kHz on 28 MHz
    radio.state.settings.items[32] = {0x40, 0x23, 0x01, 0x01};  // -1.234 MHz on 50 MHz
    radio.state.settings.levels[kBreakInDelay] = 127;
    radio.state.settings.levels[kCwPitch] = 201;
    PtyLink first(std::move(radio));
    ASSERT_EQ(first.error(), "");

    auto dumped = run_through(run_full_dump_job, first, testing::factory_transfer_blocks());
    ASSERT_FALSE(dumped.empty());
    auto* done = as<WorkerMessage::DumpComplete>(dumped.back());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->failures, 0u) << done->text;
    EXPECT_EQ(journal_lines(dumped), "");
    const AdvancedSettings& read = done->blocks.advanced;
    EXPECT_EQ(read.FM_Repeater_Offset_28M_Hz, -100'000);
    EXPECT_EQ(read.FM_Repeater_Offset_50M_Hz, -1'234'000);
    EXPECT_EQ(read.CW_Break_In_Delay_ms, 498);  // 127 × 1000 / 255 = 498.04
    EXPECT_EQ(read.CW_Pitch_Hz, 773);           // 300 + 201 × 600 / 255 = 772.94

    PtyLink second;  // a radio at its factory values
    ASSERT_EQ(second.error(), "");
    auto restored = run_through(run_full_restore_job, second, std::move(done->blocks));
    ASSERT_FALSE(restored.empty());
    auto* finished = as<WorkerMessage::Finished>(restored.back());
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(journal_lines(restored), "") << finished->text;
    second.with_simulator([](RadioSimulator& radio) {
        EXPECT_EQ(radio.state.settings.items.at(31), (Bytes{0x00, 0x10, 0x00, 0x01}));
        EXPECT_EQ(radio.state.settings.items.at(32), (Bytes{0x40, 0x23, 0x01, 0x01}));
        EXPECT_EQ(radio.state.settings.levels.at(kBreakInDelay), 127u);
        EXPECT_EQ(radio.state.settings.levels.at(kCwPitch), 201u);
    });
}

}  // namespace
}  // namespace varnolt

#endif
