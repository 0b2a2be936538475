// The user band-edges tab driven as a user would, in the whole window, against the radio simulator.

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
#include "ui/mod/mod.hpp"
#include "ui/tab_band_edges/tab_band_edges.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::TabOnRadio;
using testing::SimEdge;
using Bytes = std::vector<std::uint8_t>;

// Runs the band edges tab inside the whole window against the radio model TabOnRadio provides.
// Clicks go through the driver; the frames the radio receives, the waits on the clock and the
// journal lines are then checked. Tests shape the answers through radio.state and radio.options,
// and through port->refused and port->unanswered. Their numbers are zero-based exchange counts
// since the port opened, so slot 4 of a second 30-slot batch is 30 + 3. Other tests call
// band_edge_width_text and band_edge_coherence directly. These three batch button labels must
// match the drawn text exactly, emoji included.
constexpr std::string_view kReadAll = "📥 Lire 30 Band Edges (1E 03)";
constexpr std::string_view kWriteAll = "📤 Écrire 30 Band Edges";
constexpr std::string_view kClearAll = "🧹 Vider / Désactiver tout";

class BandEdgesTab : public TabOnRadio {
protected:
    // Passes the tab under test to TabOnRadio, which builds the window and the radio for every
    // test below.
    BandEdgesTab() : TabOnRadio(Tab::BandEdges) {}
};

TEST_F(BandEdgesTab, EveryRowIsReachableAndTheRadioButtonsFollowTheLink) {
    for (const std::string_view label : {kReadAll, kWriteAll, kClearAll}) EXPECT_TRUE(driver.is_visible(label)) << label;
    // Row ids count from 0, so row 29 holds the thirtieth slot.
    const auto last_reset = driver.find("🗑##edge_reset_29");
    ASSERT_TRUE(last_reset);
    // The last row must scroll into view, so every one of the 30 rows can be reached.
    EXPECT_TRUE(driver.scroll_into_view(*last_reset));
    EXPECT_EQ(driver.is_enabled("📥##edge_read_29"), true);

    // Without a port, the buttons that exchange with the radio are disabled, while reset and clear
    // all stay enabled because they change only local values.
    app.port.reset();
    driver.run_frame();
    EXPECT_EQ(driver.is_enabled(kReadAll), false);
    EXPECT_EQ(driver.is_enabled(kWriteAll), false);
    EXPECT_EQ(driver.is_enabled("📥##edge_read_29"), false);
    EXPECT_EQ(driver.is_enabled("📤##edge_write_29"), false);
    EXPECT_EQ(driver.is_enabled("🗑##edge_reset_29"), true);
    EXPECT_EQ(driver.is_enabled(kClearAll), true);
}

TEST_F(BandEdgesTab, EachButtonShowsItsHintAndItsColour) {
    // Built here as red 180, green 70, blue 70, fully opaque: the reset button's colour, which has
    // no palette name.
    constexpr Rgba kBrickRed{180, 70, 70, 255};
    // Each look is a label, its hover hint and the colour of its button text.
    const testing::ButtonLook looks[] = {
        {"🇫🇷 IARU Région 1 (Europe/France + 4m)",
         "Charge les 30 bandes radioamateur harmonisées IARU R1 (136 kHz -> 70.5 MHz)", palette::near_white},
        {"🌎 IARU Région 2 (USA/FCC)", "Charge les bandes radioamateurs USA / Région 2 (incluant 60m 5.330..5.405 MHz)",
         palette::near_white},
        {"🌏 IARU Région 3 (Asie/Pacifique)", "Charge les bandes radioamateurs Région 3", palette::near_white},
        {"📥 Lire 30 Band Edges (1E 03)", "Interroge l'IC-7300 pour les 30 limites de bandes configurées",
         palette::near_white},
        {"📤 Écrire 30 Band Edges", "Écrit l'ensemble des 30 limites de bandes dans l'IC-7300", palette::orange},
        {"🧹 Vider / Désactiver tout", "Désactive toutes les limites et les remet à 0 Hz", palette::near_white},
        {"📥##edge_read_4", "Lire la limite #5 depuis l'IC-7300", palette::near_white},
        {"📤##edge_write_4", "Écrire la limite #5 vers l'IC-7300", palette::orange},
        {"🗑##edge_reset_4", "Réinitialiser ce slot", kBrickRed},
    };
    testing::expect_button_looks(driver, looks);
}

