#pragma once
// One data row applied to the record it names, every field read from the column its title names.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "csv_engine/column_titles.hpp"
#include "csv_engine/csv_engine.hpp"
#include "csv_engine/section_table.hpp"

namespace varnolt::csv_format {

// Why a row was not applied. `ColumnTitles` marks a section's column-title row, which is
// neither applied nor ignored.
enum class Skip : std::uint8_t {
    None, ColumnTitles, BeforeFirstTitle, UnknownSection, NoColumnTitles, RefusedTitles, ExtraRow, CutShort,
    UnclosedQuote, BadQuoting, TooFewFields, BadKey, BadNumber
};

inline constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);

struct RowOutcome {
    Skip skip = Skip::None;
    std::size_t position = 0;  // from 0, in the file's row: the badly quoted field, the key or the number
    // Of an applied row, one bit per cell left out, its value kept (bit n: known column n).
    std::uint32_t unread = 0;
    // The record the row names, counted from 0 in the section (a band's pairs and registers three
    // to a band): kNoRecord when its key names none.
    std::size_t record = kNoRecord;
};

// The records of each section, counted as `RowOutcome::record` counts them.
std::size_t record_count(Section section, const CsvConfigTargets& config);

// The record a row of `section` names by its key columns, kNoRecord for none; nothing is applied.
std::size_t record_named_by(Section section, std::span<const std::string> fields, const ColumnTitles& titles,
                            const CsvConfigTargets& config);

// Applies a row of `section` whose fields are `fields`, laid out as `titles` say.
RowOutcome apply_row(Section section, std::span<const std::string> fields, const ColumnTitles& titles,
                     const CsvConfigTargets& config);

}  // namespace varnolt::csv_format
