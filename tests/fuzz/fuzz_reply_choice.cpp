// The transport's choice of reply over arbitrary bytes from the radio, arriving in arbitrary pieces
// at arbitrary times: whatever it returns is one whole frame that answers the request, as the rule
// says independently of the transport's own code; anything else is a time-out or a collision.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "civ/transport.hpp"
#include "support/fake_port.hpp"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

struct Request {
    Bytes frame;
    varnolt::ReplyKind kind;
};

const std::array<Request, 5> kRequests{{
    {{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x05, 0xFD}, varnolt::ReplyKind::Data},
    {{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x12, 0xFD}, varnolt::ReplyKind::Data},
    {{0xFE, 0xFE, 0x94, 0xE0, 0x04, 0xFD}, varnolt::ReplyKind::Data},
    {{0xFE, 0xFE, 0x94, 0xE0, 0x08, 0x00, 0x05, 0xFD}, varnolt::ReplyKind::Acknowledgement},
    {{0xFE, 0xFE, 0x94, 0xE0, 0x14, 0x0A, 0x01, 0x28, 0xFD}, varnolt::ReplyKind::Acknowledgement},
}};

void require(bool condition) {
    if (!condition) std::abort();
}

bool answers(const Request& request, const Bytes& reply) {
    if (reply.size() < 6) return false;
    if (reply[0] != 0xFE || reply[1] != 0xFE || reply[2] != 0xE0 || reply[3] != 0x94 || reply.back() != 0xFD)
        return false;
    const Bytes body(reply.begin() + 4, reply.end() - 1);
    if (body == Bytes{0xFA}) return true;
    if (request.kind == varnolt::ReplyKind::Acknowledgement) return body == Bytes{0xFB};
    const Bytes asked(request.frame.begin() + 4, request.frame.end() - 1);
    return body.size() >= asked.size() && std::equal(asked.begin(), asked.end(), body.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Request& request = kRequests[data[0] % kRequests.size()];
    std::uint8_t cuts = data[1];
    const Bytes stream(data + 2, data + size);

    varnolt::testing::FakeTime time;
    varnolt::testing::FakePort port(time.clock);
    std::vector<varnolt::testing::Arrival> pieces;
    std::chrono::milliseconds at{0};
    for (std::size_t from = 0; from < stream.size();) {
        const std::size_t step = std::min<std::size_t>(stream.size() - from, 1 + cuts % 16);
        pieces.push_back({at, Bytes(stream.begin() + static_cast<std::ptrdiff_t>(from),
                                    stream.begin() + static_cast<std::ptrdiff_t>(from + step))});
        at += std::chrono::milliseconds(cuts % 40);
        cuts = static_cast<std::uint8_t>(cuts * 31 + 7);
        from += step;
    }
    port.script_reply(std::move(pieces));
    const auto reply = varnolt::send_and_wait_reply(&port, request.frame, 150ms, request.kind);
    if (!reply) {
        // Nothing answered, or the radio's answer was the wreck of a collision on the bus (FC).
        const bool collision = reply.error().rfind("Collision sur le bus CI-V (code FC) | RX: [", 0) == 0;
        require(reply.error() == "Timeout CI-V" ||
                (collision && std::find(stream.begin(), stream.end(), 0xFC) != stream.end()));
        return 0;
    }
    require(answers(request, *reply));
    require(std::count(reply->begin(), reply->end(), 0xFD) == 1);
    // The reply is a run of the bytes the radio sent, not something pieced together.
    require(std::search(stream.begin(), stream.end(), reply->begin(), reply->end()) != stream.end());
    return 0;
}
