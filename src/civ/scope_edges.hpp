#pragma once
// The bandscope's fixed edges, command 27 1E: 13 ranges with three edge pairs each.

#include <cstdint>
#include <span>

#include "civ/block_summary.hpp"
#include "civ/frame.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// Bands 1-13, edges 1-4 (0 counts as 1).
CivFrame build_scope_edge_read(std::uint8_t address, std::uint8_t band, std::uint8_t edge);
// "limites … hors de la plage de l'IC-7300, non envoyé" for a limit outside the band's range, then
// "limite basse … au-dessus de la limite haute …, non envoyé" for limits that do not rise.
Result<CivFrame> build_scope_edge_write(std::uint8_t address, std::uint8_t band, std::uint8_t edge,
                                        const EdgePair& pair);
// The reply is exactly 19 bytes of decimal digits whose limits are ordered and inside the band's
// range; anything else is a corrupt reply. A reply that names another band or edge than the one
// asked is refused.
Result<EdgePair> parse_scope_edge_reply(std::span<const std::uint8_t> reply, std::uint8_t band, std::uint8_t edge);

// Stores edge 1-3 (0 counts as 1) into the first band with that number; edge 4, or a number no band
// carries, exchanges all the same and stores nothing. A band or edge number the radio does not have
// is not read.
Status read_scope_edge(SerialPort* port, std::uint8_t address, std::span<ScopeBand> bands, std::uint8_t band,
                       std::uint8_t edge);
// Sends nothing, and succeeds, for edge 4 or a number no band carries.
Status write_scope_edge(SerialPort* port, std::uint8_t address, std::span<const ScopeBand> bands, std::uint8_t band,
                        std::uint8_t edge);
// Edges 1-3 of the radio's bands 1-13, counted, 25 ms after each: each answer goes to the record
// that carries the band's number.
BlockSummary read_scope_edges(SerialPort* port, std::uint8_t address, std::span<ScopeBand> bands);
// Edges 1-3 of every band, 30 ms after each.
BlockSummary write_scope_edges(SerialPort* port, std::uint8_t address, std::span<const ScopeBand> bands);

}  // namespace varnolt
