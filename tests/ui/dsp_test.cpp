// The DSP filters tab driven as a user would, in the whole window, against the radio simulator.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "civ/dsp_filters.hpp"
#include "civ/not_available.hpp"
#include "model/factory.hpp"
#include "support/button_looks.hpp"
#include "support/in_order_port.hpp"
#include "support/tab_on_radio.hpp"
#include "ui/tab_dsp/tab_dsp.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::TabOnRadio;
using Bytes = std::vector<std::uint8_t>;
using Line = testing::JournalLine;

// Runs the DSP filters tab in the whole window against the radio simulator; app, radio, driver,
// click and new_lines come from TabOnRadio.
class DspTab : public TabOnRadio {
protected:
    DspTab() : TabOnRadio(Tab::DspFilters) {}

    // Returns a reference into app.dsp_filter_sets, indexed by the mode's enum value, so a test
    // can edit the tab's data directly.
    DspFilterSet& set(DspMode mode) { return app.dsp_filter_sets[static_cast<std::size_t>(mode)]; }
    // Uses at(), so asking for a mode and filter the simulator never stored throws instead of
    // reading as zero.
    std::uint8_t radio_index(std::uint8_t mode, std::uint8_t filter) const {
        return radio.state.filters.width_index.at({mode, filter});
    }
};

// Both read and write skip the FM widths and journal this warning in place of any FM exchange.
const Line kFmSkipped{LogKind::Warn, not_available_text("Largeurs des filtres DSP FM")};

TEST_F(DspTab, EachButtonShowsItsHintAndItsColour) {
    // Lists each button's label, its hint and its colour. The PBT and notch buttons expect no
    // hint, and the buttons that write to the radio are orange.
    const testing::ButtonLook looks[] = {
        {"📻 SSB DX / Contest", "FIL1: 2.4 kHz Sharp, FIL2: 2.1 kHz Sharp, FIL3: 1.8 kHz Sharp", palette::near_white},
        {"🎧 SSB Hi-Fi / Écoute", "FIL1: 3.0 kHz Soft, FIL2: 2.7 kHz Soft, FIL3: 2.4 kHz Soft", palette::near_white},
        {"⚡ CW Contest Sélectif", "FIL1: 500 Hz Sharp, FIL2: 300 Hz Sharp, FIL3: 150 Hz Sharp", palette::near_white},
        {"📥 Lire DSP (1A 03)", "Interroge l'IC-7300 pour toutes les largeurs et formes de filtres", palette::near_white},
        {"📤 Écrire DSP", "Transmet les réglages de filtrage DSP vers l'IC-7300", palette::orange},
        {"🔄 Réinitialiser usine", "Restaure les réglages constructeur d'origine pour tous les modes",
         palette::near_white},
        {"🔄 Recentrer PBT (0 Hz)", {}, palette::near_white},
        {"📤 Appliquer PBT CI-V", {}, palette::orange},
        {"📤 Appliquer Notch CI-V", {}, palette::orange},
    };
    testing::expect_button_looks(driver, looks);
}

// Seeds the simulator with a selection and four widths, then checks that a read brings them in and
// leaves the radio on its own selection.
TEST_F(DspTab, ReadBringsTheWidthsAndPutsTheRadiosSelectionBack) {
    radio.state.filters.mode = 0x07;  // CW-R, FIL2
    radio.state.filters.filter = 2;
    radio.state.filters.width_index[{0x01, 1}] = 0x24;  // SSB FIL1 2000 Hz
    radio.state.filters.width_index[{0x03, 3}] = 0x05;  // CW FIL3 300 Hz
    radio.state.filters.width_index[{0x04, 2}] = 0x31;  // RTTY FIL2 2700 Hz
    radio.state.filters.width_index[{0x02, 1}] = 0x49;  // AM FIL1 10 kHz
    set(DspMode::SSB).Shape = FilterShape::Soft;

    click("📥 Lire DSP (1A 03)");

    // A read that succeeds journals only the banners, the current selection, the active-filter
    // query with its raw frames, the FM skip and the restoration. It adds no line per width.
    EXPECT_EQ(new_lines(), (std::vector<Line>{
                               {LogKind::Info, "[CI-V 1A 03] --- DÉMARRAGE LECTURE DÉTAILLÉE DES FILTRES DSP ---"},
                               {LogKind::Info, "[CI-V 04] VFO en cours : Mode 0x07, Filtre actif FIL2"},
                               {LogKind::Info, "[CI-V 1A 03] Query Filtre Actif | TX: [FE FE 94 E0 1A 03 FD] | RX (8b): "
                                               "[FE FE E0 94 1A 03 10 FD]"},
                               kFmSkipped,
                               {LogKind::Info, "[CI-V 06] Restauration VFO : Mode 0x07, FIL2"},
                               {LogKind::Info, "[CI-V 1A 03] --- FIN LECTURE DES FILTRES DSP ---"},
                           }));
    // The Soft shape set before the read survives, because only widths come from the radio.
    EXPECT_EQ(set(DspMode::SSB), (DspFilterSet{FilterShape::Soft, 2000, 600, 600})) << "shapes are never read";
    EXPECT_EQ(set(DspMode::CW).FIL3_Hz, 300u);
    EXPECT_EQ(set(DspMode::RTTY).FIL2_Hz, 2700u);
    EXPECT_EQ(set(DspMode::AM).FIL1_Hz, 10000u);
    // FM is left at its factory values, since its widths are never asked for.
    EXPECT_EQ(set(DspMode::FM), make_default_dsp_filter_sets()[static_cast<std::size_t>(DspMode::FM)]);
    EXPECT_EQ(radio.state.filters.mode, 0x07);
    EXPECT_EQ(radio.state.filters.filter, 2);
    // The last frame the radio took is the selection put back: command 06 with mode 0x07 and FIL2,
    // as they were read at the start.
    EXPECT_EQ(received_bodies().back(), (Bytes{0x06, 0x07, 0x02}));
}

