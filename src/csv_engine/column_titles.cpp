/*
 * Turns a section's column-title row into a ColumnTitles that records where each known column
 * stands, which titles name no column, and whether rows can be read under it. Duplicate titles, a
 * lacked key column, or no value column at all each give a refusal. Lacked trailing added columns
 * count as an older layout rather than kept fields. names_a_column and columns_named only test
 * cells against the section's titles.
 */
#include "csv_engine/column_titles.hpp"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

namespace varnolt::csv_format {
namespace {

std::size_t known_column(const SectionFormat& format, std::string_view title) {
    const std::size_t c = column_titled(format, title);
    // An index at or past kMostColumns is treated as no known column, which keeps every later
    // shift and position index in range.
    return c < kMostColumns ? c : kNoColumn;
}

std::string joined_titles(const SectionFormat& format, std::uint32_t columns) {
    std::string text;
    // Stops once no set bit remains at or above c; columns 0b101 joins the titles of columns 0 and
    // 2.
    for (std::size_t c = 0; columns >> c != 0; ++c) {
        if ((columns >> c & 1U) == 0) continue;
        if (!text.empty()) text += ", ";
        text += column_title(format, c);
    }
    return text;
}

}  // namespace

bool names_a_column(const SectionFormat& format, std::span<const std::string> cells) {
    return std::any_of(cells.begin(), cells.end(),
                       [&](const std::string& cell) { return known_column(format, cell) != kNoColumn; });
}

std::size_t columns_named(const SectionFormat& format, std::span<const std::string> cells) {
    std::uint32_t named = 0;
    for (const std::string& cell : cells) {
        const std::size_t c = known_column(format, cell);
        if (c != kNoColumn) named |= 1U << c;
    }
    // A title repeated in the row sets the same bit, so it counts once.
    return static_cast<std::size_t>(std::popcount(named));
}

ColumnTitles read_column_titles(const SectionFormat& format, std::span<const std::string> cells) {
    const std::size_t columns = column_count(format);
    ColumnTitles titles;
    titles.cells.assign(cells.begin(), cells.end());
    titles.position.fill(kNoColumn);
    std::uint32_t twice = 0;
    for (std::size_t at = 0; at < cells.size(); ++at) {
        // A spreadsheet pads the title row with empty cells up to its widest row.
        if (cells[at].empty()) continue;
        const std::size_t c = known_column(format, cells[at]);
        if (c == kNoColumn) {
            titles.unknown.push_back({cells[at], at});
        } else if (titles.position[c] != kNoColumn) {
            // The first occurrence keeps the position; each later one only marks the column as
            // doubled.
            twice |= 1U << c;
        } else {
            titles.position[c] = at;
        }
    }
    std::uint32_t lacked = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        if (titles.position[c] == kNoColumn) lacked |= 1U << c;
    }
    // Older files lack the last added columns: the layout ends early, every column before the
    // end there.
    const std::size_t first_added = columns - format.added_columns;
    // Walks down from the last column while each is lacked, never past the first added one: with
    // 14 columns, two of them added, lacking only 13 marks bit 13, while lacking 12 but not 13
    // marks none, so 12 stays kept.
    for (std::size_t c = columns; c > first_added && (lacked >> (c - 1) & 1U) != 0; --c) {
        titles.older_layout |= 1U << (c - 1);
    }
    titles.kept = lacked & ~titles.older_layout;
    const std::uint32_t keys = (1U << format.key_columns) - 1;
    const std::uint32_t values = ((1U << columns) - 1) & ~keys;
    // Only the first refusal that applies is reported: doubled columns, then lacked keys, then no
    // value column.
    if (twice != 0) {
        titles.refusal = fmt::format("colonne {} en double", joined_titles(format, twice));
    } else if ((lacked & keys) != 0) {
        titles.refusal = fmt::format("colonne {} absente", joined_titles(format, lacked & keys));
    } else if ((lacked & values) == values) {
        titles.refusal = "aucune colonne de valeurs";
    }
    for (std::size_t c = 0; c < columns; ++c) {
        if (titles.position[c] == kNoColumn) continue;
        titles.width = std::max(titles.width, titles.position[c] + 1);
        // Added columns do not raise `needed`, so shorter rows from an older layout still read.
        if (c < first_added) titles.needed = std::max(titles.needed, titles.position[c] + 1);
    }
    return titles;
}

}  // namespace varnolt::csv_format
