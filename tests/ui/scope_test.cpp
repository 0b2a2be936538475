// The bandscope tab driven as a user would, in the whole window, against the radio simulator.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "model/factory.hpp"
#include "support/button_looks.hpp"
#include "support/coherence_cell.hpp"
#include "support/tab_on_radio.hpp"
#include "ui/mod/edge_ranges.hpp"
#include "ui/tab_scope/tab_scope.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::TabOnRadio;
using testing::SimEdge;
using Bytes = std::vector<std::uint8_t>;

// These labels are reused across tests. The counts are fixed: 13 bands of 3 edges make 39
// exchanges per batch.
constexpr std::string_view kReadAll = "📥 Lire les 39 Scope Edges (27 1E)";
constexpr std::string_view kWriteAll = "📤 Écrire les 39 Scope Edges";
constexpr std::string_view kReset = "🔄 Rétablir les limites Scope usine";

class ScopeTab : public TabOnRadio {
protected:
    ScopeTab() : TabOnRadio(Tab::Bandscope) {}

    // Header text of a band section, built from the stored band, e.g. position 0 gives "Bande 01 :
    // Bande 01 (VLF/LF/MF) (0.03 - 1.60 MHz)". The number is zero-padded to two digits.
    std::string section_title(std::size_t position) const {
        const ScopeBand& band = app.scope_bands[position];
        return fmt::format("Bande {:02} : {} ({})", band.BandNumber, band.Name, band.RangeText);
    }
    // Clicking the header toggles the section. The frame lets its rows appear before they are
    // looked up.
    void open_section(std::size_t position) {
        click(section_title(position));
        driver.run_frame();
    }
    // Direct access to a stored edge by zero-based position and edge index, for arranging values
    // and checking results.
    EdgePair& stored(std::size_t position, std::size_t t) { return app.scope_bands[position].edges[t]; }
};

TEST_F(ScopeTab, TheFirstFourSectionsAreOpenAtFirstAndTheLastIsReachable) {
    EXPECT_EQ(section_title(0), "Bande 01 : Bande 01 (VLF/LF/MF) (0.03 - 1.60 MHz)");
    // All 13 headers exist. Sections at positions 0 to 3 are open and position 4 is closed. Limit
    // field ids are zero-based (`_0_0`), while row button ids use the band number and edge number
    // (`_13_3`).
    for (std::size_t j = 0; j < 13; ++j) EXPECT_TRUE(driver.find(section_title(j))) << j;
    EXPECT_TRUE(driver.is_visible("##scope_lower_0_0"));
    EXPECT_TRUE(driver.find("##scope_upper_3_2"));
    EXPECT_FALSE(driver.find("##scope_lower_4_0"));

    open_section(12);
    const auto last_row = driver.find("📤##scope_write_13_3");
    ASSERT_TRUE(last_row);
    // The last row of band 13 must be reachable by scrolling once its section is open.
    EXPECT_TRUE(driver.scroll_into_view(*last_row));
}

TEST_F(ScopeTab, EachButtonShowsItsHintAndItsColour) {
    const testing::ButtonLook looks[] = {
        {"📥 Lire les 39 Scope Edges (27 1E)", "Interroge l'IC-7300 pour récupérer les limites de scope des 13 bandes",
         palette::near_white},
        {"📤 Écrire les 39 Scope Edges", "Transmet les 39 limites configurées au Bandscope de l'IC-7300",
         palette::orange},
        {"🔄 Rétablir les limites Scope usine", "Réinitialise les 13 bandes avec les fréquences par défaut du manuel Icom",
         palette::near_white},
        {"📥##scope_read_3_2", "Lire Bande #3 Edge 2", palette::near_white},
        {"📤##scope_write_3_2", "Écrire Bande #3 Edge 2", palette::orange},
    };
    testing::expect_button_looks(driver, looks);
}