// A silent radio answers nothing, so the batch gives up after the first request.
TEST_F(DspTab, ReadFromARadioSwitchedOffChangesNothingAndSaysSo) {
    radio.options.silent = true;
    const DspFilterSets before = app.dsp_filter_sets;

    click("📥 Lire DSP (1A 03)");

    // The first request unanswered, the two after it kept back (the radio did not answer the resync
    // before them): the batch stops there, each failure and the stop said.
    EXPECT_EQ(new_lines(), (std::vector<Line>{
                               {LogKind::Info, "[CI-V 1A 03] --- DÉMARRAGE LECTURE DÉTAILLÉE DES FILTRES DSP ---"},
                               {LogKind::Warn, "[CI-V 1A 03] Mode VFO en cours (04) : Timeout CI-V"},
                               {LogKind::Warn, "[CI-V 1A 03] Filtre actif (1A 03) : non envoyé : la radio ne répond plus (Timeout CI-V)"},
                               {LogKind::Warn, "[CI-V 1A 03] Mode et filtre en cours (04) : non envoyé : la radio ne répond plus (Timeout CI-V)"},
                               {LogKind::Err, "[CI-V 1A 03] Lecture des filtres DSP interrompue : la radio ne répond pas "
                                              "(1 demande sans réponse, 2 non envoyées). 0/1 échanges réussis (1 sans réponse valable, "
                                              "2 non envoyés : la radio ne répond plus). Valeurs non lues conservées. "
                                              "Échecs : Mode VFO en cours (04). Non envoyés : Filtre actif (1A 03), "
                                              "Mode et filtre en cours (04)."},
                           }));
    // A failed read keeps every value it did not read, which here is all of them.
    EXPECT_EQ(app.dsp_filter_sets, before);
    // No selection is made and none put back: after the first time-out only resync queries go out.
    const auto bodies = received_bodies();
    // Three bodies go out: the mode read 04, then two resync queries, each two bytes starting with
    // 0x14 or 0x16.
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0], (Bytes{0x04}));
    for (std::size_t i = 1; i < bodies.size(); ++i) {
        EXPECT_TRUE(bodies[i].size() == 2 && (bodies[i][0] == 0x14 || bodies[i][0] == 0x16)) << "a resync query " << i;
    }
}

