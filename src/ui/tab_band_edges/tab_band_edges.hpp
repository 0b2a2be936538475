#pragma once
// The user band-edges tab: toolbar with regional templates and batches, grid of the 30 edges.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/records.hpp"
#include "ui/central_panel/row_requests.hpp"

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, the scroll area with the grid, then the
// row requests of the frame.
void show_band_edges_tab(App& app);

// Templates, read all and write all (only while the radio is ready), clear all.
void show_band_edges_toolbar(App& app);
// The header row and one row per edge; the row buttons only fill the requests.
void show_band_edge_rows(bool radio_ready, std::vector<BandEdge>& band_edges, BandEdgeRowRequests& requests);
// Read and write (only while radio_ready) and reset (always) of one row.
void show_band_edge_row_actions(bool radio_ready, std::uint8_t slot, BandEdgeRowRequests& requests,
                                std::size_t position);

enum class IaruRegion : std::uint8_t { One = 1, Two = 2, Three = 3 };

// The factory edges, whichever the region, and the region's two lines.
void apply_band_edge_template(App& app, IaruRegion region);
// Every edge in turn, one line each, then a closing line; refused with an error line without a port.
void read_all_band_edges(App& app);
void write_all_band_edges(App& app);
// Every slot free: "Slot 07 (Libre)", no range, disabled.
void clear_band_edges(App& app);

}  // namespace varnolt
