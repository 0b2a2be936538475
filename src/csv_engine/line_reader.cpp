#include "csv_engine/line_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fmt/format.h>

#include "csv_engine/csv_engine.hpp"
#include "csv_engine/section_table.hpp"
#include "util/system_errors.hpp"
#include "util/text.hpp"

namespace varnolt::csv_format {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Longer than any of the fourteen titles: a longer one is unknown and only shown.
constexpr std::size_t kLongestTitleKept = 64;

// Only commas and white space from `pos` to the end: empty cells.
bool only_empty_cells(std::string_view line, std::size_t pos) {
    while (true) {
        pos = skip_white_space(line, pos);
        if (pos >= line.size()) return true;
        if (line[pos] != ',') return false;
        ++pos;
    }
}

// The line without the empty cells a spreadsheet pads it with.
std::string_view without_padding(std::string_view line) {
    while (true) {
        line = trim_white_space(line);
        if (!line.ends_with(',')) return line;
        line.remove_suffix(1);
    }
}

// A title that a note stands beside, in its cell or the next ones: one of the fourteen.
bool known_title_first(std::string_view cell) { return section_titled(title_in_cell(cell)) != Section::Unrecognised; }

LineKind classify_quoted(std::string_view line, std::string& title) {
    const std::optional<CsvField> first = next_csv_field(line, 0);
    if (!first || !first->well_formed) return LineKind::Data;
    const bool alone = first->next == kCsvRowEnd || only_empty_cells(line, first->next);
    const std::string_view value = trim_blank_and_invisible(first->value);
    // The writer quotes every text: a quoted cell with others beside it is a row's, whatever it holds.
    if (alone && value.starts_with('[') && value.ends_with(']')) {
        keep_title(value, title);
        return LineKind::Title;
    }
    if (alone && value.starts_with('#')) return LineKind::Comment;
    return LineKind::Data;
}

}  // namespace

bool bracketed_first_cell(std::string_view line, std::string& title) {
    line = trim_blank_and_invisible(line);
    std::string_view cell = line.substr(0, line.find(','));
    std::optional<CsvField> quoted;
    if (line.starts_with('"')) {
        quoted = next_csv_field(line, 0);
        if (!quoted) return false;
        cell = quoted->value;
    }
    if (!trim_blank_and_invisible(cell).starts_with('[')) return false;
    keep_title(cell, title);
    return true;
}

void keep_title(std::string_view cell, std::string& title) {
    const std::string_view found = title_in_cell(trim_blank_and_invisible(cell));
    title.assign(found.substr(0, utf8_cut_size(found, kLongestTitleKept)));
}

LineKind classify_line(std::string_view line, std::string& title) {
    line = trim_blank_and_invisible(line);
    if (line.empty()) return LineKind::Blank;
    switch (line.front()) {
        case '#': return LineKind::Comment;
        case '[': {
            const std::string_view first_cell = line.substr(0, line.find(','));
            if (known_title_first(first_cell)) {
                keep_title(first_cell, title);
                return LineKind::Title;
            }
            const std::string_view bare = without_padding(line);
            if (!bare.ends_with(']')) return LineKind::Data;
            keep_title(bare, title);
            return LineKind::Title;
        }
        case ',': return only_empty_cells(line, 0) ? LineKind::Blank : LineKind::Data;
        case '"': return classify_quoted(line, title);
        default: return LineKind::Data;
    }
}

bool LineReader::next(SourceRow& row) {
    if (!physical_line(line_)) return false;
    // The buffers go round between the row and the line: no allocation per line.
    row.text.swap(line_.text);
    row.line = line_.number;
    row.unclosed_quote = false;
    if (row.text.starts_with(kByteOrderMark)) row.text.erase(0, kByteOrderMark.size());
    row.kind = classify_line(trim_white_space(row.text), row.title);
    if (row.kind == LineKind::Data) {
        QuoteScan scan;
        if (!row_is_complete(row.text, scan)) join_quoted_text(row, scan);
    }
    if (!row.text.empty() && row.text.back() == '\r') row.text.pop_back();
    // Only the input's last line can lack its line end; a joined row holds it when it ends there.
    row.line_end = unended_line_ == 0 ||
                   row.line + static_cast<std::size_t>(std::count(row.text.begin(), row.text.end(), '\n')) !=
                       unended_line_;
    return true;
}

