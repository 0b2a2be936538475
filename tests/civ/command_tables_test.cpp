// Every row of every command table, sent to the simulated radio: the radio must receive the command
// its reference documents for the named setting, and accept it. The expected commands below are
// copied from the radio reference, not from the program's tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "civ/band_codes.hpp"
#include "civ/band_stacks.hpp"
#include "civ/dsp_filters.hpp"
#include "civ/rtty_decoder.hpp"
#include "civ/set_mode_steps.hpp"
#include "civ/settings.hpp"
#include "model/factory.hpp"
#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;
using Documented = std::map<std::string, Bytes, std::less<>>;  // setting -> command; empty: none

// The map is keyed by step name. A row with no bytes means the step must be skipped with no
// traffic at all. The size assert below ties this map one-to-one to kSetModeSteps.
const Documented kSetModeCommands{
    {"SSB RX Bass", {0x1A, 0x05, 0x00, 0x02}},     {"SSB RX Treble", {0x1A, 0x05, 0x00, 0x03}},
    {"AM RX Bass", {0x1A, 0x05, 0x00, 0x05}},      {"AM RX Treble", {0x1A, 0x05, 0x00, 0x06}},
    {"FM RX Bass", {0x1A, 0x05, 0x00, 0x08}},      {"FM RX Treble", {0x1A, 0x05, 0x00, 0x09}},
    {"SSB TX Bass", {0x1A, 0x05, 0x00, 0x12}},     {"SSB TX Treble", {0x1A, 0x05, 0x00, 0x13}},
    {"AM TX Bass", {0x1A, 0x05, 0x00, 0x17}},      {"AM TX Treble", {0x1A, 0x05, 0x00, 0x18}},
    {"FM TX Bass", {0x1A, 0x05, 0x00, 0x19}},      {"FM TX Treble", {0x1A, 0x05, 0x00, 0x20}},
    {"SSB TBW", {0x16, 0x58}},                     {"Beep Level", {0x1A, 0x05, 0x00, 0x21}},
    {"AF Out Level", {0x1A, 0x05, 0x00, 0x60}},    {"ACC MOD Level", {0x1A, 0x05, 0x00, 0x64}},
    {"USB MOD Level", {0x1A, 0x05, 0x00, 0x65}},   {"USB SEND", {0x1A, 0x05, 0x00, 0x78}},
    {"USB Keying CW", {0x1A, 0x05, 0x00, 0x79}},   {"USB Keying RTTY", {0x1A, 0x05, 0x00, 0x80}},
    {"CI-V Transceive", {0x1A, 0x05, 0x00, 0x71}}, {"CI-V Port Unlink", {0x1A, 0x05, 0x00, 0x74}},
    {"CI-V Echo Back", {0x1A, 0x05, 0x00, 0x75}},  {"FM Offset 28M", {0x1A, 0x05, 0x00, 0x31}},
    {"FM Offset 50M", {0x1A, 0x05, 0x00, 0x32}},   {"Auto Repeater", {}},
    {"Split Mode", {0x0F}},                        {"Quick Split", {0x1A, 0x05, 0x00, 0x30}},
    {"PTT Tune", {0x1A, 0x05, 0x00, 0x35}},        {"Split Lock", {0x1A, 0x05, 0x00, 0x33}},
    {"Dial Auto TS", {0x1A, 0x05, 0x00, 0x47}},    {"Tuner Auto Start", {0x1A, 0x05, 0x00, 0x34}},
    {"RF Power", {0x14, 0x0A}},                    {"Mic Gain", {0x14, 0x0B}},
    {"Compressor ON/OFF", {0x16, 0x44}},           {"Compressor Level", {0x14, 0x0E}},
    {"Monitor ON/OFF", {0x16, 0x45}},              {"Monitor Level", {0x14, 0x15}},
    {"VOX ON/OFF", {0x16, 0x46}},                  {"VOX Gain", {0x14, 0x16}},
    {"Anti-VOX", {0x14, 0x17}},                    {"VOX Delay", {0x1A, 0x05, 0x01, 0x91}},
    {"CW Break-In Mode", {0x16, 0x47}},            {"CW Break-In Delay", {0x14, 0x0F}},
    {"CW Pitch", {0x14, 0x09}},                    {"Noise Reduction", {0x16, 0x40}},
    {"NR Level (14 06)", {0x14, 0x06}},            {"Noise Blanker", {0x16, 0x22}},
    {"NB Level", {0x14, 0x12}},                    {"Préamplificateur", {0x16, 0x02}},
    {"LCD Backlight", {0x1A, 0x05, 0x00, 0x81}},   {"Screen Saver", {0x1A, 0x05, 0x00, 0x89}},
    {"Meter Peak Hold", {0x1A, 0x05, 0x00, 0x84}},
};

