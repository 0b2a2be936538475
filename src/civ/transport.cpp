#include "civ/transport.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "civ/reply_checks.hpp"
#include "util/clock.hpp"
#include "util/text.hpp"

namespace varnolt {
namespace {

constexpr std::size_t kReadChunk = 64;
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

// A frame from the radio to the controller: the radio is there.
void note_heard(SerialPort* port) {
    auto& hearing = port->hearing();
    ++hearing.frames;
    hearing.heard_at = current_clock().now();
    hearing.silent = false;
}

// The radio heard on the port, but not for a job's patience.
bool quiet_for_a_while(const SerialPort& port) {
    const auto& heard_at = port.hearing().heard_at;
    return heard_at && current_clock().now() - *heard_at >= LinkWatch::kSilenceAfterAnswers;
}

// A request got no reply (`error`): the rule of radio_silent.
void note_no_reply(SerialPort* port, std::string_view error) {
    if (port == nullptr || link_fault(error) != LinkFault::NoReply) return;
    auto& hearing = port->hearing();
    const bool watch_stopped = current_watch != nullptr && current_watch->stopped() &&
                               link_fault(*current_watch->stop_text()) == LinkFault::NoReply;
    if (!hearing.heard_at || quiet_for_a_while(*port) || watch_stopped) hearing.silent = true;
}

Result<CivFrame> wait_for_reply(SerialPort* port, std::span<const std::uint8_t> request,
                                std::chrono::milliseconds time_limit, ReplyKind kind) {
    return wait_for_frame(port, time_limit, [&](const CivFrame& frame) {
        if (frame[3] == request[2]) note_heard(port);
        // The radio's answer was wrecked by another talker on the bus: no use waiting for it.
        if (frame[3] == request[2] && holds_collision(frame)) return Verdict::Collision;
        return reply_fits(request, frame, kind) ? Verdict::Take : Verdict::Skip;
    });
}

// The resync's queries: reads of levels (14 sub: 0000-0255) and functions (16 sub: one byte
// 00-03) that the program neither reads nor writes, so that no request of its own can take a
// query's reply for its answer. Asked in turn, so that a reply names the query it answers. The last
// two, AF and RF gain, knobs of every mode, close the rounds: the radio answers them whatever its
// mode and state, while it may refuse a function of another mode (DSP filter shape: SSB and CW).
struct ResyncQuery {
    std::uint8_t command;
    std::uint8_t sub;
};
constexpr std::uint8_t kLevelCommand = 0x14;
constexpr std::uint8_t kFunctionCommand = 0x16;
constexpr std::array<ResyncQuery, 11> kResyncQueries{{
    {kFunctionCommand, 0x12},  // AGC
    {kLevelCommand, 0x03},     // squelch
    {kFunctionCommand, 0x42},  // repeater tone
    {kLevelCommand, 0x0C},     // key speed
    {kFunctionCommand, 0x43},  // tone squelch
    {kFunctionCommand, 0x50},  // dial lock
    {kFunctionCommand, 0x56},  // DSP filter shape
    {kFunctionCommand, 0x57},  // manual notch width
    {kFunctionCommand, 0x65},  // IP+
    {kLevelCommand, 0x01},     // AF gain: closes rounds
    {kLevelCommand, 0x02},     // RF gain: closes rounds
}};
constexpr std::uint8_t kFirstClosingQuery = 9;

// A line that damages every reply is not asked again for ever: at most this many queries a wait
// on account of damaged frames, noise or refusals. Queries asked because nothing came are spaced
// twice as far apart each time, up to one limit.
constexpr std::size_t kMostPromptedQueriesAWait = 8;
// However prompt the radio, a query is given this long before it is asked again.
constexpr std::chrono::milliseconds kShortestReplyWait{20};
// The longest pause between two bytes of one frame: a byte takes 2 ms at 4800 bauds, and a USB
// bridge may hold bytes back for up to 16 ms.
constexpr std::chrono::milliseconds kFrameGap{50};
// Without a link watch (a single exchange of the window), a radio that has shown itself is given
// this many limits.
constexpr int kLimitsWithoutWatch = 4;

// What a frame to the controller tells the resync.
enum class ResyncSign : std::uint8_t {
    Other,     // from another sender: not the radio's, it tells nothing
    Nothing,   // FB: a write's late answer, never a query's reply
    Named,     // a query's reply, whole
    Unnamed,   // another reply from the radio: a read's late answer, or a query's reply damaged
    Damaged,   // a query's reply not whole, a refusal (maybe of a query): ask again
};
struct ResyncReading {
    ResyncSign sign = ResyncSign::Nothing;
    std::uint8_t query = 0;  // with Named: which query it answers
};

ResyncReading read_resync_frame(std::span<const std::uint8_t> frame, std::uint8_t radio) {
    const auto body = body_of(frame);
    if (frame[3] != radio) return {ResyncSign::Other};
    if (body.size() == 1 && body[0] == kCivRefused) return {ResyncSign::Damaged};
    if (body.size() == 1 && body[0] == kCivOk) return {ResyncSign::Nothing};
    const auto query = std::find_if(kResyncQueries.begin(), kResyncQueries.end(), [&](const ResyncQuery& q) {
        return body.size() >= 2 && q.command == body[0] && q.sub == body[1];
    });
    if (query == kResyncQueries.end()) return {ResyncSign::Unnamed};
    bool whole = false;
    if (query->command == kLevelCommand) {
        ReplyFields fields(frame);
        (void)fields.level(kBodyStart + 2);
        whole = body.size() == 4 && fields.sound();
    } else {
        whole = body.size() == 3 && body[2] <= 0x03;
    }
    if (!whole) return {ResyncSign::Damaged};
    return {ResyncSign::Named, static_cast<std::uint8_t>(query - kResyncQueries.begin())};
}

// The next query. A round asks each of the other names once in turn, then one that closes rounds,
// then that one again and again (repeating). The name that ended the last round is left out, for
// its later asks may still be owed. Asked last, the closing name's first ask follows every other
// query of the round: once any of its replies has come, only its own later asks are owed.
std::uint8_t next_query(SerialPort::ResyncState& state) {
    const bool after_closing = state.last_query >= kFirstClosingQuery;
    const auto turn = [](std::uint8_t q) { return static_cast<std::uint8_t>((q + 1) % kFirstClosingQuery); };
    if (!state.awaited) return after_closing ? 0 : turn(state.last_query);
    if (after_closing) {
        state.repeating = true;
        return state.last_query;
    }
    const std::uint8_t next = turn(state.last_query);
    if (next != (state.round_ended_by < kFirstClosingQuery ? state.round_ended_by : 0)) return next;
    return state.round_ended_by == kFirstClosingQuery ? kFirstClosingQuery + 1 : kFirstClosingQuery;
}

Status ask_resync_query(SerialPort* port, std::uint8_t radio) {
    auto& state = port->resync();
    if (!state.awaited) state.repeating = false;
    const std::uint8_t query = next_query(state);
    const std::array<std::uint8_t, 7> frame{kCivPreamble, kCivPreamble, radio, kControllerAddress,
                                            kResyncQueries[query].command, kResyncQueries[query].sub, kCivEnd};
    // Nothing is purged: what the radio still owes must be seen go by before the reply.
    if (Status sent = write_frame(port, frame, false); !sent) return sent;
    state.last_query = query;
    state.awaited = true;
    state.asked_at = current_clock().now();
    return {};
}

// An FB or FA carries no request number: after a request went unanswered, its late answer could be
// taken for the next one's. The radio answers in order, so once the reply to a query asked after
// that request has come, the request's answer has gone by. The resync ends only on the whole reply
// of the last query asked: then no query is owed either when the next request goes out, and every
// frame before it is dropped. Anything else (the late answer, noise, a damaged or refused reply, an
// older query's reply) ends nothing; a damaged frame asks again at once.
Status resynchronise(SerialPort* port, std::uint8_t radio, std::chrono::milliseconds request_limit) {
    auto& state = port->resync();
    Clock& time = current_clock();
    const auto limit = std::max(*state.owed_limit, request_limit);
    const auto start = time.now();
    // A radio that has answered nothing in this job or batch gets one limit a wait, as a request
    // does; once it has shown itself, the reply may queue behind an answer several limits late, and
    // the wait goes on until the watch would call the link silent.
    bool shown = current_watch != nullptr && current_watch->answered();
    const auto patient_end =
        current_watch != nullptr ? current_watch->last_send_at(request_limit) : start + kLimitsWithoutWatch * limit;
    const auto deadline = [&] { return shown ? patient_end : std::min(start + limit, patient_end); };
    if (start >= deadline()) return fail(kTimeoutText);

    std::vector<std::uint8_t> buffer;
    buffer.reserve(kReplyCapacity);
    std::array<std::uint8_t, kReadChunk> chunk{};
    std::size_t prompted = 0;
    std::size_t quiet_asks = 0;
    bool prompt = false;
    // Whether a whole frame came from the radio in this wait: it is no longer busy with a late answer.
    bool caught_up = false;
    bool cut_seen = false;
    // Only the radio's frames to the controller put a query off: its broadcasts, the echo of our
    // own frames and other controllers' talk say nothing of the replies it owes.
    auto last_heard = state.asked_at;
    auto last_byte = state.asked_at;
    for (;;) {
        // A query is asked again at once after a damaged reply or a refusal; after nothing for twice
        // the radio's answer time once the radio has sent a whole frame in this wait, that wait
        // doubling each time up to one limit: a line clean again is back in step within a limit,
        // and a radio is not asked faster than it is given to answer (it would never catch up).
        const auto gap =
            state.answer_time && caught_up ? std::clamp(2 * *state.answer_time, kShortestReplyWait, limit) : limit;
        const auto quiet_for = time.now() - std::max(state.asked_at, last_heard);
        const bool quiet = quiet_for >= std::min(gap * (1 << std::min<std::size_t>(quiet_asks, 6)), limit);
        if (!state.awaited || prompt || quiet) {
            if (Status asked = ask_resync_query(port, radio); !asked) return asked;
            if (!prompt && quiet) ++quiet_asks;
            prompt = false;
        }
        const auto received = read_chunk(port, chunk);
        if (!received) return fail(received.error());
        const std::size_t count = *received;
        if (count > 0) {
            last_byte = time.now();
            cut_seen = false;
            buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
        } else if (!buffer.empty() && !cut_seen && time.now() - last_byte >= kFrameGap) {
            // A frame begun and left unfinished, once the port holds nothing more: cut short on the
            // line, and maybe the query's reply.
            cut_seen = true;
            prompt = true;
        }
        bool damaged = false;
        while (auto frame = extract_reply(buffer, &damaged)) {
            const ResyncReading reading = read_resync_frame(*frame, radio);
            if (reading.sign == ResyncSign::Other) continue;
            note_heard(port);
            // The first reply from the radio may be the late answer; one after it is a query's.
            if (reading.sign == ResyncSign::Damaged || (reading.sign == ResyncSign::Unnamed && caught_up)) {
                prompt = true;
            }
            shown = caught_up = true;
            last_heard = time.now();
            if (reading.sign == ResyncSign::Named && reading.query == state.last_query && state.awaited) {
                // Asked once in its round, the query is told by its name: every query before it has
                // been answered, or lost. Asked several times, any of them may have been answered,
                // and the later ones are still owed (their refusal would fit a request): a new round
                // begins, without that name.
                state.round_ended_by = state.last_query;
                state.awaited = false;
                if (state.repeating) continue;
                state.answer_time = time.now() - state.asked_at;
                // A reply within the limit shows a radio that answers in time, whatever the line
                // did to its last answers: the watch does not call it silent.
                if (current_watch != nullptr && *state.answer_time <= limit) current_watch->note_radio_heard();
                state.owed_limit.reset();
                return {};
            }
        }
        if (damaged) prompt = true;
        if (prompt && prompted++ >= kMostPromptedQueriesAWait) prompt = false;
        // Looked at after a read, so that a held-up process still takes a reply that came.
        if (time.now() >= deadline()) return fail(kTimeoutText);
    }
}

// The frame goes out once the port is back in step with the radio. A failed resync keeps the
// frame back (its answer could not be told apart) and counts once with the link watch.
Status send_request(SerialPort* port, std::span<const std::uint8_t> frame, std::chrono::milliseconds time_limit) {
    if (current_watch != nullptr && current_watch->stopped()) return fail(*current_watch->stop_text());
    Status sent;
    if (port != nullptr && port->resync().owed_limit && frame.size() > 2) {
        sent = resynchronise(port, frame[2], time_limit);
        // The request's own line must not read as if it had gone out unanswered.
        if (!sent && sent.error() == kTimeoutText) sent = fail(kKeptBackText);
    }
    if (sent) sent = write_frame(port, frame);
    if (!sent && current_watch != nullptr) current_watch->note_failure(sent.error(), time_limit);
    if (!sent) note_no_reply(port, sent.error());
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
        // line. A whole frame between other addresses is another controller's talk.
        if (damaged != nullptr && std::any_of(start, header, [](std::uint8_t b) { return b != kCivPreamble; })) {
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
        // A single exchange of the window, unanswered by a radio quiet for a while: the resync the
        // port owes is made at once, so that one lost answer is not taken for silence.
        if (current_watch == nullptr && quiet_for_a_while(*port)) (void)resynchronise(port, frame[2], time_limit);
    }
    if (current_watch != nullptr) current_watch->note_exchange(frame, reply, time_limit);
    if (!reply) note_no_reply(port, reply.error());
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

LinkWatch::LinkWatch() : previous_(current_watch), heard_at_(current_clock().now()) {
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
            ++(error == kKeptBackText ? kept_back_run_ : unanswered_run_);
            // Another such request could not go out in time: the link is silent now.
            if (current_clock().now() >= last_send_at(time_limit) ||
                (!answered_ && unanswered_run_ + kept_back_run_ >= kSilentAtStart)) {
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
    unanswered_run_ = kept_back_run_ = 0;
    answered_ = true;
    heard_at_ = current_clock().now();
    const auto answer = body_of(*reply);
    if (answer.size() == 1 && answer[0] == kCivRefused) {
        if (refused_++ == 0) first_refusal_ = refusal_text("NAK 0xFA", request, *reply);
    }
}

namespace {
// "1 demande sans réponse, 2 non envoyées": requests that went out apart from those kept back.
std::string silent_run_text(std::size_t unanswered, std::size_t kept_back) {
    const auto plural = [](std::size_t n) { return n > 1 ? "s" : ""; };
    if (kept_back == 0) return fmt::format("{} demande{} sans réponse", unanswered, plural(unanswered));
    if (unanswered == 0) return fmt::format("{} demande{} non envoyée{}", kept_back, plural(kept_back), plural(kept_back));
    return fmt::format("{} demande{} sans réponse, {} non envoyée{}", unanswered, plural(unanswered), kept_back,
                       plural(kept_back));
}
}  // namespace

std::optional<std::string> LinkWatch::stop_reason(std::string_view last_answered) const {
    if (!stopped()) return std::nullopt;
    if (port_error_) {
        if (!answered_ || last_answered.empty()) return fmt::format("liaison série perdue ({})", *port_error_);
        return fmt::format("liaison série perdue ({}) après {}", *port_error_, last_answered);
    }
    if (!answered_) return fmt::format("la radio ne répond pas ({})", silent_run_text(unanswered_run_, kept_back_run_));
    if (last_answered.empty()) return std::string("la radio a cessé de répondre");
    return fmt::format("la radio a cessé de répondre après {}", last_answered);
}

void LinkWatch::note_radio_heard() {
    if (stopped()) return;
    unanswered_run_ = kept_back_run_ = 0;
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

bool radio_silent(const SerialPort& port) { return port.hearing().silent; }

std::uint64_t radio_frames_heard(const SerialPort& port) { return port.hearing().frames; }

bool link_stopped() { return current_watch != nullptr && current_watch->stopped(); }

bool link_answered() { return current_watch != nullptr && current_watch->answered(); }

std::string last_exchange_error() { return std::string(last_error.text.data(), last_error.size); }

}  // namespace varnolt
