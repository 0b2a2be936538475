#pragma once
// What the journal says about a CSV import: every section whose rows were not all applied, each of
// the first values left out of rows applied (its key or record and column, the value, what its
// field holds, its line) and how many others, every column, title or record the file lacks or
// repeats, every block holding values the radio cannot hold (kept as read, never sent), then a
// closing line that names the sections the file lacks and says success only when the file held
// all fourteen as written, every row was applied whole and every value can be sent.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civ/out_of_range_report.hpp"
#include "csv_engine/csv_engine.hpp"
#include "model/records.hpp"

namespace varnolt {

struct JournalLine {
    LogKind kind = LogKind::Info;
    std::string text;
    bool operator==(const JournalLine&) const = default;
};

// The lines of an import that was applied, in journal order.
std::vector<JournalLine> csv_import_lines(std::string_view path, const CsvReadReport& report,
                                          std::span<const OutOfRangeBlock> out_of_range);

// The line of an import that failed and changed nothing.
JournalLine csv_import_failure_line(std::string_view error);

}  // namespace varnolt
