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

// The identity read (19 00) is the resync's query; the radio answers it with its address.
bool is_identity_query(std::span<const std::uint8_t> frame) {
    const auto body = body_of(frame);
    return body.size() == 2 && body[0] == 0x19 && body[1] == 0x00;
}

bool is_identity_reply(std::span<const std::uint8_t> frame, std::uint8_t radio) {
    const auto body = body_of(frame);
    return frame[3] == radio && body.size() > 2 && body[0] == 0x19 && body[1] == 0x00;
}

void count_identity_reply(SerialPort* port) {
    auto& unanswered = port->resync().queries_unanswered;
    if (unanswered > 0) --unanswered;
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
    if (is_identity_query(frame)) ++port->resync().queries_unanswered;
    return {};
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
    for (;;) {
        if (time.now() - start >= time_limit) return fail(kTimeoutText);
        const auto received = port->read(chunk);
        if (!received) return port_failure(port, fmt::format("Erreur série : {}", received.error()));
        const std::size_t count = std::min(*received, chunk.size());
        if (count == 0) {
            time.sleep_for(kEmptyReadPause);
            continue;
        }
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
        while (auto frame = extract_reply(buffer)) {
            switch (judge(*frame)) {
                case Verdict::Take: return std::move(*frame);
                case Verdict::Collision: return fail(corrupt_reply_text("", *frame));
                case Verdict::Skip: break;
            }
        }
    }
}

Result<CivFrame> wait_for_reply(SerialPort* port, std::span<const std::uint8_t> request,
                                std::chrono::milliseconds time_limit, ReplyKind kind) {
    return wait_for_frame(port, time_limit, [&](const CivFrame& frame) {
        if (is_identity_reply(frame, request[2])) count_identity_reply(port);
        // The radio's answer was wrecked by another talker on the bus: no use waiting for it.
        if (frame[3] == request[2] && holds_collision(frame)) return Verdict::Collision;
        return reply_fits(request, frame, kind) ? Verdict::Take : Verdict::Skip;
    });
}

// An FB or FA carries no request number: after a request went unanswered, its late answer could be
// taken for the next one's. The radio answers in order, so asking its identity and dropping every
// frame before that reply leaves nothing owed. An FA alone is not that reply: it may be the late
// refusal. The replies to identity reads sent before the unanswered request (a resync whose own
// reply had not come yet) come before its late answer: they are let go by, so that the reply taken
// was asked after it. When the unanswered request was itself an identity read, its late reply may be
// taken here; the resync's own reply then comes during the next request, which it fits only if that
// is an identity read too, and then answers truly. Nothing is purged first: every reply is counted.
Status resynchronise(SerialPort* port, std::uint8_t radio) {
    auto& state = port->resync();
    const std::array<std::uint8_t, 7> identity_read{kCivPreamble, kCivPreamble, radio, kControllerAddress,
                                                    0x19, 0x00, kCivEnd};
    if (Status sent = write_frame(port, identity_read, false); !sent) return sent;
    const auto reply = wait_for_frame(port, *state.owed_limit, [&](const CivFrame& frame) {
        if (!is_identity_reply(frame, radio)) return Verdict::Skip;
        count_identity_reply(port);
        if (state.replies_ahead == 0) return Verdict::Take;
        --state.replies_ahead;
        return Verdict::Skip;
    });
    if (!reply) return fail(reply.error());
    state.owed_limit.reset();
    return {};
}

// The frame goes out once the port is back in step with the radio. A failed resync keeps the
// frame back (its answer could not be told apart) and counts once with the link watch.
Status send_request(SerialPort* port, std::span<const std::uint8_t> frame) {
    if (current_watch != nullptr && current_watch->stopped()) return fail(*current_watch->stop_text());
    Status sent;
    if (port != nullptr && port->resync().owed_limit && frame.size() > 2) sent = resynchronise(port, frame[2]);
    const bool kept_back = !sent && sent.error() == kTimeoutText;
    if (sent) sent = write_frame(port, frame);
    if (!sent && current_watch != nullptr) current_watch->note_failure(sent.error());
    // The request's own line must not read as if it had gone out unanswered.
    if (kept_back) return fail(kKeptBackText);
    return sent;
}

}  // namespace

Status send_frame(SerialPort* port, std::span<const std::uint8_t> frame) {
    return send_request(port, frame);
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

std::optional<CivFrame> extract_reply(std::vector<std::uint8_t>& buffer) {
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
    if (const auto sent = send_request(port, frame); !sent) {
        keep_last_error(sent.error());
        return fail(sent.error());
    }
    Result<CivFrame> reply = wait_for_reply(port, frame, time_limit, kind);
    auto& resync = port->resync();
    if (reply) {
        // The radio answers in order: whatever was asked before this request has been answered.
        resync.queries_unanswered = 0;
    } else if (reply.error() == kTimeoutText) {
        resync.owed_limit = time_limit;
        // An identity read's own late reply may serve the resync: nothing was asked in between.
        const std::size_t own = is_identity_query(frame) && resync.queries_unanswered > 0 ? 1 : 0;
        resync.replies_ahead = resync.queries_unanswered - own;
    }
    if (current_watch != nullptr) current_watch->note_exchange(frame, reply);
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

LinkWatch::LinkWatch() : previous_(current_watch) { current_watch = this; }

LinkWatch::~LinkWatch() { current_watch = previous_; }

void LinkWatch::note_failure(const std::string& error) {
    if (stopped()) return;
    switch (link_fault(error)) {
        case LinkFault::PortLost:
            port_error_ = error;
            stop_text_ = error;
            break;
        case LinkFault::NoReply:
            ++silent_run_;
            if (answered_ ? current_clock().now() - last_answer_at_ >= kSilenceAfterAnswers
                          : silent_run_ >= kSilentAtStart)
                stop_text_ = error;
            break;
        case LinkFault::Other:
            break;
    }
}

void LinkWatch::note_exchange(std::span<const std::uint8_t> request, const Result<CivFrame>& reply) {
    if (stopped()) return;
    ++sent_;
    if (!reply) {
        note_failure(reply.error());
        return;
    }
    silent_run_ = 0;
    answered_ = true;
    last_answer_at_ = current_clock().now();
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

bool link_stopped() { return current_watch != nullptr && current_watch->stopped(); }

std::string last_exchange_error() { return std::string(last_error.text.data(), last_error.size); }

}  // namespace varnolt
