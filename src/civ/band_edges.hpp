#pragma once
// The 30 user transmit band edges, command 1E 03.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "civ/block_summary.hpp"
#include "civ/frame.hpp"
#include "civ/not_available.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// Slots 1-30 (radio_has_band_edge_slot).
CivFrame build_band_edge_read(std::uint8_t address, std::uint8_t slot);
// "limites … hors de la plage de l'IC-7300, non envoyé" unless the slot is the radio's and both
// limits tunable, then "limite basse … au-dessus de la limite haute …, non envoyé" unless they rise;
// a free slot (both limits 0) is not framed either: no documented command empties a slot, so the
// writes leave the radio's own as it is and say so.
Result<CivFrame> build_band_edge_write(std::uint8_t address, const BandEdge& edge);

// The WARN of a write that leaves free slots out: "[CI-V 1E 03] Slots vides non envoyés : 05, 06
// (…)", or nothing when no edge given is free.
std::optional<std::string> empty_slots_warning(std::span<const BandEdge> edges);

// Stores both limits and the enabled flag; the description is not touched. FA is the caller's matter.
// The reply is exactly 19 bytes; each limit is five spaces or five FF (an empty limit, 0) or decimal
// digits of 0 or a tunable frequency; anything else is a corrupt reply. A reply that names another
// slot than the record's is refused.
Status parse_band_edge_reply(std::span<const std::uint8_t> reply, BandEdge& edge);

// A refusal is a failure for the read too; a failed read leaves the record as it was. A slot the
// radio does not have is neither read nor written.
Status read_band_edge(SerialPort* port, std::uint8_t address, BandEdge& edge);
Status write_band_edge(SerialPort* port, std::uint8_t address, const BandEdge& edge);

// Every slot in list order, 25 ms (read) or 30 ms (write) after each exchange, until the link
// stops. The write leaves the free slots out, counted as skipped, without a pause. Given a list,
// each slot exchanged gets its own line there: INFO with its limits, or WARN (read) / ERR (write)
// with the reason.
BlockSummary read_band_edges(SerialPort* port, std::uint8_t address, std::span<BandEdge> edges,
                             LogList* log = nullptr);
BlockSummary write_band_edges(SerialPort* port, std::uint8_t address, std::span<const BandEdge> edges,
                              LogList* log = nullptr);

}  // namespace varnolt
