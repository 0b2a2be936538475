/*
 * Runs the full dump and full restore jobs over a pseudo-terminal, with the real serial-port code
 * on one side and a radio simulator on the other, so it is built only outside Windows.
 * run_on_worker_thread opens the port, hands it to the job on its own thread, and collects
 * messages until the final one. The dump test then checks the decoded blocks in the completion
 * message, and the restore test checks what the simulator's state received.
 */
#ifndef _WIN32

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "civ/full_dump.hpp"
#include "civ/full_restore.hpp"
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

// Starts the job on its own thread, as the App does, and takes the messages the way the frame loop
// does: without waiting, until the final one (or a generous real-time limit).
template <class Run>
std::vector<WorkerMessage> run_on_worker_thread(Run run, PtyLink& link, TransferBlocks blocks) {
    // If the port cannot be opened, the failure is recorded and no messages are returned, which
    // each test's ASSERT_FALSE(messages.empty()) then stops on.
    auto port = open_serial_port(link.slave_path(), 115200);
    EXPECT_TRUE(port.ok()) << port.error();
    if (!port.ok()) return {};
    auto [sender, receiver] = make_channel<WorkerMessage>();
    // The sender, the blocks and the port move into the job, so the worker thread owns them from
    // here on.
    std::thread worker(run, TransferJob{std::move(sender), std::move(blocks), std::move(*port), 0x94});
    std::vector<WorkerMessage> messages;
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < limit) {
        auto next = receiver.try_recv();
        if (auto* message = std::get_if<WorkerMessage>(&next)) {
            // Any message that is neither Progress nor MemoryItem counts as the last one and ends
            // the collection.
            const bool last = !as<WorkerMessage::Progress>(*message) && !as<WorkerMessage::MemoryItem>(*message);
            messages.push_back(std::move(*message));
            if (last) break;
            continue;
        }
        if (std::holds_alternative<ChannelDisconnected>(next)) break;
        // An empty channel that is still connected is polled again after 5 ms, so the loop never
        // blocks on the job.
        std::this_thread::sleep_for(5ms);
    }
    // join is reached on every way out of the loop, including the 60-second limit, and then waits
    // for the job to return.
    worker.join();
    return messages;
}

TEST(FullTransferThroughPty, DumpReadsTheRadioThroughTheRealPort) {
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
    // The completion message hands the port back, so it must not be null after a successful run.
    EXPECT_NE(done->port, nullptr);
    EXPECT_EQ(done->blocks.channels[0].Name, "FT8 40m");
    EXPECT_EQ(done->blocks.band_edges[0].UpperHz, 1'850'000u);
    EXPECT_EQ(done->blocks.cw_memories[0].Text, "CQ TEST F4XYZ");
    EXPECT_EQ(done->blocks.advanced.SSB_RX_Bass, 2);
    EXPECT_EQ(done->blocks.advanced.RF_Power, 50);
}

TEST(FullTransferThroughPty, RestoreWritesTheRadioThroughTheRealPort) {
    PtyLink link;
    ASSERT_EQ(link.error(), "");
    TransferBlocks blocks = factory_transfer_blocks();
    blocks.channels[4].Name = "Relais";
    blocks.channels[4].FrequencyHz = 145'600'000;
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
    // The simulator is inspected only after the job has finished and been joined.
    link.with_simulator([](RadioSimulator& radio) {
        // Block channels[4] is expected in memory 5, one number higher than its zero-based place
        // in the list.
        EXPECT_EQ(radio.state.memory(5).receive.frequency_hz, 145'600'000u);
        // The stored name is padded with spaces to ten characters: "Relais" plus four spaces.
        EXPECT_EQ(radio.state.memory(5).name, "Relais    ");
        EXPECT_EQ(radio.state.band_edges[1], (testing::SimEdge{472'000, 475'000}));
        EXPECT_EQ(radio.state.keyer_memories[7], "73");
        EXPECT_EQ(radio.state.settings.items.at(84), (std::vector<std::uint8_t>{0x00}));
    });
}

}  // namespace
}  // namespace varnolt

#endif
