// The golden factory file was typed from the factory tables, independently of the builders;
// every value in it must equal what the builders give.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/factory.hpp"

namespace varnolt {
namespace {

using Row = std::vector<std::string>;

// Fields are either plain or wholly quoted with doubled inner quotes, as in the golden file.
Row split_fields(const std::string& line) {
    // The row starts with one empty field so that each comma can append the next field; a line
    // holding n unquoted commas gives n + 1 fields, and an empty line gives one empty field.
    Row fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes, a doubled quote stands for one literal quote. Skipping the second
        // character keeps it from closing the field, so the text "a""b" between outer quotes
        // yields a"b.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            // A lone quote only flips the quoted state and is never stored, so the quotes around a
            // field vanish from the result.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // A comma splits fields only outside quotes, so quoted text can hold commas that must
            // come back intact in the comparisons below.
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Holds the parsed golden file, read once and shared by every test of the suite.
struct GoldenFile {
    // Every line as read, comments and blank lines included, so the layout test can check exact
    // positions and neighbours.
    std::vector<std::string> lines;
    // Each data row is already split into fields by split_fields.
    std::map<std::string, std::vector<Row>> sections;  // data rows, column-title row excluded
    // Keyed by the bracketed title line. An empty value means the next non-comment line of that
    // section is still to be taken as its column titles.
    std::map<std::string, std::string> column_titles;
};

GoldenFile read_golden_file() {
    // Binary mode leaves bytes untranslated, so each stored line is exactly what the file holds
    // apart from the '\n' that getline removes. A file that cannot be opened gives no lines, and
    // the size assertions in the tests then fail.
    std::ifstream file(std::string(VARNOLT_TEST_DATA_DIR) + "/factory_config.csv", std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    GoldenFile golden;
    std::string line;
    std::string section;
    while (std::getline(buffer, line)) {
        golden.lines.push_back(line);
        // Blank and comment lines stay in lines but never reach the column titles or rows.
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            section = line;
            // Creating or clearing the entry makes the next non-comment line the column-title row
            // instead of data.
            golden.column_titles[section].clear();
        } else if (golden.column_titles[section].empty()) {
            golden.column_titles[section] = line;
        } else {
            // Only lines after the column-title row become data rows.
            golden.sections[section].push_back(split_fields(line));
        }
    }
    return golden;
}

// Parses the whole field as an unsigned decimal and compares it with the builder's value. A sign,
// spaces, an empty field or trailing characters are reported as not a number; "885" against 885
// succeeds, while "885x" stops before the x and fails.
testing::AssertionResult holds(const std::string& field, std::uint64_t expected) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc{} || end != field.data() + field.size()) {
        return testing::AssertionFailure() << "not a number: \"" << field << '"';
    }
    // Booleans and narrower integers arrive widened to 64 bits, so true is expected to be written
    // as "1".
    if (value != expected) return testing::AssertionFailure() << field << " where " << expected << " was expected";
    return testing::AssertionSuccess();
}

// Turns an enumerator into the number the file stores for it, its underlying value.
template <class Enum>
std::uint64_t code(Enum value) {
    return static_cast<std::uint64_t>(value);
}

class FactoryFile : public testing::Test {
protected:
    // The file is read once for the whole suite, and every test reads from this shared copy
    // through the static pointer.
    static void SetUpTestSuite() { golden = new GoldenFile(read_golden_file()); }
    static void TearDownTestSuite() {
        delete golden;
        golden = nullptr;
    }
    // Returns the data rows of one section after checking the column count of each row. operator[]
    // inserts an empty section for an unknown title, so a misspelt title shows up as zero rows and
    // fails the size checks that follow.
    static const std::vector<Row>& rows(const std::string& title, std::size_t columns) {
        const std::vector<Row>& found = golden->sections[title];
        for (const Row& row : found) EXPECT_EQ(row.size(), columns) << title;
        return found;
    }
    static GoldenFile* golden;
};

GoldenFile* FactoryFile::golden = nullptr;

TEST_F(FactoryFile, FourteenSectionsInOrderWithTheirColumnTitles) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"[METADATA]", "Callsign,ProfileName,Notes,LastSaved"},
        {"[MEMORIES]",
         "Channel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip,Select,Split"},
        {"[BAND_EDGES]", "Slot,Enabled,Description,LowerHz,UpperHz"},
        {"[CW_MEMORIES]", "Slot,Name,Text"},
        {"[RTTY_MEMORIES]", "Slot,Text"},
        {"[VOICE_MEMORIES]", "Slot,Title"},
        {"[SCOPE_FIXED_EDGES]", "BandNumber,EdgeIndex,LowerHz,UpperHz"},
        {"[PRESETS_DATA]", "Slot,Name,DataModSource,UsbModLevel,FilterBwHz,AgcSpeed,ForceFlatEq"},
        {"[DSP_FILTERS]", "Mode,Shape,FIL1_Hz,FIL2_Hz,FIL3_Hz"},
        {"[ADVANCED_SETTINGS]", "Key,Value"},
        {"[BAND_STACKING_REGISTERS]",
         "BandCode,StackIndex,FrequencyHz,Mode,DataMode,Filter,ToneMode,RepeaterToneHz,TSqlHz"},
        {"[RTTY_DECODER_SETTINGS]",
         "MarkHz,ShiftHz,KeyingPolarityRev,DecodeUsos,AutoCrLf,TwinPeakFilter,TimeStampMode,SdLogging,LogFormat"},
        {"[KEY_ASSIGNMENTS]",
         "MicUpKey,MicDownKey,MicSpeed,VoxBehavior,AutoTuneEnabled,MultiDialRole,TunerLongPushBypass"},
        {"[SD_RECORDER_SETTINGS]",
         "RecMode,RxCondition,FileSplit,PttAutoRec,PrevRecBuffer,PlayerAutoMonitor,ExtraPathRec"},
    };
    // Section titles in the order they appear in the file.
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < golden->lines.size(); ++i) {
        const std::string& line = golden->lines[i];
        if (!line.empty() && line[0] == '[') {
            titles.push_back(line);
            // Each title but the first must follow a blank line. The short-circuit keeps i - 1
            // from being read for the first title, which may sit at index 0; any later title has
            // an earlier title before it, so its index is positive.
            EXPECT_TRUE(titles.size() == 1 || golden->lines[i - 1].empty()) << "no empty line before " << line;
        }
    }
    // ASSERT stops here so the loop below never indexes past the titles that were found.
    ASSERT_EQ(titles.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(titles[i], expected[i].first);
        EXPECT_EQ(golden->column_titles[expected[i].first], expected[i].second);
    }
    // The banner rule is "# " followed by 76 '=' characters, 78 characters in all.
    const std::string rule = "# " + std::string(76, '=');
    ASSERT_GE(golden->lines.size(), 6u);
    EXPECT_EQ(golden->lines[0], rule);
    EXPECT_EQ(golden->lines[1], "# IC-7300 Configuration File - Version 10.0.0");
    EXPECT_EQ(golden->lines[2], "# Généré automatiquement par varnolt");
    EXPECT_EQ(golden->lines[3], rule);
    EXPECT_EQ(golden->lines[4], "");
    EXPECT_EQ(golden->lines[5], "[METADATA]");
    // getline yields no empty entry after a final newline, so the last line is the single SD
    // recorder row.
    EXPECT_EQ(golden->lines.back(), "0,1,1,0,1,1,0");
}

