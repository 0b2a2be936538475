// The resync after a time-out, against a radio that answers in order whatever is sent to it: no
// request is ever given another's answer, and one late or damaged answer never makes a radio that
// answers within its limits look silent.

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "civ/encoding.hpp"
#include "civ/transport.hpp"
#include "support/fake_clock.hpp"
#include "support/in_order_port.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::FakeTime;
using testing::InOrderPort;
using testing::LineFate;
using testing::is_resync_query;
using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

const Bytes kAck{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};
const Bytes kRefusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};

// Item n of a batch: a level write (RF power at level n) or a memory channel read (channel n).
Bytes level_write(unsigned n) {
    return {0xFE, 0xFE, 0x94, 0xE0, 0x14, 0x0A, static_cast<std::uint8_t>(n / 100), to_bcd(n % 100), 0xFD};
}
Bytes channel_read(unsigned n) { return {0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, to_bcd(n % 100), 0xFD}; }

// A radio that answers as a radio does, except while `silent` (switched off) says so.
auto switched_radio(const bool& silent) {
    return [&silent](std::size_t, std::span<const std::uint8_t> frame) {
        return silent ? Bytes{} : testing::answer_like_a_radio(frame);
    };
}

// Frames on the bus that are not the radio's to the program: its transceive broadcast, another
// controller's poll and the radio's answer to it, in turn.
Bytes broadcast(std::size_t) { return {0xFE, 0xFE, 0x00, 0x94, 0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD}; }
Bytes not_for_us(std::size_t n) {
    switch (n % 3) {
        case 0: return {0xFE, 0xFE, 0x00, 0x94, 0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD};
        case 1: return {0xFE, 0xFE, 0x94, 0xE2, 0x03, 0xFD};
        default: return {0xFE, 0xFE, 0xE2, 0x94, 0x03, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD};
    }
}

// The resync's query names (command, sub-command) apart from AF and RF gain, the two reads the
// radio answers in every mode and state.
const std::vector<std::pair<std::uint8_t, std::uint8_t>> kModalQueryNames{
    {0x16, 0x12}, {0x16, 0x42}, {0x14, 0x03}, {0x16, 0x43}, {0x14, 0x0C},
    {0x16, 0x50}, {0x16, 0x56}, {0x16, 0x57}, {0x16, 0x65},
};

bool names(std::span<const std::uint8_t> frame, std::pair<std::uint8_t, std::uint8_t> name) {
    return is_resync_query(frame) && frame[4] == name.first && frame[5] == name.second;
}

// One request of a batch as the test saw it.
struct Outcome {
    std::optional<std::size_t> frame;  // its index among the frames written, once it went out
    Result<CivFrame> reply;
};

// Sends the request and checks that, when it is answered, the answer is its own: the reply taken
// is, whole and alone, the answer the radio gave to this very frame.
Outcome exchange(InOrderPort& port, const Bytes& request, milliseconds limit, ReplyKind kind) {
    const std::size_t before = port.written().size();
    Outcome outcome{std::nullopt, send_and_wait_reply(&port, request, limit, kind)};
    for (std::size_t i = before; i < port.written().size(); ++i) {
        if (port.written()[i] == request) outcome.frame = i;
    }
    if (outcome.reply) {
        EXPECT_TRUE(outcome.frame.has_value()) << "an answer for a request that never went out";
        EXPECT_EQ(port.owner_of(*outcome.reply), outcome.frame)
            << "request " << hex_dump(request) << " was given " << hex_dump(*outcome.reply);
    }
    return outcome;
}

// A job of `items` requests made by `request`, `pause` apart: every one is answered, each with its
// own answer, and the link is never stopped.
template <class Request>
void expect_every_item_answered(InOrderPort& port, testing::FakeClock& clock, unsigned items, Request request,
                                milliseconds limit, ReplyKind kind, milliseconds pause) {
    LinkWatch watch;
    for (unsigned n = 1; n <= items; ++n) {
        const auto outcome = exchange(port, request(n), limit, kind);
        EXPECT_TRUE(outcome.reply.ok()) << "item " << n << ": " << outcome.reply.error();
        clock.sleep_for(pause);
    }
    EXPECT_FALSE(watch.stopped());
}