// The selection back lost on the line each time it is sent: the closing line says first where the
// radio may have been left, and the mode and filter to put back.
TEST_F(DspTab, AReadThatCouldNotPutTheModeBackSaysFirstWhereTheRadioMayBe) {
    radio.state.filters.mode = 0x00;  // LSB, FIL2
    radio.state.filters.filter = 2;
    // The simulator drops the frame 06 00 02, the selection back, on each of its three sends.
    radio.options.lost_requests = {{{0x06, 0x00, 0x02}, 3}};

    click("📥 Lire DSP (1A 03)");

    const std::vector<Line> lines = new_lines();
    ASSERT_FALSE(lines.empty());
    // The closing line first says where the radio may be: AM FIL3, the last selection made during
    // the walk. The count 15/16 is 16 exchanges (mode read, active-filter query, the block's mode
    // read, 12 widths and the selection back), and only the selection back failed.
    EXPECT_EQ(lines.back(), (Line{LogKind::Warn, "[CI-V 1A 03] Lecture des filtres DSP : la radio est peut-être restée en "
                                                 "AM FIL3 ; elle était en LSB FIL2. Lecture des filtres DSP terminée : "
                                                 "15/16 échanges réussis. Valeurs non lues conservées. Échecs : Retour "
                                                 "au mode et filtre en cours (06)."}));
    const auto bodies = received_bodies();
    // The selection back is sent three times, and all three are lost.
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), Bytes{0x06, 0x00, 0x02}), 3);
    // The radio stays on the walk's last selection, mode 0x02 FIL3, which matches "AM FIL3" in the
    // journal.
    EXPECT_EQ(radio.state.filters.mode, 0x02);
    EXPECT_EQ(radio.state.filters.filter, 3);
}

TEST_F(DspTab, ARestorationThatWasNeverSentIsNotJournalled) {
    // The radio answers the first mode read and the filter query, then falls silent: the block's
    // own mode read fails, so it has no selection to put back.
    auto scripted = std::make_unique<testing::FakePort>(time.clock);
    scripted->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x01, 0x02, 0xFD});
    scripted->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x03, 0x24, 0xFD});
    // The reference is taken before the move so the frames written can be read later, while
    // app.port owns the port.
    const testing::FakePort& port = *scripted;
    app.port = std::move(scripted);

    click("📥 Lire DSP (1A 03)");

    const std::vector<Line> lines = new_lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], (Line{LogKind::Info, "[CI-V 04] VFO en cours : Mode 0x01, Filtre actif FIL2"}));
    EXPECT_EQ(lines[2], (Line{LogKind::Info, "[CI-V 1A 03] Query Filtre Actif | TX: [FE FE 94 E0 1A 03 FD] | RX (8b): "
                                             "[FE FE E0 94 1A 03 24 FD]"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line{LogKind::Warn, "[CI-V 1A 03] Mode et filtre en cours (04) : Timeout CI-V"}),
              lines.end());
    // Three seconds after the radio's last answer the batch is stopped as silent, while the mode read
    // is asked again: without the mode in use no mode was selected.
    EXPECT_EQ(lines.back().message,
              "[CI-V 1A 03] Lecture des filtres DSP interrompue : la radio a cessé de répondre après Filtre actif "
              "(1A 03). 2/3 échanges réussis. Valeurs non lues conservées. Échecs : Mode et filtre en cours (04).");
    // The block's own mode read failed, so there is no selection to put back and no restoration
    // line.
    for (const Line& line : lines) EXPECT_FALSE(line.message.starts_with("[CI-V 06] Restauration")) << line.message;
    // No width is asked for after an unanswered selection: once the mode read went unanswered,
    // only resync queries go out, and the resync keeps the selection back.
    const auto& written = port.written();
    ASSERT_GE(written.size(), 4u);
    // From the fourth frame written onward, only resync queries go out.
    for (std::size_t i = 3; i < written.size(); ++i) EXPECT_TRUE(testing::is_resync_query(written[i].bytes)) << i;
}

TEST_F(DspTab, AQueryRefusedByTheRadioIsAnError) {
    radio.options.nak_all = true;
    click("📥 Lire DSP (1A 03)");
    const std::vector<Line> lines = new_lines();
    // The opening banner, the FM warning, one line per refused exchange (the two queries and the mode
    // read of the walk), one per width not read, the mode in use being unknown, the closing line.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[5], (Line{LogKind::Warn, "[CI-V 1A 03] Filtre DSP SSB FIL1 : non lu : mode et filtre en cours "
                                             "inconnus, la radio garde les siens"}));
    EXPECT_EQ(lines[2], (Line{LogKind::Warn, "[CI-V 1A 03] Mode VFO en cours (04) : NAK 0xFA 04 | TX: [FE FE 94 E0 04 "
                                             "FD] | RX: [FE FE E0 94 FA FD]"}));
    EXPECT_EQ(lines[3], (Line{LogKind::Warn, "[CI-V 1A 03] Filtre actif (1A 03) : NAK 0xFA | TX: [FE FE 94 E0 1A 03 FD] | "
                                             "RX: [FE FE E0 94 FA FD]"}));
    EXPECT_EQ(lines.back().kind, LogKind::Err);
    // 0/3 counts the mode read, the filter query and the block's mode read, all refused. The 12
    // not sent are four modes (SSB, CW, RTTY, AM) times three filters, FM being skipped.
    EXPECT_TRUE(lines.back().message.starts_with("[CI-V 1A 03] Lecture des filtres DSP terminée : 0/3 échanges réussis (3 "
                                               "refusés par la radio (NAK 0xFA 04 | TX: [FE FE 94 E0 04 FD] | RX: [FE FE E0 "
                                               "94 FA FD]), 12 non envoyés : mode et filtre en cours inconnus). Valeurs non "
                                               "lues conservées."))
        << lines.back().message;
}

