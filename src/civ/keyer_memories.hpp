#pragma once
// The keyer memories. CW memories M1-M8 travel on 1A 02 with up to 70 characters of the keyer's own
// set (0-9 A-Z space / ? , . @ ^ *). The IC-7300 has no command for its RTTY memories RT1-RT8:
// their operations send nothing, change nothing and return the warning to journal.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civ/frame.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// The radio text of at most 70 characters, letters in upper case, characters outside the keyer's
// set as spaces.
std::vector<std::uint8_t> encode_cw_keyer_text(std::string_view text);
// UTF-8 with invalid sequences replaced by U+FFFD, trimmed of white space at both ends.
std::string decode_keyer_text(std::span<const std::uint8_t> bytes);

CivFrame build_cw_memory_read(std::uint8_t address, std::uint8_t slot);
CivFrame build_cw_memory_write(std::uint8_t address, const CwMemory& memory);
// The text between the echoed 1A 02 n and the closing byte.
Result<std::string> parse_cw_memory_reply(std::span<const std::uint8_t> reply, std::uint8_t slot);

// The name is never exchanged; a failed read leaves the text as it was.
Status read_cw_memory(SerialPort* port, std::uint8_t address, CwMemory& memory);
Status write_cw_memory(SerialPort* port, std::uint8_t address, const CwMemory& memory);

LogEntry read_rtty_memory(const RttyMemory& memory);
LogEntry write_rtty_memory(const RttyMemory& memory);

}  // namespace varnolt