// A batch of writes, one of them answered far past its limit; some refused. The radio answers
// every frame in `latency`. Back in step within two items: only the late write and the one after
// it may fail, each write that is answered is told its own answer, and the link is never silent.
TEST(Resync, BackInStepWithinTwoItemsAfterOneLateAnswer) {
    const std::set<unsigned> refused{3, 7, 8, 9, 14};
    constexpr unsigned kLate = 5;
    for (const milliseconds latency : {60ms, 100ms, 120ms}) {
        for (const milliseconds lateness : {400ms, 700ms, 1000ms, 1500ms}) {
            for (const bool joined : {false, true}) {
                SCOPED_TRACE(fmt::format("answers in {} ms, item {} in {} ms, {}", latency.count(), kLate,
                                         lateness.count(), joined ? "replies due together in one read" : "one per read"));
                FakeTime time;
                InOrderPort port(time.clock);
                port.joined = joined;
                port.latency = [&](std::size_t, std::span<const std::uint8_t> frame) {
                    return Bytes(frame.begin(), frame.end()) == level_write(kLate) ? lateness : latency;
                };
                port.answer = [&](std::size_t, std::span<const std::uint8_t> frame) {
                    for (const unsigned n : refused) {
                        if (Bytes(frame.begin(), frame.end()) == level_write(n)) return kRefusal;
                    }
                    return testing::answer_like_a_radio(frame);
                };
                LinkWatch watch;
                std::vector<unsigned> failed;
                for (unsigned n = 1; n <= 20; ++n) {
                    const auto outcome = exchange(port, level_write(n), 150ms, ReplyKind::Acknowledgement);
                    if (outcome.reply) {
                        EXPECT_EQ(*outcome.reply, refused.count(n) > 0 ? kRefusal : kAck) << "item " << n;
                    } else {
                        failed.push_back(n);
                    }
                    time.clock.sleep_for(25ms);
                }
                EXPECT_FALSE(watch.stopped()) << *watch.stop_text();
                ASSERT_FALSE(failed.empty());
                EXPECT_EQ(failed.front(), kLate);
                EXPECT_LE(failed.back(), kLate + 1);
            }
        }
    }
}

// A radio slower than the connection probe's 200 ms, within the limits of the job's requests: the
// probe times out, and the job's first request resyncs within its own, longer limit.
TEST(Resync, ASlowRadioAfterTheProbeTimedOutIsBackInStepAtOnce) {
    const Bytes probe{0xFE, 0xFE, 0x94, 0xE0, 0x19, 0x00, 0xFD};
    const struct {
        milliseconds latency;
        milliseconds limit;
        ReplyKind kind;
    } cases[] = {
        {260ms, 400ms, ReplyKind::Data},
        {330ms, 400ms, ReplyKind::Data},
        {450ms, 500ms, ReplyKind::Acknowledgement},
    };
    for (const auto& c : cases) {
        for (const bool joined : {false, true}) {
            SCOPED_TRACE(fmt::format("answers in {} ms, limit {} ms, {}", c.latency.count(), c.limit.count(),
                                     joined ? "joined" : "one per read"));
            FakeTime time;
            InOrderPort port(time.clock);
            port.joined = joined;
            port.latency = [&](std::size_t, std::span<const std::uint8_t>) { return c.latency; };
            ASSERT_EQ(send_and_wait_reply(&port, probe, 200ms, ReplyKind::Data).error(), "Timeout CI-V");
            time.clock.sleep_for(20ms);
            LinkWatch watch;
            for (unsigned n = 1; n <= 30; ++n) {
                const Bytes request = c.kind == ReplyKind::Data ? channel_read(n) : level_write(n);
                const auto outcome = exchange(port, request, c.limit, c.kind);
                EXPECT_TRUE(outcome.reply.ok()) << "item " << n << ": " << outcome.reply.error();
                time.clock.sleep_for(25ms);
            }
            EXPECT_FALSE(watch.stopped());
            // One query, before the first request, and nothing else added.
            EXPECT_EQ(port.written().size(), 1u + 1u + 30u);
            EXPECT_TRUE(is_resync_query(port.written()[1]));
        }
    }
}

// The resync's own reply damaged on the line (a byte lost, or cut short): it asks again within
// the same wait, and the request goes out instead of being kept back.
TEST(Resync, ADamagedResyncReplyIsAskedAgainAndTheRequestGoesOut) {
    for (const LineFate damage : {LineFate::DropByte, LineFate::Cut}) {
        SCOPED_TRACE(damage == LineFate::DropByte ? "a byte lost" : "cut short");
        FakeTime time;
        InOrderPort port(time.clock);
        port.answer = [&](std::size_t n, std::span<const std::uint8_t> frame) {
            return n == 0 ? Bytes{} : testing::answer_like_a_radio(frame);
        };
        port.fate = [&](std::size_t n, std::span<const std::uint8_t>) { return n == 1 ? damage : LineFate::Intact; };
        LinkWatch watch;
        ASSERT_EQ(send_and_wait_reply(&port, level_write(1), 150ms, ReplyKind::Acknowledgement).error(),
                  "Timeout CI-V");
        const auto started = time.clock.now();
        const auto second = exchange(port, level_write(2), 150ms, ReplyKind::Acknowledgement);
        ASSERT_TRUE(second.reply.ok()) << second.reply.error();
        EXPECT_EQ(*second.reply, kAck);
        ASSERT_EQ(port.written().size(), 4u);
        EXPECT_TRUE(is_resync_query(port.written()[1]));
        EXPECT_TRUE(is_resync_query(port.written()[2]));
        EXPECT_NE(port.written()[1], port.written()[2]);
        // A reply that names nothing may be a read's late answer: asked again a limit later at most.
        EXPECT_LE(time.clock.now() - started, 400ms);
        EXPECT_EQ(watch.stop_text(), std::nullopt);
    }
}

