#pragma once
// The memories tab: toolbar (search, read all, write all, reset), template row and the grid of
// the 101 channels with their row actions.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"
#include "ui/central_panel/row_requests.hpp"

namespace varnolt {

struct App;

// The toolbar row: search field, read all and write all on a worker, factory reset, and the
// job's progress while one runs.
void show_memories_toolbar(App& app);
// The wrapping row of template buttons; a click overwrites the template's channels.
void show_memory_templates(App& app);

// Start the worker that reads every channel (by number) or writes every record (copies taken
// now); refused with an error line without a port, ignored while a job runs.
void start_memory_read_all(App& app);
void start_memory_write_all(App& app);
// The factory channels, and a journal line.
// The memory grid's row requests: a row's read asks first when it would replace an edit of that
// channel and marks what it read; a row's clear asks first the same way.
void run_memory_row_requests_or_ask(App& app, const MemoryRowRequests& requests);
void reset_memories(std::vector<MemoryChannel>& memories, std::vector<LogEntry>& journal);

// Positions in memories of the records that the search text finds, ascending (all when empty).
std::vector<std::size_t> matching_memory_positions(std::span<const MemoryChannel> memories,
                                                   std::string_view search_text);

// The height of every grid row, header included: 28 plus the item spacing.
float memory_row_height();

// Rows [first, end) of a list of row_count rows, each row_height high, that a view of
// view_height shows when its top lies scroll_y below the top of the first row.
struct RowRange {
    std::size_t first = 0;
    std::size_t end = 0;
};
RowRange memory_rows_in_view(std::size_t row_count, float scroll_y, float view_height, float row_height);

// The grid, filling the remaining space: the header row stays at the top while the rows scroll
// under it, and only the rows visible[i] in view are drawn, with the space of the others kept
// above and below them. Edits go to the records at once; the row buttons only fill the requests.
void show_memory_rows(std::span<const std::size_t> visible, std::vector<MemoryChannel>& memories, bool radio_ready,
                      MemoryRowRequests& requests);

// Read, write and select (only while radio_ready) and clear (always) of one row.
void show_memory_row_actions(bool radio_ready, std::uint16_t channel, std::size_t position,
                             MemoryRowRequests& requests);

}  // namespace varnolt