TEST_F(ScopeTab, RadioButtonsFollowTheLinkAndTheResetIsAlwaysThere) {
    // With a port, all three batch buttons are visible and enabled. Without one, only the factory
    // reset stays enabled; the row buttons are disabled too.
    for (const std::string_view label : {kReadAll, kWriteAll, kReset}) {
        EXPECT_TRUE(driver.is_visible(label)) << label;
        EXPECT_EQ(driver.is_enabled(label), true) << label;
    }
    app.port.reset();
    driver.run_frame();
    EXPECT_EQ(driver.is_enabled(kReadAll), false);
    EXPECT_EQ(driver.is_enabled(kWriteAll), false);
    EXPECT_EQ(driver.is_enabled("📥##scope_read_1_1"), false);
    EXPECT_EQ(driver.is_enabled("📤##scope_write_1_1"), false);
    EXPECT_EQ(driver.is_enabled(kReset), true);
}

TEST_F(ScopeTab, RowReadOfBand11Edge2) {
    // Band 11 edge 2 lives at simulator index `[10][1]`. The row button uses the one-based ids 11
    // and 2.
    radio.state.scope_edges[10][1] = SimEdge{35'000'000, 40'000'000};
    open_section(10);
    click("📥##scope_read_11_2");
    // The request carries band and edge after command 27 1E. Band 11 is sent as 0x11, the same
    // digits as the decimal number.
    EXPECT_EQ(radio.received().back(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, 0x11, 0x02, 0xFD}));
    EXPECT_EQ(stored(10, 1), (EdgePair{35'000'000, 40'000'000}));
    EXPECT_EQ(last().kind, LogKind::Info);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Scope Bande 11 Edge 2 lu.");
}

TEST_F(ScopeTab, RowReadThatFailsIsAnErrorAndChangesNothing) {
    struct Case {
        bool refuse;
        std::string text;
    };
    for (const Case& c :
         {Case{false, "Timeout CI-V"}, Case{true, "NAK 0xFA Scope Band 4 Edge 1 | TX: [FE FE 94 E0 27 1E 04 01 FD] | RX: [FE FE E0 94 FA FD]"}}) {
        radio.options.silent = !c.refuse;
        // The radio refuses the scope reads, not the resync that the time-out before calls for.
        radio.options.refused = c.refuse ? std::vector<Bytes>{{0x27, 0x1E}} : std::vector<Bytes>{};
        const EdgePair before = stored(3, 0);
        click("📥##scope_read_4_1");
        // A failed read leaves the stored edge as it was and logs an error.
        EXPECT_EQ(stored(3, 0), before);
        EXPECT_EQ(last().kind, LogKind::Err);
        EXPECT_EQ(last().message, "[CI-V 27 1E] Erreur Scope Bande 4 Edge 1 : " + c.text);
    }
}

TEST_F(ScopeTab, RowWriteSendsTheEdgeOrSaysItWasRefused) {
    // Band 2 edge 3 is stored at `[1][2]`. The write frame carries five bytes for each limit after
    // band and edge, and the simulator keeps the pair.
    stored(1, 2) = EdgePair{1'830'000, 1'850'000};
    click("📤##scope_write_2_3");
    EXPECT_EQ(radio.received().back(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, 0x02, 0x03, 0x00, 0x00, 0x83, 0x01,
                                             0x00, 0x00, 0x00, 0x85, 0x01, 0x00, 0xFD}));
    EXPECT_EQ(radio.state.scope_edges[1][2], (SimEdge{1'830'000, 1'850'000}));
    EXPECT_EQ(last().kind, LogKind::Info);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Scope Bande 2 Edge 3 écrit.");

    // With every command refused, the error line starts with the NAK detail and the frame sent.
    // Only that prefix is compared.
    radio.options.nak_all = true;
    click("📤##scope_write_2_3");
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message.rfind("[CI-V 27 1E] Erreur Scope Bande 2 Edge 3 : NAK 0xFA Scope Band 2 Edge 3 | TX: [", 0),
              0u)
        << last().message;
}

