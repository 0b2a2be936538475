/*
 * Checks kSetModeSteps, the table of radio items this block reads and writes, and the functions
 * around it. These cover one-byte conversions per StepConversion, scaling between 0-255 levels and
 * display units, the repeater offset bytes, field access on AdvancedSettings, and the whole-block
 * read and write with their summaries, log lines, 20 ms pacing and failures. RadioScale models how
 * the radio splits its levels into settings, so each level item can be driven through a read, a
 * write and a second read at all 256 levels.
 */
#include "civ/set_mode_steps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "civ/encoding.hpp"
#include "civ/frame.hpp"
#include "civ/transport.hpp"
#include "civ/settings.hpp"
#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;

using C = StepConversion;

// Tone bytes are BCD 00 to 10 for -5 to +5: 07 is +2, 12 is held at +5, and a non-decimal 0A or FF
// reads as -5.
TEST(SetModeConversions, OneByteValuesReadFromTheRadio) {
    struct Case {
        C conversion;
        std::uint8_t byte;
        std::int64_t value;
    };
    // Code 07 is held at 2, and any nonzero flag reads as 1. VOX delay is BCD in 100 ms steps: 25
    // gives 2500 ms and the non-decimal 1A gives 0. Screen saver codes 01 and 03 give 15 and 60
    // min, while 04 reads as 0.
    const Case cases[] = {
        {C::Tone, 0x00, -5}, {C::Tone, 0x05, 0},  {C::Tone, 0x07, 2},   {C::Tone, 0x10, 5},
        {C::Tone, 0x12, 5},  {C::Tone, 0x0A, -5}, {C::Tone, 0xFF, -5},  {C::Code, 0x07, 2},
        {C::Code, 0x01, 1},  {C::Flag, 0x00, 0},  {C::Flag, 0x02, 1},   {C::VoxDelay, 0x05, 500},
        {C::VoxDelay, 0x25, 2500}, {C::VoxDelay, 0x1A, 0}, {C::ScreenSaver, 0x00, 0},
        {C::ScreenSaver, 0x01, 15}, {C::ScreenSaver, 0x03, 60}, {C::ScreenSaver, 0x04, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(step_value_from_byte(c.conversion, c.byte), c.value)
            << static_cast<int>(c.conversion) << " byte " << static_cast<int>(c.byte);
}

TEST(SetModeConversions, OneByteValuesSentToTheRadio) {
    struct Case {
        C conversion;
        std::int64_t value;
        std::uint8_t byte;
    };
    // Sending clamps: tone 9 goes out as 10 (+5) and -9 as 00, and code 5 as 02. A VOX delay of
    // 150 ms drops to 01, and a 45 min screen saver has no code and becomes 00.
    const Case cases[] = {
        {C::Tone, -5, 0x00},  {C::Tone, 0, 0x05},      {C::Tone, 4, 0x09},        {C::Tone, 5, 0x10},
        {C::Tone, 9, 0x10},   {C::Tone, -9, 0x00},     {C::Code, 5, 0x02},        {C::Code, 3, 0x02},
        {C::Flag, 1, 0x01},   {C::Flag, 0, 0x00},      {C::VoxDelay, 500, 0x05},  {C::VoxDelay, 2550, 0x20},
        {C::VoxDelay, 150, 0x01}, {C::VoxDelay, 0, 0x00}, {C::ScreenSaver, 45, 0x00},
        {C::ScreenSaver, 60, 0x03}, {C::ScreenSaver, 15, 0x01},
    };
    for (const Case& c : cases)
        EXPECT_EQ(step_byte_from_value(c.conversion, c.value), c.byte)
            << static_cast<int>(c.conversion) << " value " << c.value;
}

TEST(SetModeConversions, LevelsScaledToDisplayUnits) {
    // Display values round to the nearest unit. Level 128 of 255 is 50.2 %, so 50. The pitch is
    // 300 + 128 × 600 / 255 = 601.2 Hz, so 601. NR is 15 × 128 / 255 = 7.5, which becomes 8.
    const DisplayRange percent{0, 100}, compressor{0, 10}, delay{0, 1000}, pitch{300, 900}, nr{0, 15};
    EXPECT_EQ(display_from_level(percent, 128), 50);
    EXPECT_EQ(display_from_level(compressor, 128), 5);
    EXPECT_EQ(display_from_level(delay, 128), 502);
    EXPECT_EQ(display_from_level(pitch, 128), 601);
    EXPECT_EQ(display_from_level(nr, 128), 8);
    EXPECT_EQ(display_from_level(percent, 255), 100);
    EXPECT_EQ(display_from_level(pitch, 255), 900);
    EXPECT_EQ(display_from_level(pitch, 0), 300);

    // Converting back rounds halves up and holds displays outside the range at its ends: pitch 600
    // is 127.5, so 128, and 250 Hz gives 0.
    EXPECT_EQ(level_from_display(percent, 10), 26u);  // 25.5 goes up
    EXPECT_EQ(level_from_display(percent, 100), 255u);
    EXPECT_EQ(level_from_display(percent, 180), 255u);
    EXPECT_EQ(level_from_display(compressor, 5), 128u);
    EXPECT_EQ(level_from_display(compressor, 1), 26u);
    EXPECT_EQ(level_from_display(compressor, 12), 255u);
    EXPECT_EQ(level_from_display(pitch, 600), 128u);
    EXPECT_EQ(level_from_display(pitch, 250), 0u);
    EXPECT_EQ(level_from_display(pitch, 1200), 255u);  // held at 900 Hz, never wraps
    EXPECT_EQ(level_from_display(delay, 100), 26u);     // 25.5 goes up
}

// How the radio divides the levels 0..255 of an item into its own settings, and the level it
// reports for each. A 0-100 % item reads back 0000 and 0255 at its ends: its setting is the
// percentage nearest the level. The others split the levels into equal parts and report the middle
// of each: NR (16 settings) comes back within 08..F8, the compressor (0-10) within 0B..F4, the CW
// pitch (300-900 Hz by 5) and the break-in delay (2.0-13.0 dots by 0.1) within 01..FE.
struct RadioScale {
    unsigned settings = 101;
    bool percent = true;

    // A non-percent item splits the 256 levels into equal parts: for NR with 16 settings, level
    // 130 is setting 130 × 16 / 256 = 8.
    unsigned setting_of(unsigned level) const {
        return percent ? static_cast<unsigned>(nearest_ratio(level, 100, 255)) : level * settings / 256;
    }
    unsigned reported(unsigned setting) const {
        // The middle of part k is (2k + 1) × 128 / settings, so NR setting 0 reports 8 (08) and
        // setting 15 reports 248 (F8).
        return percent ? static_cast<unsigned>(nearest_ratio(setting, 255, 100)) : (2 * setting + 1) * 128 / settings;
    }
};

struct LevelItem {
    std::string_view step;
    RadioScale scale;
    // The stored unit is finer than the 256 levels: every level must come back exactly. Otherwise
    // every level the radio reports must come back within its setting.
    bool exact = false;
};

// 101 settings, one per percentage from 0 to 100.
constexpr RadioScale kPercentScale{};
// The break-in delay, 2.0 to 13.0 by 0.1, gives 111 settings; the pitch, 300 to 900 Hz by 5, gives
// (900 - 300) / 5 + 1 = 121.
const LevelItem kLevelItems[] = {
    {"Beep Level", kPercentScale},       {"AF Out Level", kPercentScale},
    {"ACC MOD Level", kPercentScale},    {"USB MOD Level", kPercentScale},
    {"RF Power", kPercentScale},         {"Mic Gain", kPercentScale},
    {"Compressor Level", {11, false}},   {"Monitor Level", kPercentScale},
    {"VOX Gain", kPercentScale},         {"Anti-VOX", kPercentScale},
    {"CW Break-In Delay", {111, false}, true},
    {"CW Pitch", {121, false}, true},
    {"NR Level (14 06)", {16, false}},   {"NB Level", kPercentScale},
    {"LCD Backlight", kPercentScale},
};

// The three exchange kinds that carry a 0-255 level, each of which needs a scale in kLevelItems.
bool carries_a_level(const SetModeStep& step) {
    return step.exchange == StepExchange::Level || step.exchange == StepExchange::CwPitch ||
           step.exchange == StepExchange::SetModePercent;
}

// Percent items are held as two bytes, the hundreds then the rest in BCD, so level 255 is 02 55.
// Their item number is step.lo read as BCD; other levels are keyed by step.lo directly.
void put_level(testing::RadioSimulator& radio, const SetModeStep& step, unsigned level) {
    if (step.exchange == StepExchange::SetModePercent)
        radio.state.settings.items[bcd_value(step.lo)] = {static_cast<std::uint8_t>(level / 100), to_bcd(level % 100)};
    else
        radio.state.settings.levels[step.lo] = level;
}

unsigned held_level(const testing::RadioSimulator& radio, const SetModeStep& step) {
    // The inverse of put_level: 02 55 reads back as 200 + 55 = 255.
    if (step.exchange != StepExchange::SetModePercent) return radio.state.settings.levels.at(step.lo);
    const auto& bytes = radio.state.settings.items.at(bcd_value(step.lo));
    return 100u * bytes.at(0) + bcd_value(bytes.at(1));
}

// Each scale's ends match what the radio reports, and every reported level maps back to its own
// setting.
TEST(SetModeConversions, TheRadioScalesAreTheOnesItReports) {
    const struct {
        RadioScale scale;
        unsigned first, last;
    } reported[] = {{{16, false}, 0x08, 0xF8}, {{11, false}, 0x0B, 0xF4}, {{121, false}, 0x01, 0xFE},
                    {{111, false}, 0x01, 0xFE}, {kPercentScale, 0, 255}};
    for (const auto& r : reported) {
        EXPECT_EQ(r.scale.reported(0), r.first) << r.scale.settings;
        // For the compressor's last setting, 21 × 128 / 11 = 244, which is F4.
        EXPECT_EQ(r.scale.reported(r.scale.settings - 1), r.last) << r.scale.settings;
        for (unsigned k = 0; k < r.scale.settings; ++k) EXPECT_EQ(r.scale.setting_of(r.scale.reported(k)), k);
    }
}

// Dump then restore, level by level, for every level item of the block: the radio gets back the very
// level it held where the stored unit is finer than its scale, and otherwise the same setting; a
// second read stores the same value again, so a file is stable over any number of round trips.
TEST(SetModeSteps, EveryLevelReadThenWrittenGivesTheRadioBackItsSetting) {
    std::set<std::string_view> covered;
    // Every level step in the table must have a scale below, so none goes unchecked.
    for (const LevelItem& item : kLevelItems) covered.insert(item.step);
    for (const SetModeStep& step : kSetModeSteps)
        if (carries_a_level(step)) {
            EXPECT_TRUE(covered.contains(step.name)) << step.name << " has no scale here";
        }

    for (const LevelItem& item : kLevelItems) {
        SCOPED_TRACE(item.step);
        const auto step = std::find_if(kSetModeSteps.begin(), kSetModeSteps.end(),
                                       [&](const SetModeStep& s) { return s.name == item.step; });
        ASSERT_NE(step, kSetModeSteps.end());
        ASSERT_TRUE(carries_a_level(*step));
        std::set<unsigned> reported;
        for (unsigned k = 0; k < item.scale.settings; ++k) reported.insert(item.scale.reported(k));
        RadioBench bench;
        // For each of the 256 levels, the radio holds the level, the read stores it, the write
        // sends the stored value back, and the level the radio then holds is compared with the
        // first.
        for (unsigned level = 0; level <= 255; ++level) {
            put_level(bench.radio, *step, level);
            AdvancedSettings settings;
            ASSERT_EQ(read_set_mode_step(&bench.port, 0x94, *step, settings, nullptr), StepOutcome::Done) << level;
            const std::int64_t stored = field_value(settings, step->field);
            ASSERT_EQ(write_set_mode_step(&bench.port, 0x94, *step, settings, nullptr), StepOutcome::Done) << level;
            const unsigned back = held_level(bench.radio, *step);
            if (item.exact) {
                EXPECT_EQ(back, level) << "stored " << stored;
            }
            // Percent items, and levels the radio would itself report, must keep their setting. A
            // level a non-percent radio never reports is only held to a stable second read.
            if (item.exact || item.scale.percent || reported.contains(level)) {
                EXPECT_EQ(item.scale.setting_of(back), item.scale.setting_of(level))
                    << "level " << level << " stored " << stored << " written " << back;
            }
            AdvancedSettings again;
            ASSERT_EQ(read_set_mode_step(&bench.port, 0x94, *step, again, nullptr), StepOutcome::Done);
            // The second read must store exactly the first value, so repeated dumps and restores
            // do not drift.
            EXPECT_EQ(field_value(again, step->field), stored) << "level " << level << " written " << back;
        }
    }
}

TEST(SetModeConversions, EveryDisplayValueOfAScaleReadsBackUnchanged) {
    // Every display value of these scales survives a trip through a level and back.
    for (const DisplayRange range : {DisplayRange{0, 100}, DisplayRange{0, 10}, DisplayRange{0, 15}})
        for (std::uint32_t v = range.low; v <= range.high; ++v)
            EXPECT_EQ(display_from_level(range, level_from_display(range, v)), v);
}

TEST(SetModeConversions, RepeaterOffsetBytes) {
    using Bytes = std::array<std::uint8_t, 4>;
    const struct {
        std::int64_t hz;
        Bytes bytes;
    } both_ways[] = {
        {600'000, {0x00, 0x60, 0x00, 0x00}},   {1'234'000, {0x40, 0x23, 0x01, 0x00}},
        {-1'234'000, {0x40, 0x23, 0x01, 0x01}}, {-100'000, {0x00, 0x10, 0x00, 0x01}},
        {-9'999'000, {0x90, 0x99, 0x09, 0x01}}, {9'999'000, {0x90, 0x99, 0x09, 0x00}},
        {-1'000, {0x10, 0x00, 0x00, 0x01}},     {0, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : both_ways) {
        EXPECT_EQ(encode_repeater_offset(c.hz), c.bytes) << c.hz;
        EXPECT_EQ(decode_repeater_offset(c.bytes), c.hz) << c.hz;
    }
    EXPECT_EQ(encode_repeater_offset(100'500), (Bytes{0x00, 0x10, 0x00, 0x00}));     // below 1 kHz is lost
    EXPECT_EQ(encode_repeater_offset(-12'000'000), (Bytes{0x90, 0x99, 0x09, 0x01}));  // held at 9.999 MHz
    EXPECT_EQ(decode_repeater_offset(Bytes{0x00, 0x00, 0x00, 0x01}), 0);              // no size, no direction
    // A digit that is not decimal, a 100 Hz digit, more than 9.999 MHz or a third direction: no offset.
    EXPECT_FALSE(decode_repeater_offset(Bytes{0x0A, 0x60, 0x00, 0x00}));
    // The 100 Hz digit is the low digit of the first byte and must be zero.
    EXPECT_FALSE(decode_repeater_offset(Bytes{0x01, 0x60, 0x00, 0x00}));
    // A third byte of 10 means 10 MHz, beyond 9.999 MHz.
    EXPECT_FALSE(decode_repeater_offset(Bytes{0x00, 0x00, 0x10, 0x01}));
    EXPECT_FALSE(decode_repeater_offset(Bytes{0x00, 0x60, 0x00, 0x02}));
}

// Whatever the radio can hold, the record can keep: each step's field takes every value its range
// check lets through (the repeater offsets down to -9 999 kHz).
TEST(SetModeConversions, EveryValueTheRadioCanHoldFitsItsField) {
    const std::int64_t candidates[] = {-9'999'000, -1'000, -5, 0, 1, 2, 5, 10, 15, 60, 100,
                                       255, 300, 900, 1'000, 2'000, 9'999'000};
    // Steps the radio lacks have no range to check.
    for (const SetModeStep& step : kSetModeSteps) {
        if (step.exchange == StepExchange::NotAvailable) continue;
        for (const std::int64_t value : candidates) {
            if (step_value_out_of_range(step, value)) continue;
            if (step.conversion == C::Flag && value != 0 && value != 1) continue;  // a switch reads as 0 or 1
            EXPECT_TRUE(field_holds(step.field, value)) << step.name << " " << value;
            // also is the second field a step may fill; it must hold the value as well.
            EXPECT_TRUE(field_holds(step.also, value)) << step.name << " " << value;
        }
    }
}

TEST(SetModeConversions, FieldsAreHeldWithinTheirType) {
    AdvancedSettings settings;
    // Values are clamped to the field's type: -300 becomes -128 in the bass field, and 900 becomes
    // 255 in RF_Power.
    set_field_value(settings, &AdvancedSettings::SSB_RX_Bass, -300);
    EXPECT_EQ(settings.SSB_RX_Bass, -128);
    set_field_value(settings, &AdvancedSettings::RF_Power, 900);
    EXPECT_EQ(settings.RF_Power, 255);
    // A bool field takes any nonzero value as true and reads back as 1; an empty field reads as 0.
    set_field_value(settings, &AdvancedSettings::VOX_On, 7);
    EXPECT_TRUE(settings.VOX_On);
    EXPECT_EQ(field_value(settings, &AdvancedSettings::VOX_On), 1);
    EXPECT_EQ(field_value(settings, AdvancedField{}), 0);
}

TEST(SetModeStepTable, CarriesTheRadiosCommands) {
    struct Expected {
        std::string_view name;
        std::vector<std::uint8_t> command;
    };
    // Item commands are 1A 05 followed by the item number as two BCD bytes. Other steps use their
    // own command bytes, Split Mode the single byte 0F, and Auto Repeater none.
    const Expected expected[] = {
        {"SSB RX Bass", {0x1A, 0x05, 0x00, 0x02}},  {"FM TX Treble", {0x1A, 0x05, 0x00, 0x20}},
        {"SSB TBW", {0x16, 0x58}},                   {"Beep Level", {0x1A, 0x05, 0x00, 0x21}},
        {"ACC MOD Level", {0x1A, 0x05, 0x00, 0x64}}, {"USB MOD Level", {0x1A, 0x05, 0x00, 0x65}},
        {"USB SEND", {0x1A, 0x05, 0x00, 0x78}},      {"USB Keying CW", {0x1A, 0x05, 0x00, 0x79}},
        {"USB Keying RTTY", {0x1A, 0x05, 0x00, 0x80}}, {"FM Offset 28M", {0x1A, 0x05, 0x00, 0x31}},
        {"Auto Repeater", {}},                       {"Split Mode", {0x0F}},
        {"Quick Split", {0x1A, 0x05, 0x00, 0x30}},   {"Split Lock", {0x1A, 0x05, 0x00, 0x33}},
        {"Dial Auto TS", {0x1A, 0x05, 0x00, 0x47}},  {"Tuner Auto Start", {0x1A, 0x05, 0x00, 0x34}},
        {"Monitor Level", {0x14, 0x15}},             {"VOX Gain", {0x14, 0x16}},
        {"Anti-VOX", {0x14, 0x17}},                  {"VOX Delay", {0x1A, 0x05, 0x01, 0x91}},
        {"CW Pitch", {0x14, 0x09}},                  {"Préamplificateur", {0x16, 0x02}},
        {"Meter Peak Hold", {0x1A, 0x05, 0x00, 0x84}},
    };
    for (const Expected& e : expected) {
        const auto step = std::find_if(kSetModeSteps.begin(), kSetModeSteps.end(),
                                       [&](const SetModeStep& s) { return s.name == e.name; });
        ASSERT_NE(step, kSetModeSteps.end()) << e.name;
        EXPECT_EQ(step_command(*step), e.command) << e.name;
    }
}

TEST(SetModeStepTable, NoTwoStepsShareACommandAndEveryStepHasAField) {
    std::set<std::vector<std::uint8_t>> commands;
    for (const SetModeStep& step : kSetModeSteps) {
        // Empty commands are skipped, so Auto Repeater does not count as a duplicate.
        const auto command = step_command(step);
        if (!command.empty()) {
            EXPECT_TRUE(commands.insert(command).second) << step.name;
        }
        // Index 0 is the empty AdvancedField, which every step must avoid.
        EXPECT_NE(step.field.index(), 0u) << step.name;
    }
    EXPECT_EQ(commands.size(), kSetModeSteps.size() - 1);  // only Auto Repeater sends nothing
}

// Every exchanged field away from its factory value, on values that survive the radio's scales.
AdvancedSettings distinctive_settings() {
    AdvancedSettings s;
    s.SSB_RX_Bass = -5;
    s.SSB_RX_Treble = 5;
    s.AM_RX_Bass = -2;
    s.AM_RX_Treble = 3;
    s.FM_RX_Bass = 1;
    s.FM_RX_Treble = -1;
    s.SSB_TX_Bass = 4;
    s.SSB_TX_Treble = -4;
    s.AM_TX_Bass = 2;
    s.AM_TX_Treble = -3;
    s.FM_TX_Bass = -5;
    s.FM_TX_Treble = 5;
    s.TBW_Selected = 2;
    s.Beep_Level = 100;
    s.USB_AF_Out_Level = 33;
    s.ACC_MOD_Level = 71;
    s.USB_MOD_Level = 12;
    s.USB_Send = 2;
    s.USB_Keying_CW = 1;
    s.USB_Keying_RTTY = 2;
    s.CIV_Transceive = false;
    s.CIV_USB_Port_Unlink = false;
    s.CIV_USB_Echo_Back = true;
    // A downward offset, to check that the sign survives the radio's direction byte.
    s.FM_Repeater_Offset_28M_Hz = -1'234'000;
    s.FM_Repeater_Offset_50M_Hz = 9'999'000;
    s.Split_Mode = true;
    s.Quick_Split = false;
    s.PTT_Tune = true;
    s.Split_Lock = true;
    s.Dial_Auto_TS = 2;
    s.Tuner_Auto_Start = true;
    s.RF_Power = 37;
    s.Mic_Gain = 81;
    s.Compressor_On = true;
    s.Compressor_Level = 7;
    s.Monitor_On = true;
    s.Monitor_Level = 22;
    s.VOX_On = true;
    s.VOX_Gain = 64;
    s.Anti_VOX = 9;
    s.VOX_Delay_ms = 1'700;
    s.CW_Break_In = 2;
    s.CW_Break_In_Delay_ms = 200;
    s.CW_Pitch_Hz = 420;
    s.NR_On = true;
    s.NR_Level = 11;
    s.NB_On = true;
    s.NB_Level = 95;
    s.Preamp = 2;
    s.LCD_Backlight = 3;
    // 30 min, a screen saver value that round-trips through the radio.
    s.Screen_Saver_min = 30;
    s.Meter_Peak_Hold = false;
    return s;
}

TEST(SetModeSteps, WrittenValuesAreAcceptedByTheRadioAndReadBackUnchanged) {
    RadioBench bench;
    const AdvancedSettings sent = distinctive_settings();
    const BlockSummary written = write_set_mode_steps(&bench.port, 0x94, sent, nullptr);
    // 52 exchanges, none failed or refused, with Auto Repeater the one item left out.
    EXPECT_EQ(written, (BlockSummary{52, 0, 0, 1}));

    AdvancedSettings back;  // factory values everywhere
    const BlockSummary read = read_set_mode_steps(&bench.port, 0x94, back, nullptr);
    EXPECT_EQ(read, (BlockSummary{52, 0, 0, 1}));
    AdvancedSettings expected = sent;
    expected.ACC_AF_Out_Level = sent.USB_AF_Out_Level;  // one item carries both
    expected.Auto_Repeater = back.Auto_Repeater;         // not on the radio
    EXPECT_EQ(back, expected);

    // Item 31, the 28M offset, holds -1 234 000 Hz as 40 23 01 followed by 01 for downwards.
    EXPECT_EQ(bench.radio.state.settings.items.at(31), (std::vector<std::uint8_t>{0x40, 0x23, 0x01, 0x01}));
    // The TBW is kept as a function value, not an item.
    EXPECT_EQ(bench.radio.state.settings.functions.at(0x58), 2);  // SSB TBW
    EXPECT_EQ(bench.radio.state.settings.items.at(21), (std::vector<std::uint8_t>{0x02, 0x55}));  // beep 100 %
    EXPECT_TRUE(bench.radio.state.settings.split);
}

TEST(SetModeSteps, TwentyMillisecondsBetweenExchangesAndNothingForAutoRepeater) {
    RadioBench bench;
    LogList log;
    write_set_mode_steps(&bench.port, 0x94, AdvancedSettings{}, &log);
    const auto sleeps = bench.time.clock.sleeps();
    // 52 frames have 51 pauses between them; nothing is sent or paced for Auto Repeater.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 20ms), 51);
    EXPECT_EQ(bench.port.written().size(), 52u);
    const auto warning = std::find_if(log.begin(), log.end(), [](const LogEntry& e) { return e.kind == LogKind::Warn; });
    ASSERT_NE(warning, log.end());
    EXPECT_EQ(warning->message,
              "[CI-V] Auto Repeater : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.");
    // The preamplifier goes out without a line: 51 lines and the warning.
    EXPECT_EQ(log.size(), 52u);
    // Body 48 is the preamp, step 49, one body behind its step because Auto Repeater sends none.
    // The factory preamp goes out as 01.
    EXPECT_EQ(bench.bodies()[48], (std::vector<std::uint8_t>{0x16, 0x02, 0x01}));
}

TEST(SetModeSteps, OwnExchangeLinesNameTheCommandSent) {
    RadioBench bench;
    LogList log;
    const AdvancedSettings sent = distinctive_settings();
    write_set_mode_steps(&bench.port, 0x94, sent, &log);
    const auto has = [&](const std::string& text) {
        return std::any_of(log.begin(), log.end(), [&](const LogEntry& e) { return e.message == text; });
    };
    // Item commands appear as their four item digits and other commands as their bytes without
    // spaces, with the value in brackets after the name.
    EXPECT_TRUE(has("[CI-V WRITE 0031] FM Offset 28M (-1234000 Hz) -> 🟢 ACK"));
    EXPECT_TRUE(has("[CI-V WRITE 0F] Split Mode -> 🟢 ACK"));
    EXPECT_TRUE(has("[CI-V WRITE 1409] CW Pitch (420 Hz) -> 🟢 ACK"));

    log.clear();
    AdvancedSettings back;
    read_set_mode_steps(&bench.port, 0x94, back, &log);
    EXPECT_TRUE(has("[CI-V READ 0031] FM Offset 28M -> -1234000 Hz"));
    EXPECT_TRUE(has("[CI-V READ 0F] Split Mode -> ON"));
    EXPECT_TRUE(has("[CI-V READ 1602] Préamplificateur -> P.AMP 2"));
    EXPECT_TRUE(std::all_of(log.begin(), log.end(), [](const LogEntry& e) {
        // Only lines whose tag carries no direction are warnings; every read line is information.
        return e.kind == (e.message.rfind("[CI-V] ", 0) == 0 ? LogKind::Warn : LogKind::Info);
    }));
}

TEST(SetModeSteps, ARadioThatRefusesEverything) {
    RadioBench bench;
    bench.radio.options.nak_all = true;
    LogList log;
    // All 52 writes are refused, and Auto Repeater is still named as unavailable.
    EXPECT_EQ(write_set_mode_steps(&bench.port, 0x94, AdvancedSettings{}, &log), (BlockSummary{52, 0, 52, 1}));
    // One error line per refused write, the preamplifier's included.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const LogEntry& e) { return e.kind == LogKind::Err; }), 52);
    // Refusal lines show the command bytes with spaces, unlike the success lines.
    EXPECT_EQ(log[49].message, "[CI-V WRITE 16 02] Préamplificateur : refusé par la radio (NAK 0xFA)");

    log.clear();
    const AdvancedSettings before;
    AdvancedSettings settings = before;
    // Every read refused counts as refused, those the accessors journal as the steps' own.
    EXPECT_EQ(read_set_mode_steps(&bench.port, 0x94, settings, &log), (BlockSummary{52, 0, 52, 1}));
    // Refused reads leave the whole record at its values.
    EXPECT_EQ(settings, before);
}

TEST(SetModeSteps, ASilentRadio) {
    RadioBench bench;
    bench.radio.options.silent = true;
    LogList log;
    const AdvancedSettings before = distinctive_settings();
    AdvancedSettings settings = before;
    EXPECT_EQ(read_set_mode_steps(&bench.port, 0x94, settings, &log), (BlockSummary{52, 52, 0, 1}));
    EXPECT_EQ(settings, before);
    // Every step says it got no answer, with its own line where it has one, else with the failure's;
    // then the warning of the step the radio has no command for.
    // Only the first step goes out; each one after it is kept back behind a resync that gets no reply.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogEntry& e) { return e.message.ends_with("-> Erreur: Timeout CI-V"); }),
              1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogEntry& e) { return e.message.ends_with(std::string("-> Erreur: ") + kKeptBackText); }),
              25);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogEntry& e) { return e.message.ends_with(std::string("] RF Power : ") + kKeptBackText); }),
              1);
    // With no reply, every line is a warning: 52 for the steps and one for Auto Repeater.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const LogEntry& e) { return e.kind == LogKind::Warn; }), 53);
    EXPECT_EQ(log.size(), 53u);

    log.clear();
    // Writes fail the same way, but each one as an error line naming the kept-back reason.
    EXPECT_EQ(write_set_mode_steps(&bench.port, 0x94, settings, &log), (BlockSummary{52, 52, 0, 1}));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogEntry& e) {
                                return e.kind == LogKind::Err && e.message.ends_with(std::string(" : ") + kKeptBackText);
                            }),
              52);
    EXPECT_EQ(log.size(), 53u);
}