// A write sends every width from the app's sets except FM's, then puts the radio back on its own
// selection, here mode 0x02 FIL3.
TEST_F(DspTab, WriteSendsEveryWidthButFmsAndPutsTheSelectionBack) {
    radio.state.filters.mode = 0x02;
    radio.state.filters.filter = 3;
    set(DspMode::SSB) = {FilterShape::Sharp, 3600, 2400, 50};
    set(DspMode::AM).FIL2_Hz = 400;

    click("📤 Écrire DSP");

    EXPECT_EQ(new_lines(), (std::vector<Line>{
                               {LogKind::Info, "[CI-V 1A 03] --- DÉMARRAGE ÉCRITURE DES FILTRES DSP ---"},
                               kFmSkipped,
                               {LogKind::Info, "[CI-V 1A 03] --- FIN ÉCRITURE DES FILTRES DSP ---"},
                           }));
    // The SSB widths 3600, 2400 and 50 Hz set above arrive as these indices, one per filter.
    EXPECT_EQ(radio_index(0x01, 1), 0x40);
    EXPECT_EQ(radio_index(0x01, 2), 0x28);
    EXPECT_EQ(radio_index(0x01, 3), 0x00);
    // Widths left untouched go out as the app holds them, so CW FIL1 carries its factory value.
    EXPECT_EQ(radio_index(0x03, 1), 0x16);  // CW factory 1200 Hz
    EXPECT_EQ(radio_index(0x02, 2), 0x01);
    // Nothing is ever stored for FM, since the write sends no FM width.
    EXPECT_FALSE(radio.state.filters.width_index.contains({0x05, 1}));
    EXPECT_EQ(radio.state.filters.mode, 0x02);
    EXPECT_EQ(radio.state.filters.filter, 3);
}

// A width between two of the radio's is not sent as the one below it: its line names it, the
// other widths go out and the closing line counts the failure.
TEST_F(DspTab, AWidthOffTheRadiosGridIsNamedAndNotSent) {
    set(DspMode::SSB) = {FilterShape::Sharp, 3600, 2450, 50};
    click("📤 Écrire DSP");
    // 13/13 counts the 11 widths sent plus the mode read and the selection back. The one width
    // refused locally is counted apart as not sent.
    EXPECT_EQ(new_lines(),
              (std::vector<Line>{
                  {LogKind::Info, "[CI-V 1A 03] --- DÉMARRAGE ÉCRITURE DES FILTRES DSP ---"},
                  kFmSkipped,
                  {LogKind::Err,
                   "[CI-V 1A 03] Filtre DSP SSB FIL2 : largeur 2450 Hz hors de la plage de l'IC-7300, non envoyé"},
                  {LogKind::Warn, "[CI-V 1A 03] Écriture des filtres DSP terminée : 13/13 échanges réussis (1 non "
                                  "envoyé : hors de la plage de l'IC-7300). Non envoyés : Filtre DSP SSB FIL2."},
              }));
    EXPECT_EQ(radio_index(0x01, 1), 0x40);
    EXPECT_FALSE(radio.state.filters.width_index.contains({0x01, 2}));
    EXPECT_EQ(radio_index(0x01, 3), 0x00);
}

TEST_F(DspTab, WriteRefusedByTheRadioClosesWithTheFailureCount) {
    radio.options.nak_all = true;
    click("📤 Écrire DSP");
    // When the mode read is refused, none of the 12 widths goes out. The closing line names the
    // first ten and counts the remaining two.
    EXPECT_EQ(new_lines().back(),
              (Line{LogKind::Err, "[CI-V 1A 03] Écriture des filtres DSP terminée : 0/1 échanges réussis (1 refusé "
                                  "par la radio (NAK 0xFA 04 | TX: [FE FE 94 E0 04 FD] | RX: [FE FE E0 94 FA FD]), 12 non "
                                  "envoyés : mode et filtre en cours inconnus). Échecs : Mode et filtre en cours (04). Non "
                                  "envoyés : Filtre DSP SSB FIL1, Filtre DSP SSB FIL2, Filtre DSP SSB FIL3, Filtre DSP CW "
                                  "FIL1, Filtre DSP CW FIL2, Filtre DSP CW FIL3, Filtre DSP RTTY FIL1, Filtre DSP RTTY "
                                  "FIL2, Filtre DSP RTTY FIL3, Filtre DSP AM FIL1 … et 2 autres."}));
}