TEST_F(ScopeTab, ReadAllAsksBands1To13EdgeAfterEdge) {
    // Each edge the radio holds made distinct, inside its range.
    for (std::size_t b = 0; b < 13; ++b)
        for (std::size_t e = 0; e < 3; ++e) radio.state.scope_edges[b][e].upper_hz -= 1000 * (e + 1);
    click(kReadAll);
    const auto& frames = radio.received();
    ASSERT_EQ(frames.size(), 39u);
    const std::vector<std::uint8_t> bands{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                          0x08, 0x09, 0x10, 0x11, 0x12, 0x13};
    for (std::size_t n = 0; n < frames.size(); ++n) {
        EXPECT_EQ(frames[n], (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, bands[n / 3],
                                    static_cast<std::uint8_t>(n % 3 + 1), 0xFD}))
            << n;
    }
    // Each of the 39 reads is followed by a 25 ms pause on the test clock.
    EXPECT_EQ(time.clock.sleeps(), std::vector<std::chrono::milliseconds>(39, 25ms));
    EXPECT_EQ(stored(12, 2), (EdgePair{radio.state.scope_edges[12][2].lower_hz, radio.state.scope_edges[12][2].upper_hz}));
    // Band 13 edge 3 reads 71'097'000, which is the simulator's upper limit of 71'100'000 less 3 ×
    // 1000.
    EXPECT_EQ(stored(12, 2), (EdgePair{67'400'000, 71'097'000}));
    EXPECT_EQ(last().kind, LogKind::Info);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Lecture des limites du Bandscope terminée.");

    // The port counts exchanges across clicks, so 39 + 7 is the eighth request of the second
    // batch. Index 7 maps to band 7 / 3 + 1 = 3 and edge 7 % 3 + 1 = 2. A detail line comes just
    // before the summary.
    port->unanswered = {39 + 7};
    click(kReadAll);
    EXPECT_EQ(last().kind, LogKind::Warn);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Lecture des limites du Bandscope terminée : 38/39 échanges réussis. Valeurs non "
                              "lues conservées. Échecs : Scope bande 03 limite 2.");
    EXPECT_EQ(app.journal[app.journal.size() - 2].message, "[CI-V 27 1E] Scope bande 03 limite 2 : Timeout CI-V");

    port->unanswered.clear();
    // A silent radio stops the batch. The summary counts one unanswered request and two unsent
    // ones, the other edges of band 01, and keeps the values not read.
    radio.options.silent = true;
    click(kReadAll);
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Lecture des limites du Bandscope interrompue : la radio ne répond pas (1 "
                              "demande sans réponse, 2 non envoyées). 0/1 échanges réussis (1 sans réponse valable, 2 non envoyés : la "
                              "radio ne répond plus). Valeurs non lues conservées. Échecs : Scope bande 01 limite 1. "
                              "Non envoyés : Scope bande 01 limite 2, Scope bande 01 limite 3.");
}

TEST_F(ScopeTab, ASlowRadioWithEchoGivesTheSameEdgesAndLines) {
    for (std::size_t b = 0; b < 13; ++b)
        for (std::size_t e = 0; e < 3; ++e) radio.state.scope_edges[b][e].lower_hz += 500 * (e + 1);
    click(kReadAll);
    const std::vector<ScopeBand> quick = app.scope_bands;

    app.scope_bands = make_default_scope_bands();
    radio.options.echo = true;
    // The echoed frames and the 100 ms delay must leave the stored edges and every journal line
    // unchanged from the quick run.
    mark_configuration_saved(app);  // the values as a file holds them
    radio.options.latency = 100ms;
    click(kReadAll);
    EXPECT_EQ(app.scope_bands, quick);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Lecture des limites du Bandscope terminée.");
    click("📤##scope_write_1_2");
    EXPECT_EQ(last().message, "[CI-V 27 1E] Scope Bande 1 Edge 2 écrit.");
    click(kWriteAll);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Écriture des limites du Bandscope terminée.");
}

