#ifndef _WIN32

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "support/pauseless_clock.hpp"
#include "support/pty_link.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::as;
using testing::factory_transfer_blocks;
using testing::PtyLink;
using testing::RadioSimulator;

// What these tests check is what comes back, not how fast: the time limits last four times longer
// than on the radio, so that a loaded machine's pause is not taken for a silent radio.
constexpr int kStretch = 4;

// Starts the job on its own thread, as the App does, and takes the messages the way the frame loop
// does: without waiting, until the final one (or a generous real-time limit).
template <class Run>
std::vector<WorkerMessage> run_on_worker_thread(Run run, PtyLink& link, TransferBlocks blocks) {
    auto port = open_serial_port(link.slave_path(), 115200);
    EXPECT_TRUE(port.ok()) << port.error();
    if (!port.ok()) return {};
    auto [sender, receiver] = make_channel<WorkerMessage>();
    std::thread worker(run, TransferJob{std::move(sender), std::move(blocks), std::move(*port), 0x94});
    std::vector<WorkerMessage> messages;
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < limit) {
        auto next = receiver.try_recv();
        if (auto* message = std::get_if<WorkerMessage>(&next)) {
            const bool last = as<WorkerMessage::DumpComplete>(*message) || as<WorkerMessage::Finished>(*message);
            messages.push_back(std::move(*message));
            if (last) break;
            continue;
        }
        if (std::holds_alternative<ChannelDisconnected>(next)) break;
        std::this_thread::sleep_for(5ms);
    }
    worker.join();
    return messages;
}

TEST(FullTransferThroughPty, DumpReadsTheRadioThroughTheRealPort) {
    testing::PauselessClock clock(kStretch);
    const ScopedClock installed(clock);
    RadioSimulator radio;
    testing::fill_radio(radio.state);
    PtyLink link(std::move(radio));
    ASSERT_EQ(link.error(), "");
    auto messages = run_on_worker_thread(run_full_dump_job, link, factory_transfer_blocks());
    ASSERT_FALSE(messages.empty());

    std::size_t items = 0;
    for (const auto& m : messages) items += as<WorkerMessage::MemoryItem>(m) != nullptr ? 1 : 0;
    EXPECT_EQ(items, 101u);
    auto* done = as<WorkerMessage::DumpComplete>(messages.back());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text, "Dump Intégral achevé avec succès (12/12 blocs synchronisés).");
    EXPECT_NE(done->port, nullptr);
    EXPECT_EQ(done->blocks.channels[0].Name, "FT8 40m");
    EXPECT_EQ(done->blocks.band_edges[0].UpperHz, 1'850'000u);
    EXPECT_EQ(done->blocks.cw_memories[0].Text, "CQ TEST F4XYZ");
    EXPECT_EQ(done->blocks.advanced.SSB_RX_Bass, 2);
    EXPECT_EQ(done->blocks.advanced.RF_Power, 50);
}

// A noisy link drops one byte in some replies: the dump stores none of what those replies carry
// (each item keeps the value the App had), counts each as a failure and does not call itself a
// success. Before, channel 10 came back at 10 000 Hz AM +DUP, a band stack at 30 kHz AM and a
// bandscope edge at 16.3 GHz.
TEST(FullTransferThroughPty, ADumpThroughANoisyLinkStoresNoWrongValue) {
    testing::PauselessClock clock(kStretch);
    const ScopedClock installed(clock);
    RadioSimulator radio;
    testing::fill_radio(radio.state);
    testing::SimMemoryChannel cw;
    cw.empty = false;
    cw.receive = {14'010'000, 0x00, 1, 0x00, 885, 885};
    cw.transmit = cw.receive;
    cw.name = "CW 20m    ";
    radio.state.memory(10) = cw;
    radio.options.echo = true;
    radio.options.lost_bytes = {
        {{0x1A, 0x00, 0x00, 0x10}, 10},        // a receive frequency digit of channel 10
        {{0x1A, 0x01, 0x05, 0x02}, 9},         // band 14 MHz, register 2: a frequency digit
        {{0x27, 0x1E, 0x06, 0x02}, 12},        // bandscope range 6, edge 2: a lower limit digit
        {{0x1A, 0x02, 0x01}, 9},               // keyer memory M1: a letter
        {{0x1A, 0x05, 0x00, 0x02}, 8},         // SSB RX bass: its value
        {{0x14, 0x0A}, 7},                     // RF power: a level digit
    };
    PtyLink link(std::move(radio));
    ASSERT_EQ(link.error(), "");
    const TransferBlocks start = factory_transfer_blocks();
    auto messages = run_on_worker_thread(run_full_dump_job, link, start);
    ASSERT_FALSE(messages.empty());

    for (const auto& m : messages) {
        if (const auto* item = as<WorkerMessage::MemoryItem>(m)) {
            EXPECT_NE(item->channel.Channel, 10);
        }
    }
    auto* done = as<WorkerMessage::DumpComplete>(messages.back());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->failures, 6u);
    EXPECT_EQ(done->text.find("succès"), std::string::npos) << done->text;
    EXPECT_EQ(done->blocks.channels[9], start.channels[9]);
    EXPECT_EQ(done->blocks.band_stacks[4].registers[1], start.band_stacks[4].registers[1]);
    EXPECT_EQ(done->blocks.scope_bands[5].edges[1], start.scope_bands[5].edges[1]);
    EXPECT_EQ(done->blocks.cw_memories[0], start.cw_memories[0]);
    EXPECT_EQ(done->blocks.advanced.SSB_RX_Bass, start.advanced.SSB_RX_Bass);
    EXPECT_EQ(done->blocks.advanced.RF_Power, start.advanced.RF_Power);
    // What came whole is read.
    EXPECT_EQ(done->blocks.channels[0].Name, "FT8 40m");
    EXPECT_EQ(done->blocks.band_edges[0].UpperHz, 1'850'000u);
    EXPECT_EQ(done->blocks.scope_bands[4].edges[1], (EdgePair{10'100'000, 10'130'000}));
}

