/*
 * Checks the radio's range rules: which receive frequencies and CTCSS tones it holds, and the
 * transmit frequency under a duplex offset. It also covers the checks that return the text of a
 * value out of range, or nullopt, for memory channels, stack registers, band edges, scope edges,
 * keyer memories and DSP widths. Tones are counted in tenths of a hertz, as 885 prints as 88.5 Hz.
 * The reason texts are what out_of_range_text turns into a journal line.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/radio_limits.hpp"

namespace varnolt {
namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

// The tunable range runs from 30 000 Hz to 74 800 000 Hz, both ends included.
TEST(RadioLimits, TunableRangeEnds) {
    EXPECT_FALSE(radio_can_tune(0));
    EXPECT_FALSE(radio_can_tune(29'999));
    EXPECT_TRUE(radio_can_tune(30'000));
    EXPECT_TRUE(radio_can_tune(14'074'000));
    EXPECT_TRUE(radio_can_tune(74'800'000));
    EXPECT_FALSE(radio_can_tune(74'800'001));
    EXPECT_FALSE(radio_can_tune(145'500'000));
}

TEST(RadioLimits, OnlyTheFiftyTonesAreHeld) {
    for (const std::uint16_t tone : kCtcssTones) EXPECT_TRUE(radio_has_tone(tone)) << tone;
    // None of these values is on the held list; 0 and 65535 probe the ends of the uint16 range.
    for (const std::uint16_t tone : {0, 669, 671, 884, 886, 1234, 2542, 65535})
        EXPECT_FALSE(radio_has_tone(static_cast<std::uint16_t>(tone))) << tone;
}

TEST(RadioLimits, TransmitFrequencyNeverWraps) {
    MemoryChannel c;
    c.FrequencyHz = 29'620'000;
    c.OffsetHz = 100'000;
    c.Duplex = DuplexMode::Minus;
    // Minus subtracts the offset and Plus adds it: 29 620 000 − 100 000 = 29 520 000, and 29 620
    // 000 + 100 000 = 29 720 000.
    EXPECT_EQ(transmit_frequency(c), 29'520'000u);
    c.Duplex = DuplexMode::Plus;
    EXPECT_EQ(transmit_frequency(c), 29'720'000u);
    c.Duplex = DuplexMode::Off;
    EXPECT_EQ(transmit_frequency(c), 29'620'000u);
    c.Duplex = DuplexMode::Plus;
    c.OffsetHz = kMaxU64 - 29'620'000 + 1;  // the sum wraps to 0 on 64 bits
    // A sum past the 64-bit range gives nullopt rather than a wrapped value, while a sum of
    // exactly the maximum is still returned.
    EXPECT_EQ(transmit_frequency(c), std::nullopt);
    c.OffsetHz = kMaxU64 - 29'620'000;
    EXPECT_EQ(transmit_frequency(c), kMaxU64);
    c.Duplex = DuplexMode::Minus;
    // Under Minus, an offset one hertz above the receive frequency would go below zero, so it also
    // gives nullopt.
    c.OffsetHz = 29'620'001;
    EXPECT_EQ(transmit_frequency(c), std::nullopt);
}

// A channel that memory_channel_out_of_range accepts: FM repeater at 29 620 000 Hz, −100 kHz
// duplex, tone 123.0 Hz and TSQL 88.5 Hz. Each case below changes one or two fields from it.
MemoryChannel repeater_channel() {
    MemoryChannel c;
    c.Channel = 5;
    c.Name = "Relais 10m";
    c.FrequencyHz = 29'620'000;
    c.Mode = OperatingMode::FM;
    c.Filter = 1;
    c.Duplex = DuplexMode::Minus;
    c.OffsetHz = 100'000;
    c.ToneMode = ToneMode::Tone;
    c.ToneHz = 1230;
    c.TSqlHz = 885;
    return c;
}

TEST(RadioLimits, MemoryChannelNamesTheFirstValueOutOfRange) {
    struct Case {
        const char* what;
        void (*change)(MemoryChannel&);
        std::optional<std::string> expected;
    };
    // Tones are checked even with ToneMode Off. An offset that wraps, or drops the transmit
    // frequency below 0 Hz, is named as the offset. An offset that keeps the sum inside 64 bits
    // but outside the radio names the transmit frequency, e.g. 29 620 000 + 46 000 000 = 75 620
    // 000 Hz. Select 3 passes, while 4 and 0x12 (shown as 18) do not. Two-field edits join their
    // assignments with the comma operator.
    const std::vector<Case> cases{
        {"in range", [](MemoryChannel&) {}, std::nullopt},
        {"accented name folds", [](MemoryChannel& c) { c.Name = "Éric Çà"; }, std::nullopt},
        {"receive above 74.8 MHz", [](MemoryChannel& c) { c.FrequencyHz = 145'500'000; },
         "fréquence 145 500 000 Hz"},
        {"receive of 1 Hz", [](MemoryChannel& c) { c.FrequencyHz = 1; }, "fréquence 1 Hz"},
        {"mode code", [](MemoryChannel& c) { c.Mode = static_cast<OperatingMode>(9); }, "mode 9"},
        {"filter 0", [](MemoryChannel& c) { c.Filter = 0; }, "filtre 0"},
        {"tone type", [](MemoryChannel& c) { c.ToneMode = static_cast<ToneMode>(3); }, "type de tonalité 3"},
        {"tone 0", [](MemoryChannel& c) { c.ToneHz = 0; }, "tonalité 0.0 Hz"},
        {"tone squelch 65535", [](MemoryChannel& c) { c.TSqlHz = 65535; }, "tonalité TSQL 6553.5 Hz"},
        {"unused tone still sent", [](MemoryChannel& c) { c.ToneMode = ToneMode::Off, c.TSqlHz = 1234; },
         "tonalité TSQL 123.4 Hz"},
        {"duplex code", [](MemoryChannel& c) { c.Duplex = static_cast<DuplexMode>(7); }, "duplex 7"},
        {"offset wraps +DUP", [](MemoryChannel& c) { c.Duplex = DuplexMode::Plus, c.OffsetHz = kMaxU64; },
         "décalage 18 446 744 073 709 551 615 Hz"},
        {"offset below 0 Hz -DUP", [](MemoryChannel& c) { c.OffsetHz = 30'000'000; }, "décalage 30 000 000 Hz"},
        {"transmit out of range", [](MemoryChannel& c) { c.Duplex = DuplexMode::Plus, c.OffsetHz = 46'000'000; },
         "fréquence d'émission 75 620 000 Hz"},
        {"transmit below 30 kHz", [](MemoryChannel& c) { c.OffsetHz = 29'600'000; }, "fréquence d'émission 20 000 Hz"},
        // A name goes out cut and folded (civ/encoding.hpp): none is out of range.
        {"name character", [](MemoryChannel& c) { c.Name = "Relais €"; }, std::nullopt},
        {"name length", [](MemoryChannel& c) { c.Name = "ABCDEFGHIJK"; }, std::nullopt},
        {"invalid UTF-8", [](MemoryChannel& c) { c.Name = "A\xC3"; }, std::nullopt},
        {"select groups", [](MemoryChannel& c) { c.Select = 3; }, std::nullopt},
        {"select group 4", [](MemoryChannel& c) { c.Select = 4; }, "groupe de sélection 4"},
        {"select group beside a split", [](MemoryChannel& c) { c.Select = 0x12; }, "groupe de sélection 18"},
        {"channel 102", [](MemoryChannel& c) { c.Channel = 102; }, "canal 102"},
        {"channel 0 even blank", [](MemoryChannel& c) { c.Channel = 0, c.Blank = true; }, "canal 0"},
        {"blank channel sends no value", [](MemoryChannel& c) { c.Blank = true, c.ToneHz = 0, c.Select = 9; },
         std::nullopt},
        {"no frequency sends the blanking write", [](MemoryChannel& c) { c.FrequencyHz = 0, c.TSqlHz = 0; },
         std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh baseline for each case, so no edit carries into the next.
        MemoryChannel channel = repeater_channel();
        c.change(channel);
        // A blank channel skips the value checks but not its channel number. A zero frequency
        // skips them too, even with TSqlHz 0, which would otherwise be reported. No name case is
        // reported.
        EXPECT_EQ(memory_channel_out_of_range(channel), c.expected) << c.what;
    }
}

// Stack registers use the same 30 kHz floor and tone list as channels; index 2 is held and index 4
// is not.
TEST(RadioLimits, StackRegisterChecksItsIndexAndOperatingValues) {
    StackRegister r;
    r.StackIndex = 2;
    r.FrequencyHz = 14'074'000;
    EXPECT_EQ(stack_register_out_of_range(r), std::nullopt);
    r.FrequencyHz = 29'999;
    EXPECT_EQ(stack_register_out_of_range(r), "fréquence 29 999 Hz");
    r.FrequencyHz = 14'074'000;
    r.RepeaterToneHz = 886;
    EXPECT_EQ(stack_register_out_of_range(r), "tonalité 88.6 Hz");
    r.RepeaterToneHz = 885;
    r.StackIndex = 4;
    EXPECT_EQ(stack_register_out_of_range(r), "registre 4");
}

// A limit beyond the radio is out of range; limits in range that do not rise are refused for their
// order, not called out of range.
TEST(RadioLimits, BandEdgesOrderedAndTunable) {
    const struct {
        std::uint8_t slot;
        std::uint64_t lower, upper;
        std::optional<std::string> expected;
        std::optional<std::string> order;
    } cases[] = {
        {5, 7'000'000, 7'200'000, std::nullopt, std::nullopt},
        {5, 7'200'000, 7'000'000, std::nullopt, "limite basse 7 200 000 Hz au-dessus de la limite haute 7 000 000 Hz"},
        {5, 7'000'000, 7'000'000, std::nullopt, "limite basse 7 000 000 Hz égale à la limite haute"},
        {5, 0, 7'000'000, "limites 0 Hz - 7 000 000 Hz", std::nullopt},
        {5, 0, 0, std::nullopt, std::nullopt},  // a free slot is never sent, so never out of range
        {5, 70'000'000, 75'000'000, "limites 70 000 000 Hz - 75 000 000 Hz", std::nullopt},
        {5, 75'000'000, 70'000'000, "limites 75 000 000 Hz - 70 000 000 Hz",
         "limite basse 75 000 000 Hz au-dessus de la limite haute 70 000 000 Hz"},
        {0, 7'000'000, 7'200'000, "slot 0", std::nullopt},
        {31, 7'000'000, 7'200'000, "slot 31", std::nullopt},
    };
    for (const auto& c : cases) {
        BandEdge edge{c.slot, true, "x", c.lower, c.upper};
        EXPECT_EQ(band_edge_out_of_range(edge), c.expected) << c.lower << " " << c.upper;
        EXPECT_EQ(band_edge_order_fault(edge), c.order) << c.lower << " " << c.upper;
        const bool free = c.lower == 0 && c.upper == 0;
        // band_edge_fits takes only the two limits, so slots 0 and 31, named by
        // band_edge_out_of_range, still fit when their limits do. A free slot with both limits 0
        // is neither out of range nor fitting.
        EXPECT_EQ(band_edge_fits(c.lower, c.upper),
                  (c.expected == std::nullopt && c.order == std::nullopt && !free) || c.slot == 0 || c.slot == 31);
        if (c.order) {
            // order_fault_reason wraps an order text and order_fault_of gives it back; the round
            // trip is checked for each order case.
            EXPECT_EQ(order_fault_of(order_fault_reason(*c.order)), *c.order);
        }
    }
    // Only an order fault's own reason is one.
    EXPECT_EQ(order_fault_of(out_of_range_reason("limites 0 Hz - 7 000 000 Hz")), std::nullopt);
    // A string that merely starts like an order text, with a reply dump after it, is not
    // recognised either.
    EXPECT_EQ(order_fault_of("limite basse inconnue | RX: [FD]"), std::nullopt);
}

TEST(RadioLimits, ScopeEdgesInsideTheirBand) {
    const struct {
        std::uint8_t band;
        std::uint64_t lower, upper;
        std::optional<std::string> expected;
    } cases[] = {
        {1, 30'000, 1'600'000, std::nullopt},
        {2, 1'600'000, 2'000'000, std::nullopt},
        {2, 1'500'000, 2'000'000, "limites 1 500 000 Hz - 2 000 000 Hz"},
        {2, 1'800'000, 2'000'001, "limites 1 800 000 Hz - 2 000 001 Hz"},
        {7, 18'110'000, 18'068'000, std::nullopt},  // inside the band, inverted: refused for its order
        {13, 70'000'000, 74'800'000, std::nullopt},
        {13, 70'000'000, 16'300'000'000, "limites 70 000 000 Hz - 16 300 000 000 Hz"},
        {0, 100'000, 600'000, "bande 0"},
        {14, 100'000, 600'000, "bande 14"},
    };
    for (const auto& c : cases) {
        // Bands 1 to 13 are accepted, while 0 and 14 are named. Both limits must lie inside the
        // band: band 2 spans 1 600 000 to 2 000 000 Hz, so 1 500 000 or 2 000 001 is named.
        EXPECT_EQ(scope_edge_out_of_range(c.band, EdgePair{c.lower, c.upper}), c.expected)
            << int(c.band) << " " << c.lower << " " << c.upper;
    }
}

TEST(RadioLimits, OneScopeLimitInsideItsBand) {
    const struct {
        std::uint8_t band;
        std::uint64_t hz;
        bool fits;
    } cases[] = {
        {1, 30'000, true},       {1, 29'999, false},      {1, 1'600'000, true}, {2, 1'599'999, false},
        {2, 2'000'000, true},    {13, 74'800'000, true},  {13, 74'800'001, false}, {0, 100'000, false},
        {14, 100'000, false},
    };
    // Band ends belong to the band: 1 600 000 Hz fits band 1 as its top, while 1 599 999 is below
    // band 2.
    for (const auto& c : cases) EXPECT_EQ(scope_limit_fits(c.band, c.hz), c.fits) << int(c.band) << " " << c.hz;
}

TEST(RadioLimits, NearestDspWidthIsOneTheRadioHolds) {
    const struct {
        DspMode mode;
        std::uint32_t hz, nearest;
    } cases[] = {
        {DspMode::SSB, 0, 50},       {DspMode::SSB, 74, 50},       {DspMode::SSB, 75, 100},
        {DspMode::SSB, 500, 500},    {DspMode::SSB, 549, 500},     {DspMode::SSB, 550, 600},
        {DspMode::CW, 2449, 2400},   {DspMode::CW, 2450, 2500},    {DspMode::CW, 9000, 3600},
        {DspMode::RTTY, 2650, 2700}, {DspMode::RTTY, 3600, 2700},  {DspMode::AM, 0, 200},
        {DspMode::AM, 299, 200},     {DspMode::AM, 300, 400},      {DspMode::AM, 20'000, 10'000},
        {DspMode::FM, 12'345, 12'345},
    };
    for (const auto& c : cases) {
        // Ties round up: SSB 75 lies midway between 50 and 100 and gives 100, and CW 2450 gives
        // 2500. Widths past the grid take its end, as CW 9000 gives 3600 and AM 20 000 gives 10
        // 000. FM returns the width unchanged.
        EXPECT_EQ(nearest_dsp_width(c.mode, c.hz), c.nearest) << int(c.mode) << " " << c.hz;
        // FM is skipped because radio_has_dsp_width holds no FM width, as the grid test shows with
        // 15000.
        if (c.mode != DspMode::FM) {
            EXPECT_TRUE(radio_has_dsp_width(c.mode, c.nearest)) << c.nearest;
        }
    }
}

// Every text is sent, cut and folded to the keyer's set (civ/keyer_memories.hpp): only the memory
// number can be out of range. radio_can_hold_keyer_text tells a text that the keyer holds as it is.
TEST(RadioLimits, KeyerTextsInTheKeyersCharacterSet) {
    const struct {
        std::uint8_t slot;
        std::string text;
        bool held_as_is;
        std::optional<std::string> expected;
    } cases[] = {
        {1, "CQ TEST DE Q0ZZZ/P 599 * ?,.@^", true, std::nullopt},
        {2, "tu 73 é", false, std::nullopt},  // sent as TU 73 E
        {3, "", true, std::nullopt},
        {4, std::string(70, 'E'), true, std::nullopt},
        {4, std::string(71, 'E'), false, std::nullopt},
        {5, "CQ-DX", false, std::nullopt},
        {5, "599 €", false, std::nullopt},
        {0, "CQ", true, "mémoire M0"},
        {9, "CQ", true, "mémoire M9"},
    };
    for (const auto& c : cases) {
        // The memory is built with an empty name. Only the slot decides whether it is out of
        // range, with 0 and 9 named whatever the text.
        EXPECT_EQ(cw_memory_out_of_range(CwMemory{c.slot, "", c.text}), c.expected) << c.text;
        // A text held as is keeps to capitals, digits and the signs of the first case, at most 70
        // characters. A 71st character, a hyphen, € or lower case fails.
        EXPECT_EQ(radio_can_hold_keyer_text(c.text), c.held_as_is) << c.text;
    }
}

TEST(RadioLimits, DspWidthsOfTheRadiosGrid) {
    const struct {
        DspMode mode;
        std::uint32_t hz;
        bool held;
    } cases[] = {
        {DspMode::SSB, 50, true},    {DspMode::SSB, 500, true},    {DspMode::SSB, 550, false},
        {DspMode::SSB, 600, true},   {DspMode::SSB, 2450, false},  {DspMode::SSB, 3600, true},
        {DspMode::SSB, 3700, false}, {DspMode::SSB, 0, false},     {DspMode::CW, 250, true},
        {DspMode::RTTY, 2700, true}, {DspMode::RTTY, 2800, false}, {DspMode::RTTY, 650, false},
        {DspMode::AM, 200, true},    {DspMode::AM, 10000, true},   {DspMode::AM, 300, false},
        {DspMode::AM, 10200, false}, {DspMode::FM, 15000, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(radio_has_dsp_width(c.mode, c.hz), c.held) << int(c.mode) << " " << c.hz;
        // A width is out of range exactly when the grid does not hold it, so both checks agree in
        // each case.
        EXPECT_EQ(dsp_width_out_of_range(c.mode, c.hz).has_value(), !c.held);
    }
    EXPECT_EQ(dsp_width_out_of_range(DspMode::RTTY, 650), "largeur 650 Hz");
}

TEST(RadioLimits, JournalTexts) {
    EXPECT_EQ(out_of_range_text("Canal 05", "fréquence 145 500 000 Hz"),
              "Canal 05 : fréquence 145 500 000 Hz hors de la plage de l'IC-7300, non envoyé");
    // format_hz_grouped splits the digits into groups of three with a space. out_of_range_text
    // puts the label before the reason and the not-sent note after it.
    EXPECT_EQ(format_hz_grouped(0), "0 Hz");
    EXPECT_EQ(format_hz_grouped(999), "999 Hz");
    EXPECT_EQ(format_hz_grouped(1'000), "1 000 Hz");
    EXPECT_EQ(format_hz_grouped(145'500'000), "145 500 000 Hz");
}

}  // namespace
}  // namespace varnolt