// A repeater offset downwards (the radio's direction byte 01) is stored with its sign and goes back
// with it: before, the read kept the factory +500 kHz and called the step done.
TEST(SetModeSteps, ANegativeRepeaterOffsetKeepsItsSign) {
    RadioBench bench;
    // Item 32 holds 600 kHz downwards: 6000 in 100 Hz steps, sent as 00 60 00, then direction 01.
    bench.radio.state.settings.items[32] = {0x00, 0x60, 0x00, 0x01};
    LogList log;
    AdvancedSettings settings;
    // The step is taken by position, and the name check stops the test from silently exercising
    // another step.
    const SetModeStep& step = kSetModeSteps[24];
    ASSERT_EQ(step.name, "FM Offset 50M");
    EXPECT_EQ(read_set_mode_step(&bench.port, 0x94, step, settings, &log), StepOutcome::Done);
    EXPECT_EQ(settings.FM_Repeater_Offset_50M_Hz, -600'000);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, LogKind::Info);
    EXPECT_EQ(log[0].message, "[CI-V READ 0032] FM Offset 50M -> -600000 Hz");

    // Erasing the item makes sure the value found afterwards comes from the write.
    bench.radio.state.settings.items.erase(32);
    EXPECT_EQ(write_set_mode_step(&bench.port, 0x94, step, settings, &log), StepOutcome::Done);
    EXPECT_EQ(bench.radio.state.settings.items.at(32), (std::vector<std::uint8_t>{0x00, 0x60, 0x00, 0x01}));
    EXPECT_EQ(log.back().message, "[CI-V WRITE 0032] FM Offset 50M (-600000 Hz) -> 🟢 ACK");
}

// Without a line list (the full dump and restore), a step that cannot store or send its value is
// still a failure named after the step, with the reason its line would have given.
TEST(SetModeSteps, WithoutALineListEachFailureKeepsItsReason) {
    AdvancedSettings settings;
    // 100 500 Hz has a part below 1 kHz that the offset cannot carry, and 1000 Hz is above the 900
    // Hz pitch range, so neither is sent.
    settings.FM_Repeater_Offset_28M_Hz = 100'500;
    settings.CW_Pitch_Hz = 1'000;
    RadioBench bench;
    const BlockSummary written = write_set_mode_steps(&bench.port, 0x94, settings, nullptr);
    // Two failures, counted and named with their reasons; the other 50 writes succeed.
    EXPECT_EQ(written, (BlockSummary{52, 2, 0, 1}));
    EXPECT_EQ(written.failures,
              (std::vector<ItemFailure>{
                  {"FM Offset 28M", "valeur 100500 hors de la plage de l'IC-7300, non envoyé"},
                  {"CW Pitch", "valeur 1000 hors de la plage de l'IC-7300, non envoyé"}}));

    // The 05 puts a 5 in the 100 Hz digit, which decoding refuses.
    bench.radio.state.settings.items[31] = {0x05, 0x60, 0x00, 0x00};  // a 100 Hz digit: garbled
    bench.radio.options.lost_bytes = {{{0x14, 0x0A}, 7}};              // RF power: a level digit lost
    AdvancedSettings read_into;
    const BlockSummary read = read_set_mode_steps(&bench.port, 0x94, read_into, nullptr);
    EXPECT_EQ(read, (BlockSummary{52, 2, 0, 1}));
    ASSERT_EQ(read.failures.size(), 2u);
    EXPECT_EQ(read.failures[0].item, "FM Offset 28M");
    EXPECT_TRUE(read.failures[0].reason.starts_with("Réponse corrompue (décalage 05 60 00 00 illisible)"))
        << read.failures[0].reason;
    EXPECT_EQ(read.failures[1].item, "RF Power");
    EXPECT_TRUE(read.failures[1].reason.starts_with("Réponse corrompue (")) << read.failures[1].reason;
    // Both failed fields keep the factory values they had before the read.
    EXPECT_EQ(read_into.FM_Repeater_Offset_28M_Hz, AdvancedSettings{}.FM_Repeater_Offset_28M_Hz);
    EXPECT_EQ(read_into.RF_Power, AdvancedSettings{}.RF_Power);
}

// The preamplifier's reply that stops right after the echoed command holds no value: the FD is not
// read as one, and the setting keeps what it had.
TEST(SetModeSteps, APreampReplyWithoutItsValueKeepsTheOldValue) {
    // Step 49 is the preamp, confirmed by its exchange kind.
    const SetModeStep& step = kSetModeSteps[49];
    ASSERT_EQ(step.exchange, StepExchange::Preamp);
    // Three replies, each failing: no value, the value 03, and two value bytes.
    for (const std::vector<std::uint8_t>& reply :
         {std::vector<std::uint8_t>{0xFE, 0xFE, 0xE0, 0x94, 0x16, 0x02, 0xFD},
          std::vector<std::uint8_t>{0xFE, 0xFE, 0xE0, 0x94, 0x16, 0x02, 0x03, 0xFD},
          std::vector<std::uint8_t>{0xFE, 0xFE, 0xE0, 0x94, 0x16, 0x02, 0x01, 0x01, 0xFD}}) {
        RadioBench bench(false);
        bench.port.script_reply(reply);
        AdvancedSettings settings;
        settings.Preamp = 1;
        LogList log;
        EXPECT_EQ(read_set_mode_step(&bench.port, 0x94, step, settings, &log), StepOutcome::Failed) << hex_dump(reply);
        // The setting keeps the 1 it was given before the read.
        EXPECT_EQ(settings.Preamp, 1);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].kind, LogKind::Err);
        EXPECT_EQ(log[0].message.rfind("[CI-V READ 1602] Préamplificateur -> Réponse corrompue (", 0), 0u) << log[0].message;
    }
}

