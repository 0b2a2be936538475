/*
 * Builds the voice keyer frames 28 00 track and sends each one as a write that waits 200 ms for
 * the radio's acknowledgement; track 00 cancels playback.
 */
#include "civ/voice_keyer.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "civ/write_exchange.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

CivFrame voice_frame(std::uint8_t address, std::uint8_t track) { return make_frame(address, {0x28, 0x00, track}); }

}  // namespace

CivFrame build_voice_track_frame(std::uint8_t address, std::uint8_t slot) {
    // Slot 0 becomes 1, and 9 or more becomes 8, so a track frame never carries 00, the stop code.
    return voice_frame(address, std::clamp<std::uint8_t>(slot, 1, 8));
}

CivFrame build_voice_stop_frame(std::uint8_t address) { return voice_frame(address, 0x00); }

Status send_voice_track(SerialPort* port, std::uint8_t address, std::uint8_t slot) {
    return send_write(port, build_voice_track_frame(address, slot), 200ms, fmt::format("NAK 0xFA Voice T{}", slot));
}

Status stop_voice_keyer(SerialPort* port, std::uint8_t address) {
    return send_write(port, build_voice_stop_frame(address), 200ms, "NAK 0xFA arrêt Voice Keyer");
}

}  // namespace varnolt