// A line that damages about one answer in eight, requests' answers and resync replies alike: the
// link is never called silent, every request answered is told its own answer, and no more
// requests fail than answers were damaged.
TEST(Resync, ALineThatDamagesOneAnswerInEightNeverMakesTheRadioSilent) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        for (const bool joined : {false, true}) {
            SCOPED_TRACE(fmt::format("seed {}, {}", seed, joined ? "joined" : "one per read"));
            FakeTime time;
            InOrderPort port(time.clock);
            port.joined = joined;
            std::mt19937 random(seed);
            port.latency = [&](std::size_t, std::span<const std::uint8_t>) {
                return milliseconds(std::uniform_int_distribution<int>(10, 90)(random));
            };
            port.fate = [&](std::size_t, std::span<const std::uint8_t>) {
                if (std::uniform_int_distribution<int>(0, 7)(random) != 0) return LineFate::Intact;
                return std::uniform_int_distribution<int>(0, 1)(random) == 0 ? LineFate::DropByte : LineFate::Cut;
            };
            LinkWatch watch;
            std::size_t failed = 0;
            for (unsigned n = 0; n < 400; ++n) {
                const auto outcome = exchange(port, channel_read(n % 99 + 1), 400ms, ReplyKind::Data);
                if (!outcome.reply) ++failed;
                time.clock.sleep_for(20ms);
            }
            EXPECT_FALSE(watch.stopped()) << *watch.stop_text();
            EXPECT_GT(port.answers_damaged(), 20u);
            EXPECT_LE(failed, port.answers_damaged());
        }
    }
}

// An answer that never comes at all (the request, or its answer, lost on the line): the resync
// asks again once a whole wait brought nothing, and the batch goes on.
TEST(Resync, ALostQueryIsAskedAgainAfterAWaitWithNothing) {
    FakeTime time;
    InOrderPort port(time.clock);
    // The write and the first resync query are both lost.
    port.fate = [&](std::size_t n, std::span<const std::uint8_t>) { return n <= 1 ? LineFate::Lost : LineFate::Intact; };
    LinkWatch watch;
    std::vector<bool> answered;
    for (unsigned n = 1; n <= 5; ++n) {
        answered.push_back(exchange(port, level_write(n), 150ms, ReplyKind::Acknowledgement).reply.ok());
        time.clock.sleep_for(25ms);
    }
    EXPECT_EQ(answered, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_FALSE(watch.stopped());
}

// The resync is addressed to the radio of the request that follows. A radio that has answered
// nothing is waited for one limit, the longer of the unanswered request's and the next one's, each
// time, with one query a wait.
TEST(Resync, ARadioThatNeverAnsweredIsWaitedForOneLimit) {
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "in a job" : "a single exchange");
        FakeTime time;
        InOrderPort port(time.clock);
        bool silent = true;
        port.answer = switched_radio(silent);
        std::optional<LinkWatch> watch;
        if (watched) watch.emplace();
        ASSERT_EQ(send_and_wait_reply(&port, level_write(1), 500ms, ReplyKind::Acknowledgement).error(),
                  "Timeout CI-V");
        const Bytes to_another{0xFE, 0xFE, 0x70, 0xE0, 0x14, 0x0A, 0x01, 0x28, 0xFD};
        for (int wait = 0; wait < (watched ? 2 : 4); ++wait) {
            const std::size_t before = port.written().size();
            const auto started = time.clock.now();
            EXPECT_EQ(send_and_wait_reply(&port, to_another, 150ms, ReplyKind::Acknowledgement).error(), kKeptBackText);
            EXPECT_GE(time.clock.now() - started, 500ms);
            EXPECT_LE(time.clock.now() - started, 500ms + 17ms);
            ASSERT_EQ(port.written().size(), before + 1);
            EXPECT_EQ(port.written().back()[2], 0x70);
            EXPECT_TRUE(is_resync_query(port.written().back()));
        }
        if (watched) {
            EXPECT_TRUE(watch->stopped());
            EXPECT_EQ(watch->stop_reason(""), "la radio ne répond pas (1 demande sans réponse, 2 non envoyées)");
            watch.reset();
        }
        // Every query asked anew, since nothing came: no two alike in a row.
        for (std::size_t i = 2; i < port.written().size(); ++i) EXPECT_NE(port.written()[i], port.written()[i - 1]);
        silent = false;
        EXPECT_TRUE(exchange(port, to_another, 150ms, ReplyKind::Acknowledgement).reply.ok());
    }
}

