#pragma once
// Stand-in for the radio link's frame helpers until they land on main; same declarations, header-only.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace varnolt {

using CivFrame = std::vector<std::uint8_t>;

inline CivFrame make_frame(std::uint8_t radio_address, std::span<const std::uint8_t> body) {
    CivFrame frame(body.size() + 5);
    frame[0] = 0xFE;
    frame[1] = 0xFE;
    frame[2] = radio_address;
    frame[3] = 0xE0;
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    frame.back() = 0xFD;
    return frame;
}
inline CivFrame make_frame(std::uint8_t radio_address, std::initializer_list<std::uint8_t> body) {
    return make_frame(radio_address, std::span<const std::uint8_t>(body.begin(), body.size()));
}

inline std::optional<std::size_t> find_bytes(std::span<const std::uint8_t> haystack,
                                             std::span<const std::uint8_t> needle) {
    if (needle.empty()) return std::size_t{0};
    const auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    if (at == haystack.end()) return std::nullopt;
    return static_cast<std::size_t>(at - haystack.begin());
}
inline std::optional<std::size_t> find_bytes(std::span<const std::uint8_t> haystack,
                                             std::initializer_list<std::uint8_t> needle) {
    return find_bytes(haystack, std::span<const std::uint8_t>(needle.begin(), needle.size()));
}

}  // namespace varnolt