TEST_F(ScopeTab, ReadAllStoresEachAnswerIntoTheBandThatCarriesItsNumber) {
    // Swapping positions 0 and 1 puts band 1 at position 1. The answer for band 1 must land there,
    // so answers are matched by `BandNumber`, not by position.
    std::swap(app.scope_bands[0], app.scope_bands[1]);
    mark_configuration_saved(app);  // the values as a file holds them
    radio.state.scope_edges[0][0] = SimEdge{100'000, 200'000};
    click(kReadAll);
    EXPECT_EQ(app.scope_bands[1].BandNumber, 1);
    EXPECT_EQ(app.scope_bands[1].edges[0], (EdgePair{100'000, 200'000}));
}

TEST_F(ScopeTab, WriteAllSendsEveryEdgeAndCountsRefusals) {
    // The batch write takes 39 exchanges, each followed by a 30 ms pause, and carries the edited
    // pair to the simulator.
    stored(5, 1) = EdgePair{14'000'000, 14'350'000};
    click(kWriteAll);
    EXPECT_EQ(radio.received().size(), 39u);
    EXPECT_EQ(time.clock.sleeps(), std::vector<std::chrono::milliseconds>(39, 30ms));
    EXPECT_EQ(radio.state.scope_edges[5][1], (SimEdge{14'000'000, 14'350'000}));
    EXPECT_EQ(last().kind, LogKind::Info);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Écriture des limites du Bandscope terminée.");

    // Exchange indexes continue from the first batch, so 39 + 0 and 39 + 38 refuse the first and
    // last frames, band 01 edge 1 and band 13 edge 3. The summary quotes the first refusal in full
    // and lists both failures.
    port->refused = {39 + 0, 39 + 38};
    click(kWriteAll);
    EXPECT_EQ(last().kind, LogKind::Warn);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Écriture des limites du Bandscope terminée : 37/39 échanges réussis (2 "
                              "refusés par la radio (NAK 0xFA Scope Band 1 Edge 1 | TX: [FE FE 94 E0 27 1E 01 01 00 00 "
                              "50 00 00 00 00 50 01 00 FD] | RX: [FE FE E0 94 FA FD])). Échecs : Scope bande 01 limite "
                              "1, Scope bande 13 limite 3.");
}

TEST_F(ScopeTab, WithoutAPortTheBatchesSaySo) {
    // The functions are called directly because the buttons are disabled without a port. Each one
    // reports the missing port as an error line.
    app.port.reset();
    read_all_scope_edges(app);
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Lecture des limites du Bandscope : Port série non connecté");
    write_all_scope_edges(app);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Écriture des limites du Bandscope : Port série non connecté");
    read_one_scope_edge(app, 1, 1);
    EXPECT_EQ(last().message, "[CI-V 27 1E] Erreur Scope Bande 1 Edge 1 : Port série non connecté");
}

TEST_F(ScopeTab, FactoryResetNeedsNoPortAndWritesTwoLines) {
    // The reset runs without a port and restores every band. It adds exactly two journal lines,
    // the second an info line.
    app.port.reset();
    stored(2, 2) = EdgePair{1, 2};
    mark_configuration_saved(app);  // the values as a file holds them
    driver.run_frame();
    const std::size_t before = app.journal.size();
    click(kReset);
    EXPECT_EQ(app.scope_bands, make_default_scope_bands());
    ASSERT_EQ(app.journal.size(), before + 2);
    EXPECT_EQ(app.journal[before].message, "Limites Bandscope réinitialisées aux valeurs usine.");
    EXPECT_EQ(app.journal[before + 1].message,
              "Limites fixes du Bandscope réinitialisées aux valeurs par défaut constructeur.");
    EXPECT_EQ(app.journal[before + 1].kind, LogKind::Info);
}

