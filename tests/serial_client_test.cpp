/*
 * Tests send_and_wait_reply, send_frame and close_port against a FakePort driven by FakeTime.
 * send_and_wait_reply purges the input and writes the request once. It then reads chunks until it
 * finds a complete FE FE ... FD frame whose destination byte is the controller address E0, or
 * until the time limit passes. Each empty read is followed by a 2 ms pause. Arrivals are scripted
 * as timed chunks, so each case fixes how the reply is split and when each piece lands, and
 * transport failures come back as French messages carrying the system description.
 */
#include <gtest/gtest.h>

#include "serial_port/client.hpp"
#include "support/fake_port.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::Arrival;
using testing::FakePort;
using testing::FakeTime;
using Bytes = std::vector<std::uint8_t>;

// Request from controller E0 to radio 0x94; its echo has destination 0x94 and so is not taken as
// the reply.
const Bytes kRequest{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x01, 0xFD};
// Acknowledgement from the radio: destination E0, command byte FB.
const Bytes kAck{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};

// One scripted scenario: the timed chunks the port delivers and either the frame expected back or
// the expected error.
struct ReplyCase {
    const char* name;
    std::vector<Arrival> arrivals;
    Result<Bytes> expected;
};

// Concatenates frames so that several arrive within one read.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(SendAndWaitReply, ExtractsTheFirstFrameAddressedToTheController) {
    const Bytes data_reply{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x01, 0xFF, 0xFD};
    // Only the destination byte decides. A sender other than 0x94 is accepted, destination 0x70 is
    // skipped, an FD inside the preamble restarts the search, and bytes before FE FE are ignored.
    // An unterminated frame or no frame at all ends in the timeout message. With the 200 ms limit,
    // bytes at 199 ms still count while bytes at 230 ms are too late.
    const ReplyCase cases[] = {
        {"plain reply", {{5ms, kAck}}, kAck},
        {"echo then reply in one read", {{1ms, join({kRequest, data_reply})}}, data_reply},
        {"echo and reply in separate reads", {{0ms, kRequest}, {8ms, data_reply}}, data_reply},
        {"reply in pieces, the rest 10 ms later",
         {{2ms, {0xFE, 0xFE, 0xE0}}, {12ms, {0x94, 0x1A, 0x00, 0x00, 0x01, 0xFF, 0xFD}}},
         data_reply},
        {"reply one byte at a time",
         {{1ms, {0xFE}}, {2ms, {0xFE}}, {3ms, {0xE0}}, {4ms, {0x94}}, {5ms, {0xFB}}, {40ms, {0xFD}}},
         kAck},
        {"noise before the preamble", {{1ms, {0x00, 0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}}}, kAck},
        {"repeated preamble", {{1ms, {0xFE, 0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}}}, kAck},
        {"two replies in one read: the first wins",
         {{1ms, join({kAck, {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}})}},
         kAck},
        {"a frame to another device is skipped",
         {{1ms, {0xFE, 0xFE, 0x70, 0x94, 0x03, 0xFD}}, {3ms, kAck}},
         kAck},
        {"a frame to the controller from another sender is the reply",
         {{1ms, {0xFE, 0xFE, 0xE0, 0x70, 0x03, 0xFD}}, {3ms, kAck}},
         Bytes{0xFE, 0xFE, 0xE0, 0x70, 0x03, 0xFD}},
        {"FE FE E0 split by the segment's FD does not count",
         {{1ms, {0xFE, 0xFE, 0xFD, 0xE0, 0x94, 0xFB, 0xFD}}, {2ms, kAck}},
         kAck},
        {"garbage only, then silence", {{1ms, {0x00, 0x11, 0xFD, 0x22}}}, fail("Timeout CI-V")},
        {"reply that never ends", {{1ms, {0xFE, 0xFE, 0xE0, 0x94, 0xFB}}}, fail("Timeout CI-V")},
        {"silence", {}, fail("Timeout CI-V")},
        {"reply just after the limit", {{230ms, kAck}}, fail("Timeout CI-V")},
        {"reply just within the limit", {{199ms, kAck}}, kAck},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        FakePort port(time.clock);
        port.script_reply(c.arrivals);
        const auto reply = send_and_wait_reply(&port, kRequest, 200ms);
        // On a mismatch, the message shows either the hex of what came back or the error.
        ASSERT_EQ(reply.ok(), c.expected.ok()) << (reply.ok() ? hex_dump(*reply) : reply.error());
        if (reply.ok()) {
            EXPECT_EQ(*reply, *c.expected);
        } else {
            EXPECT_EQ(reply.error(), c.expected.error());
        }
        // Every scenario writes the request exactly once, so noise or a timeout never causes a
        // resend.
        ASSERT_EQ(port.written().size(), 1u);
        EXPECT_EQ(port.written()[0].bytes, kRequest);
    }
}

