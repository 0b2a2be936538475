#pragma once
// The requests that the row buttons of the memories grid and of the band-edges grid record
// while the grid is drawn. The grid holds the record list then, so the buttons only note what
// was asked; the central panel carries the requests out after the tab's scroll area.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/records.hpp"
#include "serial_port/serial_port.hpp"

namespace varnolt {

struct App;

// Empty at the start of every frame; a later click of the same kind replaces an earlier one.
struct MemoryRowRequests {
    std::optional<std::uint16_t> read_channel{};    // channel number, 1-101
    std::optional<std::uint16_t> write_channel{};   // channel number
    std::optional<std::uint16_t> select_channel{};  // channel number
    std::optional<std::size_t> clear_row{};         // position of the record in memories
};

struct BandEdgeRowRequests {
    std::optional<std::uint8_t> read_slot{};   // slot number, 1-30
    std::optional<std::uint8_t> write_slot{};  // slot number
    std::optional<std::size_t> reset_row{};    // position of the record in band_edges
};

// What the requests work on, taken from the App for one call.
struct RowRequestTarget {
    SerialPort* port = nullptr;
    std::uint8_t civ_address = 0x94;
    std::vector<LogEntry>& journal;
};

// Whether the row's read brought the record, and whether the radio accepted its write.
struct RowOutcome {
    bool read = false;
    bool written = false;
};

// Read, write, select, then clear, each when its slot is set; exchanges run here, synchronously.
RowOutcome carry_out_memory_row_requests(const MemoryRowRequests& requests, std::vector<MemoryChannel>& memories,
                                         const RowRequestTarget& target);
// Read, write, then reset.
RowOutcome carry_out_band_edge_row_requests(const BandEdgeRowRequests& requests, std::vector<BandEdge>& band_edges,
                                            const RowRequestTarget& target);

// The same against the App's port, address, records and journal; the central panel
// calls them after the tab's scroll area.
RowOutcome run_memory_row_requests(App& app, const MemoryRowRequests& requests);
RowOutcome run_band_edge_row_requests(App& app, const BandEdgeRowRequests& requests);

// An empty channel: no name, no frequency, simplex, USB FIL1, tones 88.5 Hz, blank; the number stays.
void clear_memory_channel(MemoryChannel& channel);
// The free slot at that position: "Slot 05 (Libre)", no range, disabled, slot position + 1.
BandEdge free_band_edge(std::size_t position);

}  // namespace varnolt