// Each profile button replaces one mode's filter set, locally only, and journals its name.
TEST_F(DspTab, ProfilesChangeOnlyTheirOwnSet) {
    struct Case {
        const char* button;
        DspMode mode;
        DspFilterSet set;
        const char* line;
    };
    const Case cases[] = {
        {"📻 SSB DX / Contest", DspMode::SSB, {FilterShape::Sharp, 2400, 2100, 1800},
         "Profil DSP 'SSB DX / Contest' appliqué."},
        {"🎧 SSB Hi-Fi / Écoute", DspMode::SSB, {FilterShape::Soft, 3000, 2700, 2400}, "Profil DSP 'SSB Hi-Fi' appliqué."},
        {"⚡ CW Contest Sélectif", DspMode::CW, {FilterShape::Sharp, 500, 300, 150},
         "Profil DSP 'CW Contest Sélectif' appliqué."},
    };
    // Profiles need no radio: with no port they still apply, and the simulator receives nothing.
    app.port.reset();  // profiles need no radio
    app.twin_pbt_notch.pbt1_hz = 300;
    app.twin_pbt_notch.auto_notch = true;
    for (const Case& c : cases) {
        DspFilterSets expected = app.dsp_filter_sets;
        expected[static_cast<std::size_t>(c.mode)] = c.set;
        mark_configuration_saved(app);  // the values as a file holds them
        click(c.button);
        EXPECT_EQ(app.dsp_filter_sets, expected) << c.button;
        EXPECT_EQ(new_lines().back(), (Line{LogKind::Info, c.line}));
    }
    // The profiles leave the PBT and notch settings as they were set before the loop.
    EXPECT_EQ(app.twin_pbt_notch.pbt1_hz, 300);
    EXPECT_TRUE(app.twin_pbt_notch.auto_notch);
    EXPECT_TRUE(radio.received().empty());
}

// The factory reset restores both the DSP sets and the PBT and notch settings, without touching
// the radio.
TEST_F(DspTab, FactoryResetAlsoRecentresThePbtAndSwitchesTheNotchesOff) {
    set(DspMode::AM).FIL1_Hz = 200;
    set(DspMode::RTTY).Shape = FilterShape::Soft;
    app.twin_pbt_notch = TwinPbtNotchSettings{-500, 700, 2, 12, true, true};
    mark_configuration_saved(app);  // the values as a file holds them

    click("🔄 Réinitialiser usine");

    EXPECT_EQ(app.dsp_filter_sets, make_default_dsp_filter_sets());
    EXPECT_EQ(app.twin_pbt_notch, make_default_twin_pbt_notch());
    EXPECT_EQ(new_lines(), (std::vector<Line>{{LogKind::Info, "Filtres DSP réinitialisés aux valeurs d'usine."}}));
    EXPECT_TRUE(radio.received().empty());
}

// Shifts go out as levels on the radio's 10 Hz steps around 128, each level sent as two bytes of
// decimal digits. For example, 0 Hz is 01 28 (128) and 100 Hz is 01 38 (138). 1275 Hz lands on the
// top level 255 and -1275 Hz on 0.
TEST_F(DspTab, ApplyPbtPutsZeroHertzOnTheRadiosCentre) {
    struct Case {
        std::int16_t inside, outside;
        Bytes inside_level, outside_level;
    };
    const Case cases[] = {
        {0, 0, {0x01, 0x28}, {0x01, 0x28}},
        {1275, -1275, {0x02, 0x55}, {0x00, 0x00}},
        {100, -100, {0x01, 0x38}, {0x01, 0x18}},
    };
    for (const Case& c : cases) {
        app.twin_pbt_notch.pbt1_hz = c.inside;
        app.twin_pbt_notch.pbt2_hz = c.outside;
        const std::size_t before = radio.received().size();
        click("📤 Appliquer PBT CI-V");
        const std::vector<Bytes> bodies = received_bodies();
        // Each click sends exactly two frames: 14 07 for the inside shift, then 14 08 for the
        // outside shift.
        ASSERT_EQ(bodies.size(), before + 2);
        EXPECT_EQ(bodies[before], (Bytes{0x14, 0x07, c.inside_level[0], c.inside_level[1]}));
        EXPECT_EQ(bodies[before + 1], (Bytes{0x14, 0x08, c.outside_level[0], c.outside_level[1]}));
        EXPECT_EQ(new_lines().back(), (Line{LogKind::Info, "Twin PBT synchronisé."}));
    }
}

