#include "csv_engine/record_marks.hpp"

#include <fmt/format.h>

#include "csv_engine/apply_row.hpp"
#include "csv_engine/record_names.hpp"

namespace varnolt::csv_format {

RecordMarks::RecordMarks(const CsvConfigTargets& config) : config_(config) {
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const std::size_t records = record_count(static_cast<Section>(i), config);
        sections_[i].applied_line.assign(records, 0);
        sections_[i].named.assign(records, false);
    }
}

void RecordMarks::title(Section section, std::size_t line, std::vector<CsvNotice>& notices) {
    Marks& marks = sections_[index(section)];
    if (marks.title_line != 0) {
        notices.push_back({std::string(format_of(section).title),
                           fmt::format("titre donné deux fois (lignes {} et {}) : les deux parties sont lues, la "
                                       "seconde l'emporte où elles se recouvrent",
                                       marks.title_line, line)});
        return;
    }
    marks.title_line = line;
}

void RecordMarks::row(Section section, std::size_t record, std::size_t line, bool applied) {
    Marks& marks = sections_[index(section)];
    marks.named[record] = true;
    if (!applied) return;
    std::size_t& before = marks.applied_line[record];
    // The later row wins: rows take effect in file order.
    if (before != 0 && ++marks.repeats == 1) {
        marks.first_repeat = fmt::format("{} aux lignes {} et {} : ligne {} gardée",
                                         record_named(section, record, config_), before, line, line);
    }
    before = line;
}

void RecordMarks::notices(std::vector<CsvNotice>& notices) const {
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const Marks& marks = sections_[i];
        const auto section = static_cast<Section>(i);
        const std::string title(format_of(section).title);
        if (marks.repeats > 0) {
            std::string text = marks.first_repeat;
            if (marks.repeats > 1) {
                text += fmt::format(" ; {} autres répétitions, chaque fois la dernière ligne gardée",
                                    marks.repeats - 1);
            }
            notices.push_back({title, std::move(text)});
        }
        if (!marks.read || format_of(section).one_row) continue;
        std::vector<std::size_t> absent;
        for (std::size_t record = 0; record < marks.named.size(); ++record) {
            if (!marks.named[record]) absent.push_back(record);
        }
        if (absent.empty()) continue;
        std::string agreement;
        const std::string names = records_named(section, absent, config_, agreement);
        const bool many = absent.size() > 1;
        const char* s = many ? "s" : "";
        notices.push_back(
            {title, fmt::format("{} absent{} du fichier : valeur{} actuelle{} gardée{}", names, agreement, s, s, s)});
    }
}

}  // namespace varnolt::csv_format
