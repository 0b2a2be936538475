#pragma once
// The keyer memories. CW memories M1-M8 travel on 1A 02 with up to 70 characters of the keyer's own
// set (0-9 A-Z space / ? , . @ ^ *). The IC-7300 has no command for its RTTY memories RT1-RT8:
// their operations send nothing, change nothing and return the warning to journal.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civ/block_summary.hpp"
#include "civ/frame.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// A CW memory text as every writer sends it: its first 70 characters, accented letters folded,
// letters in upper case, any character outside the keyer's set a space. A text is never refused.
std::vector<std::uint8_t> encode_cw_keyer_text(std::string_view text);
// What encode_cw_keyer_text sends, as text: the text itself when it goes out unchanged.
std::string cw_keyer_text_as_sent(std::string_view text);
// The memory's text as the write sends it, when that is not the text itself; nothing otherwise.
std::optional<TextChange> cw_text_change(const CwMemory& memory);
// UTF-8 with invalid sequences replaced by U+FFFD, trimmed of white space at both ends.
std::string decode_keyer_text(std::span<const std::uint8_t> bytes);

// Memories M1-M8 (radio_has_keyer_memory).
CivFrame build_cw_memory_read(std::uint8_t address, std::uint8_t slot);
// "mémoire M9 hors de la plage de l'IC-7300, non envoyé" for a memory the radio does not have.
Result<CivFrame> build_cw_memory_write(std::uint8_t address, const CwMemory& memory);
// The text between the echoed 1A 02 n and the closing byte: the radio's 70 bytes, space-padded, of
// the keyer's own set; any other reply is corrupt.
Result<std::string> parse_cw_memory_reply(std::span<const std::uint8_t> reply, std::uint8_t slot);

// The name is never exchanged; a failed read leaves the text as it was. A memory number the radio
// does not have is neither read nor written.
Status read_cw_memory(SerialPort* port, std::uint8_t address, CwMemory& memory);
Status write_cw_memory(SerialPort* port, std::uint8_t address, const CwMemory& memory);

// The radio keeps the contest number '*' in one memory only, and refuses it in a second one. The
// memories are written in this order, as positions in the list: every memory without '*' first,
// then those with one, each group in list order, so that a memory giving the '*' up is written
// before the one taking it. A memory holds the '*' when its text as sent does: one beyond the
// 70th character is not sent.
std::vector<std::size_t> cw_write_order(std::span<const CwMemory> memories);
// Every memory, 25 ms (read) or 30 ms (write) after each exchange, until the link stops; the write
// goes in cw_write_order and notes the texts the radio accepted changed.
BlockSummary read_cw_memories(SerialPort* port, std::uint8_t address, std::span<CwMemory> memories);
BlockSummary write_cw_memories(SerialPort* port, std::uint8_t address, std::span<const CwMemory> memories);
// The WARN text to journal before writing when two or more memories hold '*'; nothing otherwise.
std::optional<std::string> contest_number_warning(std::span<const CwMemory> memories);

// The IC-7300 has no command for its RTTY memories: the WARN line that a read or a write of this
// memory would have exchanged nothing.
LogEntry rtty_memory_not_available(const RttyMemory& memory);

}  // namespace varnolt
