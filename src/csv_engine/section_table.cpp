#include "csv_engine/section_table.hpp"

#include <algorithm>

#include "csv_engine/csv_engine.hpp"

namespace varnolt {
namespace csv_format {

const SectionFormat& format_of(Section section) { return kSections[static_cast<std::size_t>(section)]; }

namespace {

// Each section's column titles, cut once.
struct ColumnTable {
    std::array<std::size_t, kSectionCount> count{};
    std::array<std::array<std::string_view, kMostColumns>, kSectionCount> titles{};
};

const ColumnTable& column_table() {
    static const ColumnTable table = [] {
        ColumnTable t;
        for (std::size_t s = 0; s < kSectionCount; ++s) {
            std::string_view rest = kSections[s].columns;
            while (t.count[s] < kMostColumns) {
                const std::size_t comma = rest.find(',');
                t.titles[s][t.count[s]++] = rest.substr(0, comma);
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

using A = AdvancedSettings;
const std::array<AdvancedKey, 62> kAdvancedKeys{{
    {"SSB_TX_Bass", &A::SSB_TX_Bass},
    {"SSB_TX_Treble", &A::SSB_TX_Treble},
    {"SSB_RX_Bass", &A::SSB_RX_Bass},
    {"SSB_RX_Treble", &A::SSB_RX_Treble},
    {"AM_TX_Bass", &A::AM_TX_Bass},
    {"AM_TX_Treble", &A::AM_TX_Treble},
    {"AM_RX_Bass", &A::AM_RX_Bass},
    {"AM_RX_Treble", &A::AM_RX_Treble},
    {"FM_TX_Bass", &A::FM_TX_Bass},
    {"FM_TX_Treble", &A::FM_TX_Treble},
    {"FM_RX_Bass", &A::FM_RX_Bass},
    {"FM_RX_Treble", &A::FM_RX_Treble},
    {"RTTY_RX_Bass", &A::RTTY_RX_Bass},
    {"RTTY_RX_Treble", &A::RTTY_RX_Treble},
    {"CW_Pitch_Hz", &A::CW_Pitch_Hz},
    {"Beep_Level", &A::Beep_Level},
    {"TBW_Selected", &A::TBW_Selected},
    {"USB_AF_Out_Level", &A::USB_AF_Out_Level},
    {"USB_MOD_Level", &A::USB_MOD_Level},
    {"ACC_AF_Out_Level", &A::ACC_AF_Out_Level},
    {"ACC_MOD_Level", &A::ACC_MOD_Level},
    {"USB_Send", &A::USB_Send},
    {"USB_Keying_CW", &A::USB_Keying_CW},
    {"USB_Keying_RTTY", &A::USB_Keying_RTTY},
    {"CIV_Transceive", &A::CIV_Transceive},
    {"CIV_Baud_Rate", &A::CIV_Baud_Rate},
    {"CIV_USB_Port_Unlink", &A::CIV_USB_Port_Unlink},
    {"CIV_USB_Echo_Back", &A::CIV_USB_Echo_Back},
    {"RF_Power", &A::RF_Power},
    {"Mic_Gain", &A::Mic_Gain},
    {"Compressor_On", &A::Compressor_On},
    {"Compressor_Level", &A::Compressor_Level},
    {"Drive_Gain", &A::Drive_Gain},
    {"Monitor_On", &A::Monitor_On},
    {"Monitor_Level", &A::Monitor_Level},
    {"VOX_On", &A::VOX_On},
    {"VOX_Gain", &A::VOX_Gain},
    {"VOX_Delay_ms", &A::VOX_Delay_ms},
    {"Anti_VOX", &A::Anti_VOX},
    {"CW_Break_In", &A::CW_Break_In},
    {"CW_Break_In_Delay_ms", &A::CW_Break_In_Delay_ms},
    {"NR_On", &A::NR_On},
    {"NR_Level", &A::NR_Level},
    {"NB_On", &A::NB_On},
    {"NB_Level", &A::NB_Level},
    {"NB_Depth", &A::NB_Depth},
    {"NB_Width", &A::NB_Width},
    {"Preamp", &A::Preamp},
    {"Attenuator_dB", &A::Attenuator_dB},
    {"FM_Repeater_Offset_28M_Hz", &A::FM_Repeater_Offset_28M_Hz},
    {"FM_Repeater_Offset_50M_Hz", &A::FM_Repeater_Offset_50M_Hz},
    {"Auto_Repeater", &A::Auto_Repeater},
    {"Split_Mode", &A::Split_Mode},
    {"Quick_Split", &A::Quick_Split},
    {"Split_Offset_Hz", &A::Split_Offset_Hz},
    {"Split_Lock", &A::Split_Lock},
    {"Tuner_Auto_Start", &A::Tuner_Auto_Start},
    {"PTT_Tune", &A::PTT_Tune},
    {"Dial_Auto_TS", &A::Dial_Auto_TS},
    {"LCD_Backlight", &A::LCD_Backlight},
    {"Meter_Peak_Hold", &A::Meter_Peak_Hold},
    {"Screen_Saver_min", &A::Screen_Saver_min},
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