TEST(SendAndWaitReply, SilenceTimesOutAfterTheLimitPlusAtMostOneReadAndAPause) {
    FakeTime time;
    FakePort port(time.clock);
    const auto start = time.clock.now();
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "Timeout CI-V");
    const auto elapsed = time.clock.now() - start;
    EXPECT_GE(elapsed, 200ms);
    // The 17 ms of slack above the limit allows one more read after the deadline plus its 2 ms
    // pause.
    EXPECT_LE(elapsed, 217ms);
    // Every empty read is followed by a 2 ms pause, and nothing else is waited for.
    for (const auto pause : time.clock.sleeps()) EXPECT_EQ(pause, 2ms);
}

TEST(SendAndWaitReply, NoPauseAfterAReadThatBroughtBytes) {
    FakeTime time;
    FakePort port(time.clock);
    // Three reads at 0 ms each bring bytes, so the reply completes with no pause recorded.
    port.script_reply({{0ms, {0xFE, 0xFE}}, {0ms, {0xE0, 0x94}}, {0ms, {0xFB, 0xFD}}});
    ASSERT_TRUE(send_and_wait_reply(&port, kRequest, 200ms).ok());
    EXPECT_TRUE(time.clock.sleeps().empty());
}

TEST(SendAndWaitReply, WithTheRadioAtE0TheEchoIsTheReply) {
    FakeTime time;
    FakePort port(time.clock);
    // The request is addressed to E0 itself, so its echo already matches the controller address
    // and ends the wait before the ACK at 5 ms.
    const Bytes request{0xFE, 0xFE, 0xE0, 0xE0, 0x1A, 0x00, 0x00, 0x01, 0xFD};
    port.script_reply({{0ms, request}, {5ms, {0xFE, 0xFE, 0xE0, 0xE0, 0xFB, 0xFD}}});
    const auto reply = send_and_wait_reply(&port, request, 200ms);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(*reply, request);
}

TEST(SendAndWaitReply, BytesThatArrivedBeforeTheRequestArePurged) {
    FakeTime time;
    FakePort port(time.clock);
    // This frame is present before the request goes out; the single input purge drops it, and no
    // full purge is made.
    port.arrive(0ms, {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD});  // late reply to an earlier request
    port.script_reply({{5ms, kAck}});
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(*reply, kAck);
    EXPECT_EQ(port.input_purges(), 1);
    EXPECT_EQ(port.full_purges(), 0);
}

TEST(SendAndWaitReply, ALateReplyArrivingAfterThePurgeIsTakenAsTheReply) {
    FakeTime time;
    FakePort port(time.clock);
    const Bytes stale{0xFE, 0xFE, 0xE0, 0x94, 0x14, 0x0A, 0x01, 0x28, 0xFD};
    // Arriving at 3 ms, after the purge but before the ACK at 20 ms, the stale frame cannot be
    // told from a reply and is returned.
    port.arrive(3ms, stale);
    port.script_reply({{20ms, kAck}});
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(*reply, stale);
}

