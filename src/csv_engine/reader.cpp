#include "csv_engine/csv_engine.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <concepts>
#include <fstream>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "csv_engine/line_reader.hpp"
#include "csv_engine/section_table.hpp"
#include "model/record_lookup.hpp"
#include "util/system_errors.hpp"
#include "util/text.hpp"

namespace varnolt {

using namespace csv_format;

namespace {

// Why a row was not applied. `ColumnTitles` marks a section's column-title row, which is
// neither applied nor ignored.
enum class Skip : std::uint8_t {
    None, ColumnTitles, BeforeFirstTitle, UnknownSection, ExtraRow, CutShort, UnclosedQuote, BadQuoting,
    TooFewFields, BadKey, BadNumber
};

struct RowOutcome {
    Skip skip = Skip::None;
    std::size_t column = 0;  // from 0: the badly quoted field, the key or the number
    std::uint32_t unread = 0;  // of an applied row, one bit per cell left out (bit n: column n from 0)
};

// The fields of one data row. A number that does not read marks the row bad: nothing of it is
// applied.
class Row {
public:
    explicit Row(std::span<const std::string> fields) : fields_(fields) {}

    const std::string& text(std::size_t i) const { return fields_[i]; }
    std::size_t size() const { return fields_.size(); }

    template <class T>
    std::optional<T> key(std::size_t i) const {
        return parse_decimal<T>(fields_[i]);
    }

    template <class T>
    T number(std::size_t i) {
        const std::optional<T> value = parse_decimal<T>(fields_[i]);
        if (!value) {
            if (!bad_column_) bad_column_ = i;
            return T{};
        }
        return *value;
    }

    bool switch_on(std::size_t i) { return number<std::uint64_t>(i) != 0; }

    // A code taken as read when it lies in [low, high], else `otherwise`.
    template <class E>
    E code(std::size_t i, unsigned low, unsigned high, E otherwise) {
        const std::uint8_t value = number<std::uint8_t>(i);
        if (value < low || value > high) return otherwise;
        return static_cast<E>(value);
    }

