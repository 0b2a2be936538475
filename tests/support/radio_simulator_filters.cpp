// Operating mode and filter (04, 06) and the DSP width of the selected filter (1A 03). FM widths are
// fixed on the radio; SSB and CW take index 00-40, RTTY 00-31, AM 00-49.

#include "radio_simulator_commands.hpp"

namespace varnolt::testing {
namespace {

std::optional<unsigned> widest_index(std::uint8_t mode) {
    switch (mode) {
        case 0x00: case 0x01: case 0x03: case 0x07: return 40;
        case 0x04: case 0x08: return 31;
        case 0x02: return 49;
        default: return std::nullopt;
    }
}

SimBytes mode_and_filter(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() != 1) return sim_ng();
    return {0x04, state.filters.mode, state.filters.filter};
}

// 06 mode [filter].
SimBytes select_mode(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() < 2 || body.size() > 3 || !sim_known_mode(body[1])) return sim_ng();
    if (body.size() == 3 && (body[2] < 1 || body[2] > 3)) return sim_ng();
    state.filters.mode = body[1];
    if (body.size() == 3) state.filters.filter = body[2];
    return sim_ok();
}

// 1A 03 [index]: the width of the selected mode and filter.
SimBytes filter_width(RadioState& state, std::span<const std::uint8_t> body) {
    const auto key = std::make_pair(state.filters.mode, state.filters.filter);
    if (body.size() == 2) {
        const auto stored = state.filters.width_index.find(key);
        return {0x1A, 0x03, stored == state.filters.width_index.end() ? std::uint8_t{0x10} : stored->second};
    }
    const auto widest = widest_index(state.filters.mode);
    const auto index = body.size() == 3 ? sim_bcd(body[2]) : std::nullopt;
    if (!widest || !index || *index > *widest) return sim_ng();
    state.filters.width_index[key] = body[2];
    return sim_ok();
}

}  // namespace

void add_filter_commands(SimCommandTable& table) {
    table.push_back({{0x04}, mode_and_filter});
    table.push_back({{0x06}, select_mode});
    table.push_back({{0x1A, 0x03}, filter_width});
}

}  // namespace varnolt::testing
