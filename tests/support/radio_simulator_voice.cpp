// Voice keyer (28 00): 01-08 transmits a track recorded on the SD card, 00 cancels.

#include "radio_simulator_commands.hpp"

namespace varnolt::testing {
namespace {

SimBytes voice_keyer(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() != 3 || body[2] > 8) return sim_ng();
    const std::uint8_t track = body[2];
    if (track != 0 && !state.transmitter.voice_recorded[track - 1u]) return sim_ng();
    state.transmitter.voice_commands.push_back(track);
    return sim_ok();
}

}  // namespace

void add_voice_commands(SimCommandTable& table) { table.push_back({{0x28, 0x00}, voice_keyer}); }

}  // namespace varnolt::testing