    std::optional<std::size_t> bad_column() const { return bad_column_; }

private:
    std::span<const std::string> fields_;
    std::optional<std::size_t> bad_column_;
};

// The record whose key the row names; none for a key that does not read.
template <class Record, class Key>
Record* find_record(std::span<Record> records, Key Record::*key, std::optional<Key> wanted) {
    return wanted ? first_record_with(records, key, *wanted) : nullptr;
}

// Positions 1-3 of a band's pairs or registers.
template <std::unsigned_integral T>
std::optional<std::size_t> position_1_to_3(std::optional<T> index) {
    if (!index || *index < 1 || *index > 3) return std::nullopt;
    return static_cast<std::size_t>(*index - 1);
}

// Fills a copy of the record from the row and keeps it only when every number read.
template <class Record, class Fill>
RowOutcome update(Record* record, std::size_t key_column, Row& row, Fill fill) {
    if (record == nullptr) return {Skip::BadKey, key_column};
    Record updated = *record;
    fill(updated);
    if (const auto column = row.bad_column()) return {Skip::BadNumber, *column};
    *record = std::move(updated);
    return {};
}

// The value of a last column that older files lack: nothing for a missing or empty cell (a
// spreadsheet pads an older file's rows so) nor for a cell holding no number up to `highest`,
// which is marked in `unread`.
std::optional<std::uint8_t> added_column(const Row& row, std::size_t column, std::uint8_t highest,
                                         std::uint32_t& unread) {
    if (row.size() <= column || row.text(column).empty()) return std::nullopt;
    const std::optional<std::uint8_t> value = row.key<std::uint8_t>(column);
    if (value && *value <= highest) return value;
    unread |= 1U << column;
    return std::nullopt;
}

bool is_unread(std::uint32_t unread, std::size_t column) { return (unread >> column & 1U) != 0; }

RowOutcome apply_memory(Row& row, std::span<MemoryChannel> memories) {
    constexpr std::size_t kSelectColumn = 12;
    constexpr std::size_t kSplitColumn = 13;
    std::uint32_t unread = 0;
    MemoryChannel* record = find_record(memories, &MemoryChannel::Channel, row.key<std::uint16_t>(0));
    RowOutcome outcome = update(record, 0, row, [&](MemoryChannel& m) {
        m.Name = row.text(1);
        m.FrequencyHz = row.number<std::uint64_t>(2);
        m.Mode = row.code(3, 0, 7, OperatingMode::USB);
        m.Filter = row.code<std::uint8_t>(4, 1, 3, 1);
        m.DataMode = row.switch_on(5);
        m.Duplex = static_cast<DuplexMode>(row.number<std::uint8_t>(6));
        m.OffsetHz = row.number<std::uint64_t>(7);
        m.ToneMode = row.code(8, 0, 2, ToneMode::Off);
        m.ToneHz = row.number<std::uint16_t>(9);
        m.TSqlHz = row.number<std::uint16_t>(10);
        m.Skip = row.switch_on(11);
        // Without a group of its own the row keeps the record's. A row without the split column
        // (an older file's) is split as such files meant: exactly when it transmits shifted; a
        // split cell that does not read keeps the record's split, as a group cell keeps its group.
        if (const auto group = added_column(row, kSelectColumn, 3, unread)) m.Select = *group;
        if (const auto split = added_column(row, kSplitColumn, 1, unread)) {
            m.Split = *split == 1;
        } else if (!is_unread(unread, kSplitColumn)) {
            m.Split = transmits_shifted(m);
        }
        m.Blank = m.FrequencyHz == 0;
    });
    if (outcome.skip == Skip::None) outcome.unread = unread;
    return outcome;
}

RowOutcome apply_band_edge(Row& row, std::span<BandEdge> edges) {
    return update(find_record(edges, &BandEdge::Slot, row.key<std::uint8_t>(0)), 0, row, [&](BandEdge& e) {
        e.Enabled = row.switch_on(1);
        e.Description = row.text(2);
        e.LowerHz = row.number<std::uint64_t>(3);
        e.UpperHz = row.number<std::uint64_t>(4);
    });
}

RowOutcome apply_scope_edge(Row& row, std::span<ScopeBand> bands) {
    ScopeBand* band = find_record(bands, &ScopeBand::BandNumber, row.key<std::uint8_t>(0));
    if (band == nullptr) return {Skip::BadKey, 0};
    const auto position = position_1_to_3(row.key<std::uint64_t>(1));
    if (!position) return {Skip::BadKey, 1};
    return update(&band->edges[*position], 1, row, [&](EdgePair& pair) {
        pair.LowerHz = row.number<std::uint64_t>(2);
        pair.UpperHz = row.number<std::uint64_t>(3);
    });
}

RowOutcome apply_preset(Row& row, std::span<DataPreset> presets) {
    return update(find_record(presets, &DataPreset::Slot, row.key<std::uint8_t>(0)), 0, row, [&](DataPreset& p) {
        p.Name = row.text(1);
        p.DataModSource = row.code(2, 0, 4, DataModSource::Usb);
        p.UsbModLevel = row.number<std::uint8_t>(3);
        p.FilterBwHz = row.number<std::uint32_t>(4);
        p.AgcSpeed = static_cast<AgcSpeed>(row.number<std::uint8_t>(5));
        p.ForceFlatEq = row.switch_on(6);
    });
}

RowOutcome apply_dsp_filter(Row& row, DspFilterSets& sets) {
    const auto word = std::find(kDspModeWords.begin(), kDspModeWords.end(), row.text(0));
    if (word == kDspModeWords.end()) return {Skip::BadKey, 0};
    const auto mode = static_cast<std::size_t>(word - kDspModeWords.begin());
    return update(&sets[mode], 0, row, [&](DspFilterSet& set) {
        // AM and FM keep their shape out of the file: their column is not read.
        if (dsp_mode_has_shape(mode)) set.Shape = row.code(1, 1, 1, FilterShape::Sharp);
        set.FIL1_Hz = row.number<std::uint32_t>(2);
        set.FIL2_Hz = row.number<std::uint32_t>(3);
        set.FIL3_Hz = row.number<std::uint32_t>(4);
    });
}

RowOutcome apply_advanced(Row& row, AdvancedSettings& advanced) {
    const AdvancedKey* key = first_record_with(kAdvancedKeys, &AdvancedKey::key, row.text(0));
    if (key == nullptr) return {Skip::BadKey, 0};
    return update(&advanced, 0, row, [&](AdvancedSettings& settings) {
        std::visit(
            [&](auto member) {
                auto& field = settings.*member;
                using T = std::remove_reference_t<decltype(field)>;
                if constexpr (std::is_same_v<T, bool>) {
                    field = row.switch_on(1);
                } else {
                    field = row.number<T>(1);
                }
            },
            key->field);
    });
}

RowOutcome apply_band_stack(Row& row, std::span<BandStack> stacks) {
    BandStack* band = find_record(stacks, &BandStack::BandCode, row.key<std::uint8_t>(0));
    if (band == nullptr) return {Skip::BadKey, 0};
    const auto position = position_1_to_3(row.key<std::uint8_t>(1));
    if (!position) return {Skip::BadKey, 1};
    // The register keeps its own stack index: the file's selects it by position.
    return update(&band->registers[*position], 1, row, [&](StackRegister& r) {
        r.FrequencyHz = row.number<std::uint64_t>(2);
        r.Mode = row.code(3, 0, 7, OperatingMode::USB);
        r.DataMode = row.switch_on(4);
        r.Filter = row.code<std::uint8_t>(5, 1, 3, 1);
        r.ToneMode = row.code(6, 0, 2, ToneMode::Off);
        r.RepeaterToneHz = row.number<std::uint16_t>(7);
        r.TSqlHz = row.number<std::uint16_t>(8);
    });
}

RowOutcome apply_rtty_decoder(Row& row, RttyDecoderSettings& settings) {
    return update(&settings, 0, row, [&](RttyDecoderSettings& d) {
        d.MarkHz = row.number<std::uint16_t>(0);
        d.ShiftHz = row.number<std::uint16_t>(1);
        d.KeyingPolarityRev = row.switch_on(2);
        d.DecodeUsos = row.switch_on(3);
        d.AutoCrLf = row.switch_on(4);
        d.TwinPeakFilter = row.switch_on(5);
        const std::uint8_t stamp = row.number<std::uint8_t>(6);
        d.TimeStampMode = stamp == 1 || stamp == 2 ? static_cast<TimeStampMode>(stamp) : TimeStampMode::Off;
        d.SdLogging = row.switch_on(7);
        d.LogFormat = row.code(8, 0, 1, LogFormat::Text);
    });
}

RowOutcome apply_key_assignments(Row& row, KeyAssignments& assignments) {
    return update(&assignments, 0, row, [&](KeyAssignments& k) {
        k.MicUpKey = row.code(0, 0, 13, KeyFunction::VfoUpDown);
        k.MicDownKey = row.code(1, 0, 13, KeyFunction::VfoUpDown);
        k.MicSpeed = static_cast<MicSpeed>(row.number<std::uint8_t>(2));
        k.VoxBehavior = row.code(3, 0, 1, VoxBehavior::Toggle);
        k.AutoTuneEnabled = row.switch_on(4);
        k.MultiDialRole = row.code(5, 0, 6, MultiDialRole::Standard);
        k.TunerLongPushBypass = row.switch_on(6);
    });
}

RowOutcome apply_sd_recorder(Row& row, SdRecorderSettings& settings) {
    return update(&settings, 0, row, [&](SdRecorderSettings& s) {
        s.RecMode = row.code(0, 0, 2, RecMode::TxRx);
        s.RxCondition = row.code(1, 0, 0, RxCondition::SquelchOpen);
        s.FileSplit = row.switch_on(2);
        s.PttAutoRec = row.switch_on(3);
        s.PrevRecBuffer = row.switch_on(4);
        s.PlayerAutoMonitor = row.switch_on(5);
        s.ExtraPathRec = row.switch_on(6);
    });
}

RowOutcome apply_row(Section section, Row& row, const CsvConfigTargets& c) {
    switch (section) {
        case Section::Metadata:
            return update(&c.metadata, 0, row, [&](ConfigMetadata& m) {
                m.Callsign = row.text(0);
                m.ProfileName = row.text(1);
                m.Notes = row.text(2);
                m.LastSaved = row.text(3);
            });
        case Section::Memories: return apply_memory(row, c.memories);
        case Section::BandEdges: return apply_band_edge(row, c.band_edges);
        case Section::CwMemories:
            return update(find_record(c.cw_memories, &CwMemory::Slot, row.key<std::uint8_t>(0)), 0, row,
                          [&](CwMemory& m) {
                              m.Name = row.text(1);
                              m.Text = row.text(2);
                          });
        case Section::RttyMemories:
            return update(find_record(c.rtty_memories, &RttyMemory::Slot, row.key<std::uint8_t>(0)), 0, row,
                          [&](RttyMemory& m) { m.Text = row.text(1); });
        case Section::VoiceMemories:
            return update(find_record(c.voice_memories, &VoiceMemory::Slot, row.key<std::uint8_t>(0)), 0, row,
                          [&](VoiceMemory& m) { m.Title = row.text(1); });
        case Section::ScopeFixedEdges: return apply_scope_edge(row, c.scope_bands);
        case Section::PresetsData: return apply_preset(row, c.data_presets);
        case Section::DspFilters: return apply_dsp_filter(row, c.dsp_filter_sets);
        case Section::AdvancedSettings: return apply_advanced(row, c.advanced);
        case Section::BandStackingRegisters: return apply_band_stack(row, c.band_stacks);
        case Section::RttyDecoderSettings: return apply_rtty_decoder(row, c.rtty_decoder);
        case Section::KeyAssignments: return apply_key_assignments(row, c.key_assignments);
        case Section::SdRecorderSettings: return apply_sd_recorder(row, c.sd_recorder);
        case Section::None: return {Skip::BeforeFirstTitle};
        case Section::Unrecognised: return {Skip::UnknownSection};
    }
    return {Skip::UnknownSection};
}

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

// Everything short of applying a data row of `section`.
RowOutcome take_row(Section section, const SourceRow& row, std::string_view trimmed, const RowPlace& place,
                    std::vector<std::string>& fields, const CsvConfigTargets& config) {
    if (section == Section::None || section == Section::Unrecognised) {
        // A column-title row is no data row, whatever title stands above it.
        const bool titles = std::any_of(kSections.begin(), kSections.end(),
                                        [&](const SectionFormat& known) { return known.columns == trimmed; });
        if (titles) return {Skip::ColumnTitles};
        return {section == Section::None ? Skip::BeforeFirstTitle : Skip::UnknownSection};
    }
    const SectionFormat& format = format_of(section);
    const std::optional<std::size_t> badly_quoted = split_row(trimmed, column_count(format), fields);
    const std::size_t columns = minimum_fields(format);
    if (fields.size() >= columns && fields.front() == title_word(format) && !badly_quoted && !row.unclosed_quote) {
        return {Skip::ColumnTitles};
    }
    // A further row under a one-record title is no second value for it: rows of another section
    // whose title was lost, or a copy of the row changed by hand.
    if (format.one_row && place.rows_before > 0) return {Skip::ExtraRow};
    if (place.cut_short) return {Skip::CutShort};
    if (row.unclosed_quote) return {Skip::UnclosedQuote};
    if (badly_quoted) return {Skip::BadQuoting, *badly_quoted};
    if (fields.size() < columns) return {Skip::TooFewFields};
    Row data(fields);
    return apply_row(section, data, config);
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

// The title of the unknown section that rows stand under.
struct UnknownTitle {
    std::string text;
    std::size_t line = 0;
};

std::string reason_text(const RowOutcome& outcome, const SourceRow& row, std::span<const std::string> fields,
                        std::size_t columns, const UnknownTitle& unknown) {
    const std::size_t line = row.line;
    const std::size_t column = outcome.column + 1;
    switch (outcome.skip) {
        case Skip::BeforeFirstTitle: return fmt::format("ligne {} avant le premier titre de section", line);
        case Skip::UnknownSection:
            return fmt::format("section inconnue {} à la ligne {}", quoted_value(unknown.text), unknown.line);
        case Skip::ExtraRow: return fmt::format("ligne en trop à la ligne {} : la section n'en tient qu'une", line);
        case Skip::CutShort:
            return fmt::format("dernière ligne sans fin de ligne à la ligne {} : fichier coupé ?", line);
        case Skip::UnclosedQuote: return fmt::format("guillemet non fermé à la ligne {}", line);
        case Skip::BadQuoting: return fmt::format("texte mal délimité en colonne {} à la ligne {}", column, line);
        case Skip::TooFewFields:
            return fmt::format("{} champ{} au lieu de {} à la ligne {}", fields.size(), fields.size() > 1 ? "s" : "",
                               columns, line);
        case Skip::BadKey:
            return fmt::format("clé inconnue {} en colonne {} à la ligne {}", quoted_value(fields[outcome.column]),
                               column, line);
        case Skip::BadNumber:
            return fmt::format("nombre illisible {} en colonne {} à la ligne {}", quoted_value(fields[outcome.column]),
                               column, line);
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

    // Counts a cell of an applied row that was left out; `first_cell` is asked for only for the
    // column's first.
    template <class Describe>
    void count_unread(std::string_view title, std::string_view column, Describe&& first_cell) {
        const auto same = [&](const CsvUnreadColumn& c) { return c.title == title && c.column == column; };
        auto found = std::find_if(unread_.begin(), unread_.end(), same);
        if (found == unread_.end()) {
            unread_.push_back({std::string(title), std::string(column), 0, first_cell()});
            found = unread_.end() - 1;
        }
        ++found->cells;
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
        report.unread_columns = std::move(unread_);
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
    std::vector<CsvUnreadColumn> unread_;
};

// Why a file gave no row at all, as far as its lines tell.
std::string no_row_hint(const CsvReadReport& report, const LineClues& clues, bool known_title_seen) {
    if (clues.lone_cr) return "fins de ligne CR seules ?";
    if (!known_title_seen) return clues.semicolons ? "aucune section reconnue : séparateur ';' ?" : "aucune section reconnue";
    if (clues.semicolons) return fmt::format("{} : séparateur ';' ?", report.first_reason);
    if (!report.first_reason.empty()) return report.first_reason;
    return "aucune ligne de données";
}

Result<CsvReadReport> read_rows(std::istream& in, const CsvConfigTargets& config) {
    LineReader reader(in);
    ReportTally tally;
    Section section = Section::None;
    UnknownTitle unknown;
    std::size_t rows_under_title = 0;
    bool known_title_seen = false;
    SourceRow row;
    std::vector<std::string> fields;
    while (reader.next(row)) {
        if (row.kind == LineKind::Blank || row.kind == LineKind::Comment) continue;
        if (row.kind == LineKind::Title) {
            // Every title line ends the section above, an unknown one too.
            section = section_titled(row.title);
            rows_under_title = 0;
            if (section == Section::Unrecognised) {
                unknown = {row.title, row.line};
                tally.open_unknown(unknown);
            } else {
                known_title_seen = true;
            }
            continue;
        }
        const std::string_view trimmed = trim_white_space(row.text);
        const bool known = section != Section::None && section != Section::Unrecognised;
        const RowPlace place{rows_under_title, known && !row.line_end && !tally.all_reached_with(section)};
        fields.clear();
        const RowOutcome outcome = take_row(section, row, trimmed, place, fields, config);
        if (outcome.skip == Skip::ColumnTitles) continue;
        ++rows_under_title;
        const std::size_t columns = known ? minimum_fields(format_of(section)) : 0;
        tally.count(section, outcome, [&] { return reason_text(outcome, row, fields, columns, unknown); });
        for (std::size_t column = 0; outcome.unread >> column != 0; ++column) {
            if (!is_unread(outcome.unread, column)) continue;
            const SectionFormat& format = format_of(section);
            tally.count_unread(format.title, column_title(format, column), [&] {
                return fmt::format("{} en colonne {} à la ligne {}", quoted_value(fields[column]), column + 1, row.line);
            });
        }
    }
    if (!reader.error().empty()) return fail(fmt::format("Erreur de lecture de ligne : {}", reader.error()));
    CsvReadReport report = std::move(tally).report();
    if (report.applied == 0) {
        return fail(fmt::format("aucune ligne appliquée ({})", no_row_hint(report, reader.clues(), known_title_seen)));
    }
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
