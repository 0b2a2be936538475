#pragma once
// The fields of a row: where a quoted text ends, also over line ends. The writer puts every text
// between double quotes, its own quotes doubled (escape_csv_text); the reader takes them back one
// field at a time (next_csv_field).

#include <cstddef>
#include <string_view>

namespace varnolt::csv_format {

// Where the scan of a row that may continue over line ends stands.
struct QuoteScan {
    std::size_t pos = 0;
    bool inside_text = false;
    bool clean = true;  // every closed text so far was followed by its comma or the row's end
    // Cells whose value begins with an ASCII letter, as every column title does: a row with fewer
    // than two names no two columns.
    std::size_t letter_cells = 0;
};

// Advances the scan over `row`; true when the row ends outside any quoted text.
bool row_is_complete(std::string_view row, QuoteScan& scan);

}  // namespace varnolt::csv_format