TEST_F(BandEdgesTab, EveryRegionLoadsTheSameEdgesWithItsOwnLines) {
    struct Case {
        std::string button;
        std::string first;
        std::string second;
    };
    const std::vector<Case> cases{
        {"🇫🇷 IARU Région 1 (Europe/France + 4m)", "Gabarit IARU Région 1 (Europe/Afrique + CB/Pirates) appliqué.",
         "Gabarit IARU Région 1 appliqué aux 30 limites de bandes."},
        {"🌎 IARU Région 2 (USA/FCC)", "Gabarit IARU Région 2 (Amériques + CB/Pirates) appliqué.",
         "Gabarit IARU Région 2 appliqué aux 30 limites de bandes."},
        {"🌏 IARU Région 3 (Asie/Pacifique)", "Gabarit IARU Région 3 (Asie/Pacifique + CB/Pirates) appliqué.",
         "Gabarit IARU Région 3 appliqué aux 30 limites de bandes."},
    };
    // No port is needed: loading a region changes only local values.
    app.port.reset();
    for (const Case& c : cases) {
        // Two edits before each click, so each region's load visibly restores every row.
        app.band_edges[3].LowerHz = 1;
        app.band_edges[8].Description = "changée";
        mark_configuration_saved(app);  // the values as a file holds them
        const std::size_t before = app.journal.size();
        click(c.button);
        // Every region gives the same 30 edges as make_default_band_edges; only the journal lines
        // differ.
        EXPECT_EQ(app.band_edges, make_default_band_edges()) << c.button;
        const auto lines = lines_since(before);
        // Exactly two lines per click: the template line and the count of edges.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].message, c.first);
        EXPECT_EQ(lines[1].message, c.second);
        EXPECT_EQ(lines[1].kind, LogKind::Info);
    }
}

TEST_F(BandEdgesTab, ReadAllTakesEverySlotAndDerivesTheEnabledFlag) {
    // The radio holds four pairs: ascending, equal, inverted and a zero lower limit; only the
    // first is read as enabled.
    radio.state.band_edges[0] = SimEdge{7'000'000, 7'200'000};
    radio.state.band_edges[1] = SimEdge{7'100'000, 7'100'000};
    radio.state.band_edges[2] = SimEdge{7'200'000, 7'000'000};
    radio.state.band_edges[3] = SimEdge{0, 50'000'000};
    const std::size_t before = app.journal.size();
    click(kReadAll);

    const auto& frames = radio.received();
    // One request per slot, so 30 frames for 30 rows.
    ASSERT_EQ(frames.size(), 30u);
    // The byte before FD is the slot, written with its decimal digits as hex digits: slot 1 is
    // 0x01 and slot 30 is 0x30.
    EXPECT_EQ(frames[0], (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x01, 0xFD}));
    EXPECT_EQ(frames[29], (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x30, 0xFD}));
    // Each of the 30 requests waits 25 ms.
    EXPECT_EQ(time.clock.sleeps(), std::vector<std::chrono::milliseconds>(30, 25ms));
    EXPECT_TRUE(app.band_edges[0].Enabled);
    for (std::size_t r : {1u, 2u, 3u, 4u}) EXPECT_FALSE(app.band_edges[r].Enabled) << r;
    // The inverted pair is stored as read, lower above upper, and only marked disabled.
    EXPECT_EQ(app.band_edges[2].LowerHz, 7'200'000u);
    // The description stays local, because the radio does not send one.
    EXPECT_EQ(app.band_edges[0].Description, "2200m (VLF)");

    const auto lines = lines_since(before);
    // 32 lines: the opening line, one per slot and the closing count.
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0].message, "[CI-V 1E 03] --- Démarrage lecture des 30 User Band Edges ---");
    EXPECT_EQ(lines[1].message, "[CI-V 1E 03] Slot 01 : 2200m (VLF) (7000000 -> 7200000 Hz) [Actif: ON]");
    EXPECT_EQ(lines[2].message.substr(lines[2].message.size() - 12), "[Actif: OFF]");
    EXPECT_EQ(lines[31].kind, LogKind::Info);
    EXPECT_EQ(lines[31].message, "[CI-V 1E 03] Lecture terminée : 30/30 limites synchronisées.");
}

