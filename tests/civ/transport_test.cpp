/*
 * Tests the CI-V serial transport: the exchange call send_and_wait_reply, the one-way send_frame,
 * the reply matcher reply_fits, the error classifier link_fault, and LinkWatch, which stops the
 * link when the radio goes silent or the port fails. Every wait runs on a FakeTime clock, so
 * limits and pauses are checked to the millisecond without real sleeping. FakePort plays scripted
 * byte arrivals or a RadioSimulator, and InOrderPort answers each written frame through a
 * callback. Port state persists between calls on the same port, so one timed-out exchange changes
 * what the next exchange writes: resync queries, requests kept back, owed limits. LinkWatch and
 * link_stopped() hold state only for the watch's scope, which the final test checks.
 */
#include <optional>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "civ/transport.hpp"
#include "support/fake_port.hpp"
#include "support/in_order_port.hpp"
#include "support/radio_simulator.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::Arrival;
using testing::FakePort;
using testing::FakeClock;
using testing::FakeTime;
using testing::RadioSimulator;
using testing::is_resync_query;
using Bytes = std::vector<std::uint8_t>;

// Request used by most cases: FE FE preamble, addressed to 0x94 from 0xE0, ended by FD. Replies
// swap the two addresses, as kAck does, and the tests treat 0x94 as the radio and 0xE0 as the
// controller.
const Bytes kRequest{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x01, 0xFD};
// The radio's FB acknowledgement to the controller, the plain answer a write waits for.
const Bytes kAck{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};

// One scripted exchange: kind tells send_and_wait_reply which frames may answer, arrivals lists
// (time, bytes) pairs that the fake port makes readable, and expected is either the exact reply
// frame or the exact error text.
struct ReplyCase {
    const char* name;
    ReplyKind kind;
    std::vector<Arrival> arrivals;
    Result<Bytes> expected;
};

// Concatenates frames in the given order, so several frames can arrive in a single read.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Short aliases keep the case table readable: writes wait with Acknowledgement (FB or FA), reads
// with Data.
constexpr auto kAnswer = ReplyKind::Acknowledgement;
constexpr auto kData = ReplyKind::Data;

