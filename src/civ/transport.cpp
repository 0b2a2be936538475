#include "civ/transport.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

#include <fmt/format.h>

#include "civ/reply_checks.hpp"
#include "util/clock.hpp"
#include "util/text.hpp"

namespace varnolt {
namespace {

constexpr std::size_t kReadChunk = 64;
// The address a radio sends its unsolicited frames to (CI-V transceive).
constexpr std::uint8_t kCivBroadcast = 0x00;
constexpr std::size_t kReplyCapacity = 256;
constexpr std::chrono::milliseconds kEmptyReadPause{2};
// A read takes up to the port's read time-out, then a pause: what must be over by a given moment
// starts its last read that long before it.
constexpr std::chrono::milliseconds kReadSpan{kPortReadTimeoutMs + kEmptyReadPause.count()};
// FE FE, receiver, sender: the command starts after them.
constexpr std::size_t kBodyStart = 4;

thread_local LinkWatch* current_watch = nullptr;
// The transport's error of this thread's last exchange, for callers whose operation kept only
// whether it succeeded. A plain buffer: a worker thread's own storage then needs nothing run at
// its exit.
struct LastError {
    std::array<char, 240> text{};
    std::size_t size = 0;
};
thread_local LastError last_error;

void keep_last_error(std::string_view text) {
    const std::size_t size = utf8_cut_size(text, last_error.text.size());
    std::copy_n(text.begin(), size, last_error.text.begin());
    last_error.size = size;
}

constexpr std::array<std::string_view, 3> kPortErrorHeads{"Erreur d'écriture : ", "Erreur de flush : ",
                                                          "Erreur série : "};

std::span<const std::uint8_t> body_of(std::span<const std::uint8_t> frame) {
    if (frame.size() <= kBodyStart) return {};
    return frame.subspan(kBodyStart, frame.size() - kBodyStart - 1);
}

// The port's own failure: the port is marked lost with the transport's text.
Error port_failure(SerialPort* port, std::string text) {
    port->mark_lost(text);
    return fail(std::move(text));
}

Status write_frame(SerialPort* port, std::span<const std::uint8_t> frame, bool purge_first = true) {
    if (port == nullptr) return fail(kNotConnectedText);
    if (purge_first) (void)port->purge_input();
    if (const auto written = port->write_all(frame); !written) {
        return port_failure(port, fmt::format("Erreur d'écriture : {}", written.error()));
    }
    if (const auto flushed = port->flush(); !flushed) {
        return port_failure(port, fmt::format("Erreur de flush : {}", flushed.error()));
    }
    return {};
}

// Reads what has arrived; after an empty read, pauses before the caller reads again.
Result<std::size_t> read_chunk(SerialPort* port, std::span<std::uint8_t> chunk) {
    const auto received = port->read(chunk);
    if (!received) return port_failure(port, fmt::format("Erreur série : {}", received.error()));
    const std::size_t count = std::min(*received, chunk.size());
    if (count == 0) current_clock().sleep_for(kEmptyReadPause);
    return count;
}

// Reads until `judge` takes a frame or the time limit has passed. Frames it skips are dropped.
enum class Verdict : std::uint8_t { Skip, Take, Collision };
template <class Judge>
Result<CivFrame> wait_for_frame(SerialPort* port, std::chrono::milliseconds time_limit, Judge judge) {
    Clock& time = current_clock();
    const auto start = time.now();
    std::vector<std::uint8_t> buffer;
    buffer.reserve(kReplyCapacity);
    std::array<std::uint8_t, kReadChunk> chunk{};
    // The limit is looked at only after a read: a process held up past it (a busy machine) still
    // takes the answer that arrived meanwhile.
    for (;;) {
        const auto received = read_chunk(port, chunk);
        if (!received) return fail(received.error());
        const std::size_t count = *received;
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
        while (auto frame = extract_reply(buffer)) {
            switch (judge(*frame)) {
                case Verdict::Take: return std::move(*frame);
                case Verdict::Collision: return fail(corrupt_reply_text("", *frame));
                case Verdict::Skip: break;
            }
        }
        if (time.now() - start >= time_limit) return fail(kTimeoutText);
    }
}

Result<CivFrame> wait_for_reply(SerialPort* port, std::span<const std::uint8_t> request,
                                std::chrono::milliseconds time_limit, ReplyKind kind) {
    return wait_for_frame(port, time_limit, [&](const CivFrame& frame) {
        // The radio's answer was wrecked by another talker on the bus: no use waiting for it.
        if (frame[3] == request[2] && holds_collision(frame)) return Verdict::Collision;
        return reply_fits(request, frame, kind) ? Verdict::Take : Verdict::Skip;
    });
}

// The resync's queries, asked in turn, so that each reply names the query it answers and an
// older query's reply is never taken for a newer one's: reads of levels (14 sub: a level
// 0000-0255) and of functions (16 sub: one byte, 00-03) that the program never reads, so that no
// request of its own can take a resync's reply for its answer.
struct ResyncQuery {
    std::uint8_t command;
    std::uint8_t sub;
};
constexpr std::uint8_t kLevelCommand = 0x14;
constexpr std::uint8_t kFunctionCommand = 0x16;
constexpr std::array<ResyncQuery, 12> kResyncQueries{{
    {kLevelCommand, 0x01},     // AF gain
    {kFunctionCommand, 0x12},  // AGC
    {kLevelCommand, 0x07},     // twin PBT inside
    {kFunctionCommand, 0x42},  // repeater tone
    {kLevelCommand, 0x02},     // RF gain
    {kFunctionCommand, 0x43},  // tone squelch
    {kLevelCommand, 0x08},     // twin PBT outside
    {kFunctionCommand, 0x50},  // dial lock
    {kLevelCommand, 0x03},     // squelch
    {kFunctionCommand, 0x56},  // DSP filter shape
    {kLevelCommand, 0x0D},     // manual notch position
    {kFunctionCommand, 0x65},  // IP+
}};

// At most this many queries are on their way at a time, so that queries do not queue up behind a
// slow radio. A name comes back only after every other one has been asked, and none is asked again
// while a query that asked it may still be answered. After ten seconds with nothing at all on the
// line (no radio takes that long to send an answer it owes) every query asked counts as lost.
constexpr std::size_t kMostPendingQueries = 4;
constexpr std::chrono::milliseconds kPendingForgottenAfter{10'000};
// A line that damages every reply is not asked again for ever: at most this many queries a wait.
constexpr std::size_t kMostQueriesAWait = 8;
// However prompt the radio, a query is given this long before it is asked again.
constexpr std::chrono::milliseconds kShortestReplyWait{20};
// The longest pause between two bytes of one frame: a byte takes 2 ms at 4800 bauds, and a USB
// bridge may hold bytes back for up to 16 ms.
constexpr std::chrono::milliseconds kFrameGap{50};

// Which pending query a frame answers, and whether it came whole. A frame from the radio that
// begins like a pending query's reply and is anything else is that reply damaged on the line: the
// radio did answer it.
struct ResyncReply {
    std::optional<std::size_t> answers;  // its place in the pending list
    bool damaged = false;
};
ResyncReply judge_resync_reply(std::span<const std::uint8_t> frame, std::uint8_t radio,
                               const std::vector<std::uint8_t>& pending) {
    const auto body = body_of(frame);
    if (frame[3] != radio || body.empty() || (body[0] != kLevelCommand && body[0] != kFunctionCommand)) return {};
    bool whole = false;
    if (body[0] == kLevelCommand) {
        ReplyFields fields(frame);
        (void)fields.level(kBodyStart + 2);
        whole = body.size() == 4 && fields.sound();
    } else {
        whole = body.size() == 3 && body[2] <= 0x03;
    }
    const auto asked = std::find_if(pending.begin(), pending.end(), [&](std::uint8_t query) {
        return body.size() >= 2 && kResyncQueries[query].command == body[0] && kResyncQueries[query].sub == body[1];
    });
    // A level or function reply the program never asked for, or not whole, is a query's damaged.
    if (asked == pending.end()) return {std::nullopt, !whole || body.size() < 2};
    return {static_cast<std::size_t>(asked - pending.begin()), !whole};
}

// A new query asks what no pending one asked. None is asked while too many are pending, nor once
// every name has been asked since the radio last answered a query whole: the next one would ask
// what a query whose reply may still come asked.
Status ask_resync_query(SerialPort* port, std::uint8_t radio) {
    auto& state = port->resync();
    if (current_clock().now() - state.last_traffic_at >= kPendingForgottenAfter) {
        state.pending.clear();
        state.asked_unproven = 0;
    }
    if (state.pending.size() >= kMostPendingQueries || state.asked_unproven + 1 >= kResyncQueries.size()) return {};
    std::uint8_t query = state.next_query;
    while (std::find(state.pending.begin(), state.pending.end(), query) != state.pending.end()) {
        query = static_cast<std::uint8_t>((query + 1) % kResyncQueries.size());
    }
    const std::array<std::uint8_t, 7> frame{kCivPreamble, kCivPreamble, radio, kControllerAddress,
                                            kResyncQueries[query].command, kResyncQueries[query].sub, kCivEnd};
    // Nothing is purged: what the radio still owes must be seen go by before the reply.
    if (Status sent = write_frame(port, frame, false); !sent) return sent;
    state.pending.push_back(query);
    ++state.asked_unproven;
    state.awaited = true;
    state.asked_at = state.last_traffic_at = current_clock().now();
    state.heard_since_query = false;
    state.next_query = static_cast<std::uint8_t>((query + 1) % kResyncQueries.size());
    return {};
}

// An FB or FA carries no request number: after a request went unanswered, its late answer could be
// taken for the next one's. The radio answers in order, so a query whose reply names it, and
// dropping every frame before that reply, leaves nothing owed. One query is awaited at a time: a
// later resync waits for it, and asks again only when that one's reply came damaged or refused, or
// when nothing came for a whole limit (the query, or its reply, was lost on the line).
Status resynchronise(SerialPort* port, std::uint8_t radio, std::chrono::milliseconds request_limit) {
    auto& state = port->resync();
    Clock& time = current_clock();
    const auto limit = std::max(*state.owed_limit, request_limit);
    // A new job or batch starts afresh: it asks again rather than wait for what the last one
    // still awaited, and its first wait is the shorter one.
    const std::uint64_t scope = current_watch != nullptr ? current_watch->id() : 0;
    if (state.scope != scope) {
        state.scope = scope;
        state.awaited = false;
        state.waited = false;
    }
    // The reply queues behind the late answer, which may come long after its limit: the first wait
    // lasts two limits, the next ones four. Anything from the radio puts the end off by a limit, up
    // to twice the wait; the watch's silence ends it in any case.
    const auto patience = limit * (state.waited ? 4 : 2);
    state.waited = true;
    auto end_cap = time.now() + 2 * patience;
    if (current_watch != nullptr) end_cap = std::min(end_cap, current_watch->last_send_at(request_limit));
    auto deadline = std::min(time.now() + patience, end_cap);
    if (time.now() >= deadline) return fail(kTimeoutText);
    std::vector<std::uint8_t> buffer;
    buffer.reserve(kReplyCapacity);
    std::array<std::uint8_t, kReadChunk> chunk{};
    std::size_t asked_here = 0;
    for (;;) {
        // Nothing for as long as the reply may take: the query or its reply was lost or damaged on
        // the line. Once the radio has shown that it answers the queries, that is twice the time it
        // took to answer one. Until then it may still be busy with the late answer: a query is
        // given up only when the radio fell quiet for a whole limit after sending something, or
        // when a whole wait brought nothing at all (the next wait asks again).
        const bool quiet = state.caught_up && state.answer_time
                               ? time.now() - state.last_traffic_at >= std::clamp(2 * *state.answer_time,
                                                                                  kShortestReplyWait, limit)
                               : state.heard_since_query && time.now() - state.last_traffic_at >= limit;
        // The bytes of a frame come one right after the other: a frame begun and left unfinished
        // was cut short on the line, and may be the query's reply.
        const bool cut_short = !buffer.empty() && time.now() - state.last_traffic_at >= kFrameGap;
        if (cut_short) {
            buffer.clear();
            if (state.caught_up && !state.pending.empty()) {
                state.pending.erase(state.pending.begin());
            } else if (++state.strays >= 2) {
                state.caught_up = true;
            }
        }
        if (state.awaited && (quiet || cut_short)) {
            state.awaited = false;
            buffer.clear();
        }
        if (!state.awaited && time.now() < end_cap && asked_here < kMostQueriesAWait) {
            if (Status asked = ask_resync_query(port, radio); !asked) return asked;
            ++asked_here;
        }
        const auto received = read_chunk(port, chunk);
        if (!received) return fail(received.error());
        const std::size_t count = *received;
        if (count == 0) {
            // Looked at after a read, so that a held-up process still takes a reply that came.
            if (time.now() >= deadline) {
                if (!state.heard_since_query) state.awaited = false;
                return fail(kTimeoutText);
            }
            continue;
        }
        state.last_traffic_at = time.now();
        state.heard_since_query = true;
        deadline = std::min(std::max(deadline, time.now() + limit), end_cap);
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
        bool damaged = false;
        bool ask_again = false;
        // The late answer is one frame at most: a second frame that answers no query is a query's
        // reply, damaged, so the radio has caught up. Until then a damaged frame may be the query's
        // reply, and a refusal a query the line damaged on its way: the query is asked again.
        const auto stray = [&](bool may_be_the_query) {
            if (!state.caught_up && ++state.strays < 2) {
                ask_again = ask_again || may_be_the_query;
                return;
            }
            // The radio answers in order, and has caught up: this is the reply, damaged, of the
            // oldest query still pending. The last one's asks again.
            state.caught_up = true;
            if (!state.pending.empty()) state.pending.erase(state.pending.begin());
            ask_again = ask_again || state.pending.empty();
        };
        while (auto frame = extract_reply(buffer, &damaged)) {
            if (damaged) stray(true);
            damaged = false;
            // A reply to the controller from another sender is the radio's, damaged.
            if (frame->at(3) != radio) {
                stray(true);
                continue;
            }
            const ResyncReply reply = judge_resync_reply(*frame, radio, state.pending);
            if (!reply.answers) {
                const auto body = body_of(*frame);
                stray(reply.damaged || (body.size() == 1 && body[0] == kCivRefused));
                continue;
            }
            // The radio answers in order: every query up to this one has been answered, or lost.
            state.caught_up = true;
            const bool last = *reply.answers + 1 == state.pending.size();
            state.pending.erase(state.pending.begin(),
                                state.pending.begin() + static_cast<std::ptrdiff_t>(*reply.answers + 1));
            state.asked_unproven = state.pending.size();
            if (reply.damaged) {
                ask_again = ask_again || last;
            } else if (last) {
                state.answer_time = time.now() - state.asked_at;
                // A reply within the limit shows a radio that answers in time, whatever the line
                // did to its last answers: the watch does not call it silent.
                if (current_watch != nullptr && *state.answer_time <= limit) current_watch->note_radio_heard();
                state.owed_limit.reset();
                state.awaited = false;
                state.waited = false;
                return {};
            }
        }
        if (damaged) stray(true);
        if (ask_again) state.awaited = false;
        if (time.now() >= deadline) return fail(kTimeoutText);
    }
}

// The frame goes out once the port is back in step with the radio. A failed resync keeps the
// frame back (its answer could not be told apart) and counts once with the link watch.
Status send_request(SerialPort* port, std::span<const std::uint8_t> frame, std::chrono::milliseconds time_limit) {
    if (current_watch != nullptr && current_watch->stopped()) return fail(*current_watch->stop_text());
    Status sent;
    if (port != nullptr && port->resync().owed_limit && frame.size() > 2) {
        sent = resynchronise(port, frame[2], time_limit);
    }
    const bool kept_back = !sent && sent.error() == kTimeoutText;
    if (sent) sent = write_frame(port, frame);
    if (!sent && current_watch != nullptr) current_watch->note_failure(sent.error(), time_limit);
    // The request's own line must not read as if it had gone out unanswered.
    if (kept_back) return fail(kKeptBackText);
    return sent;
}

}  // namespace

Status send_frame(SerialPort* port, std::span<const std::uint8_t> frame) {
    return send_request(port, frame, std::chrono::milliseconds{0});
}

bool reply_fits(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply, ReplyKind kind) {
    if (request.size() <= kBodyStart || reply.size() <= kBodyStart + 1) return false;
    if (reply[0] != kCivPreamble || reply[1] != kCivPreamble || reply[2] != kControllerAddress) return false;
    if (reply[3] != request[2]) return false;
    const auto answer = body_of(reply);
    const bool refused = answer.size() == 1 && answer[0] == kCivRefused;
    if (kind == ReplyKind::Acknowledgement) return refused || (answer.size() == 1 && answer[0] == kCivOk);
    const auto asked = body_of(request);
    return refused || (answer.size() >= asked.size() && std::equal(asked.begin(), asked.end(), answer.begin()));
}

std::optional<CivFrame> extract_reply(std::vector<std::uint8_t>& buffer, bool* damaged) {
    auto start = buffer.begin();
    for (;;) {
        const auto end_mark = std::find(start, buffer.end(), kCivEnd);
        if (end_mark == buffer.end()) break;
        // The frame that ends here begins at the last preamble before the end mark: a frame cut
        // short on the line is followed by a new preamble, and is dropped with what came before.
        auto header = end_mark;
        for (auto at = end_mark; at - start >= 3;) {
            --at;
            if (at[-2] == kCivPreamble && at[-1] == kCivPreamble && at[0] != kCivPreamble) {
                header = at - 2;
                break;
            }
        }
        // Bytes that belong to no whole frame (a spare preamble byte aside) are a frame damaged on the
        // line; so is a whole frame neither to the controller, nor from it (an echo), nor to all.
        if (damaged != nullptr && std::any_of(start, header, [](std::uint8_t b) { return b != kCivPreamble; })) {
            *damaged = true;
        }
        if (damaged != nullptr && header != end_mark && header[2] != kControllerAddress &&
            header[3] != kControllerAddress && header[2] != kCivBroadcast) {
            *damaged = true;
        }
        if (header != end_mark && header[2] == kControllerAddress) {
            CivFrame reply(header, end_mark + 1);
            buffer.erase(buffer.begin(), end_mark + 1);
            return reply;
        }
        start = end_mark + 1;
    }
    buffer.erase(buffer.begin(), start);
    return std::nullopt;
}

Result<CivFrame> send_and_wait_reply(SerialPort* port, std::span<const std::uint8_t> frame,
                                     std::chrono::milliseconds time_limit, ReplyKind kind) {
    if (const auto sent = send_request(port, frame, time_limit); !sent) {
        keep_last_error(sent.error());
        return fail(sent.error());
    }
    Result<CivFrame> reply = wait_for_reply(port, frame, time_limit, kind);
    if (!reply && reply.error() == kTimeoutText) {
        auto& resync = port->resync();
        resync.owed_limit = time_limit;
        resync.waited = false;
        resync.caught_up = false;
        resync.strays = 0;
    }
    if (current_watch != nullptr) current_watch->note_exchange(frame, reply, time_limit);
    keep_last_error(reply ? std::string_view{} : std::string_view(reply.error()));
    return reply;
}

LinkFault link_fault(std::string_view error) {
    if (error == kTimeoutText || error == kKeptBackText) return LinkFault::NoReply;
    if (error == kNotConnectedText) return LinkFault::PortLost;
    const bool port_error = std::any_of(kPortErrorHeads.begin(), kPortErrorHeads.end(),
                                        [&](std::string_view head) { return error.substr(0, head.size()) == head; });
    return port_error ? LinkFault::PortLost : LinkFault::Other;
}

namespace {
std::atomic<std::uint64_t> watches_made{0};
}  // namespace

LinkWatch::LinkWatch() : previous_(current_watch), id_(++watches_made), heard_at_(current_clock().now()) {
    current_watch = this;
}

LinkWatch::~LinkWatch() { current_watch = previous_; }

void LinkWatch::note_failure(const std::string& error, std::chrono::milliseconds time_limit) {
    if (stopped()) return;
    switch (link_fault(error)) {
        case LinkFault::PortLost:
            port_error_ = error;
            stop_text_ = error;
            break;
        case LinkFault::NoReply:
            ++silent_run_;
            // Another such request could not go out in time: the link is silent now.
            if (current_clock().now() >= last_send_at(time_limit) || (!answered_ && silent_run_ >= kSilentAtStart)) {
                stop_text_ = error;
            }
            break;
        case LinkFault::Other:
            break;
    }
}

void LinkWatch::note_exchange(std::span<const std::uint8_t> request, const Result<CivFrame>& reply,
                              std::chrono::milliseconds time_limit) {
    if (stopped()) return;
    ++sent_;
    if (!reply) {
        note_failure(reply.error(), time_limit);
        return;
    }
    silent_run_ = 0;
    answered_ = true;
    heard_at_ = current_clock().now();
    const auto answer = body_of(*reply);
    if (answer.size() == 1 && answer[0] == kCivRefused) {
        if (refused_++ == 0) first_refusal_ = refusal_text("NAK 0xFA", request, *reply);
    }
}

std::optional<std::string> LinkWatch::stop_reason(std::string_view last_answered) const {
    if (!stopped()) return std::nullopt;
    if (port_error_) {
        if (!answered_ || last_answered.empty()) return fmt::format("liaison série perdue ({})", *port_error_);
        return fmt::format("liaison série perdue ({}) après {}", *port_error_, last_answered);
    }
    if (!answered_) return fmt::format("la radio ne répond pas ({} demandes sans réponse)", silent_run_);
    if (last_answered.empty()) return std::string("la radio a cessé de répondre");
    return fmt::format("la radio a cessé de répondre après {}", last_answered);
}

void LinkWatch::note_radio_heard() {
    if (stopped()) return;
    silent_run_ = 0;
    heard_at_ = current_clock().now();
}

std::chrono::milliseconds LinkWatch::silent_at() const {
    return heard_at_ + kSilenceAfterAnswers;
}

std::chrono::milliseconds LinkWatch::last_send_at(std::chrono::milliseconds time_limit) const {
    // Until the radio has answered, the link must be stopped within three seconds of the start, the
    // request's own wait included; afterwards only its last read must start before the silence.
    return silent_at() - kReadSpan - (answered_ ? std::chrono::milliseconds{0} : time_limit);
}

bool link_stopped() { return current_watch != nullptr && current_watch->stopped(); }

std::string last_exchange_error() { return std::string(last_error.text.data(), last_error.size); }

}  // namespace varnolt
