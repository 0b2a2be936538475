#pragma once
// BCD digits on the wire.

#include <cstdint>
#include <optional>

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

}  // namespace varnolt
