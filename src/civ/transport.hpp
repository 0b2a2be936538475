#pragma once
// The CI-V transport: send one frame, or send one and wait for the reply frame that answers it.
// Each exchange has its own reply buffer and nothing is ever retried.
//
// Why no request can take another's answer, though FB and FA carry no request number: (a) after a
// time-out, the next request goes out only once the whole reply to the last resync query asked,
// told by what it names (a name asked once since the port was last in step), has come from the
// radio to the controller; (b) a query's reply never fits a request (the program neither reads nor
// writes what the queries ask); (c) the radio answers in order. So the timed-out request's late
// answer and every query asked before have gone by when the next request is written: nothing else
// is owed, not even a query's refusal, which would fit any request. Nothing else ends a wait, so
// the resync may ask as often as it likes and ignore every other frame: that is speed, not safety.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civ/frame.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

inline constexpr char kNotConnectedText[] = "Port série non connecté";
inline constexpr char kTimeoutText[] = "Timeout CI-V";
// A request kept back because the radio did not answer the resync before it: it never went out.
inline constexpr char kKeptBackText[] = "non envoyé : la radio ne répond plus (Timeout CI-V)";

// Once the port is back in step with the radio (see send_and_wait_reply), purges the input, writes
// the frame and flushes. A null port is "Port série non connecté". It reads nothing: a frame the
// radio answers goes through send_and_wait_reply, so that its answer is read.
Status send_frame(SerialPort* port, std::span<const std::uint8_t> frame);

// What the reply to a request must be:
// - Acknowledgement: a write or a command, answered FB (accepted) or FA (refused);
// - Data: a read, answered FA or by a frame that repeats the request's bytes after the two
//   addresses (command, sub-command and any channel, register, band, edge or item number),
//   followed by the data.
enum class ReplyKind : std::uint8_t { Acknowledgement, Data };

// True when a frame to the controller (FE FE E0 sender ... FD) answers the request (FE FE radio E0
// ... FD) as `kind` says: it comes from the request's radio address and holds FB or FA alone
// (Acknowledgement), FA alone or the request's own bytes followed by any data (Data).
bool reply_fits(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply, ReplyKind kind);

// Sends the frame and returns the first complete frame that fits the request within the time limit;
// everything else (the echo of the request, noise, an unsolicited frame) is skipped and the wait goes
// on, but a frame from the radio holding the collision code FC ends it with "Collision sur le bus
// CI-V (code FC) | RX: [..]". Otherwise "Timeout CI-V", and the port then needs a resync: before the
// next frame goes out on it, from whichever thread holds it then, the transport asks the radio a
// level or a function whose reply names what was asked (FE FE radio E0 14|16 sub FD, another one for
// each query) and drops every frame up to the whole reply of the last query asked. Only the radio's
// frames to the controller count: its broadcasts to 00, the echo of our frames and other
// controllers' frames change nothing. A damaged frame, noise or a refusal asks again at once;
// nothing from the radio for a while asks again too, at least once per limit. A radio that has
// answered nothing in the thread's job or batch is waited for one limit (the longer of the
// unanswered request's and the next one's); one that has answered, until the watch would call the
// link silent. When no reply comes the frame is not sent and fails with kKeptBackText (or the
// port's error); the port still needs a resync. A read, write or flush error marks the port lost
// (SerialPort::lost).
Result<CivFrame> send_and_wait_reply(SerialPort* port, std::span<const std::uint8_t> frame,
                                     std::chrono::milliseconds time_limit, ReplyKind kind);

// Takes the first frame to the controller out of the received bytes: the bytes from the last
// preamble of a segment to that segment's FD, when that preamble is FE FE E0 (a frame cut short
// on the line is dropped with the preamble that follows it). Other segments are dropped; what
// follows the frame, finished or not, stays in the buffer for the next call.
// When `damaged` is given, it is set once bytes were dropped that belonged to no whole frame (a
// spare preamble byte aside): a frame damaged on the line. Whole frames between other addresses
// (an echo, a broadcast, another controller's talk) are dropped without a word.
std::optional<CivFrame> extract_reply(std::vector<std::uint8_t>& buffer, bool* damaged = nullptr);

// Why an operation failed, told from the transport's texts, which every operation passes on
// unchanged: NoReply is "Timeout CI-V" (nothing fitting came within the limit) or kKeptBackText (the
// request was kept back, the radio silent); PortLost is a
// missing port or an error of the port itself ("Erreur d'écriture : …", "Erreur de flush : …",
// "Erreur série : …"); anything else (a refusal, a reply without its data) is Other.
enum class LinkFault : std::uint8_t { Other, NoReply, PortLost };
LinkFault link_fault(std::string_view error);

