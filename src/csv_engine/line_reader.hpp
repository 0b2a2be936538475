#pragma once
// The file's lines as the reader takes them: checked for UTF-8, told apart (blank, comment, section
// title, data), joined where a quoted text runs over line ends, numbered from 1, with what they
// tell about a file that gives no row.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "csv_engine/fields.hpp"

namespace varnolt::csv_format {

enum class LineKind : std::uint8_t { Blank, Comment, Title, Data };

// What a trimmed line is; blanks and characters that show nothing (a zero-width space, a
// byte-order mark) before it do not count. A title line begins with "[" and ends with "]", the
// empty cells a spreadsheet pads it with (,,,) aside; a line whose first cell begins with one of
// the fourteen titles is one too, whatever note follows in that cell or the others
// ([MEMORIES],canaux HF). Any other line that begins with "[" is data: a row whose first cell is a
// name in brackets. A first cell in quotes is a title when it is alone (only empty cells follow)
// and in brackets: the writer quotes every text, so a quoted cell beside others is a row's. A
// comment in quotes needs only empty cells after it, and a line of empty cells only (,,,,) is
// blank. Cells in quotes ("") are never empty cells: the writer quotes every text, empty ones
// included. `title` gets a title line's title (title_in_cell), cut short when it is long.
LineKind classify_line(std::string_view trimmed, std::string& title);

// The title a line in brackets shows: its first cell's (title_in_cell), cut short when it is long.
void keep_title(std::string_view cell, std::string& title);

// Whether a line's first cell, quoted or not, begins with "["; `title` then gets what it shows.
bool bracketed_first_cell(std::string_view line, std::string& title);

struct PhysicalLine {
    std::string text;  // without its LF
    std::size_t number = 0;
};

// One row as the reader takes it: a line, or several when a quoted text runs over line ends.
struct SourceRow {
    std::string text;
    std::size_t line = 0;  // its first line's number, from 1
    LineKind kind = LineKind::Data;
    std::string title;            // a title line's title ("[MEMORIES]")
    bool unclosed_quote = false;  // a text opened on it closes nowhere after it
    bool line_end = true;         // false for the input's last line when no line end follows it
};

// What the lines tell about a file that gives no row: the likely cause.
struct LineClues {
    bool lone_cr = false;     // a CR inside a line: lines that end with CR alone
    bool semicolons = false;  // a line with more semicolons than commas or tabs
    bool tabs = false;        // a line with more tabs than commas, and no fewer than semicolons
};

class LineReader {
public:
    explicit LineReader(std::istream& in) : in_(in) {}

    // The next row; a data row whose quoted text holds line breaks is joined over them. A
    // byte-order mark at the start of a row's line is dropped, wherever the line stands: files
    // joined end to end carry one at the start of each.
    // False at the end of the input or on an error (then `error()` is not empty). A line that
    // cannot be read ends the rows only once every line before it has been handed out.
    bool next(SourceRow& row);

    // Why the reading stopped early, in French; empty at the end of the input.
    const std::string& error() const { return error_; }
    const LineClues& clues() const { return clues_; }

private:
    // Reads on while the open quoted text runs over line ends. A text that closes nowhere, or
    // only at a quote that cannot end a text (another row's own opening quote, with that row's
    // text after it), was never closed: the row ends with its own line, and the lines read
    // ahead are handed out again as they stand, so that no later row is lost.
    void join_quoted_text(SourceRow& row, QuoteScan& scan);
    // The rows' next line: one read ahead and handed out again, else the input's next one.
    bool physical_line(PhysicalLine& line);
    // The input's next line up to its LF (removed), checked for UTF-8; the last line needs no LF.
    bool read_line(PhysicalLine& line);
    void note_clues(std::string_view line);
    // Gives the row the lines read ahead that are still to come: its text closed on the last.
    void take_lines_ahead(SourceRow& row);

    // What the last look-ahead that was turned down found. Its scan was inside a text at the end
    // of every line it read but the last; a row in between that leaves a text open is inside a
    // text at the same place, so the rest of its scan would be the same one again.
    struct LookAhead {
        std::size_t last_line = 0;          // the last line it read
        bool closed = false;                // its text closed on that line (else the lines ended)
        std::size_t last_badly_closed = 0;  // the last line where a text closed with something after it
    };

    std::istream& in_;
    PhysicalLine line_;
    // Lines read ahead for a quoted text, each with its LF, in one buffer: a text left open near
    // the start of a large file must not cost an object per later line.
    std::string ahead_;
    std::size_t ahead_pos_ = 0;     // where the next line to hand out begins
    std::size_t ahead_number_ = 0;  // its number
    LookAhead turned_down_;
    std::size_t lines_read_ = 0;
    std::size_t unended_line_ = 0;  // the last line's number when it has no line end
    LineClues clues_;
    std::string error_;
};

}  // namespace varnolt::csv_format
