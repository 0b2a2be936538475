/*
 * Builds outgoing CI-V frames and provides helpers for reading replies: hex dumps for the journal,
 * the refusal test, and a byte search that readers decode from. The initializer-list overloads of
 * make_frame and find_bytes wrap their span forms.
 */
#include "civ/frame.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace varnolt {

CivFrame make_frame(std::uint8_t radio_address, std::span<const std::uint8_t> body) {
    // The frame is the body plus four header bytes and the end byte; for a body 1A 00 00 01 it is
    // 9 bytes long.
    CivFrame frame(body.size() + 5);
    frame[0] = kCivPreamble;
    frame[1] = kCivPreamble;
    frame[2] = radio_address;
    frame[3] = kControllerAddress;
    // The body starts at index 4, right after the two preambles and the two addresses.
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    frame.back() = kCivEnd;
    return frame;
}

CivFrame make_frame(std::uint8_t radio_address, std::initializer_list<std::uint8_t> body) {
    return make_frame(radio_address, std::span<const std::uint8_t>(body.begin(), body.size()));
}

std::string hex_dump(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        // A space goes before every byte but the first, so the text has no trailing space.
        if (!text.empty()) text.push_back(' ');
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

bool is_refused(std::span<const std::uint8_t> reply) {
    // Any FA byte counts, even one that stands in the data of an otherwise good reply.
    return std::find(reply.begin(), reply.end(), kCivRefused) != reply.end();
}

std::string refusal_text(std::string_view head, std::span<const std::uint8_t> sent,
                         std::span<const std::uint8_t> reply) {
    return fmt::format("{} | TX: [{}] | RX: [{}]", head, hex_dump(sent), hex_dump(reply));
}

std::optional<std::size_t> find_bytes(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle) {
    // An empty needle is found at position 0, whatever the haystack holds.
    if (needle.empty()) return std::size_t{0};
    const auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    if (at == haystack.end()) return std::nullopt;
    return static_cast<std::size_t>(at - haystack.begin());
}

std::optional<std::size_t> find_bytes(std::span<const std::uint8_t> haystack,
                                      std::initializer_list<std::uint8_t> needle) {
    return find_bytes(haystack, std::span<const std::uint8_t>(needle.begin(), needle.size()));
}

}  // namespace varnolt