TEST(FullTransferThroughPty, RestoreWritesTheRadioThroughTheRealPort) {
    testing::PauselessClock clock(kStretch);
    const ScopedClock installed(clock);
    PtyLink link;
    ASSERT_EQ(link.error(), "");
    TransferBlocks blocks = factory_transfer_blocks();
    blocks.channels[4].Name = "Relais";
    blocks.channels[4].FrequencyHz = 29'620'000;
    blocks.channels[4].Mode = OperatingMode::FM;
    blocks.band_edges[1].LowerHz = 472'000;
    blocks.band_edges[1].UpperHz = 475'000;
    blocks.cw_memories[7].Text = "73";
    blocks.advanced.Meter_Peak_Hold = false;
    auto messages = run_on_worker_thread(run_full_restore_job, link, blocks);
    ASSERT_FALSE(messages.empty());

    auto* finished = as<WorkerMessage::Finished>(messages.back());
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->text, "Restore Intégral achevé avec succès vers l'IC-7300.");
    EXPECT_NE(finished->port, nullptr);
    link.with_simulator([](RadioSimulator& radio) {
        EXPECT_EQ(radio.state.memory(5).receive.frequency_hz, 29'620'000u);
        EXPECT_EQ(radio.state.memory(5).name, "Relais    ");
        EXPECT_EQ(radio.state.band_edges[1], (testing::SimEdge{472'000, 475'000}));
        EXPECT_EQ(radio.state.keyer_memories[7], "73");
        EXPECT_EQ(radio.state.settings.items.at(84), (std::vector<std::uint8_t>{0x00}));
    });
}

// Through the real port, with 3 % of the bytes lost at random on their way from the radio: the restore is
// never stopped as silent, no item is kept back by a resync, and no more items fail than answers
// were damaged.
TEST(FullTransferThroughPty, ARestoreOverALossyLineIsNeverStoppedAsSilent) {
    // Real time for the port and the limits; the fixed pauses between frames cost nothing.
    testing::PauselessClock clock;
    const ScopedClock installed(clock);
    RadioSimulator radio;
    testing::fill_radio(radio.state);
    radio.options.byte_loss = 0.03;
    radio.options.loss_seed = 7;
    PtyLink link(std::move(radio));
    ASSERT_EQ(link.error(), "");
    auto messages = run_on_worker_thread(run_full_restore_job, link, factory_transfer_blocks());
    ASSERT_FALSE(messages.empty());
    auto* finished = as<WorkerMessage::Finished>(messages.back());
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->text.find("interrompu"), std::string::npos) << finished->text;
    for (const std::string& line : testing::journal_lines_of(messages)) {
        EXPECT_EQ(line.find("ne répond plus"), std::string::npos) << line;
    }
    const std::size_t damaged = link.with_simulator([](RadioSimulator& r) { return r.frames_damaged(); });
    EXPECT_LE(finished->failures, damaged) << finished->text;
}

}  // namespace
}  // namespace varnolt

#endif
