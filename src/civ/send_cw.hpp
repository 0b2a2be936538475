#pragma once
// Keying text on the air with the radio's send-CW command 17. The IC-7300 cannot play a stored
// keyer memory by command, so "send memory M n" sends the memory's own text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "civ/frame.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// The radio takes at most this many characters in one send-CW frame.
inline constexpr std::size_t kSendCwFrameCharacters = 30;

// At most 70 characters, letters in upper case, characters outside the send-CW set
// (0-9 A-Z space / ? . - , : ' ( ) = + " @ ^) as spaces.
std::vector<std::uint8_t> encode_send_cw_text(std::string_view text);

// One 17 frame per 30 characters, in order; none for an empty text.
std::vector<CivFrame> build_send_cw_frames(std::uint8_t address, std::string_view text);

// A text that is empty or becomes nothing but spaces once encoded keys nothing.
bool cw_text_is_blank(std::string_view text);

// Sends the frames one by one, 20 ms apart, each acknowledged (200 ms); stops at the first that
// fails or is refused ("NAK 0xFA émission CW M{slot} | TX: [..] | RX: [..]").
Status send_cw_memory(SerialPort* port, std::uint8_t address, const CwMemory& memory);

}  // namespace varnolt