// A request is not sent when the resync fails: silence keeps it back, a port error fails it with
// that error; the port still needs a resync, and the next request goes out once the radio answers.
TEST(Resync, ARequestIsNotSentWhenTheResyncFails) {
    const struct {
        const char* name;
        void (*arm)(InOrderPort&, bool& silent);
        const char* error;
    } cases[] = {
        {"silence", [](InOrderPort&, bool& silent) { silent = true; }, kKeptBackText},
        {"read error", [](InOrderPort& p, bool&) { p.read_error = "Device gone"; }, "Erreur série : Device gone"},
        {"write error", [](InOrderPort& p, bool&) { p.write_error = "Broken pipe"; }, "Erreur d'écriture : Broken pipe"},
    };
    for (const auto& c : cases) {
        for (const bool waits : {true, false}) {
            SCOPED_TRACE(fmt::format("{}, {}", c.name, waits ? "send_and_wait_reply" : "send_frame"));
            FakeTime time;
            InOrderPort port(time.clock);
            bool silent = true;
            port.answer = switched_radio(silent);
            ASSERT_EQ(send_and_wait_reply(&port, level_write(1), 200ms, ReplyKind::Acknowledgement).error(),
                      "Timeout CI-V");
            silent = false;
            c.arm(port, silent);
            Status outcome;
            if (waits) {
                const auto reply = send_and_wait_reply(&port, level_write(2), 150ms, ReplyKind::Acknowledgement);
                if (!reply) outcome = fail(reply.error());
                EXPECT_EQ(last_exchange_error(), c.error);
            } else {
                outcome = send_frame(&port, level_write(2));
            }
            ASSERT_FALSE(outcome.ok());
            EXPECT_EQ(outcome.error(), c.error);
            for (const auto& frame : port.written()) EXPECT_NE(frame, level_write(2));
            EXPECT_TRUE(port.resync().owed_limit.has_value());
            EXPECT_EQ(port.lost().has_value(), std::string_view(c.name) != "silence");

            port.read_error.reset();
            port.write_error.reset();
            silent = false;
            const auto next = exchange(port, level_write(3), 150ms, ReplyKind::Acknowledgement);
            EXPECT_TRUE(next.reply.ok()) << next.reply.error();
            EXPECT_TRUE(is_resync_query(port.written()[port.written().size() - 2]));
        }
    }
}

// After a time-out, whatever the late answer was (an acceptance, a refusal, a data reply, nothing,
// or one cut short), the next request takes its own answer, and the one after it needs no resync.
TEST(Resync, AfterATimeOutTheNextRequestTakesItsOwnAnswer) {
    const struct {
        const char* name;
        Bytes late;
        LineFate fate;
    } cases[] = {
        {"a late FB", kAck, LineFate::Intact},
        {"a late FA", kRefusal, LineFate::Intact},
        {"a late data reply", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x01, 0xFF, 0xFD}, LineFate::Intact},
        {"no late answer", kAck, LineFate::Lost},
        {"a late answer cut short", kAck, LineFate::Cut},
    };
    for (const auto& c : cases) {
        for (const bool next_refused : {false, true}) {
            SCOPED_TRACE(fmt::format("{}, next {}", c.name, next_refused ? "refused" : "accepted"));
            FakeTime time;
            InOrderPort port(time.clock);
            port.answer = [&](std::size_t n, std::span<const std::uint8_t> frame) {
                if (n == 0) return c.late;
                if (!is_resync_query(frame)) return next_refused ? kRefusal : kAck;
                return testing::answer_like_a_radio(frame);
            };
            port.latency = [](std::size_t n, std::span<const std::uint8_t>) { return n == 0 ? 280ms : 30ms; };
            port.fate = [&](std::size_t n, std::span<const std::uint8_t>) { return n == 0 ? c.fate : LineFate::Intact; };
            ASSERT_EQ(send_and_wait_reply(&port, level_write(1), 150ms, ReplyKind::Acknowledgement).error(),
                      "Timeout CI-V");
            time.clock.sleep_for(30ms);
            const auto next = exchange(port, level_write(2), 150ms, ReplyKind::Acknowledgement);
            ASSERT_TRUE(next.reply.ok()) << next.reply.error();
            EXPECT_EQ(*next.reply, next_refused ? kRefusal : kAck);
            // One query; a late refusal, which may be a query the radio refused, asks once more.
            const std::size_t queries = *next.frame - 1;
            EXPECT_EQ(queries, c.late == kRefusal && c.fate == LineFate::Intact ? 2u : 1u);
            for (std::size_t i = 1; i <= queries; ++i) EXPECT_TRUE(is_resync_query(port.written()[i])) << i;
            const std::size_t before = port.written().size();
            EXPECT_TRUE(exchange(port, level_write(3), 150ms, ReplyKind::Acknowledgement).reply.ok());
            EXPECT_EQ(port.written().size(), before + 1);
        }
    }
}