// Each case gets a fresh clock and port, so no purge, resync or owed answer carries over from one
// case to the next.
TEST(SendAndWaitReply, TakesTheFirstFrameThatAnswersTheRequest) {
    const Bytes data_reply{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x01, 0xFF, 0xFD};
    const Bytes other_channel{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x02, 0xFF, 0xFD};
    const Bytes refusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    // Arrival times are measured against the 200 ms limit given below: kAck at 199 ms is taken,
    // while at 230 ms the call has already ended with "Timeout CI-V".
    const ReplyCase cases[] = {
        {"plain acknowledgement", kAnswer, {{5ms, kAck}}, kAck},
        {"echo then reply in one read", kData, {{1ms, join({kRequest, data_reply})}}, data_reply},
        {"echo and reply in separate reads", kData, {{0ms, kRequest}, {8ms, data_reply}}, data_reply},
        {"reply in pieces, the rest 10 ms later", kData,
         {{2ms, {0xFE, 0xFE, 0xE0}}, {12ms, {0x94, 0x1A, 0x00, 0x00, 0x01, 0xFF, 0xFD}}},
         data_reply},
        {"reply one byte at a time", kAnswer,
         {{1ms, {0xFE}}, {2ms, {0xFE}}, {3ms, {0xE0}}, {4ms, {0x94}}, {5ms, {0xFB}}, {40ms, {0xFD}}},
         kAck},
        {"noise before the preamble", kAnswer, {{1ms, {0x00, 0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}}}, kAck},
        {"repeated preamble", kAnswer, {{1ms, {0xFE, 0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}}}, kAck},
        {"two answers in one read: the first wins", kAnswer, {{1ms, join({kAck, refusal})}}, kAck},
        {"a frame to another device is skipped", kAnswer, {{1ms, {0xFE, 0xFE, 0x70, 0x94, 0x03, 0xFD}}, {3ms, kAck}},
         kAck},
        {"a frame to the controller from another sender is skipped", kAnswer,
         {{1ms, {0xFE, 0xFE, 0xE0, 0x70, 0xFB, 0xFD}}, {3ms, kAck}},
         kAck},
        {"FE FE E0 split by the segment's FD does not count", kAnswer,
         {{1ms, {0xFE, 0xFE, 0xFD, 0xE0, 0x94, 0xFB, 0xFD}}, {2ms, kAck}},
         kAck},
        {"a late FB before the data is skipped", kData, {{1ms, kAck}, {10ms, data_reply}}, data_reply},
        {"a late FB and the data in one read", kData, {{1ms, join({kAck, data_reply})}}, data_reply},
        {"another channel's data is skipped", kData, {{1ms, other_channel}, {10ms, data_reply}}, data_reply},
        {"another channel's data alone is no reply", kData, {{1ms, other_channel}}, fail("Timeout CI-V")},
        {"FA answers a read", kData, {{4ms, refusal}}, refusal},
        {"FA answers a write", kAnswer, {{4ms, refusal}}, refusal},
        {"data does not answer a write", kAnswer, {{1ms, data_reply}, {6ms, kAck}}, kAck},
        {"FB with data after it answers nothing", kAnswer, {{1ms, {0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0x01, 0xFD}}},
         fail("Timeout CI-V")},
        {"garbage only, then silence", kAnswer, {{1ms, {0x00, 0x11, 0xFD, 0x22}}}, fail("Timeout CI-V")},
        {"reply that never ends", kAnswer, {{1ms, {0xFE, 0xFE, 0xE0, 0x94, 0xFB}}}, fail("Timeout CI-V")},
        {"silence", kAnswer, {}, fail("Timeout CI-V")},
        {"reply just after the limit", kAnswer, {{230ms, kAck}}, fail("Timeout CI-V")},
        {"reply just within the limit", kAnswer, {{199ms, kAck}}, kAck},
        // Two talkers collided on the bus: the radio's frame holds the collision code FC.
        {"a collision ends a write's wait", kAnswer, {{1ms, {0xFE, 0xFE, 0xE0, 0x94, 0xFC, 0xFC, 0xFC, 0xFD}}},
         fail("Collision sur le bus CI-V (code FC) | RX: [FE FE E0 94 FC FC FC FD]")},
        {"a collision inside a read's data", kData, {{1ms, {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x01, 0xFC, 0xFD}}},
         fail("Collision sur le bus CI-V (code FC) | RX: [FE FE E0 94 1A 00 00 01 FC FD]")},
        {"another device's collision is not the radio's", kAnswer,
         {{1ms, {0xFE, 0xFE, 0xE0, 0x70, 0xFC, 0xFD}}, {3ms, kAck}},
         kAck},
    };
    // SCOPED_TRACE names the failing case, because the loop otherwise reports every case at the
    // same line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        FakePort port(time.clock);
        port.script_reply(c.arrivals);
        // One call per case with a 200 ms limit; c.kind decides whether data, FB or FA may end the
        // wait.
        const auto reply = send_and_wait_reply(&port, kRequest, 200ms, c.kind);
        // On a mismatch, the message shows the hex of an unexpected reply or the text of an
        // unexpected error.
        ASSERT_EQ(reply.ok(), c.expected.ok()) << (reply.ok() ? hex_dump(*reply) : reply.error());
        if (reply.ok()) {
            EXPECT_EQ(*reply, *c.expected);
        } else {
            EXPECT_EQ(reply.error(), c.expected.error());
        }
        // Exactly one frame is written per case, timeouts included: on a fresh port a single call
        // neither retries nor sends a resync query.
        ASSERT_EQ(port.written().size(), 1u);
        EXPECT_EQ(port.written()[0].bytes, kRequest);
    }
}

// reply_fits for a Data read: the reply must come from 0x94 to 0xE0 and repeat every byte after
// the addresses (here 1E 03 05). For example, 1E 03 06 fails on the third byte and 1E 03 fails
// because it is too short. An FA fits any request, and a bare FB never answers a read.
TEST(ReplyFits, DataRepeatsEveryByteOfTheRequest) {
    const Bytes band_edge_read{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x05, 0xFD};
    const struct {
        Bytes reply;
        bool fits;
    } cases[] = {
        {{0xFE, 0xFE, 0xE0, 0x94, 0x1E, 0x03, 0x05, 0x00, 0x00, 0x81, 0x01, 0x00, 0x2D, 0x00, 0xFD}, true},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x1E, 0x03, 0x05, 0xFD}, true},  // no data: the decoder says so
        {{0xFE, 0xFE, 0xE0, 0x94, 0x1E, 0x03, 0x06, 0x00, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x1E, 0x03, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x1E, 0x04, 0x05, 0x00, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, true},
        {{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x94, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x98, 0x1E, 0x03, 0x05, 0x00, 0xFD}, false},  // another radio
    };
    // hex_dump labels each failing reply, since the cases have no names.
    for (const auto& c : cases) {
        EXPECT_EQ(reply_fits(band_edge_read, c.reply, ReplyKind::Data), c.fits) << hex_dump(c.reply);
    }
}

