#ifndef _WIN32

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "civ/memory_channels.hpp"
#include "civ/transport.hpp"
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

}  // namespace
}  // namespace varnolt

#endif