// Only a time-out leaves an answer owed: a refusal, a collision or a data reply does not, and a
// port on which nothing timed out sends no query.
TEST(Resync, OnlyAfterATimeOutAndOnlyOnThatPort) {
    FakeTime time;
    InOrderPort port(time.clock);
    const Bytes collision{0xFE, 0xFE, 0xE0, 0x94, 0xFC, 0xFD};
    const std::vector<Bytes> answers{kRefusal, collision, {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x01, 0xFF, 0xFD}};
    port.answer = [&](std::size_t n, std::span<const std::uint8_t> frame) {
        return n < answers.size() ? answers[n] : testing::answer_like_a_radio(frame);
    };
    EXPECT_TRUE(send_and_wait_reply(&port, level_write(1), 150ms, ReplyKind::Acknowledgement).ok());
    EXPECT_FALSE(send_and_wait_reply(&port, level_write(2), 150ms, ReplyKind::Acknowledgement).ok());
    EXPECT_TRUE(send_and_wait_reply(&port, channel_read(1), 150ms, ReplyKind::Data).ok());
    EXPECT_TRUE(send_frame(&port, level_write(3)).ok());
    EXPECT_TRUE(send_and_wait_reply(&port, level_write(4), 150ms, ReplyKind::Acknowledgement).ok());
    EXPECT_EQ(port.written().size(), 5u);
    for (const auto& frame : port.written()) EXPECT_FALSE(is_resync_query(frame));

    // A data read answered as a write would be: nothing fits, the port now owes an answer.
    EXPECT_FALSE(send_and_wait_reply(&port, level_write(5), 150ms, ReplyKind::Data).ok());
    InOrderPort other(time.clock);
    EXPECT_TRUE(send_and_wait_reply(&other, level_write(6), 150ms, ReplyKind::Acknowledgement).ok());
    EXPECT_EQ(other.written().size(), 1u);
    time.clock.advance(10s);
    ASSERT_TRUE(send_frame(&port, level_write(7)).ok());
    EXPECT_TRUE(is_resync_query(port.written()[port.written().size() - 2]));
    EXPECT_EQ(port.written().back(), level_write(7));
}

// A radio switched off (nothing it is sent reaches it) or held up (it answers everything, in
// order, once released) for the connection probe and two jobs, each stopped as silent; then on.
// The next job, started at once or twelve seconds later with the answers owed from before waiting
// in the input, is answered from its first item, each request its own answer.
TEST(Resync, ARadioSwitchedOnIsAnsweredFromTheNextJobsFirstItem) {
    const Bytes probe{0xFE, 0xFE, 0x94, 0xE0, 0x19, 0x00, 0xFD};
    for (const bool held : {false, true}) {
        for (const milliseconds later : {0ms, 12000ms}) {
            SCOPED_TRACE(fmt::format("radio {}, next job {} ms after", held ? "held up" : "off", later.count()));
            FakeTime time;
            InOrderPort port(time.clock);
            bool off = true;
            port.answer = [&](std::size_t, std::span<const std::uint8_t> frame) {
                return off && !held ? Bytes{} : testing::answer_like_a_radio(frame);
            };
            port.latency = [&](std::size_t, std::span<const std::uint8_t>) {
                return off ? 60s : 20ms;  // held: answered once released, in order
            };
            ASSERT_EQ(send_and_wait_reply(&port, probe, 200ms, ReplyKind::Data).error(), "Timeout CI-V");
            for (int job = 0; job < 2; ++job) {
                LinkWatch watch;
                for (unsigned n = 1; n <= 5 && !watch.stopped(); ++n) {
                    EXPECT_FALSE(send_and_wait_reply(&port, channel_read(n), 400ms, ReplyKind::Data).ok());
                    time.clock.sleep_for(30ms);
                }
                ASSERT_TRUE(watch.stopped());
                EXPECT_EQ(watch.stop_reason(""), "la radio ne répond pas (3 demandes non envoyées)");
            }
            off = false;
            if (held) port.release(20ms);
            time.clock.advance(later);
            expect_every_item_answered(port, time.clock, 10, channel_read, 400ms, ReplyKind::Data, 30ms);
        }
    }
}

// A job sent to the wrong address, stopped as silent; the address corrected, the next job is
// answered from its first item.
TEST(Resync, AWrongAddressCorrectedIsAnsweredAtOnce) {
    FakeTime time;
    InOrderPort port(time.clock);
    port.answer = [](std::size_t, std::span<const std::uint8_t> frame) {
        return frame[2] == 0x94 ? testing::answer_like_a_radio(frame) : Bytes{};
    };
    {
        LinkWatch watch;
        Bytes wrong = level_write(1);
        wrong[2] = 0x76;
        for (int n = 0; n < 5 && !watch.stopped(); ++n) (void)send_and_wait_reply(&port, wrong, 500ms, ReplyKind::Acknowledgement);
        EXPECT_EQ(watch.stop_reason(""), "la radio ne répond pas (1 demande sans réponse, 2 non envoyées)");
    }
    expect_every_item_answered(port, time.clock, 5, level_write, 500ms, ReplyKind::Acknowledgement, 0ms);
}