TEST_F(BandEdgesTab, ASlowRadioWithEchoGivesTheSameEdgesAndLines) {
    // Slot s gets (s+1) MHz to (s+1) MHz + 5 kHz, so every row differs and a read into the wrong
    // row would show.
    for (std::size_t s = 0; s < 30; ++s) radio.state.band_edges[s] = SimEdge{1'000'000 * (s + 1), 1'000'000 * (s + 1) + 5000};
    click(kReadAll);
    const std::vector<BandEdge> quick = app.band_edges;

    app.band_edges = make_default_band_edges();
    // The radio now echoes each request and answers 100 ms late; the reads and the writes that
    // follow must come out the same.
    radio.options.echo = true;
    mark_configuration_saved(app);  // the values as a file holds them
    radio.options.latency = 100ms;
    click(kReadAll);
    EXPECT_EQ(app.band_edges, quick);
    EXPECT_EQ(last().message, "[CI-V 1E 03] Lecture terminée : 30/30 limites synchronisées.");
    click(kWriteAll);
    EXPECT_EQ(last().message, "[CI-V 1E 03] Écriture achevée avec succès : 30/30 limites validées par l'IC-7300.");
}

TEST_F(BandEdgesTab, ReadAllWarnsOfEachFailedSlotAndCountsThem) {
    // Exchange 4 is the fifth request, slot 05, which the radio refuses. Exchange 9, slot 10, gets
    // no answer.
    port->refused = {4};
    port->unanswered = {9};
    const BandEdge fifth = app.band_edges[4];
    click(kReadAll);
    // A refused slot keeps its local value.
    EXPECT_EQ(app.band_edges[4], fifth);
    const auto warnings = [&] {
        std::vector<std::string> texts;
        for (const LogEntry& entry : app.journal)
            if (entry.kind == LogKind::Warn) texts.push_back(entry.message);
        return texts;
    }();
    // One warning per failed slot and one for the closing summary, 28 of 30.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].rfind("[CI-V 1E 03] Slot 05 : NAK 0xFA lecture Slot 05 | TX: [FE FE 94 E0 1E 03 05 FD]", 0), 0u)
        << warnings[0];
    EXPECT_EQ(warnings[1], "[CI-V 1E 03] Slot 10 : Timeout CI-V");
    EXPECT_EQ(warnings[2],
              "[CI-V 1E 03] Lecture terminée : 28/30 échanges réussis (1 refusé par la radio (NAK 0xFA lecture Slot 05 | "
              "TX: [FE FE 94 E0 1E 03 05 FD] | RX: [FE FE E0 94 FA FD]), 1 sans réponse valable). Valeurs non lues "
              "conservées. Échecs : Slot 05, "
              "Slot 10.");
    EXPECT_EQ(last().message, warnings[2]);

    // A radio switched off: three slots unanswered end the batch.
    radio.options.silent = true;
    port->refused.clear();
    port->unanswered.clear();
    // The first request gets no answer and the two after it are never sent, so the closing line is
    // an error that names all three slots.
    click(kReadAll);
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message,
              "[CI-V 1E 03] Lecture interrompue : la radio ne répond pas (1 demande sans réponse, 2 non envoyées). 0/1 échanges "
              "réussis (1 sans réponse valable, 2 non envoyés : la radio ne répond plus). Valeurs non lues conservées. "
              "Échecs : Slot 01. Non envoyés : Slot 02, Slot 03.");
}