void LineReader::join_quoted_text(SourceRow& row, QuoteScan& scan) {
    const bool clean_before = scan.clean;
    if (row.line < turned_down_.last_line) {
        const bool clean = clean_before && turned_down_.last_badly_closed <= row.line;
        row.unclosed_quote = !turned_down_.closed || clean != clean_before;
        if (!row.unclosed_quote) take_lines_ahead(row);
        return;
    }
    // Every line read ahead before has been handed out, so the buffer is empty: the scan goes on
    // in it, the LF before each line standing for the one that ends the row's own.
    ahead_number_ = row.line + 1;
    scan.pos = 0;
    LookAhead found;
    bool clean = clean_before;
    PhysicalLine next;
    while (!found.closed && read_line(next)) {
        ahead_ += next.text;
        found.last_line = next.number;
        scan.clean = true;
        found.closed = row_is_complete(ahead_, scan);
        ahead_.push_back('\n');
        if (!scan.clean) found.last_badly_closed = next.number;
        clean = clean && scan.clean;
    }
    row.unclosed_quote = !found.closed || clean != clean_before;
    if (row.unclosed_quote) {
        turned_down_ = found;
    } else {
        take_lines_ahead(row);
    }
}

void LineReader::take_lines_ahead(SourceRow& row) {
    // The row's own line goes before the rest in the buffer, which then becomes the row's text.
    row.text.push_back('\n');
    ahead_.replace(0, ahead_pos_, row.text);
    ahead_.pop_back();
    row.text.swap(ahead_);
    ahead_.clear();
    ahead_pos_ = 0;
}

bool LineReader::physical_line(PhysicalLine& line) {
    if (ahead_pos_ < ahead_.size()) {
        const std::size_t end = ahead_.find('\n', ahead_pos_);
        line.text.assign(ahead_, ahead_pos_, end - ahead_pos_);
        line.number = ahead_number_++;
        ahead_pos_ = end + 1;
        // Handed out whole: its memory goes back at once.
        if (ahead_pos_ == ahead_.size()) {
            std::string().swap(ahead_);
            ahead_pos_ = 0;
        }
        return true;
    }
    return read_line(line);
}

bool LineReader::read_line(PhysicalLine& line) {
    if (!error_.empty()) return false;
    errno = 0;
    std::getline(in_, line.text);
    if (in_.bad()) {
        error_ = posix_error_text(errno);
        return false;
    }
    if (in_.fail()) return false;
    line.number = ++lines_read_;
    // A CR last ended the line as the file's other CR LF ends do: the cut fell before its LF.
    if (in_.eof() && !line.text.ends_with('\r')) unended_line_ = line.number;
    if (!is_valid_utf8(line.text)) {
        error_ = fmt::format("ligne {} : texte non UTF-8 (enregistrez le fichier en UTF-8)", line.number);
        return false;
    }
    note_clues(line.text);
    return true;
}

void LineReader::note_clues(std::string_view line) {
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    if (!clues_.lone_cr) {
        const std::size_t cr = line.find('\r');
        clues_.lone_cr = cr != std::string_view::npos && cr + 1 < line.size();
    }
    // Tabs count only between cells: blanks at the ends of a line are no separator.
    line = trim_white_space(line);
    // Most lines hold neither: looked for first, they cost two scans that need no count.
    const bool separators = line.find(';') != std::string_view::npos || line.find('\t') != std::string_view::npos;
    if (separators && (!clues_.semicolons || !clues_.tabs) && line.front() != '#') {
        std::size_t commas = 0;
        std::size_t semicolons = 0;
        std::size_t tabs = 0;
        for (const char c : line) {
            commas += c == ',';
            semicolons += c == ';';
            tabs += c == '\t';
        }
        clues_.semicolons = clues_.semicolons || (semicolons > commas && semicolons > tabs);
        clues_.tabs = clues_.tabs || (tabs > commas && tabs >= semicolons);
    }
}

}  // namespace varnolt::csv_format
