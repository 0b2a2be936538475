#pragma once
// BCD digits on the wire.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <algorithm>
#include <array>

namespace varnolt {

// Two decimal digits, tens in the high nibble; the number is taken modulo 100.
constexpr std::uint8_t to_bcd(unsigned number) {
    const unsigned n = number % 100;
    return static_cast<std::uint8_t>(((n / 10) << 4) | (n % 10));
}

// The value of a valid BCD byte (both nibbles 0-9), or nothing.
constexpr std::optional<std::uint8_t> bcd_value(std::uint8_t byte) {
    if (byte >= 0xA0 || (byte & 0x0F) >= 0x0A) return std::nullopt;
    return static_cast<std::uint8_t>((byte >> 4) * 10 + (byte & 0x0F));
}

// Without validation: a nibble A-F counts as 10-15.
constexpr unsigned bcd_loose(std::uint8_t byte) { return (byte >> 4) * 10u + (byte & 0x0Fu); }

// Five bytes, the least significant pair first, without validation.
inline std::uint64_t decode_frequency_loose(std::span<const std::uint8_t> bytes) {
    std::uint64_t hz = 0;
    for (std::size_t k = bytes.size(); k-- > 0;) hz = hz * 100 + bcd_loose(bytes[k]);
    return hz;
}

inline std::uint64_t decode_bcd_frequency(std::span<const std::uint8_t> bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0x20; })) return 0;
    std::uint64_t hz = 0;
    for (std::size_t k = bytes.size(); k-- > 0;) {
        const auto v = bcd_value(bytes[k]);
        if (!v) return 0;
        hz = hz * 100 + *v;
    }
    return hz;
}

inline std::array<std::uint8_t, 5> encode_frequency(std::uint64_t hz) {
    std::array<std::uint8_t, 5> bytes{};
    for (auto& b : bytes) {
        b = to_bcd(static_cast<unsigned>(hz % 100));
        hz /= 100;
    }
    return bytes;
}

// Position of the first occurrence of `needle` in `haystack`.
inline std::optional<std::size_t> find_bytes(std::span<const std::uint8_t> haystack,
                                             std::span<const std::uint8_t> needle) {
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    if (it == haystack.end() || needle.empty()) return std::nullopt;
    return static_cast<std::size_t>(it - haystack.begin());
}

inline std::vector<std::uint8_t> make_frame(std::uint8_t address, std::initializer_list<std::uint8_t> body,
                                            std::span<const std::uint8_t> data = {}) {
    std::vector<std::uint8_t> frame{0xFE, 0xFE, address, 0xE0};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(0xFD);
    return frame;
}

}  // namespace varnolt
