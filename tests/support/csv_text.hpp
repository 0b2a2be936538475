#pragma once
// A configuration file's text cut into its lines and cells, for tests that look at or edit some
// of them as a spreadsheet user would: columns moved, deleted or added, rows deleted or added.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnolt::testing {

// The lines without their LF; none after a final LF.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

inline std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A row's cells as the file holds them, quotes included (texts hold no line break here).
inline std::vector<std::string> raw_cells(std::string_view line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back().push_back(c);
        }
    }
    return cells;
}

inline std::string joined_cells(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i == 0 ? "" : ",") + cells[i];
    return line;
}

// The line numbers (from 0) of a section's column-title row and data rows.
struct SectionLines {
    std::size_t titles = 0;
    std::size_t end = 0;  // past its last data row
};

inline SectionLines section_lines(const std::vector<std::string>& lines, std::string_view title) {
    const auto at = std::find(lines.begin(), lines.end(), title);
    if (at == lines.end()) throw std::invalid_argument(std::string(title));
    SectionLines found;
    found.titles = static_cast<std::size_t>(at - lines.begin()) + 1;
    found.end = found.titles;
    while (found.end < lines.size() && !lines[found.end].empty()) ++found.end;
    return found;
}

// Changes the column-title row and the data rows of one section, cell by cell.
inline std::string with_rows(const std::string& text, std::string_view title,
                      const std::function<void(std::vector<std::string>& cells)>& change) {
    std::vector<std::string> lines = lines_of(text);
    const SectionLines section = section_lines(lines, title);
    for (std::size_t i = section.titles; i < section.end; ++i) {
        std::vector<std::string> cells = raw_cells(lines[i]);
        change(cells);
        lines[i] = joined_cells(cells);
    }
    return joined_lines(lines);
}

inline std::size_t column_at(const std::string& text, std::string_view title, std::string_view column) {
    const std::vector<std::string> lines = lines_of(text);
    const std::vector<std::string> titles = raw_cells(lines[section_lines(lines, title).titles]);
    const auto at = std::find(titles.begin(), titles.end(), column);
    if (at == titles.end()) throw std::invalid_argument(std::string(column));
    return static_cast<std::size_t>(at - titles.begin());
}

// The columns of a section in another order: `order` names them all.
inline std::string with_columns(const std::string& text, std::string_view title,
                                const std::vector<std::string>& order) {
    std::vector<std::size_t> from;
    for (const std::string& column : order) from.push_back(column_at(text, title, column));
    return with_rows(text, title, [&](std::vector<std::string>& cells) {
        std::vector<std::string> moved;
        for (const std::size_t i : from) moved.push_back(cells[i]);
        cells = moved;
    });
}

// The section's data rows from `from` (from 0) on, their columns in `order`, under a title row of
// their own: rows pasted from another sheet.
inline std::string with_titles_from(const std::string& text, std::string_view title, std::size_t from,
                                    const std::vector<std::string>& order) {
    const std::vector<std::string> lines = lines_of(text);
    const std::vector<std::string> moved = lines_of(with_columns(text, title, order));
    const std::size_t titles = section_lines(lines, title).titles;
    const auto first = static_cast<std::ptrdiff_t>(titles + 1 + from);
    std::vector<std::string> joined(lines.begin(), lines.begin() + first);
    joined.push_back(moved[titles]);
    joined.insert(joined.end(), moved.begin() + first, moved.end());
    return joined_lines(joined);
}

inline std::string without_column(const std::string& text, std::string_view title, std::string_view column) {
    const std::size_t at = column_at(text, title, column);
    return with_rows(text, title, [&](std::vector<std::string>& cells) { cells.erase(cells.begin() + at); });
}

// A column of the user's own at `at`, its title `name`, every row's cell "à voir".
inline std::string with_added_column(const std::string& text, std::string_view title, std::size_t at,
                                     std::string name) {
    bool titles = true;
    return with_rows(text, title, [&](std::vector<std::string>& cells) {
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at), titles ? name : "\"à voir\"");
        titles = false;
    });
}

inline std::vector<std::string> titles_of(const std::string& text, std::string_view title) {
    const std::vector<std::string> lines = lines_of(text);
    return raw_cells(lines[section_lines(lines, title).titles]);
}

// The line number (from 1) of a section's column-title row.
inline std::size_t titles_line(const std::string& text, std::string_view title) {
    return section_lines(lines_of(text), title).titles + 1;
}

// The line number (from 1) of data row `row` (from 0) of a section.
inline std::size_t row_line(const std::string& text, std::string_view title, std::size_t row) {
    return titles_line(text, title) + 1 + row;
}

inline std::string without_rows(const std::string& text, std::string_view title, std::vector<std::size_t> rows) {
    std::vector<std::string> lines = lines_of(text);
    const std::size_t first = section_lines(lines, title).titles + 1;
    std::sort(rows.rbegin(), rows.rend());
    for (const std::size_t row : rows) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first + row));
    return joined_lines(lines);
}

// `line` put after the last data row of a section.
inline std::string with_row_after(const std::string& text, std::string_view title, const std::string& line) {
    std::vector<std::string> lines = lines_of(text);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(section_lines(lines, title).end), line);
    return joined_lines(lines);
}

inline std::string data_row(const std::string& text, std::string_view title, std::size_t row) {
    return lines_of(text)[row_line(text, title, row) - 1];
}

inline std::string with_cell(const std::string& text, std::string_view title, std::size_t row, std::string_view column,
                      const std::string& value) {
    const std::size_t at = column_at(text, title, column);
    std::vector<std::string> lines = lines_of(text);
    const std::size_t line = row_line(text, title, row) - 1;
    std::vector<std::string> cells = raw_cells(lines[line]);
    cells[at] = value;
    lines[line] = joined_cells(cells);
    return joined_lines(lines);
}

inline std::string cell_of(const std::string& text, std::string_view title, std::size_t row, std::string_view column) {
    return raw_cells(data_row(text, title, row))[column_at(text, title, column)];
}

}  // namespace varnolt::testing