// These are the expected prefixes for level rows. The size check forces one entry per row of
// kLevelTable.
const Documented kLevelCommands{
    {"RF Power", {0x14, 0x0A}},          {"Mic Gain", {0x14, 0x0B}},         {"Compressor Level", {0x14, 0x0E}},
    {"Monitor Level", {0x14, 0x15}},     {"VOX Gain", {0x14, 0x16}},         {"Anti-VOX", {0x14, 0x17}},
    {"CW Break-In Delay", {0x14, 0x0F}}, {"CW Pitch", {0x14, 0x09}},         {"NR Level (14 06)", {0x14, 0x06}},
    {"NB Level", {0x14, 0x12}},          {"Twin PBT Inside", {0x14, 0x07}},  {"Twin PBT Outside", {0x14, 0x08}},
    {"Notch Position", {0x14, 0x0D}},
};

// These are the expected prefixes for function rows, also one per row of kFunctionTable.
const Documented kFunctionCommands{
    {"Préamplificateur", {0x16, 0x02}},  {"Noise Blanker", {0x16, 0x22}},    {"Noise Reduction", {0x16, 0x40}},
    {"Auto Notch", {0x16, 0x41}},        {"Compressor ON/OFF", {0x16, 0x44}}, {"Monitor ON/OFF", {0x16, 0x45}},
    {"VOX ON/OFF", {0x16, 0x46}},        {"CW Break-In Mode", {0x16, 0x47}}, {"Manual Notch", {0x16, 0x48}},
    {"Twin Peak Filter", {0x16, 0x4F}},  {"SSB TBW", {0x16, 0x58}},
};

// The two rows with no command must fail on both write and read without sending anything.
const Documented kRttyCommands{
    {"RTTY Mark", {0x1A, 0x05, 0x00, 0x36}},
    {"RTTY Shift", {0x1A, 0x05, 0x00, 0x37}},
    {"RTTY Polarité", {0x1A, 0x05, 0x00, 0x38}},
    {"RTTY USOS", {0x1A, 0x05, 0x01, 0x68}},
    {"RTTY Auto CR / LF", {}},
    {"RTTY Twin Peak Filter", {0x16, 0x4F}},
    {"RTTY Horodatage", {0x1A, 0x05, 0x01, 0x75}},
    {"RTTY Horodatage Local / UTC", {0x1A, 0x05, 0x01, 0x76}},
    {"RTTY Journal SD", {0x1A, 0x05, 0x01, 0x73}},
    {"RTTY Format du journal SD", {}},
};

// The band-stacking register code of each of the program's bands; none for 70 MHz and 5 MHz.
const std::map<std::uint8_t, std::optional<std::uint8_t>> kBandRegisterCodes{
    {1, 0x01}, {2, 0x02}, {3, 0x03}, {4, 0x04}, {5, 0x05}, {6, 0x06}, {7, 0x07},
    {8, 0x08}, {9, 0x09}, {10, 0x10}, {11, std::nullopt}, {12, 0x11}, {13, std::nullopt},
};

// A name missing from the table gets a one-byte sentinel rather than an empty command, so it is
// not taken for a setting with no command. The static sentinel and the map entries outlive the
// call, so the returned reference stays valid.
const Bytes& documented(const Documented& table, std::string_view setting) {
    static const Bytes kMissing{0xFF};
    const auto found = table.find(setting);
    return found == table.end() ? kMissing : found->second;
}

bool begins_with(const Bytes& body, const Bytes& command) {
    // The size test runs first, so std::equal never reads past a shorter body.
    return body.size() >= command.size() && std::equal(command.begin(), command.end(), body.begin());
}

// For each step there is one write and one read on a fresh bench. The write body must start with
// the command and carry at least one more byte. The read body must equal the command exactly.
TEST(CommandTables, EverySetModeStepTravelsOnItsDocumentedCommand) {
    ASSERT_EQ(kSetModeCommands.size(), kSetModeSteps.size());
    const AdvancedSettings settings = make_default_advanced_settings();
    for (const SetModeStep& step : kSetModeSteps) {
        SCOPED_TRACE(std::string(step.name));
        const Bytes& command = documented(kSetModeCommands, step.name);
        RadioBench bench;
        const StepOutcome written = write_set_mode_step(&bench.port, 0x94, step, settings, nullptr);
        // The read goes into a copy, so the defaults used by each iteration's write stay
        // untouched.
        AdvancedSettings read_into = settings;
        const StepOutcome read = read_set_mode_step(&bench.port, 0x94, step, read_into, nullptr);
        if (command.empty()) {
            EXPECT_EQ(written, StepOutcome::Skipped);
            EXPECT_EQ(read, StepOutcome::Skipped);
            EXPECT_TRUE(bench.radio.received().empty());
            continue;
        }
        EXPECT_EQ(written, StepOutcome::Done);
        EXPECT_EQ(read, StepOutcome::Done);
        const auto bodies = bench.bodies();
        // Exactly two bodies means the step sent nothing beyond its write and its read.
        ASSERT_EQ(bodies.size(), 2u);
        EXPECT_TRUE(begins_with(bodies[0], command) && bodies[0].size() > command.size()) << "write";
        EXPECT_EQ(bodies[1], command) << "read";
    }
}

