#pragma once
// Which journal entries a filter text shows, kept from one frame to the next: a journal of a long
// session costs nothing to show while neither the filter nor the journal changes.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace varnolt {

// The entries shown for `filter`, and what it takes to extend them as entries are appended.
struct FilteredJournal {
    std::string filter;          // the filter text that `shown` answers
    std::string lowered_filter;  // lower-cased with the full Unicode mapping
    std::vector<std::size_t> shown;  // positions in the journal, ascending
    std::size_t entries_seen = 0;    // the journal's first entries, already sorted
    // The last entry sorted, to tell the same journal from one emptied and refilled since.
    LogEntry last_seen;
    // The messages, lower-cased the same way, end to end, and where each one ends; made only once
    // a filter is set, and kept when the filter changes.
    std::string lowered_messages;
    std::vector<std::size_t> lowered_ends;
};

// Empties the journal, and the view with it.
void clear_journal(std::vector<LogEntry>& journal, FilteredJournal& view);

// Brings `view` up to date with `journal` and `filter` and gives the positions of the entries to
// show, in journal order: those whose message, lower-cased with the full Unicode mapping, contains
// the filter lower-cased the same way; every entry for an empty filter. The time and the kind are
// not compared, and the filter is not trimmed. Only the entries appended since the last call are
// looked at, unless the filter text has changed or the journal has been emptied since (through
// clear_journal, or otherwise and then refilled with other entries).
std::span<const std::size_t> update_filtered_journal(FilteredJournal& view, const std::vector<LogEntry>& journal,
                                                     std::string_view filter);

}  // namespace varnolt
