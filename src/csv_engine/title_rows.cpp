/*
 * Keeps, for each section, its first column-title row and the rows further down that differ from
 * it, then turns each section's differences into one notice. met is fed the rows as they are read.
 * It stores the first row and the line it was on, counts each later row that differs, and keeps
 * the line numbers of up to kLinesListed of them. notices reads that state afterwards, so it
 * reports only rows that were passed to met before it.
 */
#include "csv_engine/title_rows.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "csv_engine/record_names.hpp"

namespace varnolt::csv_format {

// A first_line of 0 marks a section with no row seen yet, so the first row must come with a
// nonzero line for it to stick.
bool TitleRows::met(Section section, std::span<const std::string> cells, std::size_t line) {
    Rows& rows = sections_[static_cast<std::size_t>(section)];
    if (rows.first_line == 0) {
        rows.first.assign(cells.begin(), cells.end());
        rows.first_line = line;
        return true;
    }
    // The four-iterator std::equal also compares lengths, so a row with an extra or missing cell
    // counts as differing. An identical row returns false and is not counted.
    if (std::equal(cells.begin(), cells.end(), rows.first.begin(), rows.first.end())) return false;
    ++rows.differing_count;
    // The count keeps growing past the limit, so the notice can give the full total while listing
    // only the first kLinesListed lines.
    if (rows.differing.size() >= kLinesListed) return false;
    rows.differing.push_back(line);
    return true;
}

void TitleRows::notices(std::vector<CsvNotice>& notices) const {
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const Rows& rows = sections_[i];
        if (rows.differing_count == 0) continue;
        const std::string lines = lines_listed(rows.differing, rows.differing_count);
        // The wording is chosen by count. With exactly one differing row, the singular sentence
        // names that line. With two or more, the plural sentence names the listed lines.
        notices.push_back({std::string(kSections[i].title),
                           rows.differing_count == 1
                               ? fmt::format("titres de colonnes de la ligne {} différents de ceux de la ligne {} : "
                                             "les lignes qui les suivent sont lues par ces titres",
                                             lines, rows.first_line)
                               : fmt::format("titres de colonnes des lignes {} différents de ceux de la ligne {} : "
                                             "les lignes qui suivent chacun sont lues par ses titres",
                                             lines, rows.first_line)});
    }
}

}  // namespace varnolt::csv_format
