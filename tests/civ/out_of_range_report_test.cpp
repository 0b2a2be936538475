/*
 * Tests out_of_range_blocks, which reports for each block of a CSV configuration how many values
 * the radio would refuse and names the first. Each case starts from a fresh factory configuration,
 * applies one change and compares the whole list, so counts, wording and order all matter. The
 * cases pin down which fields count (those never sent are skipped), how offsets are judged, and
 * that blocks come in the file's order, with reversed limits in a separate entry marked misordered
 * after the range entry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "civ/out_of_range_report.hpp"
#include "model/factory.hpp"

namespace varnolt {

// Lets gtest print a block in failure messages as name, count, first item in parentheses, and "
// ordre" when it is marked misordered.
void PrintTo(const OutOfRangeBlock& block, std::ostream* out) {
    *out << block.block << " " << block.count << " (" << block.first << ")" << (block.misordered ? " ordre" : "");
}

namespace {

CsvConfig factory_config() {
    return {make_default_memory_channels(), make_default_band_edges(),   make_default_cw_memories(),
            make_default_rtty_memories(),   make_default_voice_memories(), make_default_scope_bands(),
            make_default_data_presets(),    make_default_dsp_filter_sets(), make_default_advanced_settings(),
            make_default_band_stacks(),     make_default_rtty_decoder(),   make_default_key_assignments(),
            make_default_sd_recorder(),     make_default_metadata()};
}

// Baseline: every expectation below then comes only from its case's change.
TEST(OutOfRangeReport, TheFactoryConfigurationHoldsNone) {
    EXPECT_TRUE(out_of_range_blocks(factory_config().view()).empty());
}

TEST(OutOfRangeReport, EachBlockTheWritersCheckWithItsCountAndFirstItem) {
    // The name feeds SCOPED_TRACE, change edits a copy of the factory configuration, and blocks is
    // the exact list expected in order.
    struct Case {
        const char* name;
        std::function<void(CsvConfig&)> change;
        std::vector<OutOfRangeBlock> blocks;
    };
    const std::vector<Case> cases{
        {"two channels", [](CsvConfig& c) {
             // Index 4 is reported as "canal 05", so names are one-based; both changes count,
             // giving 2, and the earlier channel is named.
             c.memories[4].FrequencyHz = 145'500'000;
             c.memories[99].TSqlHz = 0;
         },
         {{"Mémoires", 2, "canal 05 : fréquence 145 500 000 Hz"}}},
        {"a blank channel holds nothing to send", [](CsvConfig& c) {
             // A zero frequency marks the channel blank, so even its zero tone is not reported.
             c.memories[4].FrequencyHz = 0;
             c.memories[4].ToneHz = 0;
         },
         {}},
        {"an edge above the radio", [](CsvConfig& c) { c.band_edges[2].UpperHz = 90'000'000; },
         {{"Limites de bandes", 1, "slot 03 : limites 1 810 000 Hz - 90 000 000 Hz"}}},
        {"edges in range whose limits do not rise, each after its block", [](CsvConfig& c) {
             // This block gets two entries, the range one first, each with its own count.
             c.band_edges[2].UpperHz = 90'000'000;
             c.band_edges[4] = BandEdge{5, true, "80m", 3'800'000, 3'500'000};
             c.band_edges[6] = BandEdge{7, true, "40m", 7'000'000, 7'000'000};
             c.band_edges[8] = BandEdge{9, true, "x", 95'000'000, 90'000'000};  // beyond the radio first
             c.scope_bands[5].edges[1] = EdgePair{14'100'000, 14'000'000};
         },
         {{"Limites de bandes", 2, "slot 03 : limites 1 810 000 Hz - 90 000 000 Hz"},
          {"Limites de bandes", 2, "slot 05 : limite basse 3 800 000 Hz au-dessus de la limite haute 3 500 000 Hz",
           true},
          {"Limites du Bandscope", 1,
           "bande 06 edge 2 : limite basse 14 100 000 Hz au-dessus de la limite haute 14 000 000 Hz", true}}},
        {"texts go out cut and folded, never out of range", [](CsvConfig& c) {
             c.cw_memories[2].Text = "cq-test " + std::string(70, '?');
             c.memories[4].Name = "Été€Ωç~àÎx et plus";
         },
         {}},
        {"a select group beyond ★3", [](CsvConfig& c) { c.memories[6].Select = 4; },
         {{"Mémoires", 1, "canal 07 : groupe de sélection 4"}}},
        {"a scope edge outside its band", [](CsvConfig& c) { c.scope_bands[1].edges[2].LowerHz = 100'000; },
         {{"Limites du Bandscope", 1, "bande 02 edge 3 : limites 100 000 Hz - 1 875 000 Hz"}}},
        {"DSP widths, FM's never sent", [](CsvConfig& c) {
             // RTTY and AM widths count, giving 2; FM's 1 Hz is ignored since FM widths are never
             // sent.
             c.dsp_filter_sets[static_cast<std::size_t>(DspMode::RTTY)].FIL2_Hz = 550;
             c.dsp_filter_sets[static_cast<std::size_t>(DspMode::AM)].FIL3_Hz = 3100;
             c.dsp_filter_sets[static_cast<std::size_t>(DspMode::FM)].FIL1_Hz = 1;
         },
         {{"Filtres DSP", 2, "RTTY FIL2 : largeur 550 Hz"}}},
        {"Set Mode values, those never sent aside", [](CsvConfig& c) {
             // VOX Delay 250 is reported elsewhere, so the count of 2 here is Bass and VOX Delay,
             // Bass coming first; Drive Gain and Auto Repeater are not counted.
             c.advanced.VOX_Delay_ms = 250;
             c.advanced.SSB_TX_Bass = -6;
             c.advanced.Drive_Gain = 200;
             c.advanced.Auto_Repeater = 9;
         },
         {{"Set Mode", 2, "SSB TX Bass : valeur -6"}}},
        // The offset of a simplex channel is never sent: named only when no direction could use it.
        {"a simplex channel's offset beyond the radio both ways, another's usable upwards", [](CsvConfig& c) {
             c.memories[2].OffsetHz = 70'000'000;  // 14.1 MHz + 70 MHz beyond 74.8 MHz, and below 0 Hz
             c.memories[3].OffsetHz = 60'000'000;  // 74.1 MHz upwards
             c.memories[5].FrequencyHz = 0;        // blank: nothing to send
             c.memories[5].OffsetHz = 99'000'000;
         },
         {{"Mémoires", 1, "canal 03 : décalage 70 000 000 Hz"}}},
        {"a channel's offset beyond 64 bits", [](CsvConfig& c) {
             // The largest offset must still be reported, shown in full with its digits grouped.
             c.memories[0].OffsetHz = std::numeric_limits<std::uint64_t>::max();
         },
         {{"Mémoires", 1, "canal 01 : décalage 18 446 744 073 709 551 615 Hz"}}},
        {"a duplex channel's offset named by the transmit frequency it gives", [](CsvConfig& c) {
             // With Plus duplex, 14.1 MHz + 70 MHz = 84.1 MHz, which is reported as the transmit
             // frequency rather than as the offset.
             c.memories[2].Duplex = DuplexMode::Plus;
             c.memories[2].OffsetHz = 70'000'000;
         },
         {{"Mémoires", 1, "canal 03 : fréquence d'émission 84 100 000 Hz"}}},
        {"a split offset beyond ±9.999 MHz, after the Set Mode steps", [](CsvConfig& c) {
             // The split offset joins the Set Mode count but is checked after the other steps, so
             // VOX Delay is named.
             c.advanced.Split_Offset_Hz = -10'000'000;
             c.advanced.VOX_Delay_ms = 250;
         },
         {{"Set Mode", 2, "VOX Delay : valeur 250"}}},
        {"a split offset beyond ±9.999 MHz alone", [](CsvConfig& c) { c.advanced.Split_Offset_Hz = -10'000'000; },
         {{"Set Mode", 1, "Split Offset : décalage −10 000 000 Hz"}}},
        {"split offsets at ±9.999 MHz", [](CsvConfig& c) { c.advanced.Split_Offset_Hz = 9'999'000; }, {}},
        {"a band stack register", [](CsvConfig& c) { c.band_stacks[4].registers[1].RepeaterToneHz = 1; },
         {{"Piles de bandes", 1, "bande 5 pile 2 : tonalité 0.1 Hz"}}},
        {"the RTTY decoder, the time stamp counted once", [](CsvConfig& c) {
             // Mark and time stamp mode each count once, giving 2.
             c.rtty_decoder.MarkHz = 2000;
             c.rtty_decoder.TimeStampMode = static_cast<TimeStampMode>(5);
         },
         {{"Décodeur RTTY", 2, "RTTY Mark : mark 2000 Hz"}}},
        {"several blocks in the file's order", [](CsvConfig& c) {
             // The decoder is changed first, yet Mémoires is listed first, following the file's
             // order.
             c.rtty_decoder.ShiftHz = 1;
             c.memories[0].Duplex = static_cast<DuplexMode>(7);
         },
         {{"Mémoires", 1, "canal 01 : duplex 7"}, {"Décodeur RTTY", 1, "RTTY Shift : shift 1 Hz"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's changes out of the next.
        CsvConfig config = factory_config();
        c.change(config);
        EXPECT_EQ(out_of_range_blocks(config.view()), c.blocks);
    }
}

}  // namespace
}  // namespace varnolt
