/*
 * Drives the simulated radio. receive buffers bytes up to each FD, take_frame logs each frame and
 * applies the fault options around the reply, and respond picks a handler from the command table
 * that each family fills. The loss counters and the random generator persist across frames, so a
 * limited fault strikes only its first matches.
 */
#include "radio_simulator.hpp"

#include <algorithm>

#include "radio_simulator_commands.hpp"

namespace varnolt::testing {
namespace {

constexpr std::uint8_t kPreamble = 0xFE;
constexpr std::uint8_t kEnd = 0xFD;

}  // namespace

const SimCommandTable& command_table() {
    // The static local builds the table on the first call, and every simulator shares that one
    // table.
    static const SimCommandTable table = [] {
        SimCommandTable t;
        add_memory_commands(t);
        add_settings_commands(t);
        add_band_commands(t);
        add_keyer_commands(t);
        add_filter_commands(t);
        add_identity_commands(t);
        add_send_cw_commands(t);
        add_voice_commands(t);
        return t;
    }();
    return table;
}

std::vector<std::uint8_t> RadioSimulator::respond(std::span<const std::uint8_t> body) {
    const SimCommand* best = nullptr;
    for (const auto& command : command_table()) {
        const auto& prefix = command.prefix;
        if (prefix.size() > body.size() || !std::equal(prefix.begin(), prefix.end(), body.begin())) continue;
        // Only a strictly longer prefix replaces the current best, so between two equally long
        // matches the one registered first wins.
        if (best == nullptr || prefix.size() > best->prefix.size()) best = &command;
    }
    // No registered prefix matches, so the reply is FA.
    if (best == nullptr) return sim_ng();
    return best->handler(state, body);
}

bool RadioSimulator::lose_bytes(std::vector<std::uint8_t>& bytes) {
    if (options.byte_loss <= 0.0) return false;
    if (!loss_random_) loss_random_.emplace(options.loss_seed);
    std::bernoulli_distribution lost(options.byte_loss);
    const std::size_t before = bytes.size();
    // Each byte is drawn on its own, so one reply may lose several bytes or none; frames_damaged
    // counts replies that lost at least one.
    std::erase_if(bytes, [&](std::uint8_t) { return lost(*loss_random_); });
    if (bytes.size() == before) return false;
    ++frames_damaged_;
    return true;
}

std::vector<Transmission> RadioSimulator::receive(std::span<const std::uint8_t> bytes) {
    std::vector<Transmission> out;
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
    for (;;) {
        // Bytes after the last FD stay in incoming_, so a frame split across calls is joined on a
        // later call.
        const auto end_mark = std::find(incoming_.begin(), incoming_.end(), kEnd);
        if (end_mark == incoming_.end()) break;
        const std::vector<std::uint8_t> segment(incoming_.begin(), end_mark + 1);
        incoming_.erase(incoming_.begin(), end_mark + 1);
        auto sent = take_frame(segment);
        out.insert(out.end(), std::make_move_iterator(sent.begin()), std::make_move_iterator(sent.end()));
    }
    return out;
}

// A segment ending in FD: noise, then FE FE (repeated preambles allowed), receiver, sender, body.
std::vector<Transmission> RadioSimulator::take_frame(std::span<const std::uint8_t> segment) {
    const std::uint8_t preamble[] = {kPreamble, kPreamble};
    const auto start = std::search(segment.begin(), segment.end(), std::begin(preamble), std::end(preamble));
    // A segment without FE FE is noise: it is dropped and not logged.
    if (start == segment.end()) return {};
    auto at = start;
    while (at != segment.end() && *at == kPreamble) ++at;
    const std::span<const std::uint8_t> frame(start, segment.end());
    // Logged before the length check, so a truncated frame such as FE FE 94 FD still counts in
    // received() but gets no reply.
    received_.emplace_back(frame.begin(), frame.end());
    // Receiver and sender, then at least the FD.
    if (segment.end() - at < 3) return {};
    const std::uint8_t to = at[0];
    const std::uint8_t from = at[1];
    const std::span<const std::uint8_t> body(at + 2, segment.end() - 1);

    if (options.silent) return {};
    std::vector<Transmission> out;
    if (options.echo) out.push_back(Transmission{std::chrono::milliseconds{0}, {frame.begin(), frame.end()}});
    if (to != state.address) return out;
    const auto begins_with = [&](const std::vector<std::uint8_t>& request) {
        return request.size() <= body.size() && std::equal(request.begin(), request.end(), body.begin());
    };
    bool reply_lost = false;
    for (std::size_t i = 0; i < options.lost_requests.size(); ++i) {
        const SimRequestLoss& loss = options.lost_requests[i];
        if (begins_with(loss.request) && requests_lost_[i] < loss.times) {
            ++requests_lost_[i];
            // A lost request returns before respond runs, so the state is untouched; with
            // reply_only the handler runs and only the sending is skipped.
            if (!loss.reply_only) return out;
            reply_lost = true;
        }
    }

    std::vector<std::uint8_t> reply = options.garbage;
    // Offsets below count from the reply's first FE, past the noise.
    const std::size_t garbage_size = reply.size();
    const bool refused =
        options.nak_all || std::any_of(options.refused.begin(), options.refused.end(), [&](const auto& p) {
            return p.size() <= body.size() && std::equal(p.begin(), p.end(), body.begin());
        });
    const auto reply_body = refused ? sim_ng() : respond(body);
    reply.insert(reply.end(), {kPreamble, kPreamble, from, state.address});
    reply.insert(reply.end(), reply_body.begin(), reply_body.end());
    reply.push_back(kEnd);
    for (std::size_t i = 0; i < options.lost_bytes.size(); ++i) {
        const SimByteLoss& loss = options.lost_bytes[i];
        const bool chosen = begins_with(loss.request) && (!loss.times || bytes_lost_[i] < *loss.times);
        if (chosen && garbage_size + loss.position < reply.size()) {
            ++bytes_lost_[i];
            // Entries act in order on the already shortened reply: two entries at position 2
            // remove the original bytes 2 and 3.
            reply.erase(reply.begin() + static_cast<std::ptrdiff_t>(garbage_size + loss.position));
        }
    }
    if (options.cut_after) reply.resize(std::min(reply.size(), garbage_size + *options.cut_after));
    lose_bytes(reply);
    // The state change, the loss counters and the random draws have already happened.
    if (options.replies_lost || reply_lost) return out;

    // Example: a 10-byte reply with piece_size 4, latency 5 ms and gap 10 ms leaves as 4, 4 and 2
    // bytes at 5, 15 and 25 ms.
    const std::size_t piece = options.piece_size == 0 ? reply.size() : options.piece_size;
    auto delay = options.latency;
    for (std::size_t from_byte = 0; from_byte < reply.size(); from_byte += piece) {
        const std::size_t to_byte = std::min(reply.size(), from_byte + piece);
        out.push_back(Transmission{delay, {reply.begin() + static_cast<std::ptrdiff_t>(from_byte),
                                           reply.begin() + static_cast<std::ptrdiff_t>(to_byte)}});
        delay += options.piece_gap;
    }
    return out;
}

std::vector<std::uint8_t> RadioSimulator::answer(std::span<const std::uint8_t> frame) {
    std::vector<std::uint8_t> bytes;
    for (const auto& sent : receive(frame)) bytes.insert(bytes.end(), sent.bytes.begin(), sent.bytes.end());
    return bytes;
}

}  // namespace varnolt::testing