// One or two bytes of line noise before every reply, or before one reply in two, with one write
// answered 400 ms or 1.5 s late: the batch is never stopped, and only the late item and the one
// after it may fail.
TEST(Resync, NoiseBeforeRepliesAndOneLateAnswerNeverStopABatch) {
    constexpr unsigned kLate = 6;
    for (const milliseconds lateness : {400ms, 1500ms}) {
        for (const bool every_reply : {true, false}) {
            for (unsigned seed = 1; seed <= (every_reply ? 10u : 50u); ++seed) {
                SCOPED_TRACE(fmt::format("item {} {} ms late, noise before {} reply, seed {}", kLate, lateness.count(),
                                         every_reply ? "every" : "one", seed));
                FakeTime time;
                InOrderPort port(time.clock);
                std::mt19937 random(seed);
                port.noise = [&](std::size_t, std::span<const std::uint8_t>) {
                    if (!every_reply && std::uniform_int_distribution<int>(0, 1)(random) == 0) return Bytes{};
                    Bytes noise(static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 2)(random)));
                    for (auto& byte : noise) byte = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random));
                    return noise;
                };
                port.latency = [&](std::size_t, std::span<const std::uint8_t> frame) {
                    return Bytes(frame.begin(), frame.end()) == level_write(kLate) ? lateness : 30ms;
                };
                LinkWatch watch;
                std::vector<unsigned> failed;
                for (unsigned n = 1; n <= 20; ++n) {
                    if (!exchange(port, level_write(n), 500ms, ReplyKind::Acknowledgement).reply) failed.push_back(n);
                    time.clock.sleep_for(30ms);
                }
                EXPECT_FALSE(watch.stopped()) << *watch.stop_text();
                for (const unsigned n : failed) EXPECT_TRUE(n == kLate || n == kLate + 1) << "item " << n << " failed";
            }
        }
    }
}

// Bursts of damaged, cut or lost answers, 0.3 to 2 s long, in the middle of a batch: never
// stopped, and every item sent after the burst is answered.
TEST(Resync, ABurstOfDamagedOrLostAnswersNeverStopsABatch) {
    for (const LineFate damage : {LineFate::DropByte, LineFate::Cut, LineFate::Lost}) {
        for (const milliseconds burst : {300ms, 700ms, 1000ms, 1200ms, 1600ms, 2000ms}) {
            for (const milliseconds limit : {150ms, 400ms, 500ms}) {
                SCOPED_TRACE(fmt::format("{} answers for {} ms, limit {} ms",
                                         damage == LineFate::DropByte ? "damaged" : damage == LineFate::Cut ? "cut" : "lost",
                                         burst.count(), limit.count()));
                FakeTime time;
                InOrderPort port(time.clock);
                const auto burst_from = time.clock.now() + 500ms;
                port.fate = [&](std::size_t, std::span<const std::uint8_t>) {
                    const auto now = time.clock.now();
                    return now >= burst_from && now < burst_from + burst ? damage : LineFate::Intact;
                };
                LinkWatch watch;
                std::vector<unsigned> failed_after;
                for (unsigned n = 1; n <= 60; ++n) {
                    const auto started = time.clock.now();
                    const auto outcome = exchange(port, channel_read(n), limit, ReplyKind::Data);
                    if (!outcome.reply && started >= burst_from + burst) failed_after.push_back(n);
                    time.clock.sleep_for(25ms);
                }
                EXPECT_FALSE(watch.stopped()) << *watch.stop_text();
                EXPECT_TRUE(failed_after.empty()) << "first item failed after the burst: " << failed_after.front();
            }
        }
    }
}

// The process held up for 60 ms in the middle of the resync's reply, the rest arriving meanwhile:
// the reply is read whole, and the request goes out after that one query.
TEST(Resync, AProcessHeldUpInTheMiddleOfTheReplyStillTakesIt) {
    FakeTime time;
    testing::HeldUpClock held(time.clock);
    ScopedClock installed(held);
    InOrderPort port(time.clock);
    port.hold_on = &held;
    port.answer = [](std::size_t n, std::span<const std::uint8_t> frame) {
        return n == 0 ? Bytes{} : testing::answer_like_a_radio(frame);
    };
    port.held_up = [](std::size_t n, std::span<const std::uint8_t>) { return n == 1 ? 60ms : 0ms; };
    LinkWatch watch;
    ASSERT_EQ(send_and_wait_reply(&port, level_write(1), 150ms, ReplyKind::Acknowledgement).error(), "Timeout CI-V");
    const auto next = exchange(port, level_write(2), 150ms, ReplyKind::Acknowledgement);
    ASSERT_TRUE(next.reply.ok()) << next.reply.error();
    ASSERT_EQ(port.written().size(), 3u);
    EXPECT_TRUE(is_resync_query(port.written()[1]));
}