TEST(CommandTables, EveryLevelAndFunctionTravelsOnItsDocumentedCommand) {
    ASSERT_EQ(kLevelCommands.size(), kLevelTable.size());
    for (const LevelRow& row : kLevelTable) {
        SCOPED_TRACE(std::string(row.name));
        RadioBench bench;
        // 128 is written and must read back as 128 from the simulated radio. Only the first body,
        // the write, is checked against the documented prefix.
        EXPECT_TRUE(write_level(&bench.port, 0x94, row.sub, row.name, 128, nullptr).ok());
        EXPECT_EQ(read_level(&bench.port, 0x94, row.sub, row.name, nullptr), 128u);
        EXPECT_TRUE(begins_with(bench.bodies().at(0), documented(kLevelCommands, row.name)));
    }
    ASSERT_EQ(kFunctionCommands.size(), kFunctionTable.size());
    for (const FunctionRow& row : kFunctionTable) {
        SCOPED_TRACE(std::string(row.name));
        RadioBench bench;
        // Functions repeat the same round trip with 0x01 as the value.
        EXPECT_TRUE(write_function(&bench.port, 0x94, row.sub, row.name, 0x01, nullptr).ok());
        EXPECT_EQ(read_function(&bench.port, 0x94, row.sub, row.name, nullptr), 0x01);
        EXPECT_TRUE(begins_with(bench.bodies().at(0), documented(kFunctionCommands, row.name)));
    }
}

TEST(CommandTables, EveryRttyDecoderSettingTravelsOnItsDocumentedCommand) {
    ASSERT_EQ(kRttyCommands.size(), kRttyDecoderTable.size());
    for (const RttyDecoderRow& row : kRttyDecoderTable) {
        SCOPED_TRACE(std::string(row.name));
        // An RTTY setting with no documented command must have both calls fail without reaching
        // the radio.
        const Bytes& command = documented(kRttyCommands, row.name);
        RadioBench bench;
        const Status written = write_rtty_decoder_param(&bench.port, 0x94, row, 0x01);
        const auto read = read_rtty_decoder_param(&bench.port, 0x94, row);
        if (command.empty()) {
            EXPECT_FALSE(written.ok());
            EXPECT_FALSE(read.ok());
            EXPECT_TRUE(bench.radio.received().empty());
            continue;
        }
        EXPECT_TRUE(written.ok());
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(*read, 0x01);
        EXPECT_TRUE(begins_with(bench.bodies().at(0), command));
    }
}

TEST(CommandTables, EveryBandTravelsOnItsRegisterCode) {
    ASSERT_EQ(kBandRegisterCodes.size(), kBandCodeTable.size());
    for (const BandStack& band : make_default_band_stacks()) {
        SCOPED_TRACE(band.Name);
        // at() throws for a band code missing from the map, which fails the test instead of
        // passing it silently.
        const auto expected = kBandRegisterCodes.at(band.BandCode);
        RadioBench bench;
        std::vector<BandStack> one{band};
        // Each band is written alone, so the summary and the bodies belong to that band only.
        const BlockSummary summary = write_band_stacks(&bench.port, 0x94, one);
        if (!expected) {
            // A band without a register code must send nothing, with 3 in the summary's last
            // field.
            EXPECT_EQ(summary, (BlockSummary{0, 0, 0, 3}));
            EXPECT_TRUE(bench.radio.received().empty());
            continue;
        }
        EXPECT_EQ(summary, (BlockSummary{3, 0, 0, 0}));
        // Every body sent for the band must begin with the register prefix followed by that band's
        // code.
        for (const Bytes& body : bench.bodies()) EXPECT_TRUE(begins_with(body, Bytes{0x1A, 0x01, *expected}));
    }
}

TEST(CommandTables, EveryDspModeSelectsItsModeCode) {
    const std::map<std::string, std::optional<std::uint8_t>, std::less<>> expected{
        {"SSB", 0x01}, {"CW", 0x03}, {"RTTY", 0x04}, {"AM", 0x02}, {"FM", std::nullopt}};
    ASSERT_EQ(expected.size(), kDspModeTable.size());
    RadioBench bench;
    // The put-back selection carries 0x08, which is none of the expected codes, so it adds to no
    // count below.
    bench.radio.state.filters.mode = 0x08;  // RTTY-R, put back at the end
    DspFilterSets sets = make_default_dsp_filter_sets();
    write_dsp_filters(&bench.port, 0x94, sets);
    const auto bodies = bench.bodies();
    for (const DspModeRow& row : kDspModeTable) {
        // This assumes every table name appears in expected. The size assert checks only that the
        // counts match.
        const auto code = expected.find(row.name)->second;
        const auto selections = std::count_if(bodies.begin(), bodies.end(), [&](const Bytes& b) {
            return b.size() == 3 && b[0] == 0x06 && code && b[1] == *code;
        });
        // A mode with a code must be selected three times and FM never. fixed_widths must be set
        // exactly when a mode has no code.
        EXPECT_EQ(selections, code ? 3 : 0) << row.name;
        EXPECT_EQ(row.fixed_widths, !code) << row.name;
    }
}

}  // namespace
}  // namespace varnolt