TEST_F(FactoryFile, MetadataAndLists) {
    const ConfigMetadata metadata = make_default_metadata();
    // LastSaved is compared with the fixed text in the file rather than with the builder's value,
    // which the other tests check only by its pattern and clear before comparing.
    EXPECT_EQ(rows("[METADATA]", 4), (std::vector<Row>{{metadata.Callsign, metadata.ProfileName, metadata.Notes,
                                                         "2026-01-01 00:00:00"}}));

    const auto channels = make_default_memory_channels();
    const auto& memory_rows = rows("[MEMORIES]", 14);
    // ASSERT ends the test before indexing if the counts differ.
    ASSERT_EQ(memory_rows.size(), channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const MemoryChannel& c = channels[i];
        const Row& r = memory_rows[i];
        // Boolean fields go through holds and are expected as 0 or 1.
        EXPECT_TRUE(holds(r[0], c.Channel));
        EXPECT_EQ(r[1], c.Name);
        EXPECT_TRUE(holds(r[2], c.FrequencyHz)) << c.Channel;
        EXPECT_TRUE(holds(r[3], code(c.Mode)));
        // The filter number is compared as a number, not as text.
        EXPECT_TRUE(holds(r[4], c.Filter));
        EXPECT_TRUE(holds(r[5], c.DataMode));
        EXPECT_TRUE(holds(r[6], code(c.Duplex)));
        EXPECT_TRUE(holds(r[7], c.OffsetHz));
        EXPECT_TRUE(holds(r[8], code(c.ToneMode)));
        EXPECT_TRUE(holds(r[9], c.ToneHz));
        EXPECT_TRUE(holds(r[10], c.TSqlHz));
        EXPECT_TRUE(holds(r[11], c.Skip));
        EXPECT_TRUE(holds(r[12], c.Select));
        EXPECT_TRUE(holds(r[13], c.Split));
    }

    const auto edges = make_default_band_edges();
    const auto& edge_rows = rows("[BAND_EDGES]", 5);
    ASSERT_EQ(edge_rows.size(), edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Row& r = edge_rows[i];
        EXPECT_TRUE(holds(r[0], edges[i].Slot));
        EXPECT_TRUE(holds(r[1], edges[i].Enabled));
        // Descriptions compare as exact strings after unquoting, accented letters included.
        EXPECT_EQ(r[2], edges[i].Description);
        EXPECT_TRUE(holds(r[3], edges[i].LowerHz)) << r[2];
        EXPECT_TRUE(holds(r[4], edges[i].UpperHz)) << r[2];
    }

    const auto cw = make_default_cw_memories();
    const auto rtty = make_default_rtty_memories();
    const auto voice = make_default_voice_memories();
    const auto& cw_rows = rows("[CW_MEMORIES]", 3);
    const auto& rtty_rows = rows("[RTTY_MEMORIES]", 2);
    const auto& voice_rows = rows("[VOICE_MEMORIES]", 2);
    ASSERT_EQ(cw_rows.size(), cw.size());
    ASSERT_EQ(rtty_rows.size(), rtty.size());
    ASSERT_EQ(voice_rows.size(), voice.size());
    // The three keyer lists are walked together by position.
    for (std::size_t i = 0; i < cw.size(); ++i) {
        // Slots are rebuilt as decimal text, so a stored "01" would not match "1".
        EXPECT_EQ(cw_rows[i], (Row{std::to_string(cw[i].Slot), cw[i].Name, cw[i].Text}));
        EXPECT_EQ(rtty_rows[i], (Row{std::to_string(rtty[i].Slot), rtty[i].Text}));
        EXPECT_EQ(voice_rows[i], (Row{std::to_string(voice[i].Slot), voice[i].Title}));
    }

    const auto presets = make_default_data_presets();
    const auto& preset_rows = rows("[PRESETS_DATA]", 7);
    ASSERT_EQ(preset_rows.size(), presets.size());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const DataPreset& p = presets[i];
        const Row& r = preset_rows[i];
        EXPECT_TRUE(holds(r[0], p.Slot));
        EXPECT_EQ(r[1], p.Name);
        // Enum columns are compared through code, as their underlying numbers.
        EXPECT_TRUE(holds(r[2], code(p.DataModSource)));
        EXPECT_TRUE(holds(r[3], p.UsbModLevel));
        EXPECT_TRUE(holds(r[4], p.FilterBwHz));
        EXPECT_TRUE(holds(r[5], code(p.AgcSpeed)));
        EXPECT_TRUE(holds(r[6], p.ForceFlatEq));
    }
}