// Values a file can hold and the radio cannot: each step fails with its line and sends nothing,
// instead of going out clamped (RF power 150 % as 255) or replaced (a screen saver of 45 min as OFF).
TEST(SetModeSteps, ValuesTheRadioCannotHoldAreNotWritten) {
    const struct {
        const char* step;
        void (*change)(AdvancedSettings&);
        const char* line;
    } cases[] = {
        {"RF Power", [](AdvancedSettings& s) { s.RF_Power = 150; },
         "RF Power : valeur 150 hors de la plage de l'IC-7300, non envoyé"},
        {"SSB RX Bass", [](AdvancedSettings& s) { s.SSB_RX_Bass = 9; },
         "SSB RX Bass : valeur 9 hors de la plage de l'IC-7300, non envoyé"},
        {"Screen Saver", [](AdvancedSettings& s) { s.Screen_Saver_min = 45; },
         "Screen Saver : valeur 45 hors de la plage de l'IC-7300, non envoyé"},
        {"VOX Delay", [](AdvancedSettings& s) { s.VOX_Delay_ms = 150; },
         "VOX Delay : valeur 150 hors de la plage de l'IC-7300, non envoyé"},
        {"FM Offset 28M", [](AdvancedSettings& s) { s.FM_Repeater_Offset_28M_Hz = 100'500; },
         "FM Offset 28M : valeur 100500 hors de la plage de l'IC-7300, non envoyé"},
        {"FM Offset 50M", [](AdvancedSettings& s) { s.FM_Repeater_Offset_50M_Hz = -10'000'000; },
         "FM Offset 50M : valeur -10000000 hors de la plage de l'IC-7300, non envoyé"},
        {"CW Pitch", [](AdvancedSettings& s) { s.CW_Pitch_Hz = 1000; },
         "CW Pitch : valeur 1000 hors de la plage de l'IC-7300, non envoyé"},
        {"USB SEND", [](AdvancedSettings& s) { s.USB_Send = 3; },
         "USB SEND : valeur 3 hors de la plage de l'IC-7300, non envoyé"},
        {"LCD Backlight", [](AdvancedSettings& s) { s.LCD_Backlight = 101; },
         "LCD Backlight : valeur 101 hors de la plage de l'IC-7300, non envoyé"},
    };
    // Each case starts from factory settings and a fresh radio, so only the changed field is out
    // of range.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const auto step = std::find_if(kSetModeSteps.begin(), kSetModeSteps.end(),
                                       [&](const SetModeStep& s) { return s.name == c.step; });
        ASSERT_NE(step, kSetModeSteps.end());
        AdvancedSettings settings;
        c.change(settings);
        RadioBench bench;
        LogList log;
        EXPECT_EQ(write_set_mode_step(&bench.port, 0x94, *step, settings, &log), StepOutcome::Failed);
        // The range check comes before any frame, so the radio receives nothing.
        EXPECT_TRUE(bench.radio.received().empty());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].kind, LogKind::Err);
        EXPECT_EQ(log[0].message, c.line);
    }
}

// With no port, all 52 exchanges fail and the record keeps its factory values.
TEST(SetModeSteps, WithoutAPortEveryExchangeFails) {
    AdvancedSettings settings;
    EXPECT_EQ(read_set_mode_steps(nullptr, 0x94, settings, nullptr), (BlockSummary{52, 52, 0, 1}));
    EXPECT_EQ(settings, AdvancedSettings{});
}

}  // namespace
}  // namespace varnolt
