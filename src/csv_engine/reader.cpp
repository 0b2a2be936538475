#include "csv_engine/csv_engine.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "csv_engine/apply_row.hpp"
#include "csv_engine/column_titles.hpp"
#include "csv_engine/line_reader.hpp"
#include "csv_engine/record_marks.hpp"
#include "csv_engine/record_names.hpp"
#include "csv_engine/section_table.hpp"
#include "csv_engine/title_rows.hpp"
#include "util/system_errors.hpp"
#include "util/text.hpp"

namespace varnolt {

using namespace csv_format;

namespace {

// Splits a row into at most `most` fields, those beyond are never read: a row of millions of
// fields costs no more than its line. The first badly quoted field, if any.
std::optional<std::size_t> split_row(std::string_view row, std::size_t most, std::vector<std::string>& fields) {
    fields.clear();
    std::optional<std::size_t> badly_quoted;
    std::size_t pos = 0;
    while (fields.size() < most) {
        auto field = next_csv_field(row, pos);
        if (!field) break;
        if (!field->well_formed && !badly_quoted) badly_quoted = fields.size();
        fields.push_back(std::move(field->value));
        pos = field->next;
    }
    return badly_quoted;
}

// Where a data row stands among the others.
struct RowPlace {
    std::size_t rows_before = 0;  // data rows met under the same title line before it
    // The file's last line, without its line end, in a file that lacks a section: likely cut.
    bool cut_short = false;
};

// The section that rows stand under, from its title line on.
struct TitledSection {
    Section section = Section::None;
    std::size_t title_line = 0;
    bool titles_looked_for = false;  // its first data row was looked at as the column-title row
    std::size_t titles_line = 0;     // 0 while it has none
    ColumnTitles titles;
};

// The most cells of a column-title row looked at: the rest name no column that is read.
constexpr std::size_t kMostTitleCells = 64;

// A line that is one quoted cell holding a whole row, its quotes doubled: a spreadsheet that
// split the file at semicolons saves every line that held a quote so. The row inside, kept in
// `buffer`, else the line as it is, `buffer` untouched.
std::string_view unwrapped_row(std::string_view trimmed, std::string& buffer) {
    if (trimmed.empty() || trimmed.front() != '"') return trimmed;
    std::optional<CsvField> only = next_csv_field(trimmed, 0);
    if (!only || !only->well_formed || only->next != kCsvRowEnd || only->value.find(',') == std::string::npos) {
        return trimmed;
    }
    buffer = std::move(only->value);
    return trim_white_space(buffer);
}

// The cells of a row are those of the column-title row: the same titles again.
bool same_cells(std::span<const std::string> fields, const ColumnTitles& titles) {
    return fields.size() == std::min(titles.width, titles.cells.size()) &&
           std::equal(fields.begin(), fields.end(), titles.cells.begin());
}

// A row below the first that names at least two of the section's columns is a column-title row
// (one column title alone may be a text): the rows below it are read by its titles. Looked at only
// for rows that cannot be read as data, so that a data row costs nothing more, and split only when
// two of its cells could be titles (SourceRow::letter_cells); its cells are then looked up by the
// section's title table.
bool later_titles(TitledSection& at, const SourceRow& row, std::string_view trimmed) {
    if (row.unclosed_quote || row.letter_cells < 2) return false;
    const SectionFormat& format = format_of(at.section);
    std::vector<std::string> cells;
    if (split_row(trimmed, kMostTitleCells, cells) || columns_named(format, cells) < 2) return false;
    at.titles = read_column_titles(format, cells);
    at.titles_line = row.line;
    return true;
}

// Everything short of applying a data row of the section `at`.
RowOutcome take_row(TitledSection& at, const SourceRow& row, std::string_view trimmed, const RowPlace& place,
                    std::vector<std::string>& fields, const CsvConfigTargets& config) {
    if (at.section == Section::None || at.section == Section::Unrecognised) {
        // A column-title row is no data row, whatever title stands above it.
        const bool titles = std::any_of(kSections.begin(), kSections.end(),
                                        [&](const SectionFormat& known) { return known.columns == trimmed; });
        if (titles) return {Skip::ColumnTitles};
        return {at.section == Section::None ? Skip::BeforeFirstTitle : Skip::UnknownSection};
    }
    const SectionFormat& format = format_of(at.section);
    // The first row under the title names the columns, in whatever order; the rows below are read
    // by those titles, until a further title row.
    if (!at.titles_looked_for) {
        at.titles_looked_for = true;
        const std::optional<std::size_t> badly_quoted = split_row(trimmed, kMostTitleCells, fields);
        if (!badly_quoted && !row.unclosed_quote && names_a_column(format, fields)) {
            at.titles = read_column_titles(format, fields);
            at.titles_line = row.line;
            return {Skip::ColumnTitles};
        }
    }
    if (at.titles_line == 0 || !at.titles.refusal.empty()) {
        if (later_titles(at, row, trimmed)) return {Skip::ColumnTitles};
        return {at.titles_line == 0 ? Skip::NoColumnTitles : Skip::RefusedTitles};
    }
    const std::optional<std::size_t> badly_quoted = split_row(trimmed, at.titles.width, fields);
    if (!badly_quoted && !row.unclosed_quote && same_cells(fields, at.titles)) return {Skip::ColumnTitles};
    // A further row under a one-record title is no second value for it: rows of another section
    // whose title was lost, or a copy of the row changed by hand.
    if (format.one_row && place.rows_before > 0) return {Skip::ExtraRow};
    if (place.cut_short) return {Skip::CutShort};
    if (row.unclosed_quote) return {Skip::UnclosedQuote};
    if (badly_quoted) return {Skip::BadQuoting, *badly_quoted};
    // A title row names no record: its key cell holds a title, or the row ends before it.
    const bool keyed = format.key_columns > 0;
    if (fields.size() < at.titles.needed) {
        if (keyed && later_titles(at, row, trimmed)) return {Skip::ColumnTitles};
        return {Skip::TooFewFields};
    }
    const RowOutcome outcome = apply_row(at.section, fields, at.titles, config);
    if (outcome.skip == Skip::BadKey && keyed && later_titles(at, row, trimmed)) return {Skip::ColumnTitles};
    return outcome;
}

// A value as the journal shows it: short, on one line.
std::string shown_value(std::string_view value) {
    constexpr std::size_t kLongest = 24;
    std::string shown(value.substr(0, utf8_cut_size(value, kLongest)));
    if (value.size() > kLongest) shown += "…";
    std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return shown;
}

std::string quoted_value(std::string_view value) { return fmt::format("« {} »", shown_value(value)); }

// A sign and digits, whatever their size.
bool is_a_number(std::string_view text) {
    if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The cell `cell` of known column `column` of an applied row of record `record`, left out.
CsvRefusedValue refused_value(Section section, std::size_t record, std::size_t column, std::string_view cell,
                              std::size_t line, const CsvConfigTargets& config) {
    const SectionFormat& format = format_of(section);
    const bool set_mode = section == Section::AdvancedSettings;
    CsvRefusedValue refused;
    refused.title = format.title;
    if (set_mode) {
        refused.item = kAdvancedKeys[record].key;
    } else if (format.one_row) {
        refused.item = column_title(format, column);
    } else {
        refused.item = fmt::format("{}, {}", record_named(section, record, config), column_title(format, column));
    }
    refused.value = shown_value(cell);
    if (is_a_number(cell)) {
        refused.held = values_held(set_mode ? kAdvancedKeys[record].values : column_values(section)[column]);
    }
    refused.line = line;
    return refused;
}

// The title of the unknown section that rows stand under.
struct UnknownTitle {
    std::string text;
    std::size_t line = 0;
};

std::string reason_text(const RowOutcome& outcome, const SourceRow& row, std::span<const std::string> fields,
                        const TitledSection& at, const UnknownTitle& unknown) {
    const std::size_t line = row.line;
    const std::size_t column = outcome.position + 1;
    switch (outcome.skip) {
        case Skip::BeforeFirstTitle: return fmt::format("ligne {} avant le premier titre de section", line);
        case Skip::UnknownSection:
            return fmt::format("section inconnue {} à la ligne {}", quoted_value(unknown.text), unknown.line);
        case Skip::NoColumnTitles:
            return fmt::format("pas de ligne de titres de colonnes sous le titre de la ligne {}, valeurs actuelles "
                               "gardées",
                               at.title_line);
        case Skip::RefusedTitles:
            return fmt::format("titres de colonnes de la ligne {} refusés : {}, valeurs actuelles gardées",
                               at.titles_line, at.titles.refusal);
        case Skip::ExtraRow: return fmt::format("ligne en trop à la ligne {} : la section n'en tient qu'une", line);
        case Skip::CutShort:
            return fmt::format("dernière ligne sans fin de ligne à la ligne {} : fichier coupé ?", line);
        case Skip::UnclosedQuote: return fmt::format("guillemet non fermé à la ligne {}", line);
        case Skip::BadQuoting: return fmt::format("texte mal délimité en colonne {} à la ligne {}", column, line);
        case Skip::TooFewFields:
            return fmt::format("{} champ{} au lieu de {} à la ligne {}", fields.size(), fields.size() > 1 ? "s" : "",
                               at.titles.needed, line);
        case Skip::BadKey:
            return fmt::format("clé inconnue {} en colonne {} à la ligne {}", quoted_value(fields[outcome.position]),
                               column, line);
        case Skip::BadNumber:
            return fmt::format("nombre illisible {} en colonne {} à la ligne {}",
                               quoted_value(fields[outcome.position]), column, line);
        case Skip::None:
        case Skip::ColumnTitles: break;
    }
    return {};
}

// The counts of a read, by section, in the order the file first reaches them: the fourteen, each
// unknown title line on its own, and the rows before the first title.
class ReportTally {
public:
    // A file of countless unknown titles must not give a journal line to each: past these, their
    // rows count together.
    static constexpr std::size_t kUnknownTitlesNamed = 20;

    // The rows from here on stand under this unknown title.
    void open_unknown(const UnknownTitle& title) {
        unknown_ = title;
        unknown_group_ = kNone;
    }

    // Counts a row of `section`; `reason` is asked for only when its group has none yet.
    template <class Reason>
    void count(Section section, const RowOutcome& outcome, Reason&& reason) {
        CsvSectionReport& report = group_of(section);
        if (outcome.skip == Skip::None) {
            ++report.applied;
            return;
        }
        ++report.ignored;
        if (report.first_reason.empty()) {
            report.first_reason = reason();
            if (first_reason_.empty()) first_reason_ = report.first_reason;
        }
    }

    // Counts a cell of an applied row that was left out; `describe` gives it for the first few.
    template <class Describe>
    void count_refused(Describe&& describe) {
        if (refused_count_++ < kRefusedValuesNamed) refused_.push_back(describe());
    }

    // Every one of the fourteen sections has had a row, counting one more of `section`.
    bool all_reached_with(Section section) const {
        for (std::size_t i = 0; i < kSectionCount; ++i) {
            if (known_[i] == kNone && i != static_cast<std::size_t>(section)) return false;
        }
        return true;
    }

    CsvReadReport report() && {
        CsvReadReport report;
        report.first_reason = std::move(first_reason_);
        report.refused_values = std::move(refused_);
        report.refused_value_count = refused_count_;
        for (const CsvSectionReport& group : groups_) {
            report.applied += group.applied;
            report.ignored += group.ignored;
        }
        report.sections = std::move(groups_);
        for (std::size_t i = 0; i < kSectionCount; ++i) {
            if (known_[i] == kNone) report.missing_sections.emplace_back(kSections[i].title);
        }
        return report;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kBeforeFirstTitle = kSectionCount;

    CsvSectionReport& group_of(Section section) {
        if (section == Section::Unrecognised) {
            if (unknown_group_ == kNone) {
                if (unknown_named_ < kUnknownTitlesNamed) {
                    ++unknown_named_;
                    unknown_group_ = add(CsvSectionKind::Unknown, shown_value(unknown_.text), unknown_.line);
                } else {
                    if (other_unknown_ == kNone) other_unknown_ = add(CsvSectionKind::OtherUnknown);
                    unknown_group_ = other_unknown_;
                }
            }
            return groups_[unknown_group_];
        }
        const bool before = section == Section::None;
        std::size_t& slot = known_[before ? kBeforeFirstTitle : static_cast<std::size_t>(section)];
        if (slot == kNone) {
            slot = before ? add(CsvSectionKind::BeforeFirstTitle)
                          : add(CsvSectionKind::Known, std::string(format_of(section).title));
        }
        return groups_[slot];
    }

    std::size_t add(CsvSectionKind kind, std::string title = {}, std::size_t line = 0) {
        CsvSectionReport& group = groups_.emplace_back();
        group.kind = kind;
        group.title = std::move(title);
        group.line = line;
        return groups_.size() - 1;
    }

    std::vector<CsvSectionReport> groups_;
    std::array<std::size_t, kSectionCount + 1> known_ = [] {
        std::array<std::size_t, kSectionCount + 1> none{};
        none.fill(kNone);
        return none;
    }();
    UnknownTitle unknown_;
    std::size_t unknown_group_ = kNone;
    std::size_t unknown_named_ = 0;
    std::size_t other_unknown_ = kNone;
    std::string first_reason_;
    std::vector<CsvRefusedValue> refused_;
    std::size_t refused_count_ = 0;
};

// Why a file gave no row at all, as far as its lines tell.
std::string no_row_hint(const CsvReadReport& report, const LineClues& clues, bool known_title_seen) {
    if (clues.lone_cr) return "fins de ligne CR seules ?";
    const char* separator = clues.tabs         ? "fichier séparé par des tabulations ?"
                            : clues.semicolons ? "séparateur ';' ?"
                                               : nullptr;
    if (!known_title_seen) {
        return separator != nullptr ? fmt::format("aucune section reconnue : {}", separator) : "aucune section reconnue";
    }
    if (separator != nullptr) return fmt::format("{} : {}", report.first_reason, separator);
    if (!report.first_reason.empty()) return report.first_reason;
    return "aucune ligne de données";
}

// What the column-title row of the section `at` lacks and holds beyond the section's columns.
void note_column_titles(const TitledSection& at, std::vector<CsvNotice>& notices) {
    const ColumnTitles& titles = at.titles;
    if (!titles.refusal.empty()) return;  // its rows are ignored and say why
    const SectionFormat& format = format_of(at.section);
    const std::string title(format.title);
    std::string kept;
    std::size_t kept_count = 0;
    for (std::size_t column = 0; titles.kept >> column != 0; ++column) {
        if ((titles.kept >> column & 1U) == 0) continue;
        kept += kept.empty() ? "" : ", ";
        kept += column_title(format, column);
        ++kept_count;
    }
    if (kept_count > 0) {
        const char* s = kept_count > 1 ? "s" : "";
        notices.push_back({title, fmt::format("colonne{} {} absente{} des titres de la ligne {}, valeurs actuelles "
                                              "gardées",
                                              s, kept, s, at.titles_line)});
    }
    for (const UnknownColumn& unknown : titles.unknown) {
        notices.push_back({title, fmt::format("colonne {} inconnue (colonne {} à la ligne {}) ignorée : le prochain "
                                              "export ne la gardera pas",
                                              quoted_value(unknown.title), unknown.position + 1, at.titles_line)});
    }
}

Result<CsvReadReport> read_rows(std::istream& in, const CsvConfigTargets& config) {
    LineReader reader(in);
    ReportTally tally;
    RecordMarks marks(config);
    TitleRows title_rows;
    std::vector<CsvNotice> notices;
    TitledSection at;
    UnknownTitle unknown;
    std::size_t rows_under_title = 0;
    bool known_title_seen = false;
    SourceRow row;
    std::vector<std::string> fields;
    std::string unwrapped;
    // Every title line ends the section above, an unknown one too.
    const auto open_section = [&](Section section, std::string_view title) {
        at = TitledSection{};
        at.section = section;
        at.title_line = row.line;
        rows_under_title = 0;
        if (section == Section::Unrecognised) {
            unknown = {std::string(title), row.line};
            tally.open_unknown(unknown);
        } else {
            known_title_seen = true;
            marks.title(section, row.line);
        }
    };
    while (reader.next(row, at.section == Section::Metadata && at.titles_line != 0 && at.titles.refusal.empty() &&
                                rows_under_title == 0)) {
        if (row.kind == LineKind::Blank || row.kind == LineKind::Comment) continue;
        if (row.kind == LineKind::Title) {
            open_section(section_titled(row.title), row.title);
            continue;
        }
        unwrapped.clear();
        const std::string_view trimmed = unwrapped_row(trim_white_space(row.text), unwrapped);
        // The cells of a row unwrapped from one quoted cell (which holds a comma) were not counted.
        if (!unwrapped.empty()) row.letter_cells = kUncounted;
        const bool known = at.section != Section::None && at.section != Section::Unrecognised;
        const RowPlace place{rows_under_title, known && !row.line_end && !tally.all_reached_with(at.section)};
        fields.clear();
        const RowOutcome outcome = take_row(at, row, trimmed, place, fields, config);
        if (outcome.skip == Skip::ColumnTitles) {
            if (at.titles_line == row.line) {
                if (title_rows.met(at.section, at.titles.cells, row.line)) note_column_titles(at, notices);
                if (at.titles.refusal.empty()) {
                    marks.read_by_titles(at.section);
                } else {
                    marks.titles_refused(at.section);
                }
            }
            continue;
        }
        // A row ignored whole still names its record: that record is not absent from the file.
        const bool split = outcome.skip >= Skip::CutShort && outcome.skip <= Skip::TooFewFields;
        const std::size_t record =
            split ? record_named_by(at.section, fields, at.titles, config) : outcome.record;
        // A row that cannot be read is refused alone, unless it can be nothing but a damaged title.
        if (outcome.skip != Skip::None && record == kNoRecord && damaged_title(row.text, row.title)) {
            open_section(section_titled(row.title), row.title);
            continue;
        }
        ++rows_under_title;
        tally.count(at.section, outcome, [&] { return reason_text(outcome, row, fields, at, unknown); });
        if (record != kNoRecord) marks.row(at.section, record, row.line, outcome.skip == Skip::None);
        for (std::size_t column = 0; outcome.unread >> column != 0; ++column) {
            if ((outcome.unread >> column & 1U) == 0) continue;
            tally.count_refused([&] {
                return refused_value(at.section, record, column, fields[at.titles.position[column]], row.line, config);
            });
        }
    }
    if (!reader.error().empty()) return fail(fmt::format("Erreur de lecture de ligne : {}", reader.error()));
    CsvReadReport report = std::move(tally).report();
    if (report.applied == 0) {
        return fail(fmt::format("aucune ligne appliquée ({})", no_row_hint(report, reader.clues(), known_title_seen)));
    }
    title_rows.notices(notices);
    marks.notices(notices);
    report.notices = std::move(notices);
    return report;
}

template <class Record>
void move_records(std::vector<Record>& from, std::span<Record> to) {
    std::move(from.begin(), from.end(), to.begin());
}

}  // namespace

Result<CsvReadReport> read_csv(std::istream& in, const CsvConfigTargets& config) {
    CsvConfig copy;
    copy.memories.assign(config.memories.begin(), config.memories.end());
    copy.band_edges.assign(config.band_edges.begin(), config.band_edges.end());
    copy.cw_memories.assign(config.cw_memories.begin(), config.cw_memories.end());
    copy.rtty_memories.assign(config.rtty_memories.begin(), config.rtty_memories.end());
    copy.voice_memories.assign(config.voice_memories.begin(), config.voice_memories.end());
    copy.scope_bands.assign(config.scope_bands.begin(), config.scope_bands.end());
    copy.data_presets.assign(config.data_presets.begin(), config.data_presets.end());
    copy.dsp_filter_sets = config.dsp_filter_sets;
    copy.advanced = config.advanced;
    copy.band_stacks.assign(config.band_stacks.begin(), config.band_stacks.end());
    copy.rtty_decoder = config.rtty_decoder;
    copy.key_assignments = config.key_assignments;
    copy.sd_recorder = config.sd_recorder;
    copy.metadata = config.metadata;

    Result<CsvReadReport> report = read_rows(in, copy.targets());
    if (!report) return report;

    move_records(copy.memories, config.memories);
    move_records(copy.band_edges, config.band_edges);
    move_records(copy.cw_memories, config.cw_memories);
    move_records(copy.rtty_memories, config.rtty_memories);
    move_records(copy.voice_memories, config.voice_memories);
    move_records(copy.scope_bands, config.scope_bands);
    move_records(copy.data_presets, config.data_presets);
    config.dsp_filter_sets = copy.dsp_filter_sets;
    config.advanced = copy.advanced;
    move_records(copy.band_stacks, config.band_stacks);
    config.rtty_decoder = copy.rtty_decoder;
    config.key_assignments = copy.key_assignments;
    config.sd_recorder = copy.sd_recorder;
    config.metadata = std::move(copy.metadata);
    return report;
}

Result<CsvReadReport> read_csv(const std::filesystem::path& path, const CsvConfigTargets& config) {
    std::array<char, 8192> buffer{};
    std::ifstream in;
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    errno = 0;
    in.open(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) return fail(fmt::format("Impossible d'ouvrir le fichier CSV : {}", posix_error_text(errno)));
    return read_csv(in, config);
}

}  // namespace varnolt