// A radio that never answers is given up as a request would be: three waits of one limit each,
// whether the requests are reads or writes.
TEST(Resync, ARadioThatNeverAnswersIsGivenUpInThreeLimits) {
    for (const milliseconds limit : {150ms, 200ms, 400ms, 500ms}) {
        SCOPED_TRACE(fmt::format("limit {} ms", limit.count()));
        FakeTime time;
        InOrderPort port(time.clock);
        port.answer = [](std::size_t, std::span<const std::uint8_t>) { return Bytes{}; };
        LinkWatch watch;
        const auto started = time.clock.now();
        unsigned sent = 0;
        while (!watch.stopped() && sent < 10) {
            (void)send_and_wait_reply(&port, level_write(++sent), limit, ReplyKind::Acknowledgement);
            if (!watch.stopped()) time.clock.sleep_for(30ms);
        }
        EXPECT_EQ(sent, 3u);
        EXPECT_LE(time.clock.now() - started, 3 * (limit + 17ms) + 2 * 30ms);
        EXPECT_EQ(watch.stop_reason(""), "la radio ne répond pas (1 demande sans réponse, 2 non envoyées)");
    }
}

// A radio held up while more queries were asked than there are names, the queries asked again
// refused: once released, no request is given a query's refusal for its answer.
TEST(Resync, QueriesRefusedAfterEveryNameWasAskedAreNeverTakenByARequest) {
    for (const unsigned jobs : {4u, 6u}) {
        SCOPED_TRACE(fmt::format("{} jobs stopped while the radio was held", jobs));
        FakeTime time;
        InOrderPort port(time.clock);
        bool held = true;
        std::size_t queries = 0;
        port.latency = [&](std::size_t, std::span<const std::uint8_t>) { return held ? 60s : 20ms; };
        port.answer = [&](std::size_t, std::span<const std::uint8_t> frame) {
            if (held && is_resync_query(frame) && ++queries > 10) return kRefusal;
            return testing::answer_like_a_radio(frame);
        };
        ASSERT_EQ(send_and_wait_reply(&port, level_write(1), 150ms, ReplyKind::Acknowledgement).error(), "Timeout CI-V");
        for (unsigned job = 0; job < jobs; ++job) {
            LinkWatch watch;
            for (unsigned n = 1; n <= 5 && !watch.stopped(); ++n) {
                (void)send_and_wait_reply(&port, level_write(n), 150ms, ReplyKind::Acknowledgement);
            }
        }
        ASSERT_GT(queries, 11u);
        held = false;
        port.release(20ms);
        expect_every_item_answered(port, time.clock, 10, level_write, 150ms, ReplyKind::Acknowledgement, 25ms);
    }
}

// The radio's broadcasts, other controllers' talk and the echo of our own frames come every 60 to
// 300 ms while one answer and then the query after it are lost: they say nothing of the replies the
// radio owes, so the query is asked again within a limit, and only the lost item and the next fail.
TEST(Resync, FramesNotForUsNeverHideALostQuery) {
    constexpr unsigned kLost = 6;
    const struct {
        milliseconds limit;
        int fastest, slowest;  // ms between two frames not for us
    } cases[] = {{150ms, 60, 140}, {500ms, 200, 300}};
    for (const auto& c : cases) {
        for (const bool echo : {false, true}) {
            for (const bool other_controller : {false, true}) {
                for (unsigned seed = 1; seed <= 5; ++seed) {
                    SCOPED_TRACE(fmt::format("limit {} ms, {} every {}-{} ms, echo {}, seed {}", c.limit.count(),
                                             other_controller ? "a broadcast or another controller" : "a broadcast",
                                             c.fastest, c.slowest, echo ? "on" : "off", seed));
                    FakeTime time;
                    InOrderPort port(time.clock);
                    port.echo = echo;
                    std::mt19937 random(seed);
                    port.unasked_gap = [&](std::size_t) {
                        return milliseconds(std::uniform_int_distribution<int>(c.fastest, c.slowest)(random));
                    };
                    port.unasked = other_controller ? not_for_us : broadcast;
                    std::optional<std::size_t> lost_at;
                    port.fate = [&](std::size_t n, std::span<const std::uint8_t> frame) {
                        if (Bytes(frame.begin(), frame.end()) == level_write(kLost)) lost_at = n;
                        return lost_at && (n == *lost_at || n == *lost_at + 1) ? LineFate::Lost : LineFate::Intact;
                    };
                    LinkWatch watch;
                    std::vector<unsigned> failed;
                    for (unsigned n = 1; n <= 20; ++n) {
                        const auto outcome = exchange(port, level_write(n), c.limit, ReplyKind::Acknowledgement);
                        if (!outcome.reply) failed.push_back(n);
                        time.clock.sleep_for(25ms);
                    }
                    EXPECT_FALSE(watch.stopped()) << *watch.stop_text();
                    ASSERT_TRUE(lost_at.has_value());
                    EXPECT_TRUE(is_resync_query(port.written()[*lost_at + 1]));
                    for (const unsigned n : failed) {
                        EXPECT_TRUE(n == kLost || n == kLost + 1) << "item " << n << " failed";
                    }
                }
            }
        }
    }
}

