#include "csv_engine/section_table.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "csv_engine/csv_engine.hpp"
#include "model/radio_limits.hpp"

namespace varnolt {
namespace csv_format {

const SectionFormat& format_of(Section section) { return kSections[static_cast<std::size_t>(section)]; }

namespace {

// Slots of a section's title table: a power of two, more than four times its most titles, so that
// a lookup rarely meets a second slot.
constexpr std::size_t kTitleSlots = 64;
static_assert(kTitleSlots >= 4 * kMostColumns && (kTitleSlots & (kTitleSlots - 1)) == 0);

// Where a title's lookup starts: its length and three of its characters.
std::size_t title_slot(std::string_view title) {
    if (title.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(title[i])); };
    return (title.size() * 31 + at(0) * 7 + at(title.size() / 2) * 3 + at(title.size() - 1)) & (kTitleSlots - 1);
}

// Each section's column titles, cut once, and a table from a title to its column: open addressing,
// each title in the first free slot from its own, a lookup going on from there up to a free slot.
struct ColumnTable {
    std::array<std::size_t, kSectionCount> count{};
    std::array<std::array<std::string_view, kMostColumns>, kSectionCount> titles{};
    std::array<std::array<std::uint8_t, kTitleSlots>, kSectionCount> slots{};  // column + 1, 0 when free
};

const ColumnTable& column_table() {
    static const ColumnTable table = [] {
        ColumnTable t;
        for (std::size_t s = 0; s < kSectionCount; ++s) {
            std::string_view rest = kSections[s].columns;
            while (t.count[s] < kMostColumns) {
                const std::size_t comma = rest.find(',');
                const std::string_view title = rest.substr(0, comma);
                std::size_t slot = title_slot(title);
                while (t.slots[s][slot] != 0) slot = (slot + 1) & (kTitleSlots - 1);
                t.slots[s][slot] = static_cast<std::uint8_t>(t.count[s] + 1);
                t.titles[s][t.count[s]++] = title;
                if (comma == std::string_view::npos) break;
                rest.remove_prefix(comma + 1);
            }
        }
        return t;
    }();
    return table;
}

std::size_t index_of(const SectionFormat& format) { return static_cast<std::size_t>(&format - kSections.data()); }

}  // namespace

std::size_t column_count(const SectionFormat& format) { return column_table().count[index_of(format)]; }

std::string_view column_title(const SectionFormat& format, std::size_t column) {
    const std::size_t section = index_of(format);
    return column < column_table().count[section] ? column_table().titles[section][column] : std::string_view{};
}

std::size_t column_titled(const SectionFormat& format, std::string_view title) {
    const ColumnTable& table = column_table();
    const std::size_t section = index_of(format);
    for (std::size_t slot = title_slot(title);; slot = (slot + 1) & (kTitleSlots - 1)) {
        const std::size_t column = table.slots[section][slot];
        if (column == 0) return kMostColumns;
        if (table.titles[section][column - 1] == title) return column - 1;
    }
}

Section section_titled(std::string_view title) {
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        if (kSections[i].title == title) return static_cast<Section>(i);
    }
    return Section::Unrecognised;
}

std::string_view title_in_cell(std::string_view cell) {
    const std::size_t bracket = cell.find(']');
    return bracket == std::string_view::npos ? cell : cell.substr(0, bracket + 1);
}

bool dsp_mode_has_shape(std::size_t mode) { return mode <= static_cast<std::size_t>(DspMode::RTTY); }