// A radio that never answers: the call ends no earlier than the 200 ms limit and no later than 217
// ms. Per the test's name, that margin allows one read and one pause.
TEST(SendAndWaitReply, SilenceTimesOutAfterTheLimitPlusAtMostOneReadAndAPause) {
    FakeTime time;
    FakePort port(time.clock);
    const auto start = time.clock.now();
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms, kData);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "Timeout CI-V");
    // Elapsed time is read from the fake clock, so the bound is exact and does not depend on how
    // fast the machine runs.
    const auto elapsed = time.clock.now() - start;
    EXPECT_GE(elapsed, 200ms);
    EXPECT_LE(elapsed, 217ms);
    // Every empty read is followed by a 2 ms pause, and nothing else is waited for.
    for (const auto pause : time.clock.sleeps()) EXPECT_EQ(pause, 2ms);
}

// The process held up past the limit (a busy machine) right after the request went out: the
// answer that arrived meanwhile is still taken, and the next request needs no resync.
TEST(SendAndWaitReply, AHeldUpProcessStillTakesTheAnswerThatArrived) {
    // Port whose first write_all pushes the clock 400 ms ahead, past the 150 ms limit, as if the
    // process stalled right after sending. The held flag limits the stall to that one write.
    struct HeldUpPort final : testing::InOrderPort {
        using InOrderPort::InOrderPort;
        FakeClock* clock = nullptr;
        bool held = false;
        Status write_all(std::span<const std::uint8_t> bytes) override {
            // The write goes through InOrderPort first, so the answer is queued before the clock
            // jumps.
            const Status written = InOrderPort::write_all(bytes);
            if (!held) {
                held = true;
                clock->advance(400ms);
            }
            return written;
        }
    };
    FakeTime time;
    HeldUpPort port(time.clock);
    port.clock = &time.clock;
    // Limit 150 ms against a 400 ms stall: the answer is already waiting once the call reads
    // again.
    const auto reply = send_and_wait_reply(&port, kRequest, 150ms, kData);
    ASSERT_TRUE(reply.ok()) << reply.error();
    // owner_of maps a reply to the index of the written frame it answers; 0 means the request
    // itself, not a later frame.
    EXPECT_EQ(port.owner_of(*reply), std::optional<std::size_t>{0});
    // No owed limit remains, so the next exchange starts without a resync.
    EXPECT_FALSE(port.resync().owed_limit.has_value());
}

// Three reads at 0 ms each bring bytes, so no sleep is recorded: the 2 ms pause follows only a
// read that came back empty.
TEST(SendAndWaitReply, NoPauseAfterAReadThatBroughtBytes) {
    FakeTime time;
    FakePort port(time.clock);
    port.script_reply({{0ms, {0xFE, 0xFE}}, {0ms, {0xE0, 0x94}}, {0ms, {0xFB, 0xFD}}});
    ASSERT_TRUE(send_and_wait_reply(&port, kRequest, 200ms, kAnswer).ok());
    EXPECT_TRUE(time.clock.sleeps().empty());
}

// Request addressed to 0xE0 from 0xE0: its own echo already matches a Data wait, so the echo is
// returned and the FB scripted 5 ms later is never consumed.
TEST(SendAndWaitReply, WithTheRadioAtE0TheEchoIsTheReply) {
    FakeTime time;
    FakePort port(time.clock);
    const Bytes request{0xFE, 0xFE, 0xE0, 0xE0, 0x1A, 0x00, 0x00, 0x01, 0xFD};
    port.script_reply({{0ms, request}, {5ms, {0xFE, 0xFE, 0xE0, 0xE0, 0xFB, 0xFD}}});
    const auto reply = send_and_wait_reply(&port, request, 200ms, kData);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(*reply, request);
}

// A stale FA is readable before the call. Without the input purge it would answer the write as a
// refusal, not as kAck.
TEST(SendAndWaitReply, BytesThatArrivedBeforeTheRequestArePurged) {
    FakeTime time;
    FakePort port(time.clock);
    port.arrive(0ms, {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD});  // late reply to an earlier request
    port.script_reply({{5ms, kAck}});
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms, kAnswer);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(*reply, kAck);
    // One input-only purge per exchange and no full purge.
    EXPECT_EQ(port.input_purges(), 1);
    EXPECT_EQ(port.full_purges(), 0);
}

