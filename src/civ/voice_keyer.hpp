#pragma once
// The voice keyer: transmit one of the tracks T1-T8 recorded on the SD card (28 00 n), or cancel
// the one on the air (28 00 00).

#include <cstdint>

#include "civ/frame.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// The track byte is the slot held to 1-8.
CivFrame build_voice_track_frame(std::uint8_t address, std::uint8_t slot);
CivFrame build_voice_stop_frame(std::uint8_t address);

// Each waits for the radio's acknowledgement (200 ms); a refusal is
// "NAK 0xFA Voice T{slot} | TX: [..] | RX: [..]" or "NAK 0xFA arrêt Voice Keyer | …".
Status send_voice_track(SerialPort* port, std::uint8_t address, std::uint8_t slot);
Status stop_voice_keyer(SerialPort* port, std::uint8_t address);

}  // namespace varnolt
