/*
 * Implements FakePort on the fake clock: each write is recorded with its time and turned into
 * pending arrivals, from the connected RadioSimulator when there is one, else from the next
 * scripted Answerer. Reads hand those arrivals out once they are due. pending_ stays sorted by
 * arrival time through schedule, which every source of bytes goes through. Purges drop only what
 * is already due. A set error text makes its kind of call fail before anything else happens.
 */
#include "fake_port.hpp"

#include <algorithm>

#include "in_order_port.hpp"
#include "port_read_wait.hpp"
#include "radio_simulator.hpp"

namespace varnolt::testing {

using std::chrono::milliseconds;

// The reply is built from the bytes actually written, so a test can answer a query whose contents
// it does not choose; it comes as one whole arrival after the delay.
FakePort::Answerer answer_as_the_radio(milliseconds delay) {
    return [delay](std::span<const std::uint8_t> frame) {
        return std::vector<Arrival>{Arrival{delay, answer_like_a_radio(frame)}};
    };
}

FakePort::~FakePort() {
    if (history_ != nullptr) history_->push_back("released");
}

void FakePort::arrive(milliseconds delay, std::vector<std::uint8_t> bytes) {
    schedule(clock_.now() + delay, std::move(bytes));
}

void FakePort::schedule(milliseconds at, std::vector<std::uint8_t> bytes) {
    // Empty pieces are never queued, so every pending piece has bytes for a read to hand out.
    if (bytes.empty()) return;
    // upper_bound places the piece after any others due at the same time, so pieces with equal
    // times are read in the order they were scheduled.
    const auto later = std::upper_bound(pending_.begin(), pending_.end(), at,
                                        [](milliseconds t, const Pending& p) { return t < p.at; });
    pending_.insert(later, Pending{at, std::move(bytes)});
}

Status FakePort::purge(bool everything) {
    if (purge_error) return fail(*purge_error);
    ++(everything ? full_purges_ : input_purges_);
    // Only what has already arrived can be discarded.
    const auto now = clock_.now();
    // Pieces due later than now are kept; they have not arrived yet.
    std::erase_if(pending_, [&](const Pending& p) { return p.at <= now; });
    return {};
}

Status FakePort::purge_input() { return purge(false); }
Status FakePort::purge_all() { return purge(true); }

Status FakePort::write_all(std::span<const std::uint8_t> bytes) {
    if (write_error) return fail(*write_error);
    const auto now = clock_.now();
    written_.push_back(WrittenFrame{{bytes.begin(), bytes.end()}, now});
    if (simulator_ != nullptr) {
        // The radio sends one thing at a time: what it answers late still comes after what it owes.
        for (auto& piece : simulator_->receive(bytes)) {
            // Pieces are serialized behind the radio's previous transmission. For example, at now
            // 1000 a piece with delay 50 is due at 1050; a next piece with delay 20 is then due at
            // max(1020, 1050) = 1050, queued after the first.
            radio_free_at_ = std::max(now + piece.delay, radio_free_at_);
            schedule(radio_free_at_, std::move(piece.bytes));
        }
    } else if (!script_.empty()) {
        // Each write consumes one scripted answerer; once the script is empty, writes get no
        // reply.
        for (auto& piece : script_.front()(bytes)) schedule(now + piece.delay, std::move(piece.bytes));
        script_.pop_front();
    }
    return {};
}

Status FakePort::flush() {
    if (flush_error) return fail(*flush_error);
    return {};
}

// One arrival per read at most, so that pieces stay pieces; a read waits up to the port's read
// time-out for the next arrival, as the real port does.
Result<std::size_t> FakePort::read(std::span<std::uint8_t> into) {
    if (read_error) return fail(*read_error);
    // When no arrival comes within the wait, the read returns zero bytes, like a time-out.
    if (!wait_for_arrival(clock_, pending_)) return std::size_t{0};
    auto& front = pending_.front().bytes;
    const std::size_t count = std::min(into.size(), front.size());
    std::copy_n(front.begin(), count, into.begin());
    // A buffer smaller than the piece leaves the rest at the front for the next read. For example,
    // a 3-byte buffer on an 8-byte piece takes 3 bytes now and leaves 5.
    front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(count));
    if (front.empty()) pending_.pop_front();
    return count;
}

Status FakePort::line(const char* name, std::optional<bool>& state, bool on) {
    if (line_error) return fail(*line_error);
    state = on;
    if (history_ != nullptr) history_->push_back(std::string(name) + (on ? " on" : " off"));
    return {};
}

Status FakePort::set_dtr(bool on) { return line("DTR", dtr_, on); }
Status FakePort::set_rts(bool on) { return line("RTS", rts_, on); }

}  // namespace varnolt::testing