// A stale data frame arriving 3 ms in, after the purge, cannot be purged. It is skipped because
// data never answers an Acknowledgement wait, and kAck at 20 ms is taken.
TEST(SendAndWaitReply, ALateReplyArrivingAfterThePurgeIsSkipped) {
    FakeTime time;
    FakePort port(time.clock);
    const Bytes stale{0xFE, 0xFE, 0xE0, 0x94, 0x14, 0x0A, 0x01, 0x28, 0xFD};
    port.arrive(3ms, stale);
    port.script_reply({{20ms, kAck}});
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms, kAnswer);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(*reply, kAck);
}


// Same bytes as the refusal in the first table; used by tests that compare replies with an FA.
const Bytes kRefusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};

// Keeps only the bytes of each written frame, in write order, dropping the .at timestamps so frame
// lists compare directly.
std::vector<Bytes> frames_of(const FakePort& port) {
    std::vector<Bytes> frames;
    for (const auto& frame : port.written()) frames.push_back(frame.bytes);
    return frames;
}


// Five writes, one of them answered late (1.1 to 5 times its limit), one of them refused; the port
// may change threads after the late one, as when a row write times out just before a job starts.
// No write is ever told another's answer, and a refused write is never reported accepted.
TEST(LateAnswers, NoWriteIsToldAnotherWritesAnswer) {
    // RF power, mic gain, key speed, monitor and VOX gain: the simulator refuses a level's reads with
    // its writes, and the resync reads levels of its own.
    const std::uint8_t levels[] = {0x0A, 0x0B, 0x0C, 0x15, 0x16};
    // 2 limits, 4 lateness factors, 2 refused positions, with or without a watch, one or two
    // threads: 64 scenarios. For example, 150 ms × 1.1 gives a 165 ms answer to write 2, past its
    // own limit.
    for (const auto limit : {150ms, 500ms}) {
        for (const double factor : {1.1, 2.0, 3.0, 5.0}) {
            for (const std::size_t refused : {1u, 2u}) {  // the late write itself, or the one after it
                for (const bool watched : {false, true}) {
                    for (const bool handed_over : {false, true}) {
                        // The factor is applied to the millisecond count and truncated to whole
                        // milliseconds.
                        const auto lateness = std::chrono::milliseconds(static_cast<long>(factor * limit.count()));
                        SCOPED_TRACE(fmt::format("limit {} ms, the second write answered at {} ms, write {} refused, {}, {}",
                                                 limit.count(), lateness.count(), refused + 1,
                                                 watched ? "link watch" : "no watch",
                                                 handed_over ? "job thread after it" : "one thread"));
                        FakeTime time;
                        RadioSimulator radio;
                        // The simulator refuses the 0x14 command with this level byte. refused = 1
                        // refuses the late write itself, and refused = 2 refuses the write after
                        // it.
                        radio.options.refused = {{0x14, levels[refused]}};
                        auto fake = std::make_unique<FakePort>(time.clock);
                        fake->connect(radio);
                        FakePort* port = fake.get();
                        // The handle takes the unique_ptr, while port keeps a raw pointer to
                        // FakePort for reading its record of written frames; the pointer stays
                        // valid because held owns the object until the test ends.
                        SerialPortHandle held = std::move(fake);
                        // Only write n = 1 is answered late; the others answer in 5 ms. A failed
                        // reply (timeout, kept back, stopped link) is allowed and left unchecked.
                        const auto write = [&](std::size_t n, bool late) {
                            radio.options.latency = late ? lateness : 5ms;
                            const Bytes frame{0xFE, 0xFE, 0x94, 0xE0, 0x14, levels[n], 0x01, 0x28, 0xFD};
                            const auto reply = send_and_wait_reply(held.get(), frame, limit, kAnswer);
                            if (!reply.ok()) return;
                            // A taken reply must come from an exchange whose last written frame is
                            // this write, not a resync query.
                            ASSERT_EQ(port->written().back().bytes, frame) << "write " << n + 1;
                            EXPECT_EQ(*reply, n == refused ? kRefusal : kAck) << "write " << n + 1;
                            // The reply cannot come before this write's own answer time (write
                            // time plus latency), so it was not an earlier write's answer.
                            EXPECT_GE(time.clock.now(), port->written().back().at + radio.options.latency)
                                << "write " << n + 1 << " took an answer that came before its own";
                        };
                        // Sends writes from to to with a 30 ms pause between them. When the watch
                        // is wanted, it is created per call, so with a handover each thread has
                        // its own watch.
                        const auto run = [&](std::size_t from, std::size_t to, bool last) {
                            std::optional<LinkWatch> watch;
                            if (watched) watch.emplace();
                            for (std::size_t n = from; n < to; ++n) {
                                write(n, n == 1);
                                time.clock.sleep_for(30ms);
                            }
                            // Only the last run checks recovery, and only if the watch has not
                            // stopped the link.
                            if (!last || link_stopped()) return;
                            // Once the radio has caught up, a write is told its own answer again.
                            time.clock.advance(lateness * 4);
                            radio.options.latency = 5ms;
                            const Bytes frame{0xFE, 0xFE, 0x94, 0xE0, 0x14, 0x17, 0x01, 0x28, 0xFD};
                            const auto reply = send_and_wait_reply(held.get(), frame, limit, kAnswer);
                            ASSERT_TRUE(reply.ok()) << reply.error();
                            EXPECT_EQ(*reply, kAck);
                        };
                        // Writes 1 and 2 run on the test thread, and writes 3 to 5 run on a new
                        // thread joined at once, so the port's state after the late write crosses
                        // threads.
                        if (handed_over) {
                            run(0, 2, false);
                            std::thread job([&] { run(2, 5, true); });
                            job.join();
                        } else {
                            run(0, 5, true);
                        }
                    }
                }
            }
        }
    }
}

