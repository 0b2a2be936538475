#pragma once
// The sections of the diagnostics tab, each drawn at the cursor of the current window.

#include <functional>
#include <string>
#include <vector>

#include "model/journal_filter.hpp"
#include "model/records.hpp"

namespace varnolt {

struct App;

// The left column: transceiver, metadata and clock sections, `width` wide.
void show_device_column(App& app, float width);

// The metadata section: its heading and the grid below.
void show_metadata_section(ConfigMetadata& metadata);
// The metadata grid: call sign (stored in capitals), profile, last stamp (shown only), notes.
void show_metadata_grid(std::string& callsign, std::string& profile_name, std::string& notes,
                        const std::string& last_saved);

// The clock section: heading, description, the buttons' row and the last text read or set.
void show_clock_section(App& app, bool radio_ready);
// The clock buttons' row; their clicks are carried out at once.
void show_rtc_section(App& app, bool radio_ready);

// The right column: heading with the journal toolbar, filter row and the filtered entries;
// `journal_view` keeps the entries shown from one frame to the next.
void show_civ_monitor_column(std::string& journal_filter, bool& journal_auto_scroll, std::vector<LogEntry>& journal,
                             FilteredJournal& journal_view);

// A framed group as wide as `width`, whatever the width of its contents.
void column_section(float width, const std::function<void()>& contents);

}  // namespace varnolt
