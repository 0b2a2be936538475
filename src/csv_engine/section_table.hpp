#pragma once
// The file's layout as the reader and the writer both know it: the fourteen sections in file
// order with their titles and column-title rows, the words of the DSP modes and the keys of the
// Set Mode settings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "model/records.hpp"

namespace varnolt::csv_format {

// The sections in file order; the last two are the reader's states outside any known section.
enum class Section : std::uint8_t {
    Metadata, Memories, BandEdges, CwMemories, RttyMemories, VoiceMemories, ScopeFixedEdges, PresetsData,
    DspFilters, AdvancedSettings, BandStackingRegisters, RttyDecoderSettings, KeyAssignments,
    SdRecorderSettings, None, Unrecognised
};
inline constexpr std::size_t kSectionCount = 14;

// The most columns a section has.
inline constexpr std::size_t kMostColumns = 14;

struct SectionFormat {
    std::string_view title;
    std::string_view columns;  // the column-title row as the writer writes it
    // Last columns that files written before they existed lack; such a row keeps those fields.
    std::size_t added_columns = 0;
    // The section holds one record: only the first data row under its title is taken.
    bool one_row = false;
    // The first columns that name the record a row sets; a title row without them reads nothing.
    std::size_t key_columns = 1;
};

inline constexpr std::array<SectionFormat, kSectionCount> kSections{{
    {"[METADATA]", "Callsign,ProfileName,Notes,LastSaved", 0, true, 0},
    {"[MEMORIES]",
     "Channel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip,Select,Split", 2},
    {"[BAND_EDGES]", "Slot,Enabled,Description,LowerHz,UpperHz"},
    {"[CW_MEMORIES]", "Slot,Name,Text"},
    {"[RTTY_MEMORIES]", "Slot,Text"},
    {"[VOICE_MEMORIES]", "Slot,Title"},
    {"[SCOPE_FIXED_EDGES]", "BandNumber,EdgeIndex,LowerHz,UpperHz", 0, false, 2},
    {"[PRESETS_DATA]", "Slot,Name,DataModSource,UsbModLevel,FilterBwHz,AgcSpeed,ForceFlatEq"},
    {"[DSP_FILTERS]", "Mode,Shape,FIL1_Hz,FIL2_Hz,FIL3_Hz"},
    {"[ADVANCED_SETTINGS]", "Key,Value"},
    {"[BAND_STACKING_REGISTERS]",
     "BandCode,StackIndex,FrequencyHz,Mode,DataMode,Filter,ToneMode,RepeaterToneHz,TSqlHz", 0, false, 2},
    {"[RTTY_DECODER_SETTINGS]",
     "MarkHz,ShiftHz,KeyingPolarityRev,DecodeUsos,AutoCrLf,TwinPeakFilter,TimeStampMode,SdLogging,LogFormat", 0,
     true, 0},
    {"[KEY_ASSIGNMENTS]",
     "MicUpKey,MicDownKey,MicSpeed,VoxBehavior,AutoTuneEnabled,MultiDialRole,TunerLongPushBypass", 0, true, 0},
    {"[SD_RECORDER_SETTINGS]",
     "RecMode,RxCondition,FileSplit,PttAutoRec,PrevRecBuffer,PlayerAutoMonitor,ExtraPathRec", 0, true, 0},
}};

const SectionFormat& format_of(Section section);
// `format` is one of kSections.
std::size_t column_count(const SectionFormat& format);
// The title of a column, counted from 0; empty beyond the last.
std::string_view column_title(const SectionFormat& format, std::size_t column);
// The section of a title ("[MEMORIES]"); Unrecognised for none of the fourteen.
Section section_titled(std::string_view title);
// The title at the start of a title line's first cell: up to its first "]" ("[MEMORIES] # HF"
// gives "[MEMORIES]"), or the whole cell when the bracket is lost.
std::string_view title_in_cell(std::string_view cell);

// What a column's field holds, as a row is read: a cell outside it keeps the field's value and is
// named. The whole of the field's type where the field holds any number of it: texts, keys, and
// the frequencies, tones, widths and delays whose every value the field keeps as read (the import's
// range report names those the radio cannot hold, and they are never sent).
struct ValueSet {
    bool whole = false;
    std::int64_t low = 0;
    std::int64_t high = 0;
    std::int64_t step = 1;                 // from `low`
    bool (*only)(std::int64_t) = nullptr;  // else the values it holds that make no steps
    std::string_view only_named = {};      // those values as the journal names them

    bool holds(std::int64_t value) const {
        if (only != nullptr) return only(value);
        return value >= low && value <= high && (step == 1 || (value - low) % step == 0);
    }
};

// The value sets of the columns of `section`, in the writer's order; for the Set Mode section's
// value column, each key has its own (kAdvancedKeys).
std::span<const ValueSet, kMostColumns> column_values(Section section);

// What a set that is not whole holds, as the journal names it: "0…7", "−5…+5" (a range), "{0, 6, 12,
// 18}" (a few values by steps), "0…1000 par pas de 10" (more), or the set's own name.
std::string values_held(const ValueSet& set);

// The known column of `format` titled `title`, counted from 0, found through a table of the
// section's titles; kMostColumns for none.
std::size_t column_titled(const SectionFormat& format, std::string_view title);

inline constexpr std::array<std::string_view, kDspModeCount> kDspModeWords{"SSB", "CW", "RTTY", "AM", "FM"};

// Only these three modes keep a filter shape in the file.
bool dsp_mode_has_shape(std::size_t mode);

using AdvancedField =
    std::variant<std::int8_t AdvancedSettings::*, std::uint8_t AdvancedSettings::*, std::uint16_t AdvancedSettings::*,
                 std::uint32_t AdvancedSettings::*, std::int32_t AdvancedSettings::*, std::int64_t AdvancedSettings::*,
                 bool AdvancedSettings::*>;

struct AdvancedKey {
    std::string_view key;
    AdvancedField field;
    ValueSet values;
};

// The rows of the Set Mode section, in file order.
extern const std::array<AdvancedKey, 62> kAdvancedKeys;

}  // namespace varnolt::csv_format