TEST_F(FactoryFile, ScopeEdgesAndBandStacks) {
    const auto bands = make_default_scope_bands();
    const auto& scope_rows = rows("[SCOPE_FIXED_EDGES]", 4);
    // Each scope band gives three rows, one per edge pair, listed in band order.
    ASSERT_EQ(scope_rows.size(), bands.size() * 3);
    for (std::size_t i = 0; i < scope_rows.size(); ++i) {
        // i / 3 picks the band and i % 3 the edge. For i = 7 that is the third band and its second
        // edge, which is written with EdgeIndex 2.
        const ScopeBand& band = bands[i / 3];
        const Row& r = scope_rows[i];
        EXPECT_TRUE(holds(r[0], band.BandNumber));
        // EdgeIndex counts from 1 in the file, while the edge array counts from 0.
        EXPECT_TRUE(holds(r[1], i % 3 + 1));
        EXPECT_TRUE(holds(r[2], band.edges[i % 3].LowerHz)) << band.Name;
        EXPECT_TRUE(holds(r[3], band.edges[i % 3].UpperHz)) << band.Name;
    }

    const auto stacks = make_default_band_stacks();
    const auto& stack_rows = rows("[BAND_STACKING_REGISTERS]", 9);
    // The band stacks also give three rows per band, one per register.
    ASSERT_EQ(stack_rows.size(), stacks.size() * 3);
    for (std::size_t i = 0; i < stack_rows.size(); ++i) {
        const BandStack& stack = stacks[i / 3];
        const StackRegister& reg = stack.registers[i % 3];
        const Row& r = stack_rows[i];
        EXPECT_TRUE(holds(r[0], stack.BandCode));
        // StackIndex is taken from the register itself, not derived from i.
        EXPECT_TRUE(holds(r[1], reg.StackIndex));
        EXPECT_TRUE(holds(r[2], reg.FrequencyHz)) << stack.Name;
        EXPECT_TRUE(holds(r[3], code(reg.Mode))) << stack.Name << " register " << i % 3 + 1;
        EXPECT_TRUE(holds(r[4], reg.DataMode)) << stack.Name << " register " << i % 3 + 1;
        EXPECT_TRUE(holds(r[5], reg.Filter));
        EXPECT_TRUE(holds(r[6], code(reg.ToneMode)));
        EXPECT_TRUE(holds(r[7], reg.RepeaterToneHz));
        EXPECT_TRUE(holds(r[8], reg.TSqlHz));
    }
}

