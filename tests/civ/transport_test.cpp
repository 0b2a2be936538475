#include <optional>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "civ/transport.hpp"
#include "support/fake_port.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::Arrival;
using testing::FakePort;
using testing::FakeTime;
using Bytes = std::vector<std::uint8_t>;

const Bytes kRequest{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x01, 0xFD};
const Bytes kAck{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};

struct ReplyCase {
    const char* name;
    ReplyKind kind;
    std::vector<Arrival> arrivals;
    Result<Bytes> expected;
};

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

constexpr auto kAnswer = ReplyKind::Acknowledgement;
constexpr auto kData = ReplyKind::Data;

TEST(SendAndWaitReply, TakesTheFirstFrameThatAnswersTheRequest) {
    const Bytes data_reply{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x01, 0xFF, 0xFD};
    const Bytes other_channel{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x02, 0xFF, 0xFD};
    const Bytes refusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        FakePort port(time.clock);
        port.script_reply(c.arrivals);
        const auto reply = send_and_wait_reply(&port, kRequest, 200ms, c.kind);
        ASSERT_EQ(reply.ok(), c.expected.ok()) << (reply.ok() ? hex_dump(*reply) : reply.error());
        if (reply.ok()) {
            EXPECT_EQ(*reply, *c.expected);
        } else {
            EXPECT_EQ(reply.error(), c.expected.error());
        }
        ASSERT_EQ(port.written().size(), 1u);
        EXPECT_EQ(port.written()[0].bytes, kRequest);
    }
}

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
    for (const auto& c : cases) {
        EXPECT_EQ(reply_fits(band_edge_read, c.reply, ReplyKind::Data), c.fits) << hex_dump(c.reply);
    }
}

TEST(SendAndWaitReply, SilenceTimesOutAfterTheLimitPlusAtMostOneReadAndAPause) {
    FakeTime time;
    FakePort port(time.clock);
    const auto start = time.clock.now();
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms, kData);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "Timeout CI-V");
    const auto elapsed = time.clock.now() - start;
    EXPECT_GE(elapsed, 200ms);
    EXPECT_LE(elapsed, 217ms);
    // Every empty read is followed by a 2 ms pause, and nothing else is waited for.
    for (const auto pause : time.clock.sleeps()) EXPECT_EQ(pause, 2ms);
}

TEST(SendAndWaitReply, NoPauseAfterAReadThatBroughtBytes) {
    FakeTime time;
    FakePort port(time.clock);
    port.script_reply({{0ms, {0xFE, 0xFE}}, {0ms, {0xE0, 0x94}}, {0ms, {0xFB, 0xFD}}});
    ASSERT_TRUE(send_and_wait_reply(&port, kRequest, 200ms, kAnswer).ok());
    EXPECT_TRUE(time.clock.sleeps().empty());
}

TEST(SendAndWaitReply, WithTheRadioAtE0TheEchoIsTheReply) {
    FakeTime time;
    FakePort port(time.clock);
    const Bytes request{0xFE, 0xFE, 0xE0, 0xE0, 0x1A, 0x00, 0x00, 0x01, 0xFD};
    port.script_reply({{0ms, request}, {5ms, {0xFE, 0xFE, 0xE0, 0xE0, 0xFB, 0xFD}}});
    const auto reply = send_and_wait_reply(&port, request, 200ms, kData);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(*reply, request);
}

TEST(SendAndWaitReply, BytesThatArrivedBeforeTheRequestArePurged) {
    FakeTime time;
    FakePort port(time.clock);
    port.arrive(0ms, {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD});  // late reply to an earlier request
    port.script_reply({{5ms, kAck}});
    const auto reply = send_and_wait_reply(&port, kRequest, 200ms, kAnswer);
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(*reply, kAck);
    EXPECT_EQ(port.input_purges(), 1);
    EXPECT_EQ(port.full_purges(), 0);
}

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


