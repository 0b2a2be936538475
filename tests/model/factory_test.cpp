/*
 * Checks the values the factory builders return on their own: list lengths, numbering from 1 in
 * steps of one, ordering and range rules, limits on text lengths, and spot values for chosen
 * entries. Text lengths are counted in Unicode code points with utf8proc rather than in bytes,
 * because several names carry accented letters. Scope edges are checked against the limits parsed
 * from each band's own range text. Each builder is also called twice and its results compared,
 * with the metadata time stamp cleared first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include <utf8proc.h>

#include "model/factory.hpp"

namespace varnolt {
namespace {

// Counts code points by stepping through the UTF-8 bytes with utf8proc_iterate; "Écho" is five
// bytes but four characters.
std::size_t character_count(const std::string& text) {
    std::size_t count = 0;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        utf8proc_int32_t code_point = 0;
        const auto length = utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &code_point);
        // A malformed sequence gives npos. That huge value fails every upper-limit check below and
        // the explicit check on voice titles.
        if (length <= 0) return std::string::npos;
        i += static_cast<std::size_t>(length);
        ++count;
    }
    return count;
}

TEST(FactoryMemoryChannels, NumberedOneTo101WithScanEdgesOnFortyMetres) {
    const auto channels = make_default_memory_channels();
    ASSERT_EQ(channels.size(), 101u);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const MemoryChannel& c = channels[i];
        EXPECT_EQ(std::size_t{c.Channel}, i + 1);
        // Channels 100 and 101 hold 7.0 and 7.2 MHz on forty metres; every other channel sits at
        // 14.1 MHz.
        const std::uint64_t expected_hz = c.Channel == 100 ? 7'000'000 : c.Channel == 101 ? 7'200'000 : 14'100'000;
        EXPECT_EQ(c.FrequencyHz, expected_hz) << c.Channel;
        EXPECT_EQ(c.Name, "");
        EXPECT_EQ(c.Mode, OperatingMode::USB);
        EXPECT_EQ(c.Filter, 1);
        EXPECT_FALSE(c.DataMode);
        EXPECT_EQ(c.Duplex, DuplexMode::Off);
        EXPECT_EQ(c.OffsetHz, 0u);
        EXPECT_EQ(c.ToneMode, ToneMode::Off);
        EXPECT_EQ(c.ToneHz, 885);
        EXPECT_EQ(c.TSqlHz, 885);
        EXPECT_FALSE(c.Skip);
        EXPECT_FALSE(c.Blank);
        // The single-channel builder must agree with the list entry that has the same number.
        EXPECT_EQ(make_default_memory_channel(c.Channel), c);
    }
}

TEST(FactoryBandEdges, ThirtyEnabledSlotsInAscendingOrder) {
    const auto edges = make_default_band_edges();
    ASSERT_EQ(edges.size(), 30u);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(std::size_t{edges[i].Slot}, i + 1);
        EXPECT_TRUE(edges[i].Enabled);
        EXPECT_FALSE(edges[i].Description.empty());
        EXPECT_GT(edges[i].LowerHz, 0u);
        // The strict inequality means no slot is empty.
        EXPECT_LT(edges[i].LowerHz, edges[i].UpperHz) << "slot " << i + 1;
        if (i > 0) {
            // Each slot must start above the previous slot's end, so slots neither touch nor
            // overlap.
            EXPECT_LT(edges[i - 1].UpperHz, edges[i].LowerHz) << "slot " << i + 1 << " overlaps";
        }
    }
    EXPECT_EQ(edges[0].Description, "2200m (VLF)");
    EXPECT_EQ(edges[0].LowerHz, 135'700u);
    EXPECT_EQ(edges[0].UpperHz, 137'800u);
    EXPECT_EQ(edges[3].Description, "85m Pirate Écho");
    EXPECT_EQ(edges[7].LowerHz, 5'351'500u);
    EXPECT_EQ(edges[7].UpperHz, 5'366'500u);
    EXPECT_EQ(edges[21].Description, "CB 11m Normal (40 Ch)");
    EXPECT_EQ(edges[26].Description, "8m (40 MHz Expérimental)");
    EXPECT_EQ(edges[29].Description, "4m (VHF Europe)");
    EXPECT_EQ(edges[29].UpperHz, 70'500'000u);
    // Neighbouring bands that continue one another start 1 kHz after the previous end.
    EXPECT_EQ(edges[17].LowerHz, edges[16].UpperHz + 1000);
    EXPECT_EQ(edges[28].LowerHz, edges[27].UpperHz + 1000);
    // With the 1 kHz step, the slot before this one ends at 52 000 000 Hz.
    EXPECT_EQ(edges[28].LowerHz, 52'001'000u);
}

TEST(FactoryKeyerMemories, EightSlotsWithinTheRadioLimits) {
    const auto cw = make_default_cw_memories();
    const auto rtty = make_default_rtty_memories();
    const auto voice = make_default_voice_memories();
    ASSERT_EQ(cw.size(), 8u);
    ASSERT_EQ(rtty.size(), 8u);
    ASSERT_EQ(voice.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(std::size_t{cw[i].Slot}, i + 1);
        EXPECT_EQ(std::size_t{rtty[i].Slot}, i + 1);
        EXPECT_EQ(std::size_t{voice[i].Slot}, i + 1);
        // The limits count characters, not bytes, so an accented letter counts once.
        EXPECT_LE(character_count(cw[i].Name), 10u) << cw[i].Name;
        EXPECT_LE(character_count(cw[i].Text), 70u) << cw[i].Text;
        EXPECT_LE(character_count(rtty[i].Text), 70u) << rtty[i].Text;
        // Voice titles have no length limit here; they only have to be valid UTF-8.
        EXPECT_NE(character_count(voice[i].Title), std::string::npos);
    }
    EXPECT_EQ(cw[0].Name, "CQ TEST");
    EXPECT_EQ(cw[0].Text, "CQ TEST DE Q0ZZZ Q0ZZZ TEST");
    EXPECT_EQ(cw[1].Text, "599 * BK");  // the keyer's own '*' stays as stored
    EXPECT_EQ(cw[7].Name, "QTH/NAME");
    EXPECT_EQ(cw[7].Text, "QTH PARIS NAME WYL");
    EXPECT_EQ(rtty[0].Text, "CQ CQ CQ TEST DE Q0ZZZ Q0ZZZ K");
    EXPECT_EQ(rtty[4].Text, "MY QTH PARIS PARIS - NAME WYL");
    EXPECT_EQ(rtty[7].Text, "73 DE Q0ZZZ K");
    EXPECT_EQ(voice[0].Title, "Appel Général Contest SSB (T1)");
    EXPECT_EQ(voice[1].Title, "Échange Report 59 (T2)");
    EXPECT_EQ(voice[7].Title, "Message Entraînement (T8)");
}

// "0.03 - 1.60 MHz" gives 30 000 and 1 600 000 Hz.
std::pair<std::uint64_t, std::uint64_t> range_text_limits(const std::string& text) {
    // Matches only two digits of hundredths and the exact " - " and " MHz" spacing. The regex is
    // compiled once as a function-local static.
    static const std::regex kForm(R"((\d+)\.(\d\d) - (\d+)\.(\d\d) MHz)");
    std::smatch m;
    // On a mismatch, {1, 0} puts low above high, so the caller's ASSERT_LT fails and prints the
    // text.
    if (!std::regex_match(text, m, kForm)) return {1, 0};
    const auto hz = [&](int whole, int hundredths) {
        // Each limit is the whole megahertz times 1 000 000 plus the hundredths times 10 000, so
        // "74.80" gives 74 000 000 + 800 000 = 74 800 000 Hz.
        return std::stoull(m[whole]) * 1'000'000 + std::stoull(m[hundredths]) * 10'000;
    };
    return {hz(1, 2), hz(3, 4)};
}

TEST(FactoryScopeBands, ThirteenBandsWhoseEdgesLieInTheirRange) {
    const auto bands = make_default_scope_bands();
    ASSERT_EQ(bands.size(), 13u);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const ScopeBand& band = bands[i];
        EXPECT_EQ(std::size_t{band.BandNumber}, i + 1);
        const auto [low, high] = range_text_limits(band.RangeText);
        // ASSERT ends the test at the first unreadable range, before the edge checks use its
        // limits.
        ASSERT_LT(low, high) << band.RangeText;
        if (i > 0) {
            // Neighbouring ranges must join: each band's lower limit equals the previous band's
            // upper limit, so together they leave no gap.
            EXPECT_EQ(range_text_limits(bands[i - 1].RangeText).second, low) << "ranges join";
        }
        for (const EdgePair& edge : band.edges) {
            EXPECT_LT(edge.LowerHz, edge.UpperHz) << band.Name;
            EXPECT_GE(edge.LowerHz, low) << band.Name;
            // Edges may touch the range limits but not pass them.
            EXPECT_LE(edge.UpperHz, high) << band.Name;
        }
    }
    EXPECT_EQ(bands[0].Name, "Bande 01 (VLF/LF/MF)");
    EXPECT_EQ(bands[0].RangeText, "0.03 - 1.60 MHz");
    EXPECT_EQ(bands[0].edges[1], (EdgePair{100'000, 600'000}));
    EXPECT_EQ(bands[2].Name, "Bande 03 (80m & 60m)");
    EXPECT_EQ(bands[2].edges[2], (EdgePair{5'350'000, 5'370'000}));
    EXPECT_EQ(bands[5].Name, "Bande 06 (20m)");
    EXPECT_EQ(bands[5].RangeText, "11.00 - 15.00 MHz");
    EXPECT_EQ(bands[5].edges[0], (EdgePair{14'000'000, 14'350'000}));
    EXPECT_EQ(bands[12].Name, "Bande 13 (4m / 70 MHz)");
    EXPECT_EQ(bands[12].RangeText, "60.00 - 74.80 MHz");
    EXPECT_EQ(bands[12].edges[2], (EdgePair{70'250'000, 70'500'000}));
}

TEST(FactoryDataPresets, FourUsbPresetsWithFlatEqualiser) {
    const auto presets = make_default_data_presets();
    ASSERT_EQ(presets.size(), 4u);
    const std::vector<std::string> names{"FT8 WSJT-X", "VARA HF", "RTTY AFSK", "Preset 4"};
    const std::vector<int> levels{50, 45, 50, 50};
    const std::vector<std::uint32_t> widths{3600, 2800, 2400, 3000};
    const std::vector<AgcSpeed> agc{AgcSpeed::Off, AgcSpeed::Fast, AgcSpeed::Fast, AgcSpeed::Fast};
    for (std::size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(std::size_t{presets[i].Slot}, i + 1);
        EXPECT_EQ(presets[i].Name, names[i]);
        // Preset names are limited to ten characters, counted as code points.
        EXPECT_LE(character_count(presets[i].Name), 10u);
        EXPECT_EQ(presets[i].DataModSource, DataModSource::Usb);
        EXPECT_EQ(presets[i].UsbModLevel, levels[i]);
        EXPECT_EQ(presets[i].FilterBwHz, widths[i]);
        EXPECT_EQ(presets[i].FilterBwHz % 50, 0u) << "the radio stores widths in 50 Hz steps";
        EXPECT_EQ(presets[i].AgcSpeed, agc[i]);
        EXPECT_TRUE(presets[i].ForceFlatEq);
    }
}

TEST(FactoryBandStacks, ThirteenBandsOfThreeRegisters) {
    const auto stacks = make_default_band_stacks();
    ASSERT_EQ(stacks.size(), 13u);
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        EXPECT_EQ(std::size_t{stacks[i].BandCode}, i + 1);
        EXPECT_FALSE(stacks[i].Name.empty());
        // Registers are indexed from 0 to 2 and carry StackIndex 1 to 3.
        for (std::size_t r = 0; r < 3; ++r) {
            const StackRegister& reg = stacks[i].registers[r];
            EXPECT_EQ(std::size_t{reg.StackIndex}, r + 1);
            EXPECT_GT(reg.FrequencyHz, 0u);
            EXPECT_EQ(reg.Filter, 1);
            EXPECT_EQ(reg.ToneMode, ToneMode::Off);
            EXPECT_EQ(reg.RepeaterToneHz, 885);
            EXPECT_EQ(reg.TSqlHz, 885);
        }
    }
    EXPECT_EQ(stacks[0].Name, "1.8 MHz (160m)");
    EXPECT_EQ(stacks[0].registers[2].FrequencyHz, 1'900'000u);
    EXPECT_EQ(stacks[0].registers[2].Mode, OperatingMode::AM);
    EXPECT_EQ(stacks[3].registers[2].Mode, OperatingMode::RTTY);
    EXPECT_EQ(stacks[4].Name, "14.0 MHz (20m)");
    EXPECT_EQ(stacks[4].registers[1].FrequencyHz, 14'074'000u);
    EXPECT_EQ(stacks[4].registers[1].Mode, OperatingMode::USB);
    EXPECT_TRUE(stacks[4].registers[1].DataMode);
    EXPECT_FALSE(stacks[4].registers[2].DataMode);
    EXPECT_EQ(stacks[9].registers[2].Mode, OperatingMode::FM);
    EXPECT_EQ(stacks[9].registers[1].FrequencyHz, 50'313'000u);

    const BandStack& general = stacks[11];
    EXPECT_EQ(general.Name, "GENE (Couverture Générale)");
    for (const StackRegister& reg : general.registers) EXPECT_EQ(reg.Mode, OperatingMode::AM);
    EXPECT_EQ(general.registers[0].FrequencyHz, 15'000'000u);
    EXPECT_EQ(general.registers[1].FrequencyHz, 10'000'000u);
    EXPECT_EQ(general.registers[2].FrequencyHz, 5'000'000u);

    const BandStack& sixty = stacks[12];
    EXPECT_EQ(sixty.Name, "Bande Spéciale / 5 MHz (60m)");
    EXPECT_TRUE(sixty.registers[0].DataMode);
    EXPECT_EQ(sixty.registers[2].FrequencyHz, 5'403'500u);

    // Data mode marks the digital-mode register of the amateur bands only.
    int data_registers = 0;
    for (const BandStack& stack : stacks) {
        for (const StackRegister& reg : stack.registers) data_registers += reg.DataMode ? 1 : 0;
    }
    // The count runs over all 39 registers of the 13 bands.
    EXPECT_EQ(data_registers, 10);
}

TEST(FactoryMetadata, FixedTextsAndLocalTimeStamp) {
    const ConfigMetadata metadata = make_default_metadata();
    EXPECT_EQ(metadata.Callsign, "Q0ZZZ");
    EXPECT_EQ(metadata.ProfileName, "Sauvegarde Principale IC-7300");
    EXPECT_EQ(metadata.Notes, "Configuration optimisée pour HF, 50 MHz et FT8 USB-D.");
    // LastSaved holds the time of the call, so only its form is checked.
    EXPECT_TRUE(std::regex_match(metadata.LastSaved, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << metadata.LastSaved;
}

TEST(FactoryBuilders, TwoCallsGiveEqualValues) {
    EXPECT_EQ(make_default_memory_channels(), make_default_memory_channels());
    EXPECT_EQ(make_default_band_edges(), make_default_band_edges());
    EXPECT_EQ(make_default_cw_memories(), make_default_cw_memories());
    EXPECT_EQ(make_default_rtty_memories(), make_default_rtty_memories());
    EXPECT_EQ(make_default_voice_memories(), make_default_voice_memories());
    EXPECT_EQ(make_default_scope_bands(), make_default_scope_bands());
    EXPECT_EQ(make_default_data_presets(), make_default_data_presets());
    EXPECT_EQ(make_default_band_stacks(), make_default_band_stacks());
    ConfigMetadata first = make_default_metadata();
    ConfigMetadata second = make_default_metadata();
    // Clearing both time stamps keeps a second boundary between the two calls from failing the
    // comparison.
    first.LastSaved.clear();
    second.LastSaved.clear();
    EXPECT_EQ(first, second);
}

TEST(FactoryDspFilters, WidthsAndShapesPerMode) {
    const DspFilterSets sets = make_default_dsp_filter_sets();
    // Indexes the set array by the enum's numeric value, so the order of DspMode must match the
    // array order.
    const auto at = [&](DspMode mode) { return sets[static_cast<std::size_t>(mode)]; };
    EXPECT_EQ(at(DspMode::SSB), (DspFilterSet{FilterShape::Sharp, 3000, 2400, 1800}));
    EXPECT_EQ(at(DspMode::CW), (DspFilterSet{FilterShape::Sharp, 1200, 500, 250}));
    EXPECT_EQ(at(DspMode::RTTY), (DspFilterSet{FilterShape::Sharp, 2400, 500, 250}));
    EXPECT_EQ(at(DspMode::AM), (DspFilterSet{FilterShape::Soft, 9000, 6000, 3000}));
    EXPECT_EQ(at(DspMode::FM), (DspFilterSet{FilterShape::Soft, 15000, 10000, 7000}));
    // In every mode the widths narrow strictly from FIL1 to FIL3.
    for (const DspFilterSet& set : sets) {
        EXPECT_GT(set.FIL1_Hz, set.FIL2_Hz);
        EXPECT_GT(set.FIL2_Hz, set.FIL3_Hz);
    }
}

TEST(FactoryTwinPbtNotch, CentredPbtMidSelectivityNotchesOff) {
    const TwinPbtNotchSettings settings = make_default_twin_pbt_notch();
    EXPECT_EQ(settings.pbt1_hz, 0);
    EXPECT_EQ(settings.pbt2_hz, 0);
    EXPECT_EQ(settings.manual_selectivity, 1);
    EXPECT_EQ(settings.notch_position, 128);
    EXPECT_FALSE(settings.auto_notch);
    EXPECT_FALSE(settings.manual_notch);
}

TEST(FactorySettings, DecoderKeysAndRecorder) {
    const RttyDecoderSettings decoder = make_default_rtty_decoder();
    // Aggregate initialisation follows member declaration order, so reordering members changes
    // what these lists mean.
    EXPECT_EQ(decoder, (RttyDecoderSettings{2125, 170, false, true, true, true, TimeStampMode::Utc, false,
                                            LogFormat::Text}));
    const KeyAssignments keys = make_default_key_assignments();
    EXPECT_EQ(keys, (KeyAssignments{KeyFunction::VfoUpDown, KeyFunction::VfoUpDown, MicSpeed::Medium,
                                    VoxBehavior::Toggle, true, MultiDialRole::Standard, true}));
    const SdRecorderSettings recorder = make_default_sd_recorder();
    EXPECT_EQ(recorder, (SdRecorderSettings{RecMode::TxRx, RxCondition::SquelchOpen, true, false, true, true, false}));
}

TEST(FactorySettings, AdvancedSpotValues) {
    const AdvancedSettings s = make_default_advanced_settings();
    EXPECT_EQ(s.CW_Pitch_Hz, 600);
    EXPECT_EQ(s.Screen_Saver_min, 0);
    EXPECT_EQ(s.CIV_Baud_Rate, 19200u);
    EXPECT_EQ(s.TBW_Selected, TbwChoice::Mid);
    EXPECT_EQ(s.CW_Break_In, BreakInMode::Semi);
    EXPECT_EQ(s.CW_Break_In_Delay_ms, 250);
    // Only the step is fixed here: the delay must be a whole multiple of 100 ms.
    EXPECT_EQ(s.VOX_Delay_ms % 100, 0);
    EXPECT_EQ(s.NR_Level, 8);
    EXPECT_EQ(s.Preamp, PreampChoice::Amp1);
    EXPECT_EQ(s.FM_Repeater_Offset_28M_Hz, 100'000u);
    EXPECT_EQ(s.FM_Repeater_Offset_50M_Hz, 500'000u);
    EXPECT_EQ(s.LCD_Backlight, 80);
    EXPECT_EQ(s.RF_Power, 100);
    EXPECT_TRUE(s.CIV_Transceive);
    EXPECT_TRUE(s.CIV_USB_Port_Unlink);
    EXPECT_FALSE(s.CIV_USB_Echo_Back);
    EXPECT_TRUE(s.Quick_Split);
    EXPECT_TRUE(s.Meter_Peak_Hold);
}

}  // namespace
}  // namespace varnolt