TEST_F(BandEdgesTab, WriteAllSendsEveryEdgeAndReportsRefusals) {
    app.band_edges[6].Enabled = false;  // written all the same
    const std::size_t before = app.journal.size();
    click(kWriteAll);
    EXPECT_EQ(radio.received().size(), 30u);
    // Writes wait 30 ms each, not the 25 ms used for reads.
    EXPECT_EQ(time.clock.sleeps(), std::vector<std::chrono::milliseconds>(30, 30ms));
    // Default slot 1 goes out as 135700 to 137800 Hz.
    EXPECT_EQ(radio.state.band_edges[0], (SimEdge{135'700, 137'800}));
    // A disabled row is written with its stored limits.
    EXPECT_EQ(radio.state.band_edges[6], (SimEdge{app.band_edges[6].LowerHz, app.band_edges[6].UpperHz}));
    auto lines = lines_since(before);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0].message, "[CI-V 1E 03] --- Démarrage écriture des 30 User Band Edges vers l'IC-7300 ---");
    EXPECT_EQ(lines[1].message, "[CI-V 1E 03] Slot 01 (2200m (VLF)) -> 🟢 ACK 0xFB (ACCEPTÉ) | 135700 -> 137800 Hz");
    EXPECT_EQ(lines[31].message,
              "[CI-V 1E 03] Écriture achevée avec succès : 30/30 limites validées par l'IC-7300.");

    // The first batch used exchanges 0 to 29, so 33 and 47 are the second batch's slots 04 and 18.
    port->refused = {30 + 3, 30 + 17};
    click(kWriteAll);
    std::vector<std::string> errors;
    for (const LogEntry& entry : app.journal)
        if (entry.kind == LogKind::Err) errors.push_back(entry.message);
    ASSERT_EQ(errors.size(), 2u);
    // The error line for a refusal names the slot and its description, then the NAK and the frame
    // that was sent.
    EXPECT_EQ(errors[0].rfind("[CI-V 1E 03] Slot 04 (" + app.band_edges[3].Description +
                                  ") -> 🔴 NAK 0xFA écriture Slot 04 | TX: [FE FE 94 E0 1E 03 04 ",
                              0),
              0u)
        << errors[0];
    // Refusals make the closing line a warning that counts 28 of 30 and lists the failed slots.
    EXPECT_EQ(last().kind, LogKind::Warn);
    EXPECT_EQ(last().message, "[CI-V 1E 03] Écriture terminée : 28/30 échanges réussis (2 refusés par la radio (NAK 0xFA écriture Slot 04 | "
              "TX: [FE FE 94 E0 1E 03 04 00 00 40 03 00 2D 00 90 49 03 00 FD] | RX: [FE FE E0 94 FA FD])). Échecs : "
              "Slot 04, Slot 18.");
}

