#include "civ/transport.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "civ/reply_checks.hpp"
#include "util/clock.hpp"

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
    std::size_t size = std::min(text.size(), last_error.text.size());
    // Cut between two characters, never inside one.
    while (size < text.size() && size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    std::copy_n(text.begin(), size, last_error.text.begin());
    last_error.size = size;
}

// After a time-out the radio may still be answering, and an FB or FA cannot say which request it
// answers. Before the next frame goes out on that port, whichever thread sends it, the radio is
// given the time limit again to finish; the purge before the frame then drops the late answer.
// Before the radio has answered anything, the link watch may cut that wait short to keep its
// bound: the request then stays owed, and the exchange lets its answer go by (see below).
void let_late_answer_arrive(SerialPort* port, std::chrono::milliseconds next_limit) {
    if (port == nullptr) return;
    auto& owed = port->unanswered();
    if (!owed) return;
    Clock& time = current_clock();
    const auto now = time.now();
    // A window further away than its length belongs to another clock: nothing to wait for.
    if (now >= owed->until || owed->until - now > owed->length) {
        owed.reset();
        return;
    }
    auto wait = owed->until - now;
    if (current_watch != nullptr)
        wait = std::min(wait, current_watch->late_wait_allowed(std::max(next_limit, owed->length)));
    if (wait > std::chrono::milliseconds::zero()) time.sleep_for(wait);
    if (time.now() >= owed->until) owed.reset();
}

// The radio answers in order: while a request is still owed an answer, the first frame that
// answers it, arriving within its window, is its late answer and not the current request's.
bool is_owed_late_answer(SerialPort* port, std::span<const std::uint8_t> frame) {
    auto& owed = port->unanswered();
    if (!owed) return false;
    if (current_clock().now() > owed->until) {
        owed.reset();
        return false;
    }
    if (!reply_fits(owed->frame, frame, ReplyKind::Acknowledgement) && !reply_fits(owed->frame, frame, ReplyKind::Data))
        return false;
    owed.reset();
    return true;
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

Status write_frame(SerialPort* port, std::span<const std::uint8_t> frame) {
    if (port == nullptr) return fail(kNotConnectedText);
    (void)port->purge_input();
    if (const auto written = port->write_all(frame); !written) {
        return port_failure(port, fmt::format("Erreur d'écriture : {}", written.error()));
    }
    if (const auto flushed = port->flush(); !flushed) {
        return port_failure(port, fmt::format("Erreur de flush : {}", flushed.error()));
    }
    return {};
}

Result<CivFrame> wait_for_reply(SerialPort* port, std::span<const std::uint8_t> request,
                                std::chrono::milliseconds time_limit, ReplyKind kind) {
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
            // The radio's answer was wrecked by another talker on the bus: no use waiting for it.
            if ((*frame)[3] == request[2] && holds_collision(*frame)) return fail(corrupt_reply_text("", *frame));
            if (is_owed_late_answer(port, *frame)) continue;
            if (reply_fits(request, *frame, kind)) return std::move(*frame);
        }
    }
}

// The frame goes out once any late answer owed on the port has had its time; `time_limit` is the
// wait for this frame's own reply (zero when none is awaited).
Status send_request(SerialPort* port, std::span<const std::uint8_t> frame, std::chrono::milliseconds time_limit) {
    if (current_watch != nullptr && current_watch->stopped()) return fail(*current_watch->stop_text());
    let_late_answer_arrive(port, time_limit);
    Status sent = write_frame(port, frame);
    if (!sent && current_watch != nullptr) current_watch->note_failure(sent.error());
    return sent;
}

}  // namespace

Status send_frame(SerialPort* port, std::span<const std::uint8_t> frame) {
    return send_request(port, frame, std::chrono::milliseconds::zero());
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
    if (const auto sent = send_request(port, frame, time_limit); !sent) {
        keep_last_error(sent.error());
        return fail(sent.error());
    }
    Result<CivFrame> reply = wait_for_reply(port, frame, time_limit, kind);
    if (!reply && reply.error() == kTimeoutText) {
        port->unanswered() =
            SerialPort::UnansweredRequest{{frame.begin(), frame.end()}, current_clock().now() + time_limit, time_limit};
    }
    if (current_watch != nullptr) current_watch->note_exchange(frame, reply);
    keep_last_error(reply ? std::string_view{} : std::string_view(reply.error()));
    return reply;
}

LinkFault link_fault(std::string_view error) {
    if (error == kTimeoutText) return LinkFault::NoReply;
    if (error == kNotConnectedText) return LinkFault::PortLost;
    const bool port_error = std::any_of(kPortErrorHeads.begin(), kPortErrorHeads.end(),
                                        [&](std::string_view head) { return error.substr(0, head.size()) == head; });
    return port_error ? LinkFault::PortLost : LinkFault::Other;
}

LinkWatch::LinkWatch() : previous_(current_watch), started_at_(current_clock().now()) { current_watch = this; }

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

std::chrono::milliseconds LinkWatch::late_wait_allowed(std::chrono::milliseconds time_limit) const {
    if (answered_ || stopped()) return std::chrono::milliseconds::max();
    // The exchanges that may still go unanswered, each to its limit plus one read and its pause,
    // and the caller's pause after each.
    const auto left = static_cast<std::chrono::milliseconds::rep>(kSilentAtStart - std::min(silent_run_, kSilentAtStart));
    const auto exchange = time_limit + std::chrono::milliseconds(kPortReadTimeoutMs) + kEmptyReadPause;
    const auto needed = left * (exchange + kPauseAllowance);
    const auto spare = kSilentAtStartBound - (current_clock().now() - started_at_) - needed;
    return std::max(spare, std::chrono::milliseconds::zero());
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
