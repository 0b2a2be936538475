/*
 * Carries out the read, write, select and clear or reset requests that row buttons of the memories
 * and band-edges grids record. Exchanges run synchronously through the port in a RowRequestTarget,
 * and each exchange's result is appended to that target's journal. Reads and writes find their
 * record by channel or slot number; clear and reset use the row's position. A RowOutcome reports
 * whether a read succeeded and whether a write was accepted. The run_ functions build the target
 * from the App's port, CI-V address and journal.
 */
#include "ui/central_panel/row_requests.hpp"

#include <fmt/format.h>

#include "civ/band_edges.hpp"
#include "civ/memory_channels.hpp"
#include "model/log_entry.hpp"
#include "model/record_lookup.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

// Appends to target.journal, which for the run_ functions refers to the App's journal.
void journal(const RowRequestTarget& target, LogKind kind, std::string text) {
    target.journal.push_back(make_log_entry(kind, std::move(text)));
}

bool read_channel(std::uint16_t number, std::vector<MemoryChannel>& memories, const RowRequestTarget& target) {
    // Found by channel number. A number with no record returns false with no exchange and no
    // journal line.
    MemoryChannel* channel = first_record_with(memories, &MemoryChannel::Channel, number);
    if (channel == nullptr) return false;
    // The read fills the record in memories, so the success line below shows the values just
    // received.
    const Status read = read_memory_channel(target.port, target.civ_address, *channel);
    if (!read) {
        // Numbers print with at least two digits: 7 shows as "07", while 101 stays "101".
        journal(target, LogKind::Err, fmt::format("[CI-V 1A 00] Erreur lecture canal {:02} : {}", number, read.error()));
        return false;
    }
    journal(target, LogKind::Info,
            fmt::format("[CI-V 1A 00] Canal {:02} lu : {} ({} Hz)", number, channel->Name, channel->FrequencyHz));
    return true;
}

// A refused or unanswered select is journalled; true when the radio accepted it.
bool select_and_report(std::uint16_t number, const RowRequestTarget& target) {
    // Selection goes to the radio by channel number, not by grid position.
    const Status selected = select_memory_channel(target.port, target.civ_address, number);
    if (!selected)
        journal(target, LogKind::Err, fmt::format("Erreur sélection canal {} : {}", number, selected.error()));
    return selected.ok();
}

bool write_channel(std::uint16_t number, std::vector<MemoryChannel>& memories, const RowRequestTarget& target) {
    // A const pointer is enough, since a write only reads the record.
    const MemoryChannel* channel = first_record_with(memories, &MemoryChannel::Channel, number);
    if (channel == nullptr) return false;
    const Status written = write_memory_channel(target.port, target.civ_address, *channel);
    if (!written) {
        journal(target, LogKind::Err,
                fmt::format("[CI-V 1A 00] Erreur écriture canal {:02} : {}", number, written.error()));
        return false;
    }
    // A name the radio took cut or folded is told, and the write's line is then a warning.
    for (LogEntry& line : accepted_write_lines(
             "[CI-V 1A 00]",
             fmt::format("[CI-V 1A 00] Canal {:02} écrit et sélectionné sur l'IC-7300 -> 🟢 ACK 0xFB (ACCEPTÉ)", number),
             name_change(*channel)))
        target.journal.push_back(std::move(line));
    // The write has selected the channel already; the radio gets the select a second time, and
    // its answer is read like any other.
    (void)select_and_report(number, target);
    return true;
}

void select_channel(std::uint16_t number, const RowRequestTarget& target) {
    // Without a port, the select is skipped with no journal line.
    if (target.port == nullptr) return;
    if (!select_and_report(number, target)) return;
    // The confirmation is journalled only after the radio accepted the select.
    journal(target, LogKind::Info, fmt::format("Canal {} sélectionné sur le poste.", number));
}

bool read_edge(std::uint8_t slot, std::vector<BandEdge>& band_edges, const RowRequestTarget& target) {
    // Found by slot number. An unknown slot returns false with no exchange and no journal line.
    BandEdge* edge = first_record_with(band_edges, &BandEdge::Slot, slot);
    if (edge == nullptr) return false;
    const Status read = read_band_edge(target.port, target.civ_address, *edge);
    if (!read) {
        journal(target, LogKind::Err, fmt::format("[CI-V 1E 03] Échec lecture Slot {:02} : {}", slot, read.error()));
        return false;
    }
    journal(target, LogKind::Info,
            fmt::format("[CI-V 1E 03] Slot {:02} lu avec succès : {} ({} -> {} Hz) [Actif: {}]", slot,
                        edge->Description, edge->LowerHz, edge->UpperHz, edge->Enabled ? "ON" : "OFF"));
    return true;
}

