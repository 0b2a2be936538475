#ifndef _WIN32

#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "civ/memory_channels.hpp"
#include "civ/transport.hpp"
#include "support/in_order_port.hpp"
#include "support/pty_link.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::PtyLink;
using testing::RadioSimulator;
using Bytes = std::vector<std::uint8_t>;

// --- end to end: the real port and transport against the simulator behind a pseudo-terminal ---

struct Wire {
    PtyLink link;
    SerialPortHandle port;

    explicit Wire(RadioSimulator radio = {}) : link(std::move(radio)) {
        if (!link.error().empty()) return;
        auto opened = open_serial_port(link.slave_path(), 115200);
        if (opened.ok()) port = std::move(*opened);
    }
};

MemoryChannel simplex(std::uint16_t number) {
    MemoryChannel c;
    c.Channel = number;
    c.Name = "Balise";
    c.FrequencyHz = 28'200'000;
    c.Mode = OperatingMode::CW;
    c.Filter = 2;
    return c;
}

TEST(EndToEnd, ReadsABlankAndAStoredChannel) {
    Wire wire;
    ASSERT_NE(wire.port, nullptr) << wire.link.error();
    wire.link.with_simulator([](RadioSimulator& radio) {
        auto& stored = radio.state.memory(3);
        stored.empty = false;
        stored.receive = {7'074'000, 0x01, 1, 0x10, 885, 885};
        stored.transmit = stored.receive;
        stored.name = "FT8 40m   ";
    });
    MemoryChannel blank = simplex(2);
    ASSERT_TRUE(read_memory_channel(wire.port.get(), 0x94, blank).ok());
    EXPECT_TRUE(blank.Blank);
    MemoryChannel stored;
    stored.Channel = 3;
    ASSERT_TRUE(read_memory_channel(wire.port.get(), 0x94, stored).ok());
    EXPECT_EQ(stored.FrequencyHz, 7'074'000u);
    EXPECT_TRUE(stored.DataMode);
    EXPECT_EQ(stored.Name, "FT8 40m");
}

TEST(EndToEnd, WriteThenSelect) {
    Wire wire;
    ASSERT_NE(wire.port, nullptr) << wire.link.error();
    ASSERT_TRUE(write_memory_channel(wire.port.get(), 0x94, simplex(42)).ok());
    ASSERT_TRUE(wire.link.wait_for_frames(2, 1s));
    wire.link.with_simulator([](RadioSimulator& radio) {
        EXPECT_EQ(radio.received()[1], (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x08, 0x00, 0x42, 0xFD}));
        EXPECT_EQ(radio.state.selected_memory, 42);
        EXPECT_EQ(radio.state.memory(42).receive.frequency_hz, 28'200'000u);
        EXPECT_EQ(radio.state.memory(42).name, "Balise    ");
    });
}

TEST(EndToEnd, EchoOnIsSkipped) {
    RadioSimulator radio;
    radio.options.echo = true;
    Wire wire(std::move(radio));
    ASSERT_NE(wire.port, nullptr) << wire.link.error();
    ASSERT_TRUE(write_memory_channel(wire.port.get(), 0x94, simplex(7)).ok());
    // The select frame's answer comes after the write returned; callers pause for it, here we wait
    // until it has been written so that a loaded machine cannot make it the read's reply.
    ASSERT_TRUE(wire.link.wait_for_replies(2, 2s));
    std::this_thread::sleep_for(30ms);
    MemoryChannel back;
    back.Channel = 7;
    ASSERT_TRUE(read_memory_channel(wire.port.get(), 0x94, back).ok());
    EXPECT_EQ(back, simplex(7));
}

TEST(EndToEnd, RefusalAndSilence) {
    RadioSimulator radio;
    radio.options.nak_all = true;
    Wire wire(std::move(radio));
    ASSERT_NE(wire.port, nullptr) << wire.link.error();
    const auto refused = write_memory_channel(wire.port.get(), 0x94, simplex(9));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().rfind("NAK 0xFA | TX: [FE FE 94 E0 1A 00 00 09 00 ", 0), 0u) << refused.error();
    EXPECT_NE(refused.error().find("| RX: [FE FE E0 94 FA FD]"), std::string::npos);

    wire.link.with_simulator([](RadioSimulator& r) { r.options.silent = true; });
    const auto start = std::chrono::steady_clock::now();
    const auto silent = send_and_wait_reply(wire.port.get(), memory_read_request(0x94, 9), 150ms, ReplyKind::Data);
    ASSERT_FALSE(silent.ok());
    EXPECT_EQ(silent.error(), "Timeout CI-V");
    // The transport measures whole milliseconds, so the limit may be met up to 1 ms early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 149ms);
    wire.link.with_simulator([](RadioSimulator& r) { EXPECT_EQ(r.received().size(), 2u); });
}

