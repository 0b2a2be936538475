#include "civ/dsp_filters.hpp"

#include <algorithm>

#include "civ/encoding.hpp"

namespace varnolt {
namespace {

std::uint8_t normalised_filter(std::uint8_t filter) { return std::clamp<std::uint8_t>(filter, 1, 3); }

// The radio's RTTY filters stop at index 31 (2700 Hz); SSB and CW go on to 40 (3600 Hz).
std::uint32_t widest(DspMode mode) { return mode == DspMode::RTTY ? 2700 : 3600; }

}  // namespace

std::uint32_t width_from_index(DspMode mode, std::uint8_t index_byte) {
    const unsigned index = bcd_value_or_zero(index_byte);
    if (mode == DspMode::AM) return 200 + 200 * std::min(index, 49u);
    if (index <= 9) return 50 + 50 * index;
    return 600 + 100 * (std::min(index, 40u) - 10);
}

std::uint8_t index_for_width(DspMode mode, std::uint32_t width_hz) {
    if (mode == DspMode::AM) return to_bcd((std::clamp<std::uint32_t>(width_hz, 200, 10000) - 200) / 200);
    if (width_hz <= 500) return to_bcd((std::max<std::uint32_t>(width_hz, 50) - 50) / 50);
    return to_bcd(10 + (std::clamp<std::uint32_t>(width_hz, 600, widest(mode)) - 600) / 100);
}

Result<ModeAndFilter> parse_mode_and_filter_reply(std::span<const std::uint8_t> reply) {
    const auto command = std::find(reply.begin(), reply.end(), std::uint8_t{0x04});
    if (command == reply.end()) return fail("Réponse mode/filtre 04 non trouvée");
    if (reply.end() - command < 3) return fail("Trame 04 incomplète");
    return ModeAndFilter{command[1], normalised_filter(command[2])};
}

}  // namespace varnolt
