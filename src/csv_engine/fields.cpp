#include "csv_engine/fields.hpp"

#include <string>

#include "csv_engine/csv_engine.hpp"
#include "util/text.hpp"

namespace varnolt {
namespace csv_format {
namespace {

// Scans the inside of a quoted text from `pos` (just after its opening quote); appends the
// text with doubled quotes made single to `out` when given. Returns the closing quote's
// position, or npos when the row ends inside the text.
std::size_t scan_quoted_text(std::string_view row, std::size_t pos, std::string* out) {
    while (pos < row.size()) {
        const std::size_t quote = row.find('"', pos);
        const std::size_t end = quote == std::string_view::npos ? row.size() : quote;
        if (out != nullptr) out->append(row.substr(pos, end - pos));
        if (quote == std::string_view::npos) break;
        if (quote + 1 < row.size() && row[quote + 1] == '"') {
            if (out != nullptr) out->push_back('"');
            pos = quote + 2;
            continue;
        }
        return quote;
    }
    return std::string_view::npos;
}

// The position after the comma that ends a field, or kCsvRowEnd when none follows.
std::size_t after_comma(std::string_view row, std::size_t pos) {
    const std::size_t comma = pos < row.size() ? row.find(',', pos) : std::string_view::npos;
    return comma == std::string_view::npos ? kCsvRowEnd : comma + 1;
}

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Where a quoted field ends after its closing quote, and whether only white space stands
// between that quote and the comma (the writer never puts anything there).
struct QuotedFieldEnd {
    std::size_t next = kCsvRowEnd;
    bool clean = true;
};

QuotedFieldEnd after_closing_quote(std::string_view row, std::size_t close) {
    const std::size_t rest = skip_white_space(row, close + 1);
    return {after_comma(row, rest), rest >= row.size() || row[rest] == ','};
}

}  // namespace

bool row_is_complete(std::string_view row, QuoteScan& scan) {
    while (true) {
        if (scan.inside_text) {
            const std::size_t close = scan_quoted_text(row, scan.pos, nullptr);
            if (close == std::string_view::npos) {
                scan.pos = row.size();
                return false;
            }
            scan.inside_text = false;
            const QuotedFieldEnd end = after_closing_quote(row, close);
            scan.clean = scan.clean && end.clean;
            scan.pos = end.next;
        } else {
            const std::size_t start = skip_white_space(row, scan.pos);
            const bool quoted = start < row.size() && row[start] == '"';
            const std::size_t value = quoted ? start + 1 : start;
            scan.letter_cells += value < row.size() && ascii_letter(row[value]);
            if (quoted) {
                scan.inside_text = true;
                scan.pos = value;
                continue;
            }
            scan.pos = after_comma(row, start);
        }
        if (scan.pos == kCsvRowEnd) return true;
    }
}

}  // namespace csv_format

using namespace csv_format;

std::string escape_csv_text(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 2);
    for (const char c : text) {
        escaped.push_back(c);
        if (c == '"') escaped.push_back('"');
    }
    return escaped;
}

std::optional<CsvField> next_csv_field(std::string_view row, std::size_t pos) {
    if (pos > row.size()) return std::nullopt;
    const std::size_t start = skip_white_space(row, pos);
    CsvField field;
    if (start < row.size() && row[start] == '"') {
        const std::size_t close = scan_quoted_text(row, start + 1, &field.value);
        if (close == std::string_view::npos) {
            field.next = kCsvRowEnd;
            field.well_formed = false;
        } else {
            // Text between the closing quote and the comma is not part of the value.
            const QuotedFieldEnd end = after_closing_quote(row, close);
            field.next = end.next;
            field.well_formed = end.clean;
        }
        return field;
    }
    field.next = after_comma(row, start);
    const std::size_t end = field.next == kCsvRowEnd ? row.size() : field.next - 1;
    field.value = trim_white_space(row.substr(start, end - start));
    return field;
}

}  // namespace varnolt
