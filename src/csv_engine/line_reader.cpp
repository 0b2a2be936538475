#include "csv_engine/line_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>
#include <vector>

#include "csv_engine/section_table.hpp"
#include "util/text.hpp"

namespace varnolt::csv_format {
namespace {

constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";

bool is_data_row(std::string_view trimmed) {
    return !trimmed.empty() && trimmed.front() != '#' && !is_title_line(trimmed);
}

}  // namespace

bool is_title_line(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool LineReader::next(SourceRow& row) {
    if (!physical_line(line_)) return false;
    // The buffers go round between the row and the line: no allocation per line.
    row.text.swap(line_.text);
    row.line = line_.number;
    row.terminated = line_.terminated;
    row.unclosed_quote = false;
    if (is_data_row(trim_white_space(row.text))) {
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
        row.terminated = held.back().terminated;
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
        error_ = errno_description(errno);
        return false;
    }
    if (in_.fail()) return false;
    line.number = ++lines_read_;
    line.terminated = !in_.eof();
    if (!is_valid_utf8(line.text)) {
        error_ = kInvalidUtf8;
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
