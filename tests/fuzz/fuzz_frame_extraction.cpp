// The transport's reply extraction over arbitrary byte streams cut into arbitrary reads: the reply
// must not depend on how the bytes were split, and must be one frame to the controller.

#include <algorithm>
#include <cstdlib>

#include "civ/transport.hpp"

namespace {

std::optional<varnolt::CivFrame> in_reads(const std::uint8_t* data, std::size_t size, std::uint8_t cuts) {
    std::vector<std::uint8_t> buffer;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t step = std::min<std::size_t>(size - at, 1 + (cuts + at) % 64);
        buffer.insert(buffer.end(), data + at, data + at + step);
        at += step;
        if (auto reply = varnolt::extract_reply(buffer)) return reply;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t cuts = data[0];
    ++data;
    --size;
    std::vector<std::uint8_t> whole(data, data + size);
    const auto at_once = varnolt::extract_reply(whole);
    const auto piecewise = in_reads(data, size, cuts);
    if (at_once != piecewise) std::abort();
    if (!at_once) return 0;
    const auto& reply = *at_once;
    if (reply.size() < 4 || reply[0] != 0xFE || reply[1] != 0xFE || reply[2] != 0xE0) std::abort();
    if (reply.back() != 0xFD || std::count(reply.begin(), reply.end(), 0xFD) != 1) std::abort();
    return 0;
}