TEST_F(FactoryFile, DspFilters) {
    const DspFilterSets sets = make_default_dsp_filter_sets();
    const auto& dsp_rows = rows("[DSP_FILTERS]", 5);
    // The mode words set the row order and must line up with the index order of sets.
    const std::vector<std::string> words{"SSB", "CW", "RTTY", "AM", "FM"};
    ASSERT_EQ(dsp_rows.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Row& r = dsp_rows[i];
        EXPECT_EQ(r[0], words[i]);
        // AM and FM have no shape of their own in the file: always 0.
        EXPECT_TRUE(holds(r[1], i < 3 ? code(sets[i].Shape) : 0u)) << words[i];
        // The widths are compared for all five modes; only the shape column is replaced for AM and
        // FM.
        EXPECT_TRUE(holds(r[2], sets[i].FIL1_Hz));
        EXPECT_TRUE(holds(r[3], sets[i].FIL2_Hz));
        EXPECT_TRUE(holds(r[4], sets[i].FIL3_Hz));
    }
}

TEST_F(FactoryFile, AdvancedSettingsInKeyOrder) {
    using Field = std::pair<std::string, std::function<std::int64_t(const AdvancedSettings&)>>;
// #name turns the member name into the expected key text. Widening to int64 keeps the sign of
// signed members.
#define VARNOLT_FIELD(name) Field{#name, [](const AdvancedSettings& s) { return static_cast<std::int64_t>(s.name); }}
    const std::vector<Field> fields{
        VARNOLT_FIELD(SSB_TX_Bass), VARNOLT_FIELD(SSB_TX_Treble), VARNOLT_FIELD(SSB_RX_Bass),
        VARNOLT_FIELD(SSB_RX_Treble), VARNOLT_FIELD(AM_TX_Bass), VARNOLT_FIELD(AM_TX_Treble),
        VARNOLT_FIELD(AM_RX_Bass), VARNOLT_FIELD(AM_RX_Treble), VARNOLT_FIELD(FM_TX_Bass),
        VARNOLT_FIELD(FM_TX_Treble), VARNOLT_FIELD(FM_RX_Bass), VARNOLT_FIELD(FM_RX_Treble),
        VARNOLT_FIELD(RTTY_RX_Bass), VARNOLT_FIELD(RTTY_RX_Treble), VARNOLT_FIELD(CW_Pitch_Hz),
        VARNOLT_FIELD(Beep_Level), VARNOLT_FIELD(TBW_Selected), VARNOLT_FIELD(USB_AF_Out_Level),
        VARNOLT_FIELD(USB_MOD_Level), VARNOLT_FIELD(ACC_AF_Out_Level), VARNOLT_FIELD(ACC_MOD_Level),
        VARNOLT_FIELD(USB_Send), VARNOLT_FIELD(USB_Keying_CW), VARNOLT_FIELD(USB_Keying_RTTY),
        VARNOLT_FIELD(CIV_Transceive), VARNOLT_FIELD(CIV_Baud_Rate), VARNOLT_FIELD(CIV_USB_Port_Unlink),
        VARNOLT_FIELD(CIV_USB_Echo_Back), VARNOLT_FIELD(RF_Power), VARNOLT_FIELD(Mic_Gain),
        VARNOLT_FIELD(Compressor_On), VARNOLT_FIELD(Compressor_Level), VARNOLT_FIELD(Drive_Gain),
        VARNOLT_FIELD(Monitor_On), VARNOLT_FIELD(Monitor_Level), VARNOLT_FIELD(VOX_On),
        VARNOLT_FIELD(VOX_Gain), VARNOLT_FIELD(VOX_Delay_ms), VARNOLT_FIELD(Anti_VOX),
        VARNOLT_FIELD(CW_Break_In), VARNOLT_FIELD(CW_Break_In_Delay_ms), VARNOLT_FIELD(NR_On),
        VARNOLT_FIELD(NR_Level), VARNOLT_FIELD(NB_On), VARNOLT_FIELD(NB_Level),
        VARNOLT_FIELD(NB_Depth), VARNOLT_FIELD(NB_Width), VARNOLT_FIELD(Preamp),
        VARNOLT_FIELD(Attenuator_dB), VARNOLT_FIELD(FM_Repeater_Offset_28M_Hz),
        VARNOLT_FIELD(FM_Repeater_Offset_50M_Hz), VARNOLT_FIELD(Auto_Repeater), VARNOLT_FIELD(Split_Mode),
        VARNOLT_FIELD(Quick_Split), VARNOLT_FIELD(Split_Offset_Hz), VARNOLT_FIELD(Split_Lock),
        VARNOLT_FIELD(Tuner_Auto_Start), VARNOLT_FIELD(PTT_Tune), VARNOLT_FIELD(Dial_Auto_TS),
        VARNOLT_FIELD(LCD_Backlight), VARNOLT_FIELD(Meter_Peak_Hold), VARNOLT_FIELD(Screen_Saver_min),
    };
#undef VARNOLT_FIELD
    const AdvancedSettings settings = make_default_advanced_settings();
    const auto& advanced_rows = rows("[ADVANCED_SETTINGS]", 2);
    // Guards the list itself: dropping or repeating an entry changes the count.
    ASSERT_EQ(fields.size(), 62u);
    ASSERT_EQ(advanced_rows.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Keys must appear in exactly this order, not merely be present.
        EXPECT_EQ(advanced_rows[i][0], fields[i].first);
        // Values are compared as decimal text rather than through holds, which parses unsigned
        // numbers only, so a negative value written as "-3" can still match.
        EXPECT_EQ(std::to_string(fields[i].second(settings)), advanced_rows[i][1]) << fields[i].first;
    }
}

