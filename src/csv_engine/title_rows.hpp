#pragma once
// The column-title rows of each section: its first one, and those further down that name other
// columns or the same in another order, named in one line per section.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "csv_engine/csv_engine.hpp"
#include "csv_engine/section_table.hpp"

namespace varnolt::csv_format {

class TitleRows {
public:
    // A column-title row of `section` at `line`. True when its columns are to be named: the
    // section's first, or one of the first few that differ from it.
    bool met(Section section, std::span<const std::string> cells, std::size_t line);

    // One line per section whose title rows differ from its first.
    void notices(std::vector<CsvNotice>& notices) const;

private:
    struct Rows {
        std::vector<std::string> first;
        std::size_t first_line = 0;
        std::vector<std::size_t> differing;  // the first few lines
        std::size_t differing_count = 0;
    };
    std::array<Rows, kSectionCount> sections_;
};

}  // namespace varnolt::csv_format