// An FB or FA cannot say which request it answers: after a timeout the radio is given the time
// limit again before the next frame goes out, so a late answer is purged instead of being taken.
TEST(SendAndWaitReply, ALateAcknowledgementIsNotTakenByTheNextRequest) {
    const Bytes refusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    for (const auto lateness : {5ms, 60ms, 120ms}) {
        SCOPED_TRACE(lateness.count());
        FakeTime time;
        FakePort port(time.clock);
        port.script_reply({{150ms + 17ms + lateness, kAck}});
        port.script_reply({{10ms, refusal}});
        EXPECT_EQ(send_and_wait_reply(&port, kRequest, 150ms, kAnswer).error(), "Timeout CI-V");
        const auto timed_out = time.clock.now();
        const auto second = send_and_wait_reply(&port, kRequest, 150ms, kAnswer);
        ASSERT_TRUE(second.ok()) << second.error();
        EXPECT_EQ(*second, refusal);
        ASSERT_EQ(port.written().size(), 2u);
        EXPECT_EQ(port.written()[1].at, timed_out + 150ms);
    }
}

TEST(SendAndWaitReply, NoWaitBeforeAFrameOnceTheLateWindowHasPassedOrOnAnotherPort) {
    FakeTime time;
    FakePort port(time.clock);
    FakePort other(time.clock);
    EXPECT_FALSE(send_and_wait_reply(&port, kRequest, 150ms, kAnswer).ok());
    other.script_reply({{5ms, kAck}});
    const auto before_other = time.clock.now();
    EXPECT_TRUE(send_and_wait_reply(&other, kRequest, 150ms, kAnswer).ok());
    EXPECT_EQ(other.written()[0].at, before_other);

    EXPECT_FALSE(send_and_wait_reply(&port, kRequest, 150ms, kAnswer).ok());
    time.clock.advance(200ms);
    port.script_reply({{5ms, kAck}});
    const auto later = time.clock.now();
    EXPECT_TRUE(send_and_wait_reply(&port, kRequest, 150ms, kAnswer).ok());
    EXPECT_EQ(port.written().back().at, later);
}

// Five writes to a radio that answers each one later than the limit, the third refused: a write is
// only ever answered by its own answer, never by one that came before it was due. With a link watch
// the radio has answered nothing yet when the first late answer comes: the first place where it
// could be mistaken.
TEST(LateAnswers, AnAnswerAfterTheLimitIsNeverCreditedToTheNextWrite) {
    const Bytes refusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    for (const auto lateness : {600ms, 900ms}) {
        for (const bool watched : {false, true}) {
            SCOPED_TRACE(fmt::format("answers at {} ms, {}", lateness.count(), watched ? "link watch" : "no watch"));
            FakeTime time;
            FakePort port(time.clock);
            std::optional<LinkWatch> watch;
            if (watched) watch.emplace();
            std::vector<Bytes> answers;
            for (std::uint8_t n = 1; n <= 5; ++n) {
                answers.push_back(n == 3 ? refusal : kAck);
                port.script_reply({{lateness, answers.back()}});
            }
            for (std::uint8_t n = 1; n <= 5; ++n) {
                const Bytes write{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x02, n, 0x41, 0xFD};
                const auto reply = send_and_wait_reply(&port, write, 500ms, kAnswer);
                if (!reply.ok()) {
                    EXPECT_EQ(reply.error(), "Timeout CI-V") << "write " << int(n);
                    continue;
                }
                EXPECT_GE(time.clock.now(), port.written().back().at + lateness)
                    << "write " << int(n) << " took an answer that came before its own";
                EXPECT_EQ(*reply, answers[n - 1u]) << "write " << int(n);
            }
        }
    }
}

// The App's thread writes a row that times out, then hands the port to a job's thread at once: the
// late FB of the row is not the answer to the job's first write, which the radio refuses.
TEST(LateAnswers, ALateAnswerStaysWithThePortWhenAnotherThreadTakesIt) {
    const Bytes refusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    const Bytes job_write{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x01, 0x00, 0xFD};
    FakeTime time;
    auto port = std::make_unique<FakePort>(time.clock);
    port->script_reply({{600ms, kAck}});
    // The radio answers in order: the refusal comes after the late FB.
    port->script_reply({{100ms, refusal}});
    SerialPortHandle held = std::move(port);
    ASSERT_EQ(send_and_wait_reply(held.get(), kRequest, 500ms, kAnswer).error(), "Timeout CI-V");

    std::optional<Result<CivFrame>> first_job_write;
    std::thread job([&first_job_write, &job_write, taken = std::move(held)] {
        const LinkWatch watch;
        first_job_write = send_and_wait_reply(taken.get(), job_write, 500ms, kAnswer);
    });
    job.join();
    ASSERT_TRUE(first_job_write.has_value());
    ASSERT_TRUE(first_job_write->ok()) << first_job_write->error();
    EXPECT_EQ(**first_job_write, refusal);
}

