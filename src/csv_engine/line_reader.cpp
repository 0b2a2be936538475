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

// One of the fourteen titles at the start of a cell.
bool known_title_first(std::string_view cell) { return section_titled(title_in_cell(cell)) != Section::Unrecognised; }

void keep_title(std::string_view cell, std::string& title) {
    const std::string_view found = title_in_cell(trim_blank_and_invisible(cell));
    title.assign(found.substr(0, utf8_cut_size(found, kLongestTitleKept)));
}

// Only empty cells from `pos` on, bare or quoted (""); a text whose quote does not close on the
// line goes on over the next one.
bool only_empty_cells_quoted_or_not(std::string_view line, std::size_t pos) {
    while (pos != kCsvRowEnd) {
        const std::optional<CsvField> field = next_csv_field(line, pos);
        if (!field) return true;
        if (!field->well_formed || !field->value.empty()) return false;
        pos = field->next;
    }
    return true;
}

LineKind classify_quoted(std::string_view line, std::string& title, bool call_sign_awaited) {
    const std::optional<CsvField> first = next_csv_field(line, 0);
    if (!first) return LineKind::Data;
    const std::string_view value = trim_blank_and_invisible(first->value);
    if (known_title_first(value)) {
        // The awaited metadata row's call sign, as the writer quotes it, unless it is a title alone.
        if (call_sign_awaited && (!first->well_formed || title_in_cell(value) != value ||
                                  !only_empty_cells_quoted_or_not(line, first->next))) {
            return LineKind::Data;
        }
        keep_title(value, title);
        return LineKind::Title;
    }
    if (!first->well_formed) return LineKind::Data;
    const bool alone = first->next == kCsvRowEnd || only_empty_cells(line, first->next);
    if (alone && value.starts_with('[') && value.ends_with(']')) {
        keep_title(value, title);
        return LineKind::Title;
    }
    if (alone && value.starts_with('#')) return LineKind::Comment;
    return LineKind::Data;
}

}  // namespace

bool damaged_title(std::string_view line, std::string& title) {
    if (!may_begin_with_bracket(line)) return false;
    line = trim_blank_and_invisible(line);
    if (line.empty() || (line.front() != '[' && line.front() != '"')) return false;
    std::optional<CsvField> field = next_csv_field(line, 0);
    if (!field || !trim_blank_and_invisible(field->value).starts_with('[')) return false;
    keep_title(field->value, title);
    std::size_t notes = 0;
    for (std::size_t pos = field->next; pos != kCsvRowEnd; pos = field->next) {
        field = next_csv_field(line, pos);
        if (!field) break;
        if (!trim_blank_and_invisible(field->value).empty() && ++notes > 1) return false;
    }
    return true;
}

LineKind classify_line(std::string_view line, std::string& title, bool call_sign_awaited) {
    // Most lines begin with a character that shows and is none of those that tell lines apart.
    const unsigned char first = line.empty() ? 0 : static_cast<unsigned char>(line.front());
    if (first > ' ' && first < 0x80 && first != '#' && first != '[' && first != ',' && first != '"') {
        return LineKind::Data;
    }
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
        case '"': return classify_quoted(line, title, call_sign_awaited);
        default: return LineKind::Data;
    }
}

bool LineReader::next(SourceRow& row, bool call_sign_awaited) {
    if (!physical_line(line_)) return false;
    // The buffers go round between the row and the line: no allocation per line.
    row.text.swap(line_.text);
    row.line = line_.number;
    row.unclosed_quote = false;
    if (row.text.starts_with(kByteOrderMark)) row.text.erase(0, kByteOrderMark.size());
    row.kind = classify_line(row.text, row.title, call_sign_awaited);
    if (row.kind == LineKind::Data) {
        QuoteScan scan;
        row.letter_cells = kUncounted;
        if (row_is_complete(row.text, scan)) {
            row.letter_cells = scan.letter_cells;
        } else {
            join_quoted_text(row, scan);
        }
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
    // Most lines hold neither separator: a search for each first, the counts only on a line that
    // holds one.
    if (clues_.semicolons || clues_.tabs) return;
    if (line.find(';') == std::string_view::npos && line.find('\t') == std::string_view::npos) return;
    // Tabs count only between cells: blanks at the ends of a line are no separator.
    line = trim_white_space(line);
    if (line.empty() || line.front() == '#') return;
    const auto count = [&](char c) { return static_cast<std::size_t>(std::count(line.begin(), line.end(), c)); };
    const std::size_t commas = count(',');
    const std::size_t semicolon_count = count(';');
    const std::size_t tab_count = count('\t');
    clues_.semicolons = semicolon_count > commas && semicolon_count > tab_count;
    clues_.tabs = tab_count > commas && tab_count >= semicolon_count;
}

}  // namespace varnolt::csv_format