namespace {

constexpr ValueSet kWhole{true};
constexpr ValueSet range(std::int64_t low, std::int64_t high, std::int64_t step = 1) {
    return {false, low, high, step};
}
constexpr ValueSet only(bool (*values)(std::int64_t), std::string_view named) {
    return {false, 0, 0, 1, values, named};
}
constexpr ValueSet kSwitch = range(0, 1);
constexpr ValueSet kPercent = range(0, 100);
constexpr ValueSet kTone = range(-5, 5);  // dB
constexpr ValueSet kCode2 = range(0, 2);

bool civ_baud_rate(std::int64_t bits_per_second) {
    for (const std::int64_t rate : {4800, 9600, 19200, 38400, 57600, 115200}) {
        if (bits_per_second == rate) return true;
    }
    return false;
}
bool screen_saver_minutes(std::int64_t minutes) {
    return minutes == 0 || minutes == 15 || minutes == 30 || minutes == 60;
}
// A data preset's filter is the USB data mode's FIL1: a width of the SSB grid.
bool preset_filter_width(std::int64_t hz) {
    return hz >= 0 && hz <= 10'000 && radio_has_dsp_width(DspMode::SSB, static_cast<std::uint32_t>(hz));
}

// Each section's columns in the writer's order: what each field holds.
using ColumnValues = std::array<ValueSet, kMostColumns>;
const std::array<ColumnValues, kSectionCount> kColumnValues{{
    // [METADATA]: texts.
    {kWhole, kWhole, kWhole, kWhole},
    // [MEMORIES]: Channel, Name, FrequencyHz, Mode, Filter, DataMode, Duplex, OffsetHz, ToneMode,
    // ToneHz, TSqlHz, Skip, Select, Split.
    {kWhole, kWhole, kWhole, range(0, 7), range(1, 3), kSwitch, range(0, 2), kWhole, range(0, 2), kWhole, kWhole,
     kSwitch, range(0, 3), kSwitch},
    // [BAND_EDGES]: Slot, Enabled, Description, LowerHz, UpperHz.
    {kWhole, kSwitch, kWhole, kWhole, kWhole},
    // [CW_MEMORIES], [RTTY_MEMORIES], [VOICE_MEMORIES]: a slot and texts.
    {kWhole, kWhole, kWhole},
    {kWhole, kWhole},
    {kWhole, kWhole},
    // [SCOPE_FIXED_EDGES]: BandNumber, EdgeIndex, LowerHz, UpperHz.
    {kWhole, kWhole, kWhole, kWhole},
    // [PRESETS_DATA]: Slot, Name, DataModSource, UsbModLevel, FilterBwHz, AgcSpeed, ForceFlatEq.
    {kWhole, kWhole, range(0, 4), kPercent,
     only(preset_filter_width, "50…500 par pas de 50, 600…3600 par pas de 100"), range(0, 3), kSwitch},
    // [DSP_FILTERS]: Mode, Shape, FIL1_Hz, FIL2_Hz, FIL3_Hz.
    {kWhole, kSwitch, kWhole, kWhole, kWhole},
    // [ADVANCED_SETTINGS]: Key, Value; each key's value set is its own (kAdvancedKeys).
    {kWhole, kWhole},
    // [BAND_STACKING_REGISTERS]: BandCode, StackIndex, FrequencyHz, Mode, DataMode, Filter, ToneMode,
    // RepeaterToneHz, TSqlHz.
    {kWhole, kWhole, kWhole, range(0, 7), kSwitch, range(1, 3), range(0, 2), kWhole, kWhole},
    // [RTTY_DECODER_SETTINGS]: MarkHz, ShiftHz, KeyingPolarityRev, DecodeUsos, AutoCrLf,
    // TwinPeakFilter, TimeStampMode, SdLogging, LogFormat.
    {kWhole, kWhole, kSwitch, kSwitch, kSwitch, kSwitch, range(0, 2), kSwitch, range(0, 1)},
    // [KEY_ASSIGNMENTS]: MicUpKey, MicDownKey, MicSpeed, VoxBehavior, AutoTuneEnabled,
    // MultiDialRole, TunerLongPushBypass.
    {range(0, 13), range(0, 13), range(0, 2), range(0, 1), kSwitch, range(0, 6), kSwitch},
    // [SD_RECORDER_SETTINGS]: RecMode, RxCondition, FileSplit, PttAutoRec, PrevRecBuffer,
    // PlayerAutoMonitor, ExtraPathRec.
    {range(0, 2), range(0, 1), kSwitch, kSwitch, kSwitch, kSwitch, kSwitch},
}};

}  // namespace

std::span<const ValueSet, kMostColumns> column_values(Section section) {
    return kColumnValues[static_cast<std::size_t>(section)];
}

std::string values_held(const ValueSet& set) {
    if (set.only != nullptr) return std::string(set.only_named);
    // Below 0, every value shows its sign: "−5…+5".
    const auto shown = [&](std::int64_t value) {
        if (value < 0) return fmt::format("−{}", -value);
        return set.low < 0 && value > 0 ? fmt::format("+{}", value) : fmt::format("{}", value);
    };
    constexpr std::int64_t kMostListed = 8;
    const std::int64_t count = (set.high - set.low) / set.step + 1;
    if (set.step == 1) return fmt::format("{}…{}", shown(set.low), shown(set.high));
    if (count > kMostListed) return fmt::format("{}…{} par pas de {}", shown(set.low), shown(set.high), set.step);
    std::string listed;
    for (std::int64_t value = set.low; value <= set.high; value += set.step) {
        listed += listed.empty() ? "{" : ", ";
        listed += shown(value);
    }
    return listed + "}";
}