// Watches the exchanges made on the calling thread while it lives: a job or a tab's batch holds one.
// Until the radio first answers, three exchanges with no reply stop the link (a radio switched off
// or on another speed), and so do three seconds from the watch's start; once it has answered, three
// seconds without an answer do. A port error stops it at once. From then on every exchange on this
// thread fails at once with the text that stopped it, and touches no port. A resync is an exchange
// here too, but its reply is not an answer to the caller's requests: only a resync reply that came
// within the limit shows the radio there and answering in time (the line damaged its answers), and
// puts the silence off; a radio that answers everything late is still stopped as silent.
class LinkWatch {
public:
    static constexpr std::size_t kSilentAtStart = 3;
    static constexpr std::chrono::milliseconds kSilenceAfterAnswers{3000};

    LinkWatch();
    ~LinkWatch();
    LinkWatch(const LinkWatch&) = delete;
    LinkWatch& operator=(const LinkWatch&) = delete;

    bool stopped() const { return stop_text_.has_value(); }
    // The port's own error ("Erreur série : …") when a port failure stopped the link.
    const std::optional<std::string>& port_error() const { return port_error_; }
    // Whether the radio has answered anything (a refusal included) since the watch began.
    bool answered() const { return answered_; }
    // Every exchange sent was answered FA; the first one's "NAK 0xFA | TX: [..] | RX: [..]".
    bool all_refused() const { return sent_ > 0 && refused_ == sent_; }
    const std::string& first_refusal() const { return first_refusal_; }
    // The last moment at which a request with that time limit, or the resync before it, may start
    // a read: past it the link counts as silent.
    std::chrono::milliseconds last_send_at(std::chrono::milliseconds time_limit) const;
    // Why the link stopped, for a closing line, or nothing while it has not: "liaison série perdue
    // ({error})" (then " après {last_answered}" once the radio had answered), "la radio ne répond pas
    // ({n} demandes sans réponse, {k} non envoyées)" (the requests that went out unanswered, then
    // those kept back, each part only when it counts any), or "la radio a cessé de répondre après
    // {last_answered}": the last item the radio answered, as the caller names it.
    std::optional<std::string> stop_reason(std::string_view last_answered) const;

    // Called by the transport.
    const std::optional<std::string>& stop_text() const { return stop_text_; }
    void note_failure(const std::string& error, std::chrono::milliseconds time_limit);
    // A resync's reply came within the limit: the radio is there and answers in time.
    void note_radio_heard();
    void note_exchange(std::span<const std::uint8_t> request, const Result<CivFrame>& reply,
                       std::chrono::milliseconds time_limit);

private:
    // When the link counts as silent unless the radio answers before: three seconds after its last
    // answer, or after the watch's start while it has answered nothing.
    std::chrono::milliseconds silent_at() const;

    LinkWatch* previous_;
    // The watch's start, the radio's last answer or the last prompt resync reply.
    std::chrono::milliseconds heard_at_;
    std::size_t sent_ = 0;
    // The requests with no reply since the last answer: sent and unanswered, and kept back.
    std::size_t unanswered_run_ = 0;
    std::size_t kept_back_run_ = 0;
    std::size_t refused_ = 0;
    bool answered_ = false;
    std::string first_refusal_;
    std::optional<std::string> stop_text_;
    std::optional<std::string> port_error_;
};

// True once the calling thread's watch has stopped the link; always false without a watch.
bool link_stopped();
// True once the radio has answered anything under the calling thread's watch (LinkWatch::answered);
// always false without a watch.
bool link_answered();

// The link's state on a port, kept by the transport for every exchange, whatever sent it (a job, a
// batch, a row, the clock, the probe), in one rule: the radio is silent from a request it left
// without reply (nothing fitting came, or it was kept back) when it had never been heard on the
// port, when it had sent nothing for LinkWatch::kSilenceAfterAnswers (the patience a job gives
// it), or when that request left the thread's link watch stopped for silence; any frame from the
// radio to the controller (an answer, a refusal, a late or damaged answer, a resync's reply) ends
// the silence. So an answer lost while the radio answers is never silence; and a single exchange
// outside a job, unanswered by a radio heard but not for that long, makes at once the resync the
// port owes, so that one lost answer from it is not silence either.
bool radio_silent(const SerialPort& port);
// How many frames the radio has sent the controller on the port since it opened: a count that
// grew since some moment means the radio answered since then.
std::uint64_t radio_frames_heard(const SerialPort& port);

// The transport's error of the calling thread's last exchange (send_and_wait_reply) when it got no
// reply; empty when it was answered. A request kept back by a failed resync gives kKeptBackText (or
// the port's error when the port failed during the resync).
std::string last_exchange_error();

}  // namespace varnolt
