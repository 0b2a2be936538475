// The resync after a time-out, against a radio that answers in order whatever is sent to it: no
// request is ever given another's answer, and one late or damaged answer never makes a radio that
// answers within its limits look silent.

#include <algorithm>
#include <optional>
#include <random>
#include <set>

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

// A batch of writes, one of them answered far past its limit; some refused. The radio answers
// every frame in `latency`. Back in step within two items: only the late write and the one after
// it may fail, each write that is answered is told its own answer, and the link is never silent.
TEST(Resync, BackInStepWithinTwoItemsAfterOneLateAnswer) {
    const std::set<unsigned> refused{3, 7, 8, 9, 14};
    constexpr unsigned kLate = 5;
    for (const milliseconds latency : {60ms, 100ms, 120ms}) {
        for (const milliseconds lateness : {400ms, 700ms, 1000ms}) {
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
        EXPECT_LE(time.clock.now() - started, 300ms);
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

// The resync is addressed to the radio of the request that follows; its first wait lasts twice the
// longer of the two limits, the next ones four times.
TEST(Resync, WaitsForTheNextRequestsRadioLongerEachTime) {
    FakeTime time;
    InOrderPort port(time.clock);
    bool silent = true;
    port.answer = switched_radio(silent);
    ASSERT_EQ(send_and_wait_reply(&port, level_write(1), 500ms, ReplyKind::Acknowledgement).error(), "Timeout CI-V");
    const Bytes to_another{0xFE, 0xFE, 0x70, 0xE0, 0x14, 0x0A, 0x01, 0x28, 0xFD};
    for (const milliseconds wait : {1000ms, 2000ms, 2000ms}) {
        const auto started = time.clock.now();
        EXPECT_EQ(send_and_wait_reply(&port, to_another, 150ms, ReplyKind::Acknowledgement).error(), kKeptBackText);
        EXPECT_GE(time.clock.now() - started, wait);
        EXPECT_LE(time.clock.now() - started, wait + 17ms);
        EXPECT_EQ(port.written().back()[2], 0x70);
        EXPECT_TRUE(is_resync_query(port.written().back()));
    }
    // Every query asked anew, since nothing came: no two alike in a row.
    for (std::size_t i = 2; i < port.written().size(); ++i) EXPECT_NE(port.written()[i], port.written()[i - 1]);
    silent = false;
    time.clock.advance(5s);
    EXPECT_TRUE(send_and_wait_reply(&port, to_another, 150ms, ReplyKind::Acknowledgement).ok());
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
            // One query; a late refusal, which may be a query the line damaged, asks once more.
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

// A new job or batch starts afresh: it asks anew and its first wait is the short one again. The
// queries a radio switched off never answered are given up once the line has been silent for ten
// seconds, and the radio, back on, is back in step.
TEST(Resync, ANewJobAsksAnewAndQueriesLostWhileTheRadioWasOffAreGivenUp) {
    FakeTime time;
    InOrderPort port(time.clock);
    bool silent = true;
    port.answer = switched_radio(silent);
    {
        LinkWatch job;
        for (unsigned n = 1; n <= 3 && !job.stopped(); ++n) {
            (void)send_and_wait_reply(&port, level_write(n), 150ms, ReplyKind::Acknowledgement);
        }
        EXPECT_TRUE(job.stopped());
    }
    const std::size_t before = port.written().size();
    {
        LinkWatch next_job;
        const auto started = time.clock.now();
        EXPECT_EQ(send_and_wait_reply(&port, level_write(9), 150ms, ReplyKind::Acknowledgement).error(), kKeptBackText);
        EXPECT_GE(time.clock.now() - started, 300ms);
        EXPECT_LE(time.clock.now() - started, 317ms);
        ASSERT_EQ(port.written().size(), before + 1);
        EXPECT_TRUE(is_resync_query(port.written().back()));
    }
    // While the radio was off, no more than four queries were on their way.
    EXPECT_LE(std::count_if(port.written().begin(), port.written().end(),
                            [](const Bytes& frame) { return is_resync_query(frame); }),
              4);
    silent = false;
    const auto back_on = time.clock.now();
    bool sent = false;
    for (int tries = 0; tries < 20 && !sent; ++tries) {
        sent = send_and_wait_reply(&port, level_write(10), 150ms, ReplyKind::Acknowledgement).ok();
    }
    EXPECT_TRUE(sent);
    EXPECT_LE(time.clock.now() - back_on, 10s + 600ms + 17ms);
}

}  // namespace
}  // namespace varnolt