bool write_edge(std::uint8_t slot, std::vector<BandEdge>& band_edges, const RowRequestTarget& target) {
    const BandEdge* edge = first_record_with(band_edges, &BandEdge::Slot, slot);
    if (edge == nullptr) return false;
    // The record is checked as a one-element span. If empty_slots_warning returns text, it is
    // journalled as a warning and nothing is sent to the radio.
    if (const auto warning = empty_slots_warning(std::span(edge, 1))) {
        journal(target, LogKind::Warn, *warning);
        return false;
    }
    const Status written = write_band_edge(target.port, target.civ_address, *edge);
    if (!written) {
        // A refused or failed write journals the error, and the outcome stays false.
        journal(target, LogKind::Err, fmt::format("[CI-V 1E 03] Slot {:02} -> 🔴 {}", slot, written.error()));
        return false;
    }
    journal(target, LogKind::Info,
            fmt::format("[CI-V 1E 03] Slot {:02} écrit -> 🟢 ACK 0xFB (ACCEPTÉ) | {} ({} -> {} Hz)", slot,
                        edge->Description, edge->LowerHz, edge->UpperHz));
    return true;
}

}  // namespace

void clear_memory_channel(MemoryChannel& channel) {
    // The number is saved before the record is reset to defaults and then restored, so the cleared
    // record keeps its channel. Mode and Blank are set after the default construction.
    const std::uint16_t number = channel.Channel;
    channel = MemoryChannel{};
    channel.Channel = number;
    channel.Mode = OperatingMode::USB;
    channel.Blank = true;
}

BandEdge free_band_edge(std::size_t position) {
    BandEdge edge;
    // Slots count from 1. For example, position 4 gives slot 5 and the description "Slot 05
    // (Libre)".
    edge.Slot = static_cast<std::uint8_t>(position + 1);
    edge.Description = fmt::format("Slot {:02} (Libre)", position + 1);
    return edge;
}

RowOutcome carry_out_memory_row_requests(const MemoryRowRequests& requests, std::vector<MemoryChannel>& memories,
                                         const RowRequestTarget& target) {
    RowOutcome outcome;
    // Order matters: a row asked to read and write in the same frame is read first, so the write
    // sends what was just read.
    if (requests.read_channel) outcome.read = read_channel(*requests.read_channel, memories, target);
    if (requests.write_channel) outcome.written = write_channel(*requests.write_channel, memories, target);
    if (requests.select_channel) select_channel(*requests.select_channel, target);
    // Clearing goes by position and is bounds-checked; a position past the end is ignored.
    if (requests.clear_row && *requests.clear_row < memories.size()) clear_memory_channel(memories[*requests.clear_row]);
    return outcome;
}

RowOutcome carry_out_band_edge_row_requests(const BandEdgeRowRequests& requests, std::vector<BandEdge>& band_edges,
                                            const RowRequestTarget& target) {
    RowOutcome outcome;
    if (requests.read_slot) outcome.read = read_edge(*requests.read_slot, band_edges, target);
    if (requests.write_slot) outcome.written = write_edge(*requests.write_slot, band_edges, target);
    // Resetting goes by position; a position past the end is ignored.
    if (requests.reset_row && *requests.reset_row < band_edges.size()) {
        band_edges[*requests.reset_row] = free_band_edge(*requests.reset_row);
    }
    return outcome;
}

RowOutcome run_memory_row_requests(App& app, const MemoryRowRequests& requests) {
    return carry_out_memory_row_requests(
        requests, app.memories, RowRequestTarget{app.port.get(), app.civ_address, app.journal});
}

RowOutcome run_band_edge_row_requests(App& app, const BandEdgeRowRequests& requests) {
    // Same target as for memories, over the App's band_edges.
    return carry_out_band_edge_row_requests(
        requests, app.band_edges, RowRequestTarget{app.port.get(), app.civ_address, app.journal});
}

}  // namespace varnolt
