#pragma once
// A section's column-title row as the file holds it: where each known column stands, which known
// columns it lacks, which of its titles name no column of the section, and whether rows can be
// read under it at all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "csv_engine/section_table.hpp"

namespace varnolt::csv_format {

inline constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

struct UnknownColumn {
    std::string title;
    std::size_t position = 0;  // from 0
};

struct ColumnTitles {
    // Where each known column (in the writer's order) stands in the file's rows; kNoColumn when
    // the titles lack it.
    std::array<std::size_t, kMostColumns> position{};
    // The fields a row needs: one past the last known column it must hold.
    std::size_t needed = 0;
    // The fields worth splitting: one past the last known column.
    std::size_t width = 0;
    // Known columns lacked, one bit each (bit n: column n): their fields keep their values.
    std::uint32_t kept = 0;
    // Added columns lacked as an older layout lacks them: such a row reads as that layout's.
    std::uint32_t older_layout = 0;
    std::vector<UnknownColumn> unknown;
    // Why no row is read under these titles; empty when rows are read.
    std::string refusal;
    std::vector<std::string> cells;  // the row as read, to know it again further down
};

// Whether a row's cells hold at least one of the section's column titles: a column-title row,
// however moved, cut or widened.
bool names_a_column(const SectionFormat& format, std::span<const std::string> cells);

// How many of the section's columns a row's cells name, each counted once.
std::size_t columns_named(const SectionFormat& format, std::span<const std::string> cells);

// The column-title row `cells` of a section.
ColumnTitles read_column_titles(const SectionFormat& format, std::span<const std::string> cells);

}  // namespace varnolt::csv_format