// When the watch cannot afford the whole wait for a late answer, the frame goes out before the late
// answer has come: that answer is let go by, and the next one is the frame's own.
TEST(LateAnswers, AWaitCutShortByTheWatchLetsTheLateAnswerGoBy) {
    const Bytes refusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    FakeTime time;
    FakePort port(time.clock);
    port.script_reply(std::vector<Arrival>{});  // a row write before the job: no answer
    ASSERT_EQ(send_and_wait_reply(&port, kRequest, 500ms, kAnswer).error(), "Timeout CI-V");
    LinkWatch watch;
    port.script_reply(std::vector<Arrival>{});
    port.script_reply({{990ms, kAck}});  // just within the radio's time to answer late
    port.script_reply({{200ms, refusal}});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(send_and_wait_reply(&port, kRequest, 500ms, kAnswer).error(), "Timeout CI-V");
        time.clock.sleep_for(30ms);
    }
    const auto third = send_and_wait_reply(&port, kRequest, 500ms, kAnswer);
    const auto& written = port.written();
    ASSERT_EQ(written.size(), 4u);
    // The frame went out while the second write could still be answered, and that answer came after
    // it, before the frame's own answer (the radio answers in order).
    ASSERT_LT(written[3].at, written[2].at + 990ms);
    ASSERT_GT(written[3].at + 200ms, written[2].at + 990ms);
    ASSERT_TRUE(third.ok()) << third.error();
    EXPECT_EQ(*third, refusal);
}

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
    port.purge_error = "nope";
    port.script_reply({{1ms, kAck}});
    EXPECT_TRUE(send_and_wait_reply(&port, kRequest, 200ms, kAnswer).ok());
}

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
}