TEST_F(DspTab, ApplyNotchSendsBothSwitchesAndThePosition) {
    // Switches on the auto notch checkbox, which changes the app's setting but sends nothing.
    ASSERT_TRUE(driver.click("Auto Notch (SSB/AM)"));
    EXPECT_TRUE(app.twin_pbt_notch.auto_notch);
    click("📤 Appliquer Notch CI-V");
    EXPECT_EQ(received_bodies(),
              (std::vector<Bytes>{{0x16, 0x41, 0x01}, {0x16, 0x48, 0x00}, {0x14, 0x0D, 0x01, 0x28}}));
    EXPECT_EQ(radio.state.settings.functions.at(0x41), 1);
    EXPECT_EQ(radio.state.settings.levels.at(0x0D), 128u);
    EXPECT_EQ(new_lines(), (std::vector<Line>{{LogKind::Info, "Notch synchronisé."}}));
}

TEST_F(DspTab, AFrameThatDoesNotGoOutStopsTheChainAndIsNotReportedAsDone) {
    // Makes every write on the port fail with this text, so the first PBT frame never leaves.
    fake_port->write_error = "câble débranché";
    click("📤 Appliquer PBT CI-V");
    // The port that failed is dropped as a disconnection, and the journal says why.
    EXPECT_EQ(new_lines(), (std::vector<Line>{{LogKind::Err, "Erreur envoi Twin PBT Inside : Erreur d'écriture : câble "
                                                             "débranché"},
                                              {LogKind::Err, "Liaison série perdue sur " + app.selected_port +
                                                                 " (Erreur d'écriture : câble débranché) : port "
                                                                 "fermé, reconnectez la radio."}}));
    EXPECT_TRUE(radio.received().empty());
    // The failed write drops the port, so the radio buttons need a new connection.
    EXPECT_FALSE(app.port);

    // A fresh port is connected to the same simulator so the notch chain can be tried with every
    // request refused.
    auto again = std::make_unique<testing::FakePort>(time.clock);
    again->connect(radio);
    app.port = std::move(again);
    radio.options.nak_all = true;
    click("📤 Appliquer Notch CI-V");
    EXPECT_EQ(new_lines().back(),
              (Line{LogKind::Err, "Erreur envoi Auto Notch : [CI-V WRITE 16 41] Auto Notch (0x00) -> 🔴 NAK 0xFA | TX: "
                                  "[FE FE 94 E0 16 41 00 FD] | RX: [FE FE E0 94 FA FD]"}));
    EXPECT_EQ(radio.received().size(), 1u) << "the chain stops at the refused frame";
}

// At 30 and 100 ms of latency, both chains must finish the same way and journal only Info lines.
TEST_F(DspTab, ASlowRadioGivesTheSameChains) {
    for (const auto latency : {30ms, 100ms}) {
        radio.options.latency = latency;
        app.twin_pbt_notch.notch_position = 99;
        click("📤 Appliquer PBT CI-V");
        click("📤 Appliquer Notch CI-V");
        EXPECT_EQ(new_lines().back(), (Line{LogKind::Info, "Notch synchronisé."})) << latency.count();
        // The outside shift is not set in this test and arrives as level 128, which is 0 Hz.
        EXPECT_EQ(radio.state.settings.levels.at(0x0D), 99u);
        EXPECT_EQ(radio.state.settings.levels.at(0x08), 128u);
    }
    for (const Line& line : new_lines()) EXPECT_EQ(line.kind, LogKind::Info) << line;
}

// The read on time sets the reference values. Each latency and echo combination, started from
// factory values, must reproduce them and leave the radio on the same selection.
TEST_F(DspTab, ALateRadioGivesTheSameRead) {
    radio.state.filters.width_index[{0x03, 2}] = 0x03;  // CW FIL2 200 Hz
    click("📥 Lire DSP (1A 03)");
    const DspFilterSets on_time = app.dsp_filter_sets;
    ASSERT_EQ(set(DspMode::CW).FIL2_Hz, 200u);
    for (const auto latency : {30ms, 100ms}) {
        for (const bool echo : {false, true}) {
            app.dsp_filter_sets = make_default_dsp_filter_sets();
            radio.options.latency = latency;
            radio.options.echo = echo;
            mark_configuration_saved(app);  // the values as a file holds them
            click("📥 Lire DSP (1A 03)");
            EXPECT_EQ(app.dsp_filter_sets, on_time) << latency.count() << " ms, echo " << echo;
            EXPECT_EQ(new_lines().back(), (Line{LogKind::Info, "[CI-V 1A 03] --- FIN LECTURE DES FILTRES DSP ---"}))
                << latency.count() << " ms, echo " << echo;
            EXPECT_EQ(radio.state.filters.mode, 0x01);
            EXPECT_EQ(radio.state.filters.filter, 1);
        }
    }
}

