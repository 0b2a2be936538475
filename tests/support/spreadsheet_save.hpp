#pragma once
// A configuration file as another program saves it again after opening it: a spreadsheet (byte-order
// mark, CR LF, every row as wide as the widest, texts quoted its own way) or a text editor (no line
// end after the last line). The cells are read as a spreadsheet reads them, quotes undone.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnolt::testing {

enum class Quoting : std::uint8_t {
    AsWritten,   // every cell keeps the program's own form
    EveryText,   // every cell that is not a number in quotes, empty ones bare ("quote all text cells")
    WhenNeeded,  // quotes only around a comma, a quote, a line break or blanks at the ends
};

struct SavedAs {
    bool byte_order_mark = false;
    bool crlf = false;
    bool padded = false;  // empty cells added to every row up to the widest
    Quoting quoting = Quoting::AsWritten;
    bool final_line_end = true;
};

namespace spreadsheet_detail {

struct Cell {
    std::string text;  // quotes undone
    std::string raw;   // as the file had it
};

inline std::vector<std::vector<Cell>> rows_of(std::string_view csv) {
    std::vector<std::vector<Cell>> rows;
    std::vector<Cell> row;
    Cell cell;
    std::size_t i = 0;
    while (i < csv.size()) {
        const std::size_t start = i;
        if (csv[i] == '"') {
            ++i;
            while (i < csv.size()) {
                if (csv[i] == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                    cell.text.push_back('"');
                    i += 2;
                } else if (csv[i] == '"') {
                    ++i;
                    break;
                } else {
                    cell.text.push_back(csv[i++]);
                }
            }
        }
        while (i < csv.size() && csv[i] != ',' && csv[i] != '\n') cell.text.push_back(csv[i++]);
        cell.raw = std::string(csv.substr(start, i - start));
        row.push_back(std::move(cell));
        cell = {};
        if (i < csv.size() && csv[i] == ',') {
            ++i;
            if (i == csv.size()) row.push_back({});
            continue;
        }
        rows.push_back(std::move(row));
        row.clear();
        if (i < csv.size()) ++i;  // the LF
    }
    return rows;
}

inline bool is_number(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline std::string in_quotes(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        out.push_back(c);
        if (c == '"') out.push_back('"');
    }
    out.push_back('"');
    return out;
}

inline std::string cell_as_saved(const Cell& cell, Quoting quoting) {
    if (quoting == Quoting::AsWritten) return cell.raw;
    if (cell.text.empty() || is_number(cell.text)) return cell.text;
    const bool needed = cell.text.find_first_of(",\"\r\n") != std::string::npos || cell.text.front() == ' ' ||
                        cell.text.back() == ' ';
    return quoting == Quoting::EveryText || needed ? in_quotes(cell.text) : cell.text;
}

}  // namespace spreadsheet_detail

inline std::string saved_as(std::string_view csv, const SavedAs& how) {
    using namespace spreadsheet_detail;
    const std::vector<std::vector<Cell>> rows = rows_of(csv);
    std::size_t widest = 0;
    for (const auto& row : rows) widest = std::max(widest, row.size());
    std::string out = how.byte_order_mark ? "\xEF\xBB\xBF" : "";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t cells = how.padded ? widest : rows[r].size();
        for (std::size_t c = 0; c < cells; ++c) {
            if (c > 0) out.push_back(',');
            if (c < rows[r].size()) out += cell_as_saved(rows[r][c], how.quoting);
        }
        if (r + 1 < rows.size() || how.final_line_end) out += how.crlf ? "\r\n" : "\n";
    }
    return out;
}

}  // namespace varnolt::testing