TEST(Transport, ErrorsCarryTheSystemDescription) {
    // frames_written shows where each failure stops the exchange: a write error leaves nothing
    // written, while a flush or read error comes after the frame was written.
    const struct {
        const char* name;
        void (*arm)(FakePort&);
        const char* text;
        std::size_t frames_written;
    } cases[] = {
        {"write", [](FakePort& p) { p.write_error = "Broken pipe"; }, "Erreur d'écriture : Broken pipe", 0},
        {"flush", [](FakePort& p) { p.flush_error = "I/O error"; }, "Erreur de flush : I/O error", 1},
        {"read", [](FakePort& p) { p.read_error = "Device gone"; }, "Erreur série : Device gone", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        FakePort port(time.clock);
        c.arm(port);
        port.script_reply({{1ms, kAck}});
        const auto reply = send_and_wait_reply(&port, kRequest, 200ms);
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), c.text);
        EXPECT_EQ(port.written().size(), c.frames_written);
        // send_frame never reads, so only the write and flush failures also reach it.
        if (std::string_view(c.name) != "read") {
            const auto sent = send_frame(&port, kRequest);
            ASSERT_FALSE(sent.ok());
            EXPECT_EQ(sent.error(), c.text);
        }
    }
}

TEST(Transport, APurgeFailureIsIgnored) {
    FakeTime time;
    FakePort port(time.clock);
    // The purge result is not checked, so the exchange goes on and succeeds.
    port.purge_error = "nope";
    port.script_reply({{1ms, kAck}});
    EXPECT_TRUE(send_and_wait_reply(&port, kRequest, 200ms).ok());
}

TEST(Transport, WithoutAPortNothingIsSentAndNothingWaited) {
    FakeTime time;
    const auto start = time.clock.now();
    const auto reply = send_and_wait_reply(nullptr, kRequest, 500ms);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "Port série non connecté");
    const auto sent = send_frame(nullptr, kRequest);
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error(), "Port série non connecté");
    // Without a port no purge, write or pause happens, so the fake clock has not moved.
    EXPECT_EQ(time.clock.now(), start);
}

TEST(Transport, SendFrameWritesWithoutReading) {
    FakeTime time;
    FakePort port(time.clock);
    port.script_reply({{0ms, kAck}});
    // The scripted ACK is never read, yet send_frame still purges the input once before writing.
    ASSERT_TRUE(send_frame(&port, kRequest).ok());
    ASSERT_EQ(port.written().size(), 1u);
    EXPECT_EQ(port.written()[0].bytes, kRequest);
    EXPECT_EQ(port.input_purges(), 1);
    // The unread answer is discarded by the next exchange's purge.
    port.script_reply({{4ms, {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}}});
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms);
    ASSERT_TRUE(reply.ok());
    // is_refused holds, so the NAK scripted for this exchange came back rather than the older ACK.
    EXPECT_TRUE(is_refused(*reply));
}

// close_port lowers DTR, then RTS, then releases the port and leaves the slot null. When the
// modem-line calls fail, the release still happens, and an empty slot is accepted.
TEST(ClosePort, LowersDtrThenRtsReleasesAndEmptiesTheSlot) {
    FakeTime time;
    const struct {
        bool lines_fail;
        std::vector<std::string> history;
    } cases[] = {{false, {"DTR off", "RTS off", "released"}}, {true, {"released"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines_fail);
        std::vector<std::string> history;
        auto port = std::make_unique<FakePort>(time.clock);
        // A line_error makes both line changes fail, so they are absent from the history while the
        // release remains.
        if (c.lines_fail) port->line_error = "Inappropriate ioctl for device";
        port->keep_history(&history);
        SerialPortHandle slot = std::move(port);
        close_port(slot);
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(history, c.history);
    }
    SerialPortHandle empty;
    close_port(empty);
    EXPECT_EQ(empty, nullptr);
}

}  // namespace
}  // namespace varnolt
