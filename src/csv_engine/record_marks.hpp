#pragma once
// Which records of each section the file's rows named and set, and at which lines: a record set
// twice, a title given twice and the records a present section lacks are named in the report.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "csv_engine/csv_engine.hpp"
#include "csv_engine/section_table.hpp"

namespace varnolt::csv_format {

class RecordMarks {
public:
    explicit RecordMarks(const CsvConfigTargets& config);

    // A title line of `section` at `line`; a section given again is named once, with its lines.
    void title(Section section, std::size_t line);
    // Rows of `section` are read under column titles: the records it lacks will be named.
    void read_by_titles(Section section) { sections_[index(section)].read = true; }
    // A title row of `section` was refused: the records of the rows under it are unknown, so none
    // is named absent.
    void titles_refused(Section section) { sections_[index(section)].refused = true; }
    // A row at `line` named record `record` and was applied or not.
    void row(Section section, std::size_t record, std::size_t line, bool applied);

    // The titles given more than once, then section by section the records set more than once and
    // those that present sections lack: one line each at most.
    void notices(std::vector<CsvNotice>& notices) const;

private:
    // Line numbers, the first few kept and all counted.
    struct Lines {
        std::vector<std::size_t> first;
        std::size_t count = 0;
        void add(std::size_t line);
    };
    struct Marks {
        Lines titles;
        bool read = false;
        bool refused = false;
        std::vector<std::size_t> applied_line;  // per record, 0 while none
        std::vector<bool> named;
        // The first record set more than once, with its lines; the repeats of the others counted.
        std::size_t repeated = static_cast<std::size_t>(-1);
        Lines repeated_lines;
        std::size_t other_repeats = 0;
    };
    static std::size_t index(Section section) { return static_cast<std::size_t>(section); }

    const CsvConfigTargets& config_;
    std::array<Marks, kSectionCount> sections_;
};

}  // namespace varnolt::csv_format