// Each case arms one port failure and expects its system text after a French prefix. A failed
// write records no frame, while a failed flush or read comes after the frame is recorded.
TEST(Transport, ErrorsCarryTheSystemDescription) {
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
        const auto reply = send_and_wait_reply(&port, kRequest, 200ms, kAnswer);
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error(), c.text);
        EXPECT_EQ(port.written().size(), c.frames_written);
        // With the failure still armed, send_frame reports the same text for write and flush; the
        // read case is left out because send_frame does not read.
        if (std::string_view(c.name) != "read") {
            const auto sent = send_frame(&port, kRequest);
            ASSERT_FALSE(sent.ok());
            EXPECT_EQ(sent.error(), c.text);
        }
    }
}

// A failing purge does not fail the exchange: the scripted kAck is still taken.
TEST(Transport, APurgeFailureIsIgnored) {
    FakeTime time;
    FakePort port(time.clock);
    port.purge_error = "nope";
    port.script_reply({{1ms, kAck}});
    EXPECT_TRUE(send_and_wait_reply(&port, kRequest, 200ms, kAnswer).ok());
}

// With a null port both calls fail at once with the same text, and the clock does not move, so
// nothing was waited for.
TEST(Transport, WithoutAPortNothingIsSentAndNothingWaited) {
    FakeTime time;
    const auto start = time.clock.now();
    const auto reply = send_and_wait_reply(nullptr, kRequest, 500ms, kData);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "Port série non connecté");
    const auto sent = send_frame(nullptr, kRequest);
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error(), "Port série non connecté");
    EXPECT_EQ(time.clock.now(), start);
}

// send_frame purges input once and writes, but never reads, so the kAck scripted at 0 ms stays
// unread.
TEST(Transport, SendFrameWritesWithoutReading) {
    FakeTime time;
    FakePort port(time.clock);
    port.script_reply({{0ms, kAck}});
    ASSERT_TRUE(send_frame(&port, kRequest).ok());
    ASSERT_EQ(port.written().size(), 1u);
    EXPECT_EQ(port.written()[0].bytes, kRequest);
    EXPECT_EQ(port.input_purges(), 1);
    // The unread answer is discarded by the next exchange's purge.
    port.script_reply({{4ms, {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}}});
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms, kAnswer);
    ASSERT_TRUE(reply.ok());
    EXPECT_TRUE(is_refused(*reply));
    EXPECT_EQ(frames_of(port), std::vector<Bytes>(2, kRequest));
}

