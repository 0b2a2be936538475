/*
 * Implements InOrderPort. write_all records each frame, optionally queues its echo, builds the
 * answer, and schedules it behind radio_free_at_ plus the frame's latency, after applying the
 * line's fate, noise and hold-up. read first adds the unasked frames due within the read time-out,
 * then waits for an arrival. Every byte it delivers is appended to stream_, with the written frame
 * it answers in owners_. owner_of searches that record. pending_ stays sorted by arrival time, and
 * release re-times the answers still owed.
 */
#include "in_order_port.hpp"

#include <algorithm>

#include "port_read_wait.hpp"

namespace varnolt::testing {

using std::chrono::milliseconds;

InOrderPort::Bytes answer_like_a_radio(std::span<const std::uint8_t> frame) {
    // The body drops the first four bytes and the last one; a 7-byte frame gives the 2 bytes at
    // indexes 4 and 5. A frame of 5 bytes or fewer has an empty body and gets the final branch.
    const auto body = frame.size() > 5 ? frame.subspan(4, frame.size() - 5) : frame.subspan(0, 0);
    InOrderPort::Bytes answer;
    if (body.size() == 2 && body[0] == 0x19 && body[1] == 0x00) {
        answer = {0x19, 0x00, frame[2]};
    } else if (body.size() == 2 && body[0] == 0x14) {
        answer = {0x14, body[1], 0x01, 0x28};
    } else if (body.size() == 2 && body[0] == 0x16) {
        answer = {0x16, body[1], 0x01};
    } else if (body.size() == 4 && body[0] == 0x1A && body[1] == 0x00) {
        answer = {body[0], body[1], body[2], body[3], 0xFF};
    } else {
        answer = {0xFB};
    }
    // The reply is the four head bytes, the answer and one end byte; a 3-byte answer gives 8
    // bytes.
    InOrderPort::Bytes reply(4 + answer.size() + 1);
    reply[0] = 0xFE;
    reply[1] = 0xFE;
    reply[2] = 0xE0;
    // The address byte of the frame asked is returned, or a fixed byte when the frame is too short
    // to have one.
    reply[3] = frame.size() > 2 ? frame[2] : 0x94;
    std::copy(answer.begin(), answer.end(), reply.begin() + 4);
    reply.back() = 0xFD;
    return reply;
}

bool is_resync_query(std::span<const std::uint8_t> frame) {
    // Index 2, the radio address, is not checked, so a query to any address matches. The end byte
    // is not checked either.
    return frame.size() == 7 && frame[0] == 0xFE && frame[1] == 0xFE && frame[3] == 0xE0 &&
           (frame[4] == 0x14 || frame[4] == 0x16);
}

std::optional<std::size_t> InOrderPort::owner_of(std::span<const std::uint8_t> reply) const {
    const std::size_t size = reply.size();
    // Only matches whose last byte lies in the latest read are tried, and the first one found
    // decides. For example, with 20 bytes streamed, the latest read starting at 12 and an 8-byte
    // reply, ends 13 to 20 are tried. The max also keeps end - size from going below zero.
    for (std::size_t end = std::max(last_read_from_ + 1, size); end <= stream_.size(); ++end) {
        if (!std::equal(reply.begin(), reply.end(), stream_.begin() + static_cast<std::ptrdiff_t>(end - size))) continue;
        const std::size_t owner = owners_[end - size];
        // A match that spans two answers, or an answer and an echo or noise, has mixed owners and
        // yields nothing.
        const bool alone = std::all_of(owners_.begin() + static_cast<std::ptrdiff_t>(end - size),
                                       owners_.begin() + static_cast<std::ptrdiff_t>(end),
                                       [&](std::size_t o) { return o == owner; });
        if (!alone) return std::nullopt;
        return owner;
    }
    return std::nullopt;
}

void InOrderPort::release(milliseconds each) {
    // Owed answers are re-timed from now, one every `each`. For example, at now 5000 with each 10,
    // three owed answers become due at 5010, 5020 and 5030. Arrivals without an owner keep their
    // times, and the stable sort keeps equal times in queue order.
    radio_free_at_ = clock_.now();
    for (Arrival& arrival : pending_) {
        if (arrival.owner == kNoOwner) continue;
        radio_free_at_ += each;
        arrival.at = radio_free_at_;
    }
    std::stable_sort(pending_.begin(), pending_.end(), [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
}

void InOrderPort::arrive(Arrival arrival) {
    const auto after = std::upper_bound(pending_.begin(), pending_.end(), arrival.at,
                                        [](milliseconds at, const Arrival& a) { return at < a.at; });
    pending_.insert(after, std::move(arrival));
}

void InOrderPort::schedule_unasked(milliseconds until) {
    if (!unasked_gap) return;
    for (;;) {
        // Each gap is asked for once and cached in next_unasked_at_, so a later call with an
        // earlier limit does not ask again.
        if (!next_unasked_at_) next_unasked_at_ = unasked_from_ + unasked_gap(unasked_count_);
        const milliseconds at = *next_unasked_at_;
        if (at > until) return;
        unasked_from_ = at;
        next_unasked_at_.reset();
        const std::size_t n = unasked_count_++;
        // Frames whose time has already passed still use up their index n but are never queued.
        if (at < clock_.now()) continue;
        const Bytes broadcast{0xFE, 0xFE, 0x00, 0x94, 0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD};
        arrive({at, kNoOwner, unasked ? unasked(n) : broadcast});
    }
}

Status InOrderPort::purge_input() {
    // Only what has already arrived can be discarded.
    const auto now = clock_.now();
    std::erase_if(pending_, [&](const Arrival& a) { return a.at <= now; });
    return {};
}

Status InOrderPort::write_all(std::span<const std::uint8_t> bytes) {
    if (write_error) return fail(*write_error);
    const std::size_t index = written_.size();
    written_.emplace_back(bytes.begin(), bytes.end());
    // The echo is due now, so it sorts ahead of the answer, which is always later.
    if (echo) arrive({clock_.now(), kNoOwner, written_.back()});
    Bytes reply = answer ? answer(index, bytes) : answer_like_a_radio(bytes);
    // With an empty reply, radio_free_at_ stays as it was, so the next answer is not delayed.
    if (reply.empty()) return {};
    const milliseconds delay = latency ? latency(index, bytes) : milliseconds{20};
    // For example, with the radio busy until 1040, now 1000 and a delay of 20, the answer is due
    // at 1060; an idle radio gives 1020.
    radio_free_at_ = std::max(clock_.now(), radio_free_at_) + delay;
    switch (fate ? fate(index, bytes) : LineFate::Intact) {
        case LineFate::Intact:
            break;
        case LineFate::DropByte:
            ++damaged_;
            // An 8-byte reply loses its byte at index 4; a reply shorter than 4 bytes loses its
            // first.
            reply.erase(reply.begin() + static_cast<std::ptrdiff_t>(reply.size() >= 4 ? reply.size() - 4 : 0));
            break;
        case LineFate::Cut:
            ++damaged_;
            // The length is halved, rounded down: 7 bytes become 3.
            reply.resize(reply.size() / 2);
            break;
        // radio_free_at_ has already advanced, so later answers still wait behind the lost one.
        case LineFate::Lost:
            ++lost_;
            return {};
    }
    Arrival arrival{radio_free_at_, index, std::move(reply)};
    if (noise) {
        const Bytes before = noise(index, bytes);
        // Noise bytes are part of this arrival, so they are recorded with this frame as their
        // owner.
        arrival.bytes.insert(arrival.bytes.begin(), before.begin(), before.end());
    }
    if (held_up) {
        arrival.hold = held_up(index, bytes);
        // With a 1-byte arrival, half is 0, so no split happens.
        if (arrival.hold.count() > 0) arrival.hold_after = arrival.bytes.size() / 2;
    }
    arrive(std::move(arrival));
    return {};
}

// A read waits up to the port's read time-out for the next arrival, as the real port does, and
// takes one answer, or every answer due by then when they come joined.
Result<std::size_t> InOrderPort::read(std::span<std::uint8_t> into) {
    if (read_error) return fail(*read_error);
    // Unasked frames are scheduled before waiting, so any due within the time-out can be the
    // arrival waited for.
    schedule_unasked(clock_.now() + milliseconds{kPortReadTimeoutMs});
    if (!wait_for_arrival(clock_, pending_)) return std::size_t{0};
    // Records where this read starts in stream_, which owner_of needs.
    last_read_from_ = stream_.size();
    std::size_t count = 0;
    do {
        auto& front = pending_.front();
        const std::size_t available = front.hold_after > 0 ? front.hold_after : front.bytes.size();
        const std::size_t n = std::min(into.size() - count, available);
        std::copy_n(front.bytes.begin(), n, into.begin() + static_cast<std::ptrdiff_t>(count));
        stream_.insert(stream_.end(), front.bytes.begin(), front.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        owners_.insert(owners_.end(), n, front.owner);
        front.bytes.erase(front.bytes.begin(), front.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        count += n;
        if (front.hold_after > 0) {
            // The rest arrives while the reader is held up.
            front.hold_after = 0;
            // The read stops at the hold point even when joined, and the rest of the arrival stays
            // pending.
            if (hold_on != nullptr) hold_on->pending = front.hold;
            break;
        }
        if (front.bytes.empty()) pending_.pop_front();
    } while (joined && count < into.size() && !pending_.empty() && pending_.front().at <= clock_.now());
    return count;
}

}  // namespace varnolt::testing
