#include "csv_engine/apply_row.hpp"

#include <algorithm>
#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "model/record_lookup.hpp"
#include "util/text.hpp"

namespace varnolt::csv_format {
namespace {

// The fields of one data row, each found by its column's title and checked against what its field
// holds (column_values). A number that does not read marks the row bad: nothing of it is applied.
// A column the titles lack leaves its field as it was; a value outside what its field holds is left
// out and marked in `unread`.
class Row {
public:
    Row(Section section, std::span<const std::string> fields, const ColumnTitles& titles)
        : values_(column_values(section)), fields_(fields), titles_(titles) {}

    // The cell of known column `c`; null when the titles lack the column or the row ends before it.
    const std::string* cell(std::size_t c) const {
        const std::size_t at = titles_.position[c];
        return at < fields_.size() ? &fields_[at] : nullptr;
    }
    std::size_t position(std::size_t c) const { return titles_.position[c]; }

    template <class T>
    std::optional<T> key(std::size_t c) const {
        const std::string* text = cell(c);
        return text == nullptr ? std::nullopt : parse_decimal<T>(*text);
    }

    void text(std::string& field, std::size_t c) const {
        if (const std::string* text = cell(c)) field = *text;
    }

    // A number, code or switch, as the column's value set allows.
    template <class F>
    void value(F& field, std::size_t c) {
        value(field, c, values_[c]);
    }

    template <class F>
    void value(F& field, std::size_t c, const ValueSet& set) {
        using Stored = typename decltype(stored_type<F>())::type;
        if (set.whole) {
            if (const auto read_value = read<Stored>(c)) field = static_cast<F>(*read_value);
            return;
        }
        if (const auto checked = read_checked<Stored>(c, set)) field = static_cast<F>(*checked);
    }

    // A last column that older files lack: nothing for a missing or empty cell (a spreadsheet pads
    // an older file's rows so) nor for a cell holding no value of its set, which is left out.
    std::optional<std::int64_t> added(std::size_t c) {
        const std::string* text = cell(c);
        if (text == nullptr || text->empty()) return std::nullopt;
        const std::optional<std::int64_t> read_value = parse_decimal<std::int64_t>(*text);
        if (read_value && values_[c].holds(*read_value)) return read_value;
        unread_ |= 1U << c;
        return std::nullopt;
    }

    bool left_out(std::size_t c) const { return (unread_ >> c & 1U) != 0; }
    // The titles lack the column, and not as an older layout does: its field keeps its value.
    bool kept(std::size_t c) const { return (titles_.kept >> c & 1U) != 0; }

    std::optional<std::size_t> bad_position() const { return bad_position_; }
    std::uint32_t unread() const { return unread_; }

private:
    template <class T>
    struct Type {
        using type = T;
    };
    // The integer a field's number is read as: an enumeration's, a byte for a switch.
    template <class F>
    static constexpr auto stored_type() {
        if constexpr (std::is_enum_v<F>) {
            return Type<std::underlying_type_t<F>>{};
        } else if constexpr (std::is_same_v<F, bool>) {
            return Type<std::uint8_t>{};
        } else {
            return Type<F>{};
        }
    }

    template <class T>
    std::optional<T> read(std::size_t c) {
        const std::string* text = cell(c);
        if (text == nullptr) return std::nullopt;
        const std::optional<T> value = parse_decimal<T>(*text);
        if (!value && !bad_position_) bad_position_ = position(c);
        return value;
    }

    // A number read whatever its size, kept only inside the set: a value beyond the field's type is
    // outside its set too, and left out like any other.
    template <class T>
    std::optional<std::int64_t> read_checked(std::size_t c, const ValueSet& set) {
        if constexpr (std::is_signed_v<T>) {
            const auto number = read<std::int64_t>(c);
            if (!number) return std::nullopt;
            if (set.holds(*number)) return number;
        } else {
            const auto number = read<std::uint64_t>(c);
            if (!number) return std::nullopt;
            if (*number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
                set.holds(static_cast<std::int64_t>(*number))) {
                return static_cast<std::int64_t>(*number);
            }
        }
        unread_ |= 1U << c;
        return std::nullopt;
    }