// The Set Mode keys with what each field holds: tone controls -5 to +5 dB, percentages, steps,
// codes 0-2, the attenuator's 0/6/12/18 dB, the screen saver's 0/15/30/60 minutes, the six CI-V baud
// rates; pitch, delays and offsets are kept as read (the range report names those the radio cannot
// hold).
using A = AdvancedSettings;
const std::array<AdvancedKey, 62> kAdvancedKeys{{
    {"SSB_TX_Bass", &A::SSB_TX_Bass, kTone},
    {"SSB_TX_Treble", &A::SSB_TX_Treble, kTone},
    {"SSB_RX_Bass", &A::SSB_RX_Bass, kTone},
    {"SSB_RX_Treble", &A::SSB_RX_Treble, kTone},
    {"AM_TX_Bass", &A::AM_TX_Bass, kTone},
    {"AM_TX_Treble", &A::AM_TX_Treble, kTone},
    {"AM_RX_Bass", &A::AM_RX_Bass, kTone},
    {"AM_RX_Treble", &A::AM_RX_Treble, kTone},
    {"FM_TX_Bass", &A::FM_TX_Bass, kTone},
    {"FM_TX_Treble", &A::FM_TX_Treble, kTone},
    {"FM_RX_Bass", &A::FM_RX_Bass, kTone},
    {"FM_RX_Treble", &A::FM_RX_Treble, kTone},
    {"RTTY_RX_Bass", &A::RTTY_RX_Bass, kTone},
    {"RTTY_RX_Treble", &A::RTTY_RX_Treble, kTone},
    {"CW_Pitch_Hz", &A::CW_Pitch_Hz, kWhole},
    {"Beep_Level", &A::Beep_Level, kPercent},
    {"TBW_Selected", &A::TBW_Selected, kCode2},
    {"USB_AF_Out_Level", &A::USB_AF_Out_Level, kPercent},
    {"USB_MOD_Level", &A::USB_MOD_Level, kPercent},
    {"ACC_AF_Out_Level", &A::ACC_AF_Out_Level, kPercent},
    {"ACC_MOD_Level", &A::ACC_MOD_Level, kPercent},
    {"USB_Send", &A::USB_Send, kCode2},
    {"USB_Keying_CW", &A::USB_Keying_CW, kCode2},
    {"USB_Keying_RTTY", &A::USB_Keying_RTTY, kCode2},
    {"CIV_Transceive", &A::CIV_Transceive, kSwitch},
    {"CIV_Baud_Rate", &A::CIV_Baud_Rate, only(civ_baud_rate, "{4800, 9600, 19200, 38400, 57600, 115200}")},
    {"CIV_USB_Port_Unlink", &A::CIV_USB_Port_Unlink, kSwitch},
    {"CIV_USB_Echo_Back", &A::CIV_USB_Echo_Back, kSwitch},
    {"RF_Power", &A::RF_Power, kPercent},
    {"Mic_Gain", &A::Mic_Gain, kPercent},
    {"Compressor_On", &A::Compressor_On, kSwitch},
    {"Compressor_Level", &A::Compressor_Level, range(0, 10)},
    {"Drive_Gain", &A::Drive_Gain, kPercent},
    {"Monitor_On", &A::Monitor_On, kSwitch},
    {"Monitor_Level", &A::Monitor_Level, kPercent},
    {"VOX_On", &A::VOX_On, kSwitch},
    {"VOX_Gain", &A::VOX_Gain, kPercent},
    {"VOX_Delay_ms", &A::VOX_Delay_ms, kWhole},
    {"Anti_VOX", &A::Anti_VOX, kPercent},
    {"CW_Break_In", &A::CW_Break_In, kCode2},
    {"CW_Break_In_Delay_ms", &A::CW_Break_In_Delay_ms, kWhole},
    {"NR_On", &A::NR_On, kSwitch},
    {"NR_Level", &A::NR_Level, range(0, 15)},
    {"NB_On", &A::NB_On, kSwitch},
    {"NB_Level", &A::NB_Level, kPercent},
    {"NB_Depth", &A::NB_Depth, range(1, 10)},
    {"NB_Width", &A::NB_Width, range(1, 100)},
    {"Preamp", &A::Preamp, kCode2},
    {"Attenuator_dB", &A::Attenuator_dB, range(0, 18, 6)},
    {"FM_Repeater_Offset_28M_Hz", &A::FM_Repeater_Offset_28M_Hz, kWhole},
    {"FM_Repeater_Offset_50M_Hz", &A::FM_Repeater_Offset_50M_Hz, kWhole},
    {"Auto_Repeater", &A::Auto_Repeater, kCode2},
    {"Split_Mode", &A::Split_Mode, kSwitch},
    {"Quick_Split", &A::Quick_Split, kSwitch},
    {"Split_Offset_Hz", &A::Split_Offset_Hz, kWhole},
    {"Split_Lock", &A::Split_Lock, kSwitch},
    {"Tuner_Auto_Start", &A::Tuner_Auto_Start, kSwitch},
    {"PTT_Tune", &A::PTT_Tune, kSwitch},
    {"Dial_Auto_TS", &A::Dial_Auto_TS, kCode2},
    {"LCD_Backlight", &A::LCD_Backlight, kPercent},
    {"Meter_Peak_Hold", &A::Meter_Peak_Hold, kSwitch},
    {"Screen_Saver_min", &A::Screen_Saver_min, only(screen_saver_minutes, "{0, 15, 30, 60}")},
}};

}  // namespace csv_format

CsvConfigView CsvConfig::view() const {
    return {memories,    band_edges,   cw_memories,     rtty_memories, voice_memories,
            scope_bands, data_presets, dsp_filter_sets, advanced,      band_stacks,
            rtty_decoder, key_assignments, sd_recorder, metadata};
}

CsvConfigTargets CsvConfig::targets() {
    return {memories,    band_edges,   cw_memories,     rtty_memories, voice_memories,
            scope_bands, data_presets, dsp_filter_sets, advanced,      band_stacks,
            rtty_decoder, key_assignments, sd_recorder, metadata};
}

}  // namespace varnolt
