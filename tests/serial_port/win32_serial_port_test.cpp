// The Win32 serial port code against the simulated radio: the test program serves the radio on one
// COM port and runs the memory jobs and a full dump through another wired to it. The two names
// come from VARNOLT_TEST_COM_PORTS ("COM5,COM6": the program's port, then the radio's); without
// it the jobs are not run.

#ifdef _WIN32

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/memory_workers.hpp"
#include "model/factory.hpp"
#include "support/pauseless_clock.hpp"
#include "support/port_link.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::as;
using testing::RadioSimulator;

struct ComPair {
    std::string program;
    std::string radio;
};

std::optional<ComPair> com_pair() {
    const char* names = std::getenv("VARNOLT_TEST_COM_PORTS");
    if (names == nullptr) return std::nullopt;
    const std::string text = names;
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    return ComPair{text.substr(0, comma), text.substr(comma + 1)};
}

// Runs a job on its own thread, as the App does, and takes every message until the worker lets go.
template <class Job>
std::vector<WorkerMessage> run_to_end(void (*run)(Job), Job job, WorkerReceiver& receiver) {
    std::thread worker(run, std::move(job));
    std::vector<WorkerMessage> messages;
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < limit) {
        auto next = receiver.try_recv();
        if (auto* message = std::get_if<WorkerMessage>(&next)) {
            messages.push_back(std::move(*message));
            continue;
        }
        if (std::holds_alternative<ChannelDisconnected>(next)) break;
        std::this_thread::sleep_for(2ms);
    }
    worker.join();
    return messages;
}

SerialPortHandle take_port(WorkerMessage& last) {
    if (auto* m = as<WorkerMessage::Finished>(last)) return std::move(m->port);
    if (auto* m = as<WorkerMessage::DumpComplete>(last)) return std::move(m->port);
    if (auto* m = as<WorkerMessage::Failed>(last)) return std::move(m->port);
    return nullptr;
}

TEST(Win32SerialPort, AMissingPortIsRefusedWithTheSystemText) {
    const auto port = open_serial_port("COM97", 115200);
    ASSERT_FALSE(port.ok());
    EXPECT_EQ(port.error(), "Impossible d'ouvrir le port COM97 : fichier introuvable");
}

TEST(Win32SerialPort, MemoryJobsAndAFullDumpAgainstTheSimulator) {
    const auto pair = com_pair();
    if (!pair) GTEST_SKIP() << "VARNOLT_TEST_COM_PORTS is not set";
    // What this test checks is what comes back through the Win32 port, not how fast: on a clock four
    // times slower than the machine's, with the jobs' pauses skipped, a loaded machine's pause under
    // Wine is not a silent radio.
    testing::PauselessClock clock(4);
    const ScopedClock installed(clock);
    auto radio_side = open_serial_port(pair->radio, 115200);
    ASSERT_TRUE(radio_side.ok()) << radio_side.error();
    RadioSimulator radio;
    testing::fill_radio(radio.state);
    testing::PortLink link(std::move(*radio_side), std::move(radio));
    auto opened = open_serial_port(pair->program, 115200);
    ASSERT_TRUE(opened.ok()) << opened.error();
    SerialPortHandle port = std::move(*opened);
    // A pseudo-terminal has no modem lines: the program carries on without them.
    (void)port->set_dtr(true);
    (void)port->set_rts(false);

    // Writing every channel, then reading every one back.
    auto channels = make_default_memory_channels();
    for (auto& c : channels) {
        c.Blank = false;
        c.FrequencyHz = 7'000'000 + 1'000u * c.Channel;
        c.Name = "W" + std::to_string(c.Channel);
        c.Mode = OperatingMode::CW;
    }
    std::vector<std::uint16_t> numbers;
    for (const auto& c : channels) numbers.push_back(c.Channel);
    {
        auto [sender, receiver] = make_channel<WorkerMessage>();
        auto messages = run_to_end(run_memory_write_job, MemoryJob{std::move(sender), {}, channels, std::move(port), 0x94},
                                   receiver);
        ASSERT_FALSE(messages.empty());
        auto* done = as<WorkerMessage::Finished>(messages.back());
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->failures, 0u) << done->text;
        port = take_port(messages.back());
        ASSERT_TRUE(port);
    }
    link.with_simulator([&](RadioSimulator& r) {
        EXPECT_EQ(r.state.memory(42).receive.frequency_hz, 7'042'000u);
        EXPECT_EQ(r.state.memory(42).name, "W42       ");
        EXPECT_EQ(r.state.memory(101).receive.frequency_hz, 7'101'000u);
    });
    {
        auto [sender, receiver] = make_channel<WorkerMessage>();
        auto messages = run_to_end(run_memory_read_job,
                                   MemoryJob{std::move(sender), numbers, {}, std::move(port), 0x94}, receiver);
        ASSERT_FALSE(messages.empty());
        std::size_t items = 0;
        for (const auto& m : messages) {
            if (auto* item = as<WorkerMessage::MemoryItem>(m)) {
                ++items;
                EXPECT_EQ(item->channel.FrequencyHz, 7'000'000 + 1'000u * item->channel.Channel);
                EXPECT_EQ(item->channel.Mode, OperatingMode::CW);
            }
        }
        EXPECT_EQ(items, channels.size());
        auto* done = as<WorkerMessage::Finished>(messages.back());
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->failures, 0u) << done->text;
        port = take_port(messages.back());
        ASSERT_TRUE(port);
    }

    // The whole configuration in one dump.
    auto [sender, receiver] = make_channel<WorkerMessage>();
    auto messages = run_to_end(
        run_full_dump_job, TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94},
        receiver);
    ASSERT_FALSE(messages.empty());
    auto* dump = as<WorkerMessage::DumpComplete>(messages.back());
    ASSERT_NE(dump, nullptr);
    EXPECT_EQ(dump->text, "Dump Intégral achevé avec succès (12/12 blocs synchronisés).");
    EXPECT_NE(dump->port, nullptr);
    EXPECT_EQ(dump->blocks.channels[41].FrequencyHz, 7'042'000u);
    EXPECT_EQ(dump->blocks.band_edges[0].UpperHz, 1'850'000u);
    EXPECT_EQ(dump->blocks.cw_memories[0].Text, "CQ TEST F4XYZ");
    EXPECT_EQ(dump->blocks.advanced.SSB_RX_Bass, 2);
    EXPECT_EQ(dump->blocks.advanced.RF_Power, 50);
}

}  // namespace
}  // namespace varnolt

#endif