Bytes level_write(std::uint8_t level) { return {0xFE, 0xFE, 0x94, 0xE0, 0x14, level, 0x01, 0x28, 0xFD}; }
const Bytes kAccepted{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};
const Bytes kRefused{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};

// Five writes through the real port, the second answered after its limit, one refused; the port may
// pass to a job's thread after the late one. Whatever the timing, no write is told another's answer.
TEST(EndToEnd, ALateAnswerIsNeverTakenByAnotherWrite) {
    // Levels the resync never reads: the simulator refuses a level's reads with its writes.
    const std::uint8_t levels[] = {0x0A, 0x0B, 0x0C, 0x15, 0x16};
    const struct {
        std::chrono::milliseconds limit;
        std::chrono::milliseconds lateness;
        std::size_t refused;
        bool job_thread;
    } cases[] = {
        {150ms, 330ms, 1, false},
        {150ms, 330ms, 2, true},
        {500ms, 1030ms, 2, false},
        {500ms, 1030ms, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("limit {} ms, answer at {} ms, write {} refused{}", c.limit.count(), c.lateness.count(),
                                 c.refused + 1, c.job_thread ? ", job thread" : ""));
        RadioSimulator radio;
        radio.options.refused = {{0x14, levels[c.refused]}};
        Wire wire(std::move(radio));
        ASSERT_NE(wire.port, nullptr) << wire.link.error();
        const auto write = [&](std::size_t n) {
            wire.link.with_simulator([&](RadioSimulator& r) { r.options.latency = n == 1 ? c.lateness : 5ms; });
            const auto reply = send_and_wait_reply(wire.port.get(), level_write(levels[n]), c.limit, ReplyKind::Acknowledgement);
            if (reply.ok()) {
                EXPECT_EQ(*reply, n == c.refused ? kRefused : kAccepted) << "write " << n + 1;
            }
        };
        const auto run = [&](std::size_t from) {
            const LinkWatch watch;
            for (std::size_t n = from; n < 5; ++n) {
                write(n);
                std::this_thread::sleep_for(30ms);
            }
            if (watch.stopped()) return;
            // Once the radio has answered everything, a write is told its own answer again.
            const std::size_t frames = wire.link.with_simulator([](RadioSimulator& r) { return r.received().size(); });
            ASSERT_TRUE(wire.link.wait_for_replies(frames, 3s));
            const auto last = send_and_wait_reply(wire.port.get(), level_write(0x17), c.limit, ReplyKind::Acknowledgement);
            ASSERT_TRUE(last.ok()) << last.error();
            EXPECT_EQ(*last, kAccepted);
        };
        if (c.job_thread) {
            write(0);
            write(1);
            std::thread job([&] { run(2); });
            job.join();
        } else {
            run(0);
        }
    }
}

// The write after a time-out is answered at once: its refusal, and the next write's acceptance,
// are theirs, before the radio has answered anything in time.
TEST(EndToEnd, APromptAnswerAfterATimeOutIsKept) {
    RadioSimulator radio;
    radio.options.refused = {{0x14, 0x0B}};
    radio.options.latency = 220ms;
    Wire wire(std::move(radio));
    ASSERT_NE(wire.port, nullptr) << wire.link.error();
    const LinkWatch watch;
    EXPECT_EQ(send_and_wait_reply(wire.port.get(), level_write(0x0A), 150ms, ReplyKind::Acknowledgement).error(),
              "Timeout CI-V");
    wire.link.with_simulator([](RadioSimulator& r) { r.options.latency = 5ms; });
    const auto refused = send_and_wait_reply(wire.port.get(), level_write(0x0B), 150ms, ReplyKind::Acknowledgement);
    ASSERT_TRUE(refused.ok()) << refused.error();
    EXPECT_EQ(*refused, kRefused);
    const auto accepted = send_and_wait_reply(wire.port.get(), level_write(0x0C), 150ms, ReplyKind::Acknowledgement);
    ASSERT_TRUE(accepted.ok()) << accepted.error();
    EXPECT_EQ(*accepted, kAccepted);
    EXPECT_FALSE(watch.stopped());
    wire.link.with_simulator([](RadioSimulator& r) {
        ASSERT_EQ(r.received().size(), 4u);
        EXPECT_TRUE(testing::is_resync_query(r.received()[1]));
    });
}

}  // namespace
}  // namespace varnolt

#endif