// Free slots are not sent (no documented command empties one): one warning names them, the others
// go out and the closing line counts what was sent. With every slot free, nothing is exchanged.
TEST_F(BandEdgesTab, WriteAllLeavesFreeSlotsOutAndSaysSo) {
    // A template with one gap for the slot list, also used with fmt::runtime for the row button
    // further down.
    const std::string warning =
        "[CI-V 1E 03] Slots vides non envoyés : {} (aucune commande CI-V ne vide un slot de l'IC-7300 : la radio "
        "garde ce qu'elle y tient).";
    // Rows 4 and 11 become free slots 05 and 12, which the batch must skip.
    app.band_edges[4] = free_band_edge(4);
    app.band_edges[11] = free_band_edge(11);
    std::size_t before = app.journal.size();
    click(kWriteAll);
    EXPECT_EQ(radio.received().size(), 28u);
    // Byte 6 is the slot, so no frame went to 0x05 or 0x12.
    for (const Bytes& frame : radio.received()) EXPECT_TRUE(frame[6] != 0x05 && frame[6] != 0x12) << int(frame[6]);
    auto lines = lines_since(before);
    // 31 lines: the opening line, the free slot warning, 28 written slots and the closing line.
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[1].kind, LogKind::Warn);
    EXPECT_EQ(lines[1].message, fmt::format(fmt::runtime(warning), "05, 12"));
    EXPECT_EQ(last().kind, LogKind::Info);
    EXPECT_EQ(last().message, "[CI-V 1E 03] Écriture achevée avec succès : 28/28 limites validées par l'IC-7300.");

    // Clear all frees all 30 slots, so the next write has none to send.
    click(kClearAll);
    const std::size_t frames = radio.received().size();
    before = app.journal.size();
    click(kWriteAll);
    EXPECT_EQ(radio.received().size(), frames);
    lines = lines_since(before);
    // With every slot free, the batch writes only the warning, without its opening and closing
    // lines.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, LogKind::Warn);
    EXPECT_TRUE(lines[0].message.starts_with("[CI-V 1E 03] Slots vides non envoyés : 01, 02, 03, ")) << lines[0].message;

    // Row 3, slot 04, is free after the clear, so its row button also sends nothing and warns.
    click("📤##edge_write_3");
    EXPECT_EQ(radio.received().size(), frames);
    EXPECT_EQ(last().kind, LogKind::Warn);
    EXPECT_EQ(last().message, fmt::format(fmt::runtime(warning), "04"));
}

TEST_F(BandEdgesTab, WithoutAPortTheBatchesRefuse) {
    app.port.reset();
    // Called directly, because without a port the buttons that would call them are disabled.
    read_all_band_edges(app);
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message, "Connexion série requise pour lire les Band Edges.");
    write_all_band_edges(app);
    EXPECT_EQ(last().message, "Connexion série requise pour écrire les Band Edges.");
}

TEST_F(BandEdgesTab, ClearAllFreesEverySlotWithOneLine) {
    app.band_edges[6].Slot = 9;
    mark_configuration_saved(app);  // the values as a file holds them
    const std::size_t before = app.journal.size();
    click(kClearAll);
    // The slot is reset to the row's position, so row 6 is slot 7 again.
    EXPECT_EQ(app.band_edges[6].Slot, 7);
    EXPECT_EQ(app.band_edges[6].Description, "Slot 07 (Libre)");
    for (const BandEdge& edge : app.band_edges) {
        EXPECT_FALSE(edge.Enabled);
        EXPECT_EQ(edge.LowerHz, 0u);
        EXPECT_EQ(edge.UpperHz, 0u);
    }
    ASSERT_EQ(lines_since(before).size(), 1u);
    EXPECT_EQ(last().message, "Toutes les limites de bandes ont été réinitialisées.");
    // Clearing is local: no frame goes to the radio.
    EXPECT_TRUE(radio.received().empty());
}