    std::span<const ValueSet, kMostColumns> values_;
    std::span<const std::string> fields_;
    const ColumnTitles& titles_;
    std::optional<std::size_t> bad_position_;
    std::uint32_t unread_ = 0;
};

template <class Record>
std::size_t index_in(std::span<Record> records, const Record* record) {
    return static_cast<std::size_t>(record - records.data());
}

// Fills a copy of the record from the row and keeps it only when every number read.
template <class Record, class Fill>
RowOutcome update(Record* record, std::size_t index, std::size_t key_position, Row& row, Fill fill) {
    if (record == nullptr) return {Skip::BadKey, key_position};
    Record updated = *record;
    fill(updated);
    if (const auto at = row.bad_position()) return {Skip::BadNumber, *at, 0, index};
    *record = std::move(updated);
    return {Skip::None, 0, row.unread(), index};
}

// The first record of the list whose key is the row's key column's number.
template <class Record, class Key>
Record* keyed(std::span<Record> records, Key Record::*key, const Row& row) {
    const std::optional<Key> wanted = row.key<Key>(0);
    return wanted ? first_record_with(records, key, *wanted) : nullptr;
}

template <class Record, class Key, class Fill>
RowOutcome update_keyed(std::span<Record> records, Key Record::*key, Row& row, Fill fill) {
    Record* record = keyed(records, key, row);
    return update(record, record == nullptr ? kNoRecord : index_in(records, record), row.position(0), row, fill);
}

// Positions 1-3 of a band's pairs or registers.
template <std::unsigned_integral T>
std::optional<std::size_t> position_1_to_3(std::optional<T> index) {
    if (!index || *index < 1 || *index > 3) return std::nullopt;
    return static_cast<std::size_t>(*index - 1);
}

// One of a band's three pairs or registers, by the band's key and the position 1-3.
template <class Band, class Key, class Index, class Part, class Fill>
RowOutcome update_in_band(std::span<Band> bands, Key Band::*key, Row& row, Part part, Fill fill) {
    Band* band = keyed(bands, key, row);
    if (band == nullptr) return {Skip::BadKey, row.position(0)};
    const auto position = position_1_to_3(row.key<Index>(1));
    if (!position) return {Skip::BadKey, row.position(1)};
    return update(&part(*band)[*position], index_in(bands, band) * 3 + *position, row.position(1), row, fill);
}

RowOutcome apply_memory(Row& row, std::span<MemoryChannel> memories) {
    constexpr std::size_t kSelectColumn = 12;
    constexpr std::size_t kSplitColumn = 13;
    return update_keyed(memories, &MemoryChannel::Channel, row, [&](MemoryChannel& m) {
        row.text(m.Name, 1);
        row.value(m.FrequencyHz, 2);
        row.value(m.Mode, 3);
        row.value(m.Filter, 4);
        row.value(m.DataMode, 5);
        row.value(m.Duplex, 6);
        row.value(m.OffsetHz, 7);
        row.value(m.ToneMode, 8);
        row.value(m.ToneHz, 9);
        row.value(m.TSqlHz, 10);
        row.value(m.Skip, 11);
        // Without a group of its own the row keeps the record's. A row without the split (an
        // older file's) is split as such files meant: exactly when it transmits shifted; a split
        // cell that does not read, or a split column the titles lack, keeps the record's split.
        if (const auto group = row.added(kSelectColumn)) m.Select = static_cast<std::uint8_t>(*group);
        if (const auto split = row.added(kSplitColumn)) {
            m.Split = *split == 1;
        } else if (!row.left_out(kSplitColumn) && !row.kept(kSplitColumn)) {
            m.Split = transmits_shifted(m);
        }
        m.Blank = m.FrequencyHz == 0;
    });
}

RowOutcome apply_band_edge(Row& row, std::span<BandEdge> edges) {
    return update_keyed(edges, &BandEdge::Slot, row, [&](BandEdge& e) {
        row.value(e.Enabled, 1);
        row.text(e.Description, 2);
        row.value(e.LowerHz, 3);
        row.value(e.UpperHz, 4);
    });
}

RowOutcome apply_scope_edge(Row& row, std::span<ScopeBand> bands) {
    return update_in_band<ScopeBand, std::uint8_t, std::uint64_t>(
        bands, &ScopeBand::BandNumber, row, [](ScopeBand& band) -> auto& { return band.edges; },
        [&](EdgePair& pair) {
            row.value(pair.LowerHz, 2);
            row.value(pair.UpperHz, 3);
        });
}

RowOutcome apply_preset(Row& row, std::span<DataPreset> presets) {
    return update_keyed(presets, &DataPreset::Slot, row, [&](DataPreset& p) {
        row.text(p.Name, 1);
        row.value(p.DataModSource, 2);
        row.value(p.UsbModLevel, 3);
        row.value(p.FilterBwHz, 4);
        row.value(p.AgcSpeed, 5);
        row.value(p.ForceFlatEq, 6);
    });
}

// The DSP mode a row's first cell names, counted from 0; kNoRecord for none.
std::size_t dsp_mode_named(const std::string* word) {
    const auto found =
        word == nullptr ? kDspModeWords.end() : std::find(kDspModeWords.begin(), kDspModeWords.end(), *word);
    return found == kDspModeWords.end() ? kNoRecord : static_cast<std::size_t>(found - kDspModeWords.begin());
}

// The Set Mode key a row's first cell names, counted from 0 in file order; kNoRecord for none.
std::size_t advanced_key_named(const std::string* key) {
    const AdvancedKey* found = key == nullptr ? nullptr : first_record_with(kAdvancedKeys, &AdvancedKey::key, *key);
    return found == nullptr ? kNoRecord : static_cast<std::size_t>(found - kAdvancedKeys.data());
}

RowOutcome apply_dsp_filter(Row& row, DspFilterSets& sets) {
    const std::size_t mode = dsp_mode_named(row.cell(0));
    if (mode == kNoRecord) return {Skip::BadKey, row.position(0)};
    return update(&sets[mode], mode, row.position(0), row, [&](DspFilterSet& set) {
        // AM and FM keep their shape out of the file: their column is not read.
        if (dsp_mode_has_shape(mode)) row.value(set.Shape, 1);
        row.value(set.FIL1_Hz, 2);
        row.value(set.FIL2_Hz, 3);
        row.value(set.FIL3_Hz, 4);
    });
}

RowOutcome apply_advanced(Row& row, AdvancedSettings& advanced) {
    const std::size_t index = advanced_key_named(row.cell(0));
    if (index == kNoRecord) return {Skip::BadKey, row.position(0)};
    const AdvancedKey* key = &kAdvancedKeys[index];
    return update(&advanced, index, row.position(0), row, [&](AdvancedSettings& settings) {
        std::visit([&](auto member) { row.value(settings.*member, 1, key->values); }, key->field);
    });
}

RowOutcome apply_band_stack(Row& row, std::span<BandStack> stacks) {
    // The register keeps its own stack index: the file's selects it by position.
    return update_in_band<BandStack, std::uint8_t, std::uint8_t>(
        stacks, &BandStack::BandCode, row, [](BandStack& band) -> auto& { return band.registers; },
        [&](StackRegister& r) {
            row.value(r.FrequencyHz, 2);
            row.value(r.Mode, 3);
            row.value(r.DataMode, 4);
            row.value(r.Filter, 5);
            row.value(r.ToneMode, 6);
            row.value(r.RepeaterToneHz, 7);
            row.value(r.TSqlHz, 8);
        });
}

RowOutcome apply_rtty_decoder(Row& row, RttyDecoderSettings& settings) {
    return update(&settings, 0, 0, row, [&](RttyDecoderSettings& d) {
        row.value(d.MarkHz, 0);
        row.value(d.ShiftHz, 1);
        row.value(d.KeyingPolarityRev, 2);
        row.value(d.DecodeUsos, 3);
        row.value(d.AutoCrLf, 4);
        row.value(d.TwinPeakFilter, 5);
        row.value(d.TimeStampMode, 6);
        row.value(d.SdLogging, 7);
        row.value(d.LogFormat, 8);
    });
}

RowOutcome apply_key_assignments(Row& row, KeyAssignments& assignments) {
    return update(&assignments, 0, 0, row, [&](KeyAssignments& k) {
        row.value(k.MicUpKey, 0);
        row.value(k.MicDownKey, 1);
        row.value(k.MicSpeed, 2);
        row.value(k.VoxBehavior, 3);
        row.value(k.AutoTuneEnabled, 4);
        row.value(k.MultiDialRole, 5);
        row.value(k.TunerLongPushBypass, 6);
    });
}

RowOutcome apply_sd_recorder(Row& row, SdRecorderSettings& settings) {
    return update(&settings, 0, 0, row, [&](SdRecorderSettings& s) {
        row.value(s.RecMode, 0);
        row.value(s.RxCondition, 1);
        row.value(s.FileSplit, 2);
        row.value(s.PttAutoRec, 3);
        row.value(s.PrevRecBuffer, 4);
        row.value(s.PlayerAutoMonitor, 5);
        row.value(s.ExtraPathRec, 6);
    });
}

}  // namespace

std::size_t record_count(Section section, const CsvConfigTargets& c) {
    switch (section) {
        case Section::Memories: return c.memories.size();
        case Section::BandEdges: return c.band_edges.size();
        case Section::CwMemories: return c.cw_memories.size();
        case Section::RttyMemories: return c.rtty_memories.size();
        case Section::VoiceMemories: return c.voice_memories.size();
        case Section::ScopeFixedEdges: return c.scope_bands.size() * 3;
        case Section::PresetsData: return c.data_presets.size();
        case Section::DspFilters: return kDspModeCount;
        case Section::AdvancedSettings: return kAdvancedKeys.size();
        case Section::BandStackingRegisters: return c.band_stacks.size() * 3;
        case Section::Metadata:
        case Section::RttyDecoderSettings:
        case Section::KeyAssignments:
        case Section::SdRecorderSettings: return 1;
        case Section::None:
        case Section::Unrecognised: break;
    }
    return 0;
}

std::size_t record_named_by(Section section, std::span<const std::string> fields, const ColumnTitles& titles,
                           const CsvConfigTargets& c) {
    const Row row(section, fields, titles);
    const auto at = [](auto records, auto* record) {
        return record == nullptr ? kNoRecord : index_in(records, record);
    };
    const auto in_band = [&](auto bands, auto* band, std::optional<std::size_t> position) {
        return band == nullptr || !position ? kNoRecord : index_in(bands, band) * 3 + *position;
    };
    switch (section) {
        case Section::Memories: return at(c.memories, keyed(c.memories, &MemoryChannel::Channel, row));
        case Section::BandEdges: return at(c.band_edges, keyed(c.band_edges, &BandEdge::Slot, row));
        case Section::CwMemories: return at(c.cw_memories, keyed(c.cw_memories, &CwMemory::Slot, row));
        case Section::RttyMemories: return at(c.rtty_memories, keyed(c.rtty_memories, &RttyMemory::Slot, row));
        case Section::VoiceMemories: return at(c.voice_memories, keyed(c.voice_memories, &VoiceMemory::Slot, row));
        case Section::ScopeFixedEdges:
            return in_band(c.scope_bands, keyed(c.scope_bands, &ScopeBand::BandNumber, row),
                           position_1_to_3(row.key<std::uint64_t>(1)));
        case Section::PresetsData: return at(c.data_presets, keyed(c.data_presets, &DataPreset::Slot, row));
        case Section::DspFilters: return dsp_mode_named(row.cell(0));
        case Section::AdvancedSettings: return advanced_key_named(row.cell(0));
        case Section::BandStackingRegisters:
            return in_band(c.band_stacks, keyed(c.band_stacks, &BandStack::BandCode, row),
                           position_1_to_3(row.key<std::uint8_t>(1)));
        default: return kNoRecord;
    }
}

RowOutcome apply_row(Section section, std::span<const std::string> fields, const ColumnTitles& titles,
                     const CsvConfigTargets& c) {
    Row row(section, fields, titles);
    switch (section) {
        case Section::Metadata:
            return update(&c.metadata, 0, 0, row, [&](ConfigMetadata& m) {
                row.text(m.Callsign, 0);
                row.text(m.ProfileName, 1);
                row.text(m.Notes, 2);
                row.text(m.LastSaved, 3);
            });
        case Section::Memories: return apply_memory(row, c.memories);
        case Section::BandEdges: return apply_band_edge(row, c.band_edges);
        case Section::CwMemories:
            return update_keyed(c.cw_memories, &CwMemory::Slot, row, [&](CwMemory& m) {
                row.text(m.Name, 1);
                row.text(m.Text, 2);
            });
        case Section::RttyMemories:
            return update_keyed(c.rtty_memories, &RttyMemory::Slot, row, [&](RttyMemory& m) { row.text(m.Text, 1); });
        case Section::VoiceMemories:
            return update_keyed(c.voice_memories, &VoiceMemory::Slot, row,
                                [&](VoiceMemory& m) { row.text(m.Title, 1); });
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

}  // namespace varnolt::csv_format