TEST_F(FactoryFile, SingleRecordSettings) {
    const RttyDecoderSettings d = make_default_rtty_decoder();
    // Each single-record section must hold exactly one row. to_string writes booleans as 0 or 1
    // and enum codes as their underlying values.
    EXPECT_EQ(rows("[RTTY_DECODER_SETTINGS]", 9),
              (std::vector<Row>{{std::to_string(d.MarkHz), std::to_string(d.ShiftHz),
                                 std::to_string(d.KeyingPolarityRev), std::to_string(d.DecodeUsos),
                                 std::to_string(d.AutoCrLf), std::to_string(d.TwinPeakFilter),
                                 std::to_string(code(d.TimeStampMode)), std::to_string(d.SdLogging),
                                 std::to_string(code(d.LogFormat))}}));
    const KeyAssignments k = make_default_key_assignments();
    // The columns follow the member order given in the column titles checked above.
    EXPECT_EQ(rows("[KEY_ASSIGNMENTS]", 7),
              (std::vector<Row>{{std::to_string(code(k.MicUpKey)), std::to_string(code(k.MicDownKey)),
                                 std::to_string(code(k.MicSpeed)), std::to_string(code(k.VoxBehavior)),
                                 std::to_string(k.AutoTuneEnabled), std::to_string(code(k.MultiDialRole)),
                                 std::to_string(k.TunerLongPushBypass)}}));
    const SdRecorderSettings s = make_default_sd_recorder();
    // As above, the booleans are written as 0 or 1 and the enums by code.
    EXPECT_EQ(rows("[SD_RECORDER_SETTINGS]", 7),
              (std::vector<Row>{{std::to_string(code(s.RecMode)), std::to_string(code(s.RxCondition)),
                                 std::to_string(s.FileSplit), std::to_string(s.PttAutoRec),
                                 std::to_string(s.PrevRecBuffer), std::to_string(s.PlayerAutoMonitor),
                                 std::to_string(s.ExtraPathRec)}}));
}

}  // namespace
}  // namespace varnolt
