/*
 * Converts between the radio's BCD wire fields and plain numbers for the simulator's handlers:
 * single bytes, five-byte frequencies, three-byte tones and two-byte channel numbers. Each reader
 * returns nothing on a wrong length or a non-BCD digit, and each writer appends to the given
 * buffer the layout its reader accepts.
 */
#include "radio_simulator_commands.hpp"

namespace varnolt::testing {

// 0x47 gives 47; 0x4A and 0xA0 give nothing.
std::optional<unsigned> sim_bcd(std::uint8_t byte) {
    const unsigned tens = byte >> 4;
    const unsigned units = byte & 0x0F;
    if (tens > 9 || units > 9) return std::nullopt;
    return tens * 10 + units;
}

// Only the last two decimal digits survive: 128 becomes 0x28, so callers split larger values
// first.
std::uint8_t sim_to_bcd(unsigned value) { return static_cast<std::uint8_t>(((value / 10 % 10) << 4) | (value % 10)); }

// 00 50 14 07 00 gives 0 + 50×100 + 14×10000 + 7×1000000 = 7145000 Hz.
std::optional<std::uint64_t> sim_read_frequency(std::span<const std::uint8_t> five) {
    if (five.size() != 5) return std::nullopt;
    std::uint64_t hz = 0;
    std::uint64_t weight = 1;
    for (const std::uint8_t byte : five) {
        const auto pair = sim_bcd(byte);
        if (!pair) return std::nullopt;
        hz += *pair * weight;
        weight *= 100;
    }
    return hz;
}

// Always writes five bytes, and digits above the tenth are dropped.
void sim_put_frequency(SimBytes& out, std::uint64_t hz) {
    for (int pair = 0; pair < 5; ++pair) {
        out.push_back(sim_to_bcd(static_cast<unsigned>(hz % 100)));
        hz /= 100;
    }
}

// 00 08 85 gives 885, that is 88.5 Hz; a first byte other than 00 is refused.
std::optional<std::uint16_t> sim_read_tone(std::span<const std::uint8_t> three) {
    if (three.size() != 3 || three[0] != 0x00) return std::nullopt;
    const auto high = sim_bcd(three[1]);
    const auto low = sim_bcd(three[2]);
    if (!high || !low) return std::nullopt;
    return static_cast<std::uint16_t>(*high * 100 + *low);
}

void sim_put_tone(SimBytes& out, std::uint16_t tenths) {
    out.push_back(0x00);
    out.push_back(sim_to_bcd(tenths / 100u));
    out.push_back(sim_to_bcd(tenths % 100u));
}

// 01 00 is 100 (P1) and 01 01 is 101 (P2); 00 00 is refused as channel zero.
std::optional<std::uint16_t> sim_read_channel(std::span<const std::uint8_t> two) {
    if (two.size() != 2) return std::nullopt;
    if (two[0] == 0x01 && (two[1] == 0x00 || two[1] == 0x01)) return static_cast<std::uint16_t>(100 + two[1]);
    if (two[0] != 0x00) return std::nullopt;
    const auto number = sim_bcd(two[1]);
    if (!number || *number == 0) return std::nullopt;
    return static_cast<std::uint16_t>(*number);
}

void sim_put_channel(SimBytes& out, std::uint16_t number) {
    out.push_back(number >= 100 ? 0x01 : 0x00);
    out.push_back(sim_to_bcd(number % 100u));
}

}  // namespace varnolt::testing
