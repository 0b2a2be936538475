// A run of exchanges through the transport against a radio that answers in order, each answer
// late or prompt, lost, damaged, preceded by noise or joined to the next as the input says, resync
// queries included (some of them refused, or one name refused for good), a radio that may be slow,
// or switched off and on, that may echo every frame, with its broadcasts and another controller's
// talk in between, with or without a link watch and with jobs that end and begin: whatever
// happens, a request that is given an answer is given its own, whole.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

#include "civ/transport.hpp"
#include "support/fake_clock.hpp"
#include "support/in_order_port.hpp"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using varnolt::testing::LineFate;

void require(bool condition) {
    if (!condition) std::abort();
}

// The input read byte by byte; zeros once it is used up.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    bool done() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

Bytes level_write(unsigned n) {
    return {0xFE, 0xFE, 0x94, 0xE0, 0x14, 0x0A, static_cast<std::uint8_t>(n / 100 % 3),
            static_cast<std::uint8_t>((n % 100 / 10) << 4 | n % 10), 0xFD};
}
Bytes channel_read(unsigned n) {
    return {0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, static_cast<std::uint8_t>((n % 100 / 10) << 4 | n % 10), 0xFD};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    varnolt::testing::FakeTime time;
    varnolt::testing::InOrderPort port(time.clock);
    const std::uint8_t settings = input.next();
    port.joined = (settings & 1) != 0;
    std::optional<varnolt::LinkWatch> watch;
    if ((settings & 2) != 0) watch.emplace();
    const bool noisy = (settings & 8) != 0;
    const bool refuses_queries = (settings & 16) != 0;
    const bool switched = (settings & 32) != 0;
    const bool slow = (settings & 64) != 0;
    bool off = false;
    // With the top bit: the echo, frames not for the program every so often, a query name (the
    // n-th seen) refused for good.
    const std::uint8_t extras = (settings & 128) != 0 ? input.next() : 0;
    port.echo = (extras & 1) != 0;
    if ((extras & 2) != 0) {
        port.unasked_gap = [&](std::size_t) { return std::chrono::milliseconds(20 + input.next() * 2); };
        port.unasked = [&](std::size_t n) -> Bytes {
            switch (n % 3) {
                case 0: return {0xFE, 0xFE, 0x00, 0x94, 0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD};
                case 1: return {0xFE, 0xFE, 0x94, 0xE2, 0x14, 0x01, 0xFD};
                default: return {0xFE, 0xFE, 0xE2, 0x94, 0x14, 0x01, 0x01, 0x28, 0xFD};
            }
        };
    }
    const bool refuses_one_name = (extras & 4) != 0;
    const std::size_t refused_nth = extras >> 3 & 15;
    std::vector<Bytes> names_seen;

    // Every frame written, resync queries included, takes its lateness and its fate from the input.
    port.latency = [&](std::size_t, std::span<const std::uint8_t>) {
        const std::uint8_t b = input.next();
        // Mostly prompt, sometimes far past any limit: up to a second and a quarter, or three and a
        // half seconds for a slow radio.
        const int step = slow ? 26 : 8;
        return (b & 0x80) != 0 ? std::chrono::milliseconds(150 + (b & 0x7F) * step) : std::chrono::milliseconds(b & 0x7F);
    };
    port.noise = [&](std::size_t, std::span<const std::uint8_t>) {
        Bytes noise;
        if (!noisy) return noise;
        const std::uint8_t b = input.next();
        for (int i = 0; i < (b & 3); ++i) noise.push_back(input.next());
        return noise;
    };
    port.fate = [&](std::size_t, std::span<const std::uint8_t>) {
        switch (input.next() % 16) {
            case 13: return LineFate::DropByte;
            case 14: return LineFate::Cut;
            case 15: return LineFate::Lost;
            default: return LineFate::Intact;
        }
    };
    port.answer = [&](std::size_t, std::span<const std::uint8_t> frame) {
        if (off) return Bytes{};
        Bytes reply = varnolt::testing::answer_like_a_radio(frame);
        const bool query = varnolt::testing::is_resync_query(frame);
        if (query && refuses_one_name) {
            const Bytes name(frame.begin() + 4, frame.begin() + 6);
            auto seen = std::find(names_seen.begin(), names_seen.end(), name);
            if (seen == names_seen.end()) seen = names_seen.insert(names_seen.end(), name);
            if (static_cast<std::size_t>(seen - names_seen.begin()) == refused_nth) {
                return Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
            }
        }
        if ((!query || refuses_queries) && input.next() % 4 == 0) reply = {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
        return reply;
    };

    for (unsigned n = 1; n <= 40 && !input.done(); ++n) {
        const std::uint8_t step = input.next();
        const bool read = (step & 1) != 0;
        const Bytes request = read ? channel_read(n) : level_write(n);
        const auto limit = std::chrono::milliseconds(150 + (step >> 1 & 3) * 100);
        const std::size_t before = port.written().size();
        const auto reply = varnolt::send_and_wait_reply(
            &port, request, limit, read ? varnolt::ReplyKind::Data : varnolt::ReplyKind::Acknowledgement);
        std::optional<std::size_t> sent;
        for (std::size_t i = before; i < port.written().size(); ++i) {
            if (port.written()[i] == request) sent = i;
        }
        if (reply) {
            require(sent.has_value());
            require(port.owner_of(*reply) == sent);
        }
        time.clock.sleep_for(std::chrono::milliseconds(step >> 3));
        // The radio switched off or back on.
        if (switched && (step & 0x80) != 0) off = !off;
        // Now and then a job ends and the next one begins on the same port.
        if ((settings & 4) != 0 && (step & 0x40) != 0) {
            watch.reset();
            watch.emplace();
        }
    }
    return 0;
}
