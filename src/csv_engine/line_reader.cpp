#include "csv_engine/line_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "csv_engine/csv_engine.hpp"
#include "csv_engine/section_table.hpp"
#include "util/system_errors.hpp"
#include "util/text.hpp"

namespace varnolt::csv_format {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_bracketed(std::string_view text) { return text.size() >= 2 && text.front() == '[' && text.back() == ']'; }

// Only commas and white space from `pos` to the end: empty cells.
bool only_empty_cells(std::string_view line, std::size_t pos) {
    while (true) {
        pos = skip_white_space(line, pos);
        if (pos >= line.size()) return true;
        if (line[pos] != ',') return false;
        ++pos;
    }
}

}  // namespace

LineKind classify_line(std::string_view line, std::string& title) {
    if (line.empty()) return LineKind::Blank;
    if (line.front() == '#') return LineKind::Comment;
    if (is_bracketed(line)) {
        title.assign(line);
        return LineKind::Title;
    }
    if (line.front() == ',') return only_empty_cells(line, 0) ? LineKind::Blank : LineKind::Data;
    const bool quoted = line.front() == '"';
    if (!quoted && line.front() != '[') return LineKind::Data;
    const std::optional<CsvField> first = next_csv_field(line, 0);
    if (!first || !first->well_formed) return LineKind::Data;
    if (first->next != kCsvRowEnd && !only_empty_cells(line, first->next)) return LineKind::Data;
    const std::string_view value = trim_white_space(first->value);
    if (is_bracketed(value)) {
        title.assign(value);
        return LineKind::Title;
    }
    if (quoted && !value.empty() && value.front() == '#') return LineKind::Comment;
    return LineKind::Data;
}

bool LineReader::next(SourceRow& row) {
    if (!physical_line(line_)) return false;
    // The buffers go round between the row and the line: no allocation per line.
    row.text.swap(line_.text);
    row.line = line_.number;
    row.unclosed_quote = false;
    row.kind = classify_line(trim_white_space(row.text), row.title);
    if (row.kind == LineKind::Data) {
        QuoteScan scan;
        if (!row_is_complete(row.text, scan)) join_quoted_text(row, scan);
    }
    if (!row.text.empty() && row.text.back() == '\r') row.text.pop_back();
    return true;
}

void LineReader::join_quoted_text(SourceRow& row, QuoteScan& scan) {
    row.unclosed_quote = true;
    // Once a text has stayed open to the end, every later line has been scanned inside a
    // text without closing it: no later open text can close either. Looking ahead again
    // would read the rest of the file once per such row.
    if (texts_never_close_) return;
    const bool clean_before = scan.clean;
    const std::size_t first_length = row.text.size();
    std::vector<PhysicalLine> held;
    PhysicalLine next;
    bool closed = false;
    while (!closed && physical_line(next)) {
        row.text.push_back('\n');
        row.text += next.text;
        held.push_back(std::move(next));
        closed = row_is_complete(row.text, scan);
    }
    if (closed && (scan.clean || !clean_before)) {
        row.unclosed_quote = false;
        return;
    }
    if (!closed) texts_never_close_ = true;
    row.text.resize(first_length);
    replay_.insert(replay_.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
}

bool LineReader::physical_line(PhysicalLine& line) {
    if (!replay_.empty()) {
        line = std::move(replay_.front());
        replay_.pop_front();
        return true;
    }
    if (!error_.empty()) return false;
    errno = 0;
    std::getline(in_, line.text);
    if (in_.bad()) {
        error_ = posix_error_text(errno);
        return false;
    }
    if (in_.fail()) return false;
    line.number = ++lines_read_;
    // Spreadsheets and some editors begin a UTF-8 file with a byte-order mark.
    if (line.number == 1 && line.text.starts_with(kByteOrderMark)) line.text.erase(0, kByteOrderMark.size());
    if (!is_valid_utf8(line.text)) {
        error_ = fmt::format("ligne {} : texte non UTF-8 (enregistrez le fichier en UTF-8)", line.number);
        return false;
    }
    note_clues(line.text);
    return true;
}

void LineReader::note_clues(std::string_view line) {
    if (!clues_.lone_cr) {
        const std::size_t cr = line.find('\r');
        clues_.lone_cr = cr != std::string_view::npos && cr + 1 < line.size();
    }
    if (!clues_.semicolons && !line.empty() && line.front() != '#') {
        clues_.semicolons = std::count(line.begin(), line.end(), ';') > std::count(line.begin(), line.end(), ',');
    }
}

}  // namespace varnolt::csv_format