// Whatever query name the radio refuses for good (as it may a function of another mode), after 0
// to 11 earlier resyncs and with the radio off for 12 or 30 frames (the rounds of queries run out):
// once it answers, the next job is answered from its first item.
TEST(Resync, AQueryNameRefusedForGoodNeverHoldsThePort) {
    for (const auto& refused_name : kModalQueryNames) {
        for (unsigned earlier = 0; earlier <= 11; ++earlier) {
            for (const std::size_t off_for : {12u, 30u}) {
                SCOPED_TRACE(fmt::format("{:02X} {:02X} refused, {} resyncs before, off for {} frames",
                                         refused_name.first, refused_name.second, earlier, off_for));
                FakeTime time;
                InOrderPort port(time.clock);
                bool off = false;
                bool lose_next_request = false;
                port.answer = [&](std::size_t, std::span<const std::uint8_t> frame) {
                    if (off) return Bytes{};
                    if (names(frame, refused_name)) return kRefusal;
                    if (!is_resync_query(frame) && std::exchange(lose_next_request, false)) return Bytes{};
                    return testing::answer_like_a_radio(frame);
                };
                {
                    LinkWatch watch;
                    for (unsigned n = 0; n < earlier; ++n) {
                        lose_next_request = true;
                        const auto lost = send_and_wait_reply(&port, level_write(n), 150ms, ReplyKind::Acknowledgement);
                        EXPECT_FALSE(lost.ok());
                        EXPECT_TRUE(exchange(port, level_write(n), 150ms, ReplyKind::Acknowledgement).reply.ok());
                    }
                }
                off = true;
                const std::size_t off_from = port.written().size();
                while (port.written().size() - off_from < off_for) {
                    LinkWatch watch;
                    for (unsigned n = 1; n <= 5 && !watch.stopped(); ++n) {
                        (void)send_and_wait_reply(&port, channel_read(n), 400ms, ReplyKind::Data);
                    }
                    time.clock.sleep_for(300ms);
                }
                off = false;
                expect_every_item_answered(port, time.clock, 10, channel_read, 400ms, ReplyKind::Data, 30ms);
            }
        }
    }
}

// Everything at once, over many seeds: late and refused answers, damaged, cut and lost ones, noise,
// the echo, broadcasts and other controllers' talk, a query name refused for good, a radio
// switched off and on, jobs that end and begin. No request ever takes an answer not its own.
TEST(Resync, NoRequestTakesAnotherOnesAnswerWhateverTheLineAndRadioDo) {
    std::size_t answered = 0;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        SCOPED_TRACE(fmt::format("seed {}", seed));
        FakeTime time;
        InOrderPort port(time.clock);
        std::mt19937 random(seed);
        const auto chance = [&](int in) { return std::uniform_int_distribution<int>(0, in - 1)(random) == 0; };
        port.joined = chance(2);
        port.echo = chance(2);
        if (chance(2)) {
            port.unasked_gap = [&](std::size_t) {
                return milliseconds(std::uniform_int_distribution<int>(40, 300)(random));
            };
            port.unasked = not_for_us;
        }
        const auto refused_name = kModalQueryNames[static_cast<std::size_t>(seed) % kModalQueryNames.size()];
        bool off = false;
        port.answer = [&](std::size_t, std::span<const std::uint8_t> frame) {
            if (off) return Bytes{};
            if (names(frame, refused_name) || (!is_resync_query(frame) && chance(6))) return kRefusal;
            return testing::answer_like_a_radio(frame);
        };
        port.latency = [&](std::size_t, std::span<const std::uint8_t>) {
            return chance(10) ? milliseconds(std::uniform_int_distribution<int>(150, 2500)(random))
                              : milliseconds(std::uniform_int_distribution<int>(5, 90)(random));
        };
        port.fate = [&](std::size_t, std::span<const std::uint8_t>) {
            switch (std::uniform_int_distribution<int>(0, 15)(random)) {
                case 0: return LineFate::DropByte;
                case 1: return LineFate::Cut;
                case 2: return LineFate::Lost;
                default: return LineFate::Intact;
            }
        };
        port.noise = [&](std::size_t, std::span<const std::uint8_t>) {
            Bytes noise(chance(4) ? 2u : 0u);
            for (auto& byte : noise) byte = static_cast<std::uint8_t>(random() & 0xFF);
            return noise;
        };
        std::optional<LinkWatch> watch;
        for (unsigned n = 1; n <= 60; ++n) {
            if (!watch || chance(15)) watch.emplace();
            const bool read = chance(2);
            const auto outcome = exchange(port, read ? channel_read(n) : level_write(n), read ? 400ms : 150ms,
                                          read ? ReplyKind::Data : ReplyKind::Acknowledgement);
            if (outcome.reply) ++answered;
            time.clock.sleep_for(milliseconds(std::uniform_int_distribution<int>(0, 60)(random)));
            if (chance(25)) off = !off;
        }
    }
    // Not a vacuous check: the radio, off or late a good part of the time, still answers thousands.
    EXPECT_GT(answered, 2000u * 5u);
}

}  // namespace
}  // namespace varnolt