TEST_F(DspTab, TheSelectivityIsNeverSent) {
    // The selectivity combo has no visible label, so it is found by its ID part.
    ASSERT_TRUE(driver.click("##manual_selectivity"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("NARROW (Étroit)")) << driver.describe_items();
    EXPECT_EQ(app.twin_pbt_notch.manual_selectivity, 2);
    click("📤 Appliquer Notch CI-V");
    for (const Bytes& body : received_bodies()) EXPECT_NE(body, (Bytes{0x16, 0x57, 0x02}));
    // Only the three notch-chain frames go out, and none of them sets the selectivity.
    EXPECT_EQ(received_bodies().size(), 3u);
}

// The radio buttons are disabled while a job runs or when no port is open, while the local editors
// stay enabled in both cases.
TEST_F(DspTab, RadioButtonsNeedAPortAndNoJobTheEditorsDoNot) {
    const char* radio_buttons[] = {"📥 Lire DSP (1A 03)", "📤 Écrire DSP", "📤 Appliquer PBT CI-V",
                                   "📤 Appliquer Notch CI-V"};
    for (const bool busy : {true, false}) {
        app.busy = busy;
        // The first pass is busy with a port open; the second is idle with no port. The radio
        // buttons must be disabled in each.
        if (!busy) app.port.reset();
        driver.run_frame();
        for (const char* label : radio_buttons) EXPECT_EQ(driver.is_enabled(label), false) << label;
        for (const char* label : {"📻 SSB DX / Contest", "🔄 Réinitialiser usine", "🔄 Recentrer PBT (0 Hz)"})
            EXPECT_EQ(driver.is_enabled(label), true) << label;
    }
    app.busy = false;
    app.twin_pbt_notch.pbt1_hz = -40;
    app.twin_pbt_notch.pbt2_hz = 1000;
    // Recentring only sets both shifts to 0 in the app: nothing is sent and nothing is journalled.
    click("🔄 Recentrer PBT (0 Hz)");
    EXPECT_EQ(app.twin_pbt_notch.pbt1_hz, 0);
    EXPECT_EQ(app.twin_pbt_notch.pbt2_hz, 0);
    EXPECT_EQ(new_lines().size(), 0u);

    // Called directly without a port, each function journals its own error and sends nothing.
    read_dsp_from_radio(app);
    write_dsp_to_radio(app);
    EXPECT_EQ(new_lines(), (std::vector<Line>{{LogKind::Err, "Connexion série requise pour lire les filtres DSP."},
                                              {LogKind::Err, "Connexion série requise pour écrire les filtres DSP."}}));
}

// A typed shift is taken with a decimal comma, brought to the radio's 10 Hz levels, refused beyond
// the slider's range (the journal says both), and stored only when the entry closes: Escape keeps
// the stored one.
TEST_F(DspTab, ATypedShiftIsTakenAsMeantOrRefusedAndEscapeKeepsTheStoredOne) {
    // Opens a slider's text entry by Ctrl+click, clears it and types the text, leaving the entry
    // open until a test presses Enter or Escape.
    const auto type_into = [this](const char* slider, const char* text) {
        const auto item = driver.find_ending(slider);
        ASSERT_TRUE(item) << slider;
        // ImGui's IO belongs to the current context, so the driver's context is selected before
        // the Ctrl key is set.
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeyCtrl = true;  // Ctrl+click opens the slider's text entry
        ASSERT_TRUE(driver.click(*item));
        ImGui::GetIO().KeyCtrl = false;
        // Eight backspaces are enough to erase any value shown in these sliders here.
        for (int i = 0; i < 8; ++i) press(ImGuiKey_Backspace);
        ImGui::GetIO().AddInputCharactersUTF8(text);
        driver.run_frame();
    };
    // "-1000,6" is read with a decimal comma as -1000.6 and brought onto the 10 Hz steps as -1000,
    // with an Info line saying so.
    type_into("##pbt1", "-1000,6");
    press(ImGuiKey_Enter);
    EXPECT_EQ(app.twin_pbt_notch.pbt1_hz, -1000);  // on the radio's 10 Hz levels
    EXPECT_EQ(app.journal.back().kind, LogKind::Info);
    EXPECT_EQ(app.journal.back().message, "Saisie « -1000,6 » arrondie : la valeur est -1000 Hz.");
    // -2000 lies outside -1270 … 1270, so it is refused with a warning and -1000 is kept.
    type_into("##pbt1", "-2000");
    press(ImGuiKey_Enter);
    EXPECT_EQ(app.twin_pbt_notch.pbt1_hz, -1000);
    EXPECT_EQ(app.journal.back().kind, LogKind::Warn);
    EXPECT_EQ(app.journal.back().message,
              "Saisie « -2000 » refusée : hors de la plage -1270 Hz … 1270 Hz ; la valeur reste -1000 Hz.");

    app.twin_pbt_notch.pbt2_hz = 3000;  // outside the slider's range
    type_into("##pbt2", "40");
    // While the entry is still open, the stored 3000 has not changed, even though it lies outside
    // the slider's range.
    EXPECT_EQ(app.twin_pbt_notch.pbt2_hz, 3000);
    // Escape closes the entry without storing the typed 40, so 3000 stays.
    press(ImGuiKey_Escape);
    EXPECT_EQ(app.twin_pbt_notch.pbt2_hz, 3000);
    EXPECT_TRUE(radio.received().empty());
}

// Drawing the sliders must not clamp values outside their ranges, whether they came from a read or
// from a file.
TEST_F(DspTab, DrawingLeavesValuesOutsideTheSlidersRangesAlone) {
    set(DspMode::FM) = {FilterShape::Sharp, 3600, 2400, 50};  // as a read converts FM widths, or a file brings
    set(DspMode::RTTY).FIL1_Hz = 3600;
    app.twin_pbt_notch.pbt1_hz = 2000;
    app.twin_pbt_notch.pbt2_hz = -3000;
    const DspFilterSets sets = app.dsp_filter_sets;
    driver.run_frames(2);
    // There are five FIL3 sliders, one per mode block, and the last of them belongs to the bottom
    // block.
    const auto bottom = driver.find_all("##FIL 3 (Étroit)");
    ASSERT_EQ(bottom.size(), 5u);
    // Scrolling the last one into view shows that the bottom of the tab can be reached.
    ASSERT_TRUE(driver.scroll_into_view(bottom.back()));
    EXPECT_TRUE(driver.find_all("##FIL 3 (Étroit)").back().visible());
    EXPECT_EQ(app.dsp_filter_sets, sets);
    EXPECT_EQ(app.twin_pbt_notch.pbt1_hz, 2000);
    EXPECT_EQ(app.twin_pbt_notch.pbt2_hz, -3000);
}

// Each mode block and both PBT and notch blocks must be reachable by scrolling and visible
// afterwards.
TEST_F(DspTab, EveryBlockIsReachableAndTheBottomIsVisible) {
    for (const char* title : {"SSB (Bande Latérale)", "CW (Télégraphie)", "RTTY (Radiotélétype FSK)",
                              "AM (Modulation d'Amplitude)", "FM (Modulation de Fréquence)", "🎚️ Décalage Twin PBT",
                              "🎯 Filtre Réjecteur (Notch)"}) {
        const auto item = driver.find(title);
        ASSERT_TRUE(item) << title;
        ASSERT_TRUE(driver.scroll_into_view(*item)) << title;
        EXPECT_TRUE(driver.is_visible(title)) << title;
    }
    EXPECT_EQ(driver.find_all("##FIL 3 (Étroit)").size(), 5u);
    // Only SSB, CW and RTTY draw a shape combo; AM and FM have none.
    EXPECT_TRUE(driver.find("##shape_RTTY (Radiotélétype FSK)"));
    EXPECT_FALSE(driver.find("##shape_AM (Modulation d'Amplitude)"));
    EXPECT_FALSE(driver.find("##shape_FM (Modulation de Fréquence)"));
}

// Choosing a shape in one block changes only that mode's set, so SSB keeps Sharp.
TEST_F(DspTab, ChoosingAShapeWritesIt) {
    ASSERT_TRUE(driver.click("##shape_CW (Télégraphie)"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("SOFT (Douce / Confort)")) << driver.describe_items();
    EXPECT_EQ(set(DspMode::CW).Shape, FilterShape::Soft);
    EXPECT_EQ(set(DspMode::SSB).Shape, FilterShape::Sharp);
}

}  // namespace
}  // namespace varnolt
