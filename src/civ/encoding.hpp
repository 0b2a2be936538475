#pragma once
// Stand-in for the radio link's encodings until they land on main; same declarations, header-only.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace varnolt {

inline std::uint8_t to_bcd(unsigned value) {
    value %= 100;
    return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}
inline bool is_valid_bcd(std::uint8_t byte) { return byte < 0xA0 && (byte & 0x0F) < 0x0A; }
inline unsigned bcd_value(std::uint8_t byte) { return 10u * (byte >> 4) + (byte & 0x0Fu); }
inline unsigned bcd_value_or_zero(std::uint8_t byte) { return is_valid_bcd(byte) ? bcd_value(byte) : 0; }

using FrequencyBytes = std::array<std::uint8_t, 5>;
inline FrequencyBytes encode_frequency(std::uint64_t hz) {
    FrequencyBytes bytes{};
    for (auto& byte : bytes) {
        byte = to_bcd(static_cast<unsigned>(hz % 100));
        hz /= 100;
    }
    return bytes;
}
inline std::uint64_t read_frequency(std::span<const std::uint8_t, 5> bytes) {
    std::uint64_t hz = 0;
    for (std::size_t k = bytes.size(); k-- > 0;) hz = hz * 100 + bcd_value(bytes[k]);
    return hz;
}
inline std::uint64_t decode_bcd_frequency(std::span<const std::uint8_t, 5> bytes) {
    const auto all = [&](std::uint8_t b) { return std::all_of(bytes.begin(), bytes.end(), [b](auto x) { return x == b; }); };
    if (all(0x20) || all(0xFF) || !std::all_of(bytes.begin(), bytes.end(), is_valid_bcd)) return 0;
    return read_frequency(bytes);
}

inline std::array<std::uint8_t, 2> encode_level(unsigned level) {
    level = std::min(level, 255u);
    return {static_cast<std::uint8_t>(level / 100), to_bcd(level % 100)};
}
inline unsigned decode_level(std::uint8_t hundreds, std::uint8_t rest) {
    return std::min(100u * bcd_value_or_zero(hundreds) + bcd_value_or_zero(rest), 255u);
}

}  // namespace varnolt