TEST_F(BandEdgesTab, RowButtonsReadWriteAndResetTheirEdge) {
    radio.state.band_edges[4] = SimEdge{3'500'000, 3'800'000};
    click("📥##edge_read_4");
    EXPECT_EQ(radio.received().back(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x05, 0xFD}));
    EXPECT_EQ(app.band_edges[4].LowerHz, 3'500'000u);
    // The success line carries the local description with the limits that were read.
    EXPECT_EQ(last().message,
              "[CI-V 1E 03] Slot 05 lu avec succès : " + app.band_edges[4].Description + " (3500000 -> 3800000 Hz) [Actif: ON]");

    app.band_edges[29].LowerHz = 50'000'000;
    app.band_edges[29].UpperHz = 52'000'000;
    click("📤##edge_write_29");
    EXPECT_EQ(radio.state.band_edges[29], (SimEdge{50'000'000, 52'000'000}));
    EXPECT_EQ(last().kind, LogKind::Info);
    EXPECT_EQ(last().message, "[CI-V 1E 03] Slot 30 écrit -> 🟢 ACK 0xFB (ACCEPTÉ) | " + app.band_edges[29].Description +
                                  " (50000000 -> 52000000 Hz)");

    const std::size_t frames = radio.received().size();
    const std::size_t lines = app.journal.size();
    click("🗑##edge_reset_4");
    // Reset frees the row the same way free_band_edge does, sends no frame and adds no journal
    // line.
    EXPECT_EQ(app.band_edges[4], free_band_edge(4));
    EXPECT_EQ(app.band_edges[4].Description, "Slot 05 (Libre)");
    EXPECT_EQ(radio.received().size(), frames);
    EXPECT_EQ(app.journal.size(), lines);
}

TEST_F(BandEdgesTab, RowFailuresSayWhyAndKeepTheEdge) {
    radio.options.silent = true;
    const BandEdge before = app.band_edges[2];
    // The radio is silent, so the read times out and the row keeps its previous limits.
    click("📥##edge_read_2");
    EXPECT_EQ(app.band_edges[2], before);
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message, "[CI-V 1E 03] Échec lecture Slot 03 : Timeout CI-V");

    radio.options.silent = false;
    // The radio refuses command 0x1E, so the write gets a NAK.
    radio.options.refused = {{0x1E}};
    click("📤##edge_write_2");
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message.rfind("[CI-V 1E 03] Slot 03 -> 🔴 NAK 0xFA écriture Slot 03 | TX: [", 0), 0u)
        << last().message;
}

TEST_F(BandEdgesTab, TwoRowsWithOneSlotBothActOnTheFirst) {
    // Rows 2 and 3 both hold slot 3; reading through row 3 fills row 2, the first row with that
    // slot.
    app.band_edges[3].Slot = 3;
    radio.state.band_edges[2] = SimEdge{10'100'000, 10'150'000};
    const BandEdge fourth = app.band_edges[3];
    click("📥##edge_read_3");
    EXPECT_EQ(app.band_edges[2].LowerHz, 10'100'000u);
    EXPECT_EQ(app.band_edges[3], fourth);
}

TEST_F(BandEdgesTab, EditingARowChangesItsRecordOnly) {
    // The field takes MHz: "7.2" is stored as 7,200,000 Hz.
    ASSERT_TRUE(driver.type_text("##edge_lower_5", "7.2"));
    EXPECT_EQ(app.band_edges[5].LowerHz, 7'200'000u);
    EXPECT_TRUE(app.band_edges[5].Enabled);  // a limit never changes the flag
    ASSERT_TRUE(driver.type_text("##edge_upper_5", "pas une fréquence"));
    // Text that is not a frequency leaves the default upper limit in place.
    EXPECT_EQ(app.band_edges[5].UpperHz, make_default_band_edges()[5].UpperHz);
    ASSERT_TRUE(driver.type_text("##edge_desc_5", "Bande privée à rallonge très longue"));
    EXPECT_EQ(app.band_edges[5].Description, "Bande privée à rallonge très longue");
    click("##edge_on_5");
    EXPECT_FALSE(app.band_edges[5].Enabled);
    // Editing fields and the toggle changes only local values: no frame goes to the radio.
    EXPECT_TRUE(radio.received().empty());
}