// link_fault classifies error texts. Timeouts and kept-back requests mean no reply; a missing port
// or any write, flush or serial error means the port is lost. The match is exact: "Timeout CI-V
// (2)" is Other.
TEST(LinkFault, TellsASilentRadioFromALostPort) {
    const struct {
        const char* error;
        LinkFault fault;
    } cases[] = {
        {"Timeout CI-V", LinkFault::NoReply},
        {kKeptBackText, LinkFault::NoReply},
        {"Port série non connecté", LinkFault::PortLost},
        {"Erreur d'écriture : Broken pipe", LinkFault::PortLost},
        {"Erreur de flush : I/O error", LinkFault::PortLost},
        {"Erreur série : Device gone", LinkFault::PortLost},
        {"NAK 0xFA | TX: [FE] | RX: [FA]", LinkFault::Other},
        {"En-tête CI-V 1A 00 non trouvé", LinkFault::Other},
        {"Timeout CI-V (2)", LinkFault::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(link_fault(c.error), c.fault) << c.error;
}

// A radio that has answered nothing: the link stops within three seconds of the watch's start,
// after at most three unanswered exchanges, even when the port still needs a resync after an
// exchange that timed out just before (a row write, then a job). Then nothing is written and
// nothing waited for.
TEST(LinkWatch, ARadioThatNeverAnswersStopsTheLinkWithinThreeSeconds) {
    // Each limit is tried both on a fresh port and after a 500 ms timeout that left an answer owed
    // before the watch began.
    for (const auto limit : {150ms, 200ms, 500ms}) {
        for (const bool owed_before : {false, true}) {
            SCOPED_TRACE(fmt::format("limit {} ms, {}", limit.count(), owed_before ? "late answer owed" : "fresh port"));
            FakeTime time;
            FakePort port(time.clock);
            if (owed_before) {
                // This exchange runs before the watch exists, so it does not count toward the
                // three.
                ASSERT_EQ(send_and_wait_reply(&port, kRequest, 500ms, kAnswer).error(), "Timeout CI-V");
            }
            const auto started = time.clock.now();
            LinkWatch watch;
            std::size_t exchanges = 0;
            // The cap of 10 ends the loop if the watch never stops; the test expects it to stop at
            // 3.
            while (!watch.stopped() && exchanges < 10) {
                ASSERT_FALSE(send_and_wait_reply(&port, kRequest, limit, kAnswer).ok());
                ++exchanges;
                if (!watch.stopped()) time.clock.sleep_for(30ms);  // the job's pause between two items
            }
            EXPECT_TRUE(watch.stopped());
            EXPECT_TRUE(link_stopped());
            EXPECT_FALSE(watch.answered());
            EXPECT_FALSE(watch.port_error());
            EXPECT_EQ(exchanges, 3u);
            // Requests that went out unanswered are told apart from those kept back.
            EXPECT_EQ(watch.stop_reason("Canal 05"),
                      owed_before ? "la radio ne répond pas (3 demandes non envoyées)"
                                  : "la radio ne répond pas (1 demande sans réponse, 2 non envoyées)");
            EXPECT_LE(time.clock.now() - started, 3s);
            // The first time-out leaves an answer owed: from then on only resync queries go out,
            // at most one for each request they could not clear, which is kept back.
            const auto frames = frames_of(port);
            ASSERT_GE(frames.size(), 2u);
            // At most one query per exchange, plus one for the pre-watch timeout when owed.
            EXPECT_LE(frames.size(), owed_before ? exchanges + 1 : exchanges);
            EXPECT_EQ(frames[0], kRequest);
            for (std::size_t i = 1; i < frames.size(); ++i) {
                EXPECT_TRUE(is_resync_query(frames[i])) << i;
                if (i > 1) {
                    EXPECT_NE(frames[i], frames[i - 1]) << "each query asks anew";
                }
            }

            // Once the link is stopped, a call returns the stop text at once: no frame is written
            // and the clock does not move.
            const auto now = time.clock.now();
            const auto stopped = send_and_wait_reply(&port, kRequest, limit, kAnswer);
            EXPECT_EQ(stopped.error(), *watch.stop_text());
            EXPECT_EQ(port.written().size(), frames.size());
            EXPECT_EQ(time.clock.now(), now);
        }
    }
}

// Once the radio has answered, silence stops the link when it has lasted three seconds (less the
// time of a read): the exchange under way then ends it within five. An answer, even a refusal,
// starts the count again.
TEST(LinkWatch, OnceTheRadioHasAnsweredThreeSecondsOfSilenceStopTheLink) {
    // The callback gets each written frame with its index n and returns the bytes the radio sends
    // back; an empty result means silence.
    for (const auto limit : {150ms, 200ms, 500ms}) {
        SCOPED_TRACE(limit.count());
        FakeTime time;
        testing::InOrderPort port(time.clock);
        bool silent_radio = true;
        port.answer = [&](std::size_t n, std::span<const std::uint8_t> frame) -> Bytes {
            if (silent_radio) return {};
            // The frame at index 2 is refused; the checks at the end expect the next request at
            // index 3.
            return n == 2 ? kRefusal : testing::answer_like_a_radio(frame);
        };
        LinkWatch watch;
        // The first exchange, with the radio still silent, times out before any answer.
        ASSERT_FALSE(send_and_wait_reply(&port, kRequest, limit, kAnswer).ok());
        silent_radio = false;
        // A refusal still counts as an answer: answered() becomes true and the silence count
        // restarts from here.
        const auto refused = send_and_wait_reply(&port, kRequest, limit, kAnswer);
        ASSERT_TRUE(refused.ok()) << refused.error();
        EXPECT_EQ(*refused, kRefusal);
        EXPECT_TRUE(watch.answered());
        silent_radio = true;
        const auto answered_at = time.clock.now();
        std::size_t silent = 0;
        // The cap of 100 ends the loop if the watch never stops; until it does, less than 3 s may
        // have passed since the answer.
        while (!watch.stopped() && silent < 100) {
            ASSERT_FALSE(send_and_wait_reply(&port, kRequest, limit, kAnswer).ok());
            ++silent;
            if (!watch.stopped()) {
                EXPECT_LT(time.clock.now() - answered_at, 3s) << silent;
            }
        }
        ASSERT_TRUE(watch.stopped());
        // The stop comes at least 3 s less 17 ms after the answer (17 ms being the read's share)
        // and at most 5 s after it.
        EXPECT_GE(time.clock.now() - answered_at, 3s - 17ms);
        EXPECT_LE(time.clock.now() - answered_at, 5s);
        // One request unanswered, then the next one kept back by a resync that waited out the silence.
        EXPECT_EQ(silent, 2u);
        EXPECT_EQ(watch.stop_reason("Canal 05"), "la radio a cessé de répondre après Canal 05");
        // After the answer, one request went out; then only resync queries, none of which got a reply.
        const auto& frames = port.written();
        ASSERT_GE(frames.size(), 5u);
        EXPECT_EQ(frames[3], kRequest);
        for (std::size_t i = 4; i < frames.size(); ++i) EXPECT_TRUE(is_resync_query(frames[i])) << i;
    }
}

// A radio that answers everything, but always later than the limit: the resync's replies are not
// answers to the requests, so the link is stopped as silent, never credited, within three seconds
// of the start, or three seconds after the last answer in time.
TEST(LinkWatch, ARadioAnsweringEverythingTooLateIsStoppedAsSilent) {
    // The simulator answers every frame, but always after the limit. answered_first adds one
    // in-time write at the simulator's default latency before the lateness is set.
    for (const auto limit : {150ms, 500ms}) {
        for (const double factor : {1.1, 2.0, 3.0, 5.0}) {
            for (const bool answered_first : {false, true}) {
                const auto lateness = std::chrono::milliseconds(static_cast<long>(factor * limit.count()));
                SCOPED_TRACE(fmt::format("limit {} ms, answers at {} ms, {}", limit.count(), lateness.count(),
                                         answered_first ? "one answer in time first" : "never in time"));
                FakeTime time;
                RadioSimulator radio;
                FakePort port(time.clock);
                port.connect(radio);
                const auto started = time.clock.now();
                LinkWatch watch;
                const Bytes write{0xFE, 0xFE, 0x94, 0xE0, 0x14, 0x0A, 0x01, 0x28, 0xFD};
                if (answered_first) {
                    ASSERT_TRUE(send_and_wait_reply(&port, write, limit, kAnswer).ok());
                }
                const auto answered_at = time.clock.now();
                radio.options.latency = lateness;
                std::size_t tries = 0;
                // tries counts each attempt before it runs, and the cap of 100 keeps the loop
                // finite.
                while (!watch.stopped() && tries++ < 100) {
                    const auto reply = send_and_wait_reply(&port, write, limit, kAnswer);
                    EXPECT_FALSE(reply.ok()) << "try " << tries;
                    if (!watch.stopped()) time.clock.sleep_for(30ms);
                }
                ASSERT_TRUE(watch.stopped());
                // Late replies to resync queries never mark the watch answered, so answered()
                // stays true only for the in-time write.
                EXPECT_EQ(watch.answered(), answered_first);
                if (answered_first) {
                    EXPECT_EQ(watch.stop_reason("RF Power"), "la radio a cessé de répondre après RF Power");
                    EXPECT_GE(time.clock.now() - answered_at, 3s - 17ms);
                    EXPECT_LE(time.clock.now() - answered_at, 5s);
                } else {
                    // Without an in-time answer, only the start of the reason text is fixed,
                    // because the count of unanswered and kept-back requests varies with limit and
                    // lateness.
                    EXPECT_THAT(*watch.stop_reason("RF Power"), ::testing::StartsWith("la radio ne répond pas ("));
                    EXPECT_LE(time.clock.now() - started, 3s);
                }
            }
        }
    }
}

// A port error on write or read, optionally while a timeout has left a resync due, stops the link
// on that same exchange.
TEST(LinkWatch, APortErrorStopsTheLinkAtOnce) {
    for (const bool on_write : {true, false}) {
        for (const bool during_resync : {false, true}) {
            SCOPED_TRACE(fmt::format("{}{}", on_write ? "write" : "read", during_resync ? " of a resync" : ""));
            FakeTime time;
            FakePort port(time.clock);
            if (during_resync) {
                // This timeout happens before the watch and leaves a resync query to be written by
                // the next exchange.
                ASSERT_FALSE(send_and_wait_reply(&port, kRequest, 200ms, kData).ok());
            }
            const std::size_t written_before = port.written().size();
            LinkWatch watch;
            (on_write ? port.write_error : port.read_error) = "Input/output error";
            const std::string text =
                on_write ? "Erreur d'écriture : Input/output error" : "Erreur série : Input/output error";
            EXPECT_EQ(send_and_wait_reply(&port, kRequest, 200ms, kData).error(), text);
            EXPECT_TRUE(watch.stopped());
            EXPECT_EQ(watch.port_error(), text);
            EXPECT_EQ(watch.stop_reason(""), "liaison série perdue (" + text + ")");
            // The port itself is marked lost, so that whoever owns it drops it.
            EXPECT_EQ(port.lost(), text);
            // Even with the errors cleared, the lost port keeps returning the same text.
            port.write_error.reset();
            port.read_error.reset();
            EXPECT_EQ(send_frame(&port, kRequest).error(), text);
            // A write error records no frame. A read error comes after one frame, which with a
            // resync due is the resync query, not the request.
            EXPECT_EQ(port.written().size(), written_before + (on_write ? 0u : 1u));
            if (during_resync && !on_write) {
                EXPECT_TRUE(is_resync_query(port.written().back().bytes));
            }
        }
    }
}

// all_refused holds while every exchange in the watch got FA, and first_refusal keeps the earliest
// FA with both frames in hex.
TEST(LinkWatch, KnowsWhenEveryExchangeWasRefusedAndEndsWithItsScope) {
    FakeTime time;
    testing::InOrderPort port(time.clock);
    bool refusing = false;
    bool silent_radio = true;
    // Resync queries get a radio-like answer, so once the radio speaks only requests are refused
    // or acknowledged.
    port.answer = [&](std::size_t, std::span<const std::uint8_t> frame) -> Bytes {
        if (silent_radio) return {};
        if (is_resync_query(frame)) return testing::answer_like_a_radio(frame);
        return refusing ? kRefusal : kAck;
    };
    // A row write timed out before the job: the job's resync is not one of its requests.
    ASSERT_FALSE(send_and_wait_reply(&port, kRequest, 200ms, kAnswer).ok());
    silent_radio = false;
    {
        LinkWatch watch;
        refusing = true;
        (void)send_and_wait_reply(&port, kRequest, 200ms, kData);
        (void)send_and_wait_reply(&port, kRequest, 200ms, kData);
        EXPECT_TRUE(watch.all_refused());
        EXPECT_EQ(watch.first_refusal(), "NAK 0xFA | TX: [FE FE 94 E0 1A 00 00 01 FD] | RX: [FE FE E0 94 FA FD]");
        refusing = false;
        (void)send_and_wait_reply(&port, kRequest, 200ms, kAnswer);
        // A single FB clears all_refused.
        EXPECT_FALSE(watch.all_refused());
        silent_radio = true;
        // Twenty silent exchanges are more than the silence rules above need to stop the link.
        for (int i = 0; i < 20; ++i) (void)send_and_wait_reply(&port, kRequest, 200ms, kAnswer);
        EXPECT_TRUE(link_stopped());
    }
    // The job that held the watch is over: the thread's exchanges go out again, once the queries
    // the silent radio never answered count as lost (ten seconds of silence).
    EXPECT_FALSE(link_stopped());
    silent_radio = false;
    // Ten seconds of silence make the unanswered queries count as lost, so the next exchange gets
    // its own FB.
    time.clock.advance(10s);
    EXPECT_TRUE(send_and_wait_reply(&port, kRequest, 200ms, kAnswer).ok());
}

}  // namespace
}  // namespace varnolt