TEST_F(ScopeTab, TypedLimitsAreStored) {
    // The fields take MHz, so "0.4" is stored as 400'000 Hz. Text that does not parse leaves the
    // stored limit at its factory value.
    ASSERT_TRUE(driver.type_text("##scope_lower_0_0", "0.4"));
    EXPECT_EQ(stored(0, 0).LowerHz, 400'000u);
    ASSERT_TRUE(driver.type_text("##scope_upper_0_0", "zz"));
    EXPECT_EQ(stored(0, 0).UpperHz, make_default_scope_bands()[0].edges[0].UpperHz);
}

TEST_F(ScopeTab, SpanAndCoherenceOfAnEdge) {
    struct Case {
        std::uint8_t band;
        std::uint64_t lower;
        std::uint64_t upper;
        std::optional<std::string> span;
        std::string coherence;
        Rgba colour;
    };
    // Spans below 1 MHz show in kHz with one decimal, and from 1 MHz upward in MHz with three
    // decimals. An inverted pair has no span. Equal limits are shown as a span of 0.0 kHz but fail
    // the check.
    const std::vector<Case> cases{
        {4, 7'000'000, 7'200'000, "200.0 kHz", "✓ Valide", palette::green},
        {11, 30'000'000, 45'000'000, "15.000 MHz", "✓ Valide", palette::green},
        {6, 14'000'000, 15'000'000, "1.000 MHz", "✓ Valide", palette::green},
        {4, 7'000'000, 7'000'000, "0.0 kHz", "❌ Égales", palette::red},
        {4, 7'200'000, 7'000'000, std::nullopt, "❌ Inversé", palette::red},
        {11, 45'000'000, 30'000'000, std::nullopt, "❌ Inversé", palette::red},
        // Outside the band's range (the 40 m limits in band 1, one hertz past 15 MHz in band 6),
        // or no such band: the writers refuse the pair, whatever the order of its limits.
        {1, 7'000'000, 7'200'000, "200.0 kHz", "❌ Hors plage", palette::red},
        {6, 14'000'000, 15'000'001, "1.000 MHz", "❌ Hors plage", palette::red},
        {4, 8'000'001, 6'000'000, std::nullopt, "❌ Hors plage", palette::red},
        {14, 7'000'000, 7'200'000, "200.0 kHz", "❌ Hors plage", palette::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("band {} {} - {}", c.band, c.lower, c.upper));
        EXPECT_EQ(scope_span_text(EdgePair{c.lower, c.upper}), c.span);
        const ColouredText coherence = scope_edge_coherence(c.band, EdgePair{c.lower, c.upper});
        EXPECT_EQ(coherence.text, c.coherence);
        EXPECT_EQ(coherence.colour, c.colour);
    }
    // Inverting one stored edge makes exactly one row show "❌ Inversé", and its missing span is
    // drawn as a single dash.
    stored(0, 1) = EdgePair{600'000, 500'000};
    driver.run_frame();
    EXPECT_EQ(driver.find_all("❌ Inversé").size(), 1u);
    EXPECT_EQ(driver.find_all("-").size(), 1u);
}

// The section of band 1 with a limit beyond its range: the limit is red and the row says the pair
// will not be sent, in the same red, instead of calling it valid.
TEST_F(ScopeTab, AnEdgeBeyondItsBandSaysHorsPlage) {
    const auto valid_before = driver.find_all("✓ Valide").size();
    // The section of band 1 starts open, so the new upper limit is drawn in the next frame. It
    // must then be marked beyond range beside its field, with one "✓ Valide" fewer than before.
    stored(0, 2).UpperHz = 2'345'678;
    driver.run_frame();
    testing::expect_beyond_radio_beside(driver, "##scope_upper_0_2", valid_before);
}

}  // namespace
}  // namespace varnolt