TEST_F(BandEdgesTab, WidthAndCoherenceOfARow) {
    struct Case {
        std::uint8_t slot;
        bool enabled;
        std::uint64_t lower;
        std::uint64_t upper;
        std::string width;
        std::string coherence;
        Rgba colour;
    };
    // Width is upper minus lower in kHz with one decimal: 14,350,000 - 14,000,000 gives 350.0, and
    // 74,800,001 - 14,000,000 gives 60800.0. Inverted or disabled rows show "-". The radio range
    // runs from 30,000 to 74,800,000 Hz and slots from 1 to 30. Anything outside is "Hors plage"
    // even when disabled, while 0 and 0 is only incomplete.
    const std::vector<Case> cases{
        {1, true, 14'000'000, 14'350'000, "350.0 kHz", "✓ Valide", palette::green},
        {1, true, 14'000'000, 14'000'000, "0.0 kHz", "❌ Égales", palette::red},
        {1, true, 14'350'000, 14'000'000, "-", "❌ Inversé", palette::red},
        {1, true, 30'000, 74'800'000, "74770.0 kHz", "✓ Valide", palette::green},
        {1, true, 74'800'000, 30'000, "-", "❌ Inversé", palette::red},
        {1, true, 0, 0, "0.0 kHz", "⚠️ Incomplet", palette::orange},
        {1, false, 7'000'000, 7'200'000, "-", "Désactivé", palette::grey},
        {1, false, 7'200'000, 7'000'000, "-", "Désactivé", palette::grey},
        // Limits the writers refuse to send, before every other rule.
        {1, true, 0, 50'000'000, "50000.0 kHz", "❌ Hors plage", palette::red},
        {1, true, 7'000'000, 0, "-", "❌ Hors plage", palette::red},
        {1, true, 14'000'000, 90'000'000, "76000.0 kHz", "❌ Hors plage", palette::red},
        {1, true, 14'000'000, 74'800'001, "60800.0 kHz", "❌ Hors plage", palette::red},
        {1, true, 29'999, 1'000'000, "970.0 kHz", "❌ Hors plage", palette::red},
        {1, true, 90'000'000, 14'000'000, "-", "❌ Hors plage", palette::red},
        {1, false, 14'000'000, 90'000'000, "-", "❌ Hors plage", palette::red},
        {31, true, 14'000'000, 14'350'000, "350.0 kHz", "❌ Hors plage", palette::red},
    };
    for (const Case& c : cases) {
        // The order the fields are set in: slot, enabled flag, description, lower limit, upper
        // limit.
        const BandEdge edge{c.slot, c.enabled, "", c.lower, c.upper};
        SCOPED_TRACE(fmt::format("slot {} {} {} - {}", c.slot, c.enabled, c.lower, c.upper));
        EXPECT_EQ(band_edge_width_text(edge), c.width);
        const ColouredText coherence = band_edge_coherence(edge);
        EXPECT_EQ(coherence.text, c.coherence);
        EXPECT_EQ(coherence.colour, c.colour);
    }
    // In the grid: the inverted row is the only one that says so, and equal limits are told apart.
    app.band_edges[10].UpperHz = 1'000'000;
    app.band_edges[1].Enabled = true;
    app.band_edges[1].LowerHz = app.band_edges[1].UpperHz = 7'100'000;
    driver.run_frame();
    EXPECT_EQ(driver.find_all("❌ Inversé").size(), 1u);
    EXPECT_TRUE(driver.is_visible("❌ Égales")) << driver.describe_items();
    EXPECT_TRUE(driver.find("350.0 kHz"));
}

// A limit the radio cannot hold is red in its field, and the row's coherence says the pair will not
// be sent, in the same red, instead of calling it valid.
TEST_F(BandEdgesTab, ARowWithALimitBeyondTheRadioSaysHorsPlage) {
    const auto valid_before = driver.find_all("✓ Valide").size();
    app.band_edges[4].UpperHz = 90'000'000;
    driver.run_frame();
    // The helper checks the red field beside this input and that the count of valid rows drops
    // from valid_before.
    testing::expect_beyond_radio_beside(driver, "##edge_upper_4", valid_before);
}

}  // namespace
}  // namespace varnolt
