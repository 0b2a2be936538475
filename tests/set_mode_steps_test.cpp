/*
 * Tests the Set Mode conversions and step table, each test running a table of cases against the
 * functions from civ/set_mode_steps.hpp. It covers one-byte codes read from and sent to the radio,
 * and 0–255 levels scaled to display ranges and back. It also covers the four-byte repeater
 * offset, and setting and reading an AdvancedSettings field through a member pointer. The table
 * tests find steps in kSetModeSteps by name, compare the bytes step_command builds, and check that
 * no two steps share a command.
 */
#include "civ/set_mode_steps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "civ/settings.hpp"

namespace varnolt {
namespace {

using C = StepConversion;

// Reading is many-to-one: for Tone, 0x10 and 0x12 both give 5, while 0x0A and 0xFF give -5 like
// 0x00; VoxDelay 0x1A and ScreenSaver 0x04 read as 0.
TEST(SetModeConversions, OneByteValuesReadFromTheRadio) {
    struct Case {
        C conversion;
        std::uint8_t byte;
        std::int64_t value;
    };
    const Case cases[] = {
        {C::Tone, 0x00, -5}, {C::Tone, 0x05, 0},  {C::Tone, 0x07, 2},   {C::Tone, 0x10, 5},
        {C::Tone, 0x12, 5},  {C::Tone, 0x0A, -5}, {C::Tone, 0xFF, -5},  {C::Code, 0x07, 2},
        {C::Code, 0x01, 1},  {C::Flag, 0x00, 0},  {C::Flag, 0x02, 1},   {C::VoxDelay, 0x05, 500},
        {C::VoxDelay, 0x25, 2500}, {C::VoxDelay, 0x1A, 0}, {C::ScreenSaver, 0x00, 0},
        {C::ScreenSaver, 0x01, 15}, {C::ScreenSaver, 0x03, 60}, {C::ScreenSaver, 0x04, 0},
    };
    // The conversion is printed as its integer so that a failing case can be found in the table.
    for (const Case& c : cases)
        EXPECT_EQ(step_value_from_byte(c.conversion, c.byte), c.value)
            << static_cast<int>(c.conversion) << " byte " << static_cast<int>(c.byte);
}

// Values beyond a scale are held at its ends: Tone 9 sends 0x10 and -9 sends 0x00, VoxDelay 2550
// sends 0x20, and Code 3 and 5 both send 0x02.
TEST(SetModeConversions, OneByteValuesSentToTheRadio) {
    struct Case {
        C conversion;
        std::int64_t value;
        std::uint8_t byte;
    };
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
    const DisplayRange percent{0, 100}, compressor{0, 10}, delay{0, 1000}, pitch{300, 900}, nr{0, 15};
    // The level is spread over low..high and rounded to nearest, e.g. delay 128 × 1000 / 255 =
    // 501.96 gives 502, and pitch 300 + 128 × 600 / 255 = 601.18 gives 601.
    EXPECT_EQ(display_from_level(percent, 128), 50);
    EXPECT_EQ(display_from_level(compressor, 128), 5);
    EXPECT_EQ(display_from_level(delay, 128), 502);
    EXPECT_EQ(display_from_level(pitch, 128), 601);
    EXPECT_EQ(display_from_level(nr, 128), 8);
    EXPECT_EQ(display_from_level(percent, 255), 100);
    EXPECT_EQ(display_from_level(pitch, 255), 900);
    EXPECT_EQ(display_from_level(pitch, 0), 300);

    // The inverse rounds half up (10 × 255 / 100 = 25.5 gives 26) and clamps display values
    // outside the range to 0 or 255.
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

// Only scales with at most 256 values can come back unchanged, since 256 levels cannot hold the
// 1001 delay values or 601 pitch values.
TEST(SetModeConversions, EveryDisplayValueOfAScaleReadsBackUnchanged) {
    for (const DisplayRange range : {DisplayRange{0, 100}, DisplayRange{0, 10}, DisplayRange{0, 15}})
        for (std::uint32_t v = range.low; v <= range.high; ++v)
            EXPECT_EQ(display_from_level(range, level_from_display(range, v)), v);
}

TEST(SetModeConversions, RepeaterOffsetBytes) {
    using Bytes = std::array<std::uint8_t, 4>;
    // The offset is sent as packed BCD in 100 Hz units, low byte first: 1,234,000 Hz is 12340,
    // giving 0x40 0x23 0x01. Digits below 1 kHz are dropped, and anything above 9.999 MHz gives
    // 99990.
    EXPECT_EQ(encode_repeater_offset(600'000), (Bytes{0x00, 0x60, 0x00, 0x00}));
    EXPECT_EQ(encode_repeater_offset(1'234'000), (Bytes{0x40, 0x23, 0x01, 0x00}));
    EXPECT_EQ(encode_repeater_offset(100'500), (Bytes{0x00, 0x10, 0x00, 0x00}));  // below 1 kHz is lost
    EXPECT_EQ(encode_repeater_offset(12'000'000), (Bytes{0x90, 0x99, 0x09, 0x00}));  // held at 9.999 MHz

    // The fourth byte carries the sign, 0 for positive and 1 for negative; any other value, such
    // as 2, yields no offset.
    const auto positive = decode_repeater_offset(Bytes{0x40, 0x23, 0x01, 0x00});
    ASSERT_TRUE(positive);
    EXPECT_EQ(positive->hz, 1'234'000u);
    EXPECT_FALSE(positive->negative);
    const auto negative = decode_repeater_offset(Bytes{0x00, 0x60, 0x00, 0x01});
    ASSERT_TRUE(negative);
    EXPECT_TRUE(negative->negative);
    EXPECT_EQ(negative->hz, 600'000u);
    EXPECT_EQ(decode_repeater_offset(Bytes{0x0A, 0x60, 0x00, 0x00})->hz, 600'000u);  // invalid byte counts 0
    EXPECT_FALSE(decode_repeater_offset(Bytes{0x00, 0x60, 0x00, 0x02}));
}

// set_field_value clamps to the field's type: -300 becomes -128, 900 becomes 255, and any nonzero
// value sets a bool to true, which reads back as 1.
TEST(SetModeConversions, FieldsAreHeldWithinTheirType) {
    AdvancedSettings settings;
    set_field_value(settings, &AdvancedSettings::SSB_RX_Bass, -300);
    EXPECT_EQ(settings.SSB_RX_Bass, -128);
    set_field_value(settings, &AdvancedSettings::RF_Power, 900);
    EXPECT_EQ(settings.RF_Power, 255);
    set_field_value(settings, &AdvancedSettings::VOX_On, 7);
    EXPECT_TRUE(settings.VOX_On);
    EXPECT_EQ(field_value(settings, &AdvancedSettings::VOX_On), 1);
    // An AdvancedField that names no member reads as 0.
    EXPECT_EQ(field_value(settings, AdvancedField{}), 0);
}

TEST(SetModeStepTable, CarriesTheRadiosCommands) {
    struct Expected {
        std::string_view name;
        std::vector<std::uint8_t> command;
    };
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
        // Steps are matched by their exact display name, so renaming a step fails the ASSERT here
        // rather than skipping the case.
        const auto step = std::find_if(kSetModeSteps.begin(), kSetModeSteps.end(),
                                       [&](const SetModeStep& s) { return s.name == e.name; });
        ASSERT_NE(step, kSetModeSteps.end()) << e.name;
        EXPECT_EQ(step_command(*step), e.command) << e.name;
    }
}

// A step's field being at variant index 0 means it names no member.
TEST(SetModeStepTable, NoTwoStepsShareACommandAndEveryStepHasAField) {
    std::set<std::vector<std::uint8_t>> commands;
    for (const SetModeStep& step : kSetModeSteps) {
        const auto command = step_command(step);
        if (!command.empty()) {
            EXPECT_TRUE(commands.insert(command).second) << step.name;
        }
        EXPECT_NE(step.field.index(), 0u) << step.name;
    }
    // Only non-empty commands enter the set, so exactly one step in the table may build an empty
    // command.
    EXPECT_EQ(commands.size(), kSetModeSteps.size() - 1);  // only Auto Repeater sends nothing
}

}  // namespace
}  // namespace varnolt
