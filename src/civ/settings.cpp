#include "civ/settings.hpp"

#include <algorithm>

namespace varnolt {

std::uint8_t percent_from_level(std::uint32_t level) {
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(nearest_ratio(level, 100, 255), 100));
}

std::uint32_t level_from_percent(std::uint32_t percent) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(nearest_ratio(percent, 255, 100), 255));
}

}  // namespace varnolt
