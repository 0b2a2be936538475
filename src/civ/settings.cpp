#include "civ/settings.hpp"

#include <algorithm>

#include "civ/wire_digits.hpp"

namespace varnolt {

std::array<std::uint8_t, 2> encode_level(std::uint32_t level) {
    const std::uint32_t capped = std::min<std::uint32_t>(level, 255);
    return {to_bcd(capped / 100), to_bcd(capped % 100)};
}

std::uint32_t decode_level(std::uint8_t hundreds, std::uint8_t rest) {
    const std::uint32_t level = 100u * bcd_value(hundreds).value_or(0) + bcd_value(rest).value_or(0);
    return std::min<std::uint32_t>(level, 255);
}

std::uint8_t percent_from_level(std::uint32_t level) {
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(nearest_ratio(level, 100, 255), 100));
}

std::uint32_t level_from_percent(std::uint32_t percent) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(nearest_ratio(percent, 255, 100), 255));
}

}  // namespace varnolt