TEST(LinkFault, TellsASilentRadioFromALostPort) {
    const struct {
        const char* error;
        LinkFault fault;
    } cases[] = {
        {"Timeout CI-V", LinkFault::NoReply},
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

// A radio that has answered nothing: three time-outs stop the link within three seconds of the
// watch's start, even when the port still owes a late answer to an exchange that timed out just
// before (a row write, then a job). Then nothing is written and nothing waited for.
TEST(LinkWatch, ThreeUnansweredExchangesBeforeAnyAnswerStopTheLinkWithinThreeSeconds) {
    for (const auto limit : {150ms, 200ms, 500ms}) {
        for (const bool owed_before : {false, true}) {
            SCOPED_TRACE(fmt::format("limit {} ms, {}", limit.count(), owed_before ? "late answer owed" : "fresh port"));
            FakeTime time;
            FakePort port(time.clock);
            if (owed_before) {
                ASSERT_EQ(send_and_wait_reply(&port, kRequest, 500ms, kAnswer).error(), "Timeout CI-V");
            }
            const auto started = time.clock.now();
            LinkWatch watch;
            for (int i = 0; i < 2; ++i) {
                ASSERT_FALSE(send_and_wait_reply(&port, kRequest, limit, kAnswer).ok());
                time.clock.sleep_for(30ms);  // the job's pause between two items
            }
            EXPECT_FALSE(watch.stopped());
            ASSERT_FALSE(send_and_wait_reply(&port, kRequest, limit, kAnswer).ok());
            EXPECT_TRUE(watch.stopped());
            EXPECT_TRUE(link_stopped());
            EXPECT_FALSE(watch.answered());
            EXPECT_FALSE(watch.port_error());
            EXPECT_EQ(watch.stop_reason("Canal 05"), "la radio ne répond pas (3 demandes sans réponse)");
            EXPECT_LE(time.clock.now() - started, 3s);
            const auto& written = port.written();
            ASSERT_EQ(written.size(), owed_before ? 4u : 3u);
            if (!owed_before) {
                // Each time-out leaves the radio its time limit again to answer late.
                for (std::size_t i = 1; i < written.size(); ++i) EXPECT_GE(written[i].at - written[i - 1].at, 2 * limit);
            }

            const auto now = time.clock.now();
            const auto stopped = send_and_wait_reply(&port, kRequest, limit, kAnswer);
            EXPECT_EQ(stopped.error(), "Timeout CI-V");
            EXPECT_EQ(port.written().size(), owed_before ? 4u : 3u);
            EXPECT_EQ(time.clock.now(), now);
        }
    }
}

// Once the radio has answered, silence stops the link when it has lasted three seconds: the
// exchange under way then ends it within five. Until then each time-out leaves the radio its time
// limit again to answer late, and an answer, even a refusal, starts the count again.
TEST(LinkWatch, OnceTheRadioHasAnsweredThreeSecondsOfSilenceStopTheLink) {
    const Bytes refusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    for (const auto limit : {150ms, 200ms, 500ms}) {
        SCOPED_TRACE(limit.count());
        FakeTime time;
        FakePort port(time.clock);
        LinkWatch watch;
        ASSERT_FALSE(send_and_wait_reply(&port, kRequest, limit, kAnswer).ok());
        port.script_reply({{5ms, refusal}});
        ASSERT_TRUE(send_and_wait_reply(&port, kRequest, limit, kAnswer).ok());
        EXPECT_TRUE(watch.answered());
        const auto answered_at = time.clock.now();
        std::size_t silent = 0;
        while (!watch.stopped() && silent < 100) {
            ASSERT_FALSE(send_and_wait_reply(&port, kRequest, limit, kAnswer).ok());
            ++silent;
            if (!watch.stopped()) {
                EXPECT_LT(time.clock.now() - answered_at, 3s) << silent;
            }
        }
        ASSERT_TRUE(watch.stopped());
        EXPECT_GE(time.clock.now() - answered_at, 3s);
        EXPECT_LE(time.clock.now() - answered_at, 5s);
        EXPECT_GE(silent, 3u);
        EXPECT_EQ(watch.stop_reason("Canal 05"), "la radio a cessé de répondre après Canal 05");
        // The second silent frame went out only once the radio had had its time limit again.
        const auto& written = port.written();
        EXPECT_GE(written[3].at - written[2].at, 2 * limit);
    }
}

TEST(LinkWatch, APortErrorStopsTheLinkAtOnce) {
    for (const bool on_write : {true, false}) {
        SCOPED_TRACE(on_write ? "write" : "read");
        FakeTime time;
        FakePort port(time.clock);
        LinkWatch watch;
        (on_write ? port.write_error : port.read_error) = "Input/output error";
        const std::string text = on_write ? "Erreur d'écriture : Input/output error" : "Erreur série : Input/output error";
        EXPECT_EQ(send_and_wait_reply(&port, kRequest, 200ms, kData).error(), text);
        EXPECT_TRUE(watch.stopped());
        EXPECT_EQ(watch.port_error(), text);
        EXPECT_EQ(watch.stop_reason(""), "liaison série perdue (" + text + ")");
        // The port itself is marked lost, so that whoever owns it drops it.
        EXPECT_EQ(port.lost(), text);
        port.write_error.reset();
        port.read_error.reset();
        EXPECT_EQ(send_frame(&port, kRequest).error(), text);
        EXPECT_EQ(port.written().size(), on_write ? 0u : 1u);
    }
}

TEST(LinkWatch, KnowsWhenEveryExchangeWasRefusedAndEndsWithItsScope) {
    FakeTime time;
    FakePort port(time.clock);
    const Bytes refusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    {
        LinkWatch watch;
        port.script_reply({{3ms, refusal}});
        port.script_reply({{3ms, refusal}});
        (void)send_and_wait_reply(&port, kRequest, 200ms, kData);
        (void)send_and_wait_reply(&port, kRequest, 200ms, kData);
        EXPECT_TRUE(watch.all_refused());
        EXPECT_EQ(watch.first_refusal(), "NAK 0xFA | TX: [FE FE 94 E0 1A 00 00 01 FD] | RX: [FE FE E0 94 FA FD]");
        port.script_reply({{3ms, kAck}});
        (void)send_and_wait_reply(&port, kRequest, 200ms, kAnswer);
        EXPECT_FALSE(watch.all_refused());
        for (int i = 0; i < 20; ++i) (void)send_and_wait_reply(&port, kRequest, 200ms, kAnswer);
        EXPECT_TRUE(link_stopped());
    }
    // The job that held the watch is over: the thread's exchanges go out again.
    EXPECT_FALSE(link_stopped());
    port.script_reply({{3ms, kAck}});
    EXPECT_TRUE(send_and_wait_reply(&port, kRequest, 200ms, kAnswer).ok());
}

}  // namespace
}  // namespace varnolt
