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

// What a line is; blanks and characters that show nothing (a zero-width space, a byte-order mark)
// at its ends do not count.
//
// Title lines, one rule: a line whose first cell, quoted or not, begins with one of the fourteen
// titles opens that section, whatever stands beside it: a note after the title in the same cell or
// in the next ones, and padding cells, quoted or not ("[MEMORIES]","canaux HF" and
// "[MEMORIES] canaux HF" open [MEMORIES]). Only where the [METADATA] section awaits its one row
// (`call_sign_awaited`: under its column titles, before any row) is a quoted first cell that row's
// first text, as the writer writes it, unless it is a title alone: the title and nothing else in
// its cell, its quote closed on the line, and only empty cells after it, "" included. So a call
// sign that is exactly a title, its other texts empty, reads as that title.
//
// Any other line whose first cell begins with "[" is the title of an unknown section when it ends
// with "]" once the bare empty cells that pad it are set aside, and so is a quoted first cell in
// brackets followed by bare empty cells only ("[NOTES]",,,); quoted empty cells are texts there
// (the writer quotes every text, empty ones included), so a bracketed text beside them
// ("[F4ABC]","","","") is a row's cell. A row that cannot be read is refused alone, unless it can be
// nothing but a damaged title (damaged_title).
//
// A comment in quotes needs only bare empty cells after it, and a line of bare empty cells only
// (,,,,) is blank. `title` gets a title line's title (title_in_cell), cut short when it is long.
LineKind classify_line(std::string_view line, std::string& title, bool call_sign_awaited);

// Whether a line that could not be read as a row can be nothing but a damaged title, and so opens
// the section it shows, an unknown one but for the metadata's awaited row, so that the rows below
// a broken title never land in the section above: its first cell, quoted or not, begins with "["
// (its closing bracket there or lost), and at most one other cell holds anything, a note. `title`
// then gets what its first cell shows (title_in_cell).
bool damaged_title(std::string_view line, std::string& title);

inline constexpr std::size_t kUncounted = static_cast<std::size_t>(-1);

// Whether a row's text may begin with "[", quoted or not: the cheap test before damaged_title. Most
// rows begin with a character that shows, neither "[" nor a quote.
inline bool may_begin_with_bracket(std::string_view text) {
    const unsigned char first = text.empty() ? 0 : static_cast<unsigned char>(text.front());
    return first <= ' ' || first >= 0x80 || first == '[' || first == '"';
}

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
    // Of a data row, its cells whose value begins with an ASCII letter (QuoteScan), as a column
    // title does; kUncounted for a row joined over line ends.
    std::size_t letter_cells = 0;
    bool line_end = true;         // false for the input's last line when no line end follows it
};

// What the lines tell about a file that gives no row: the likely cause. The first line whose
// semicolons or tabs outnumber its commas names the separator; the lines after it are not counted.
struct LineClues {
    bool lone_cr = false;     // a CR inside a line: lines that end with CR alone
    bool semicolons = false;  // that line holds more semicolons than commas or tabs
    bool tabs = false;        // that line holds more tabs than commas, and no fewer than semicolons
};

class LineReader {
public:
    explicit LineReader(std::istream& in) : in_(in) {}

    // The next row; a data row whose quoted text holds line breaks is joined over them. A
    // byte-order mark at the start of a row's line is dropped, wherever the line stands: files
    // joined end to end carry one at the start of each. `call_sign_awaited` as classify_line takes it.
    // False at the end of the input or on an error (then `error()` is not empty). A line that
    // cannot be read ends the rows only once every line before it has been handed out.
    bool next(SourceRow& row, bool call_sign_awaited);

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
