/*
 * Records, for each section, the lines of its titles, which records its rows named, the line at
 * which each record was last applied and which records were applied more than once; notices()
 * turns this into journal entries afterwards. The constructor sizes the per-record vectors from
 * record_count, so every record index passed to row() must be below that count. Line numbers must
 * start at 1, since 0 in applied_line means no row was applied yet. config_ is held by reference,
 * so the config must outlive this object.
 */
#include "csv_engine/record_marks.hpp"

#include <fmt/format.h>

#include "csv_engine/apply_row.hpp"
#include "csv_engine/record_names.hpp"

namespace varnolt::csv_format {

// Every record starts unnamed and with no applied line.
RecordMarks::RecordMarks(const CsvConfigTargets& config) : config_(config) {
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const std::size_t records = record_count(static_cast<Section>(i), config);
        sections_[i].applied_line.assign(records, 0);
        sections_[i].named.assign(records, false);
    }
}

void RecordMarks::Lines::add(std::size_t line) {
    // Only the first kLinesListed lines are kept, but all are counted, so lines_listed can add "et
    // N autres".
    if (first.size() < kLinesListed) first.push_back(line);
    ++count;
}

void RecordMarks::title(Section section, std::size_t line) { sections_[index(section)].titles.add(line); }

void RecordMarks::row(Section section, std::size_t record, std::size_t line, bool applied) {
    Marks& marks = sections_[index(section)];
    // A record is marked named even when its row was not applied, so it is never reported absent.
    marks.named[record] = true;
    if (!applied) return;
    std::size_t& before = marks.applied_line[record];
    // The later row wins: rows take effect in file order.
    if (before != 0) {
        if (marks.repeated_lines.count == 0) {
            marks.repeated = record;
            marks.repeated_lines.add(before);
        }
        if (record == marks.repeated) {
            marks.repeated_lines.add(line);
        } else {
            ++marks.other_repeats;
        }
    }
    // Keeping the latest line makes applied_line hold the line that won, which notices() reports
    // as kept.
    before = line;
}

void RecordMarks::notices(std::vector<CsvNotice>& notices) const {
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const Lines& titles = sections_[i].titles;
        // A title seen once needs no notice.
        if (titles.count < 2) continue;
        const std::string lines = lines_listed(titles.first, titles.count);
        notices.push_back({std::string(kSections[i].title),
                           titles.count == 2 ? fmt::format("titre donné deux fois (lignes {}) : les deux parties sont "
                                                           "lues, la seconde l'emporte où elles se recouvrent",
                                                           lines)
                                             : fmt::format("titre donné {} fois (lignes {}) : toutes les parties "
                                                           "sont lues, la dernière l'emporte où elles se recouvrent",
                                                           titles.count, lines)});
    }
    // The second pass starts after every title notice is in, so all title notices come first.
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const Marks& marks = sections_[i];
        const auto section = static_cast<Section>(i);
        const std::string title(format_of(section).title);
        if (marks.repeated_lines.count > 0) {
            std::string text = fmt::format("{} aux lignes {} : ligne {} gardée",
                                           record_named(section, marks.repeated, config_),
                                           lines_listed(marks.repeated_lines.first, marks.repeated_lines.count),
                                           marks.applied_line[marks.repeated]);
            if (marks.other_repeats > 0) {
                text += fmt::format(" ; {}, chaque fois la dernière ligne gardée",
                                    counted_others(marks.other_repeats, "répétition"));
            }
            notices.push_back({title, std::move(text)});
        }
        // Absent records are reported only for sections read under column titles whose title row
        // was not refused and which hold several records.
        if (!marks.read || marks.refused || format_of(section).one_row) continue;
        std::vector<std::size_t> absent;
        for (std::size_t record = 0; record < marks.named.size(); ++record) {
            if (!marks.named[record]) absent.push_back(record);
        }
        if (absent.empty()) continue;
        std::string agreement;
        // records_named fills the ending for "absent". Two missing channels give "canaux 3 et 9
        // absents du fichier : valeurs actuelles gardées".
        const std::string names = records_named(section, absent, config_, agreement);
        const bool many = absent.size() > 1;
        const char* s = many ? "s" : "";
        notices.push_back(
            {title, fmt::format("{} absent{} du fichier : valeur{} actuelle{} gardée{}", names, agreement, s, s, s)});
    }
}

}  // namespace varnolt::csv_format
