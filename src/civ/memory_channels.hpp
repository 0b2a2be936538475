#pragma once
// One memory channel to and from the radio: 1A 00 (contents) and 08 (select).

#include <cstdint>
#include <optional>
#include <span>

#include "civ/block_summary.hpp"
#include "civ/frame.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// Reads the channel named by the record's number into it; on any failure the record is left as it was.
Status read_memory_channel(SerialPort* port, std::uint8_t radio_address, MemoryChannel& channel);
// Writes the record (or blanks the channel when it is blank or has no frequency) and waits for its
// FB; the radio's selection is left as it is. A record holding a value the radio cannot hold is not
// sent.
Status write_memory_contents(SerialPort* port, std::uint8_t radio_address, const MemoryChannel& channel);
// write_memory_contents, then 20 ms later the channel selected, as the user asks of one row; a
// refused or unanswered select fails the operation as well.
Status write_memory_channel(SerialPort* port, std::uint8_t radio_address, const MemoryChannel& channel);
// Sends 08 and the channel number and waits for FB; FA is "NAK 0xFA | TX: [..] | RX: [..]". A
// channel number the radio does not have is not sent (it would name another channel).
Status select_memory_channel(SerialPort* port, std::uint8_t radio_address, std::uint16_t channel);

CivFrame memory_read_request(std::uint8_t radio_address, std::uint16_t channel);
// The 48-byte write, or the 10-byte blanking write; split goes out on for a split record and for
// one that transmits shifted. For a record holding a value the radio cannot hold, "fréquence
// 145 500 000 Hz hors de la plage de l'IC-7300, non envoyé". The name is never refused: it goes
// out as encode_name gives it.
Result<CivFrame> memory_write_frame(std::uint8_t radio_address, const MemoryChannel& channel);
// The record's name as memory_write_frame sends it, when that is not the name itself ("Canal 07",
// "ABCDEFGHIJK", "ABCDEFGHIJ"); nothing for a name sent as it is, and for a channel written blank,
// whose write carries no name.
std::optional<TextChange> name_change(const MemoryChannel& channel);
CivFrame memory_select_frame(std::uint8_t radio_address, std::uint16_t channel);
// Decodes a reply to a read into the record; the record changes only when the result is Ok. The
// reply is 10 bytes (blank channel, FF), 34 (no transmit half: simplex) or 48, every BCD digit
// decimal and every field one the radio can hold; anything else is a corrupt reply. A reply that
// names another channel than the record's is refused. A channel read with split off is simplex,
// whatever its transmit half holds.
Status decode_memory_reply(std::span<const std::uint8_t> reply, MemoryChannel& channel);

}  // namespace varnolt
