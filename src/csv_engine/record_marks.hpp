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

    // A title line of `section` at `line`; notes it when the section came before.
    void title(Section section, std::size_t line, std::vector<CsvNotice>& notices);
    // Rows of `section` are read under column titles: the records it lacks will be named.
    void read_by_titles(Section section) { sections_[index(section)].read = true; }
    // A row at `line` named record `record` and was applied or not.
    void row(Section section, std::size_t record, std::size_t line, bool applied);

    // The records set twice and those that present sections lack, section by section.
    void notices(std::vector<CsvNotice>& notices) const;

private:
    struct Marks {
        std::size_t title_line = 0;
        bool read = false;
        std::vector<std::size_t> applied_line;  // per record, 0 while none
        std::vector<bool> named;
        std::size_t repeats = 0;
        std::string first_repeat;
    };
    static std::size_t index(Section section) { return static_cast<std::size_t>(section); }

    const CsvConfigTargets& config_;
    std::array<Marks, kSectionCount> sections_;
};

}  // namespace varnolt::csv_format
