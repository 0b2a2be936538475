// The messages tab driven as a user would, in the whole window, against the radio simulator.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "civ/not_available.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/mod.hpp"
#include "ui/tab_messages/tab_messages.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;
using Bytes = std::vector<std::uint8_t>;

// Drives the messages tab of the whole window, with a fake serial port connected to the radio
// simulator, through its four sub-views: CW keyer memories, RTTY memories, the RTTY decoder
// settings and the voice keyer. Each test clicks the selector, presses buttons (scrolled into view
// first) or types into fields. It then checks the frames the simulator received since the last
// look, the journal lines added since the last look, and the app's records. Simulator options make
// the radio refuse every frame, stay silent, echo or answer late, and one test scripts the port's
// replies one by one. A last test calls the decoder's space-tone and caption functions directly.
const ImVec2 kScreen{1600, 1000};

// Wraps a body between the fixed four-byte header and the closing 0xFD, the shape of every frame
// the tests expect: frame({0x28, 0x00, 0x01}) gives FE FE 94 E0 28 00 01 FD.
Bytes frame(std::initializer_list<std::uint8_t> body) {
    Bytes bytes{0xFE, 0xFE, 0x94, 0xE0};
    for (const std::uint8_t byte : body) bytes.push_back(byte);
    bytes.push_back(0xFD);
    return bytes;
}

// The text goes in one byte per char, as it stands, so the expected text has to be written already
// in the form the keyer is sent.
Bytes send_cw_frame(std::string_view text) {
    Bytes bytes{0xFE, 0xFE, 0x94, 0xE0, 0x17};
    for (const char c : text) bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0xFD);
    return bytes;
}

class MessagesTab : public ::testing::Test {
protected:
    MessagesTab() {
        use_ui_fonts(app.fonts);
        // The tab is chosen before the first frame, so the startup frames already draw the
        // messages tab.
        app.current_tab = Tab::Messages;
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        connect();
        driver.run_frames(3);
        // The mark is taken after the startup frames, so new_lines leaves out whatever was logged
        // while the app came up.
        journal_start = app.journal.size();
    }
    ~MessagesTab() override { use_ui_fonts(nullptr); }

    void connect() {
        auto port = std::make_unique<FakePort>(time.clock);
        port->connect(radio);
        app.port = std::move(port);
    }

    // A selector click followed by one frame, so the chosen sub-view is drawn before the test
    // looks at it.
    void show(std::string_view sub_view) {
        ASSERT_TRUE(driver.click(sub_view)) << driver.describe_items();
        driver.run_frame();
    }

    // Scrolls the item into view if needed, then clicks it.
    void press(std::string_view label) {
        const auto item = driver.find(label);
        ASSERT_TRUE(item) << label << "\n" << driver.describe_items();
        // A press on an item outside the view would miss, so the item is scrolled into view first.
        if (!item->visible()) {
            ASSERT_TRUE(driver.scroll_into_view(*item));
        }
        ASSERT_TRUE(driver.click(label)) << label;
    }

    // The journal lines since the fixture was built (or since the last call), as "KIND text".
    std::vector<std::string> new_lines() {
        std::vector<std::string> lines;
        for (std::size_t i = journal_start; i < app.journal.size(); ++i) {
            const LogEntry& entry = app.journal[i];
            // Any kind other than the three named ones reads as OTHER.
            const char* kind = entry.kind == LogKind::Info   ? "INFO"
                               : entry.kind == LogKind::Warn ? "WARN"
                               : entry.kind == LogKind::Err  ? "ERR"
                                                             : "OTHER";
            lines.push_back(std::string(kind) + " " + entry.message);
        }
        // Each call moves the mark, so a second call with nothing logged in between returns no
        // lines.
        journal_start = app.journal.size();
        return lines;
    }

    // Drops the frames seen by earlier calls and moves the mark up to now, so each call returns
    // only the frames sent since the previous one.
    std::vector<Bytes> received() {
        auto frames = radio.received();
        frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(received_start));
        received_start = radio.received().size();
        return frames;
    }

    FakeTime time;
    RadioSimulator radio;
    UiDriver driver{{}, kScreen};
    // As in the declaration order, app is built after driver, whose creation context it takes.
    App app = construct_app(driver.creation_context());
    std::size_t journal_start = 0;
    std::size_t received_start = 0;
};

// The four selector labels, and the emergency stop button of the voice keyer view.
constexpr std::string_view kCw = "⚡ Manipulateur CW (M1-M8)";
constexpr std::string_view kRtty = "📠 Mémoires RTTY (RT1-RT8)";
constexpr std::string_view kDecoder = "🔍 Décodeur RTTY (1A 05 / 16 4F)";
constexpr std::string_view kVoice = "🎙️ Voice Keyer Phonie (T1-T8)";
constexpr std::string_view kStop = "⏹ ARRÊT D'URGENCE ÉMISSION VOCALE";

// ---- selector and toolbar --------------------------------------------------------------------

TEST_F(MessagesTab, TheSelectorShowsEachSubViewWithItsButtonsInTheSameFrame) {
    // Each case lists labels that the selected view has to show and labels of the other views that
    // it must not draw.
    const struct {
        std::string_view selector;
        std::vector<std::string_view> shown;
        std::vector<std::string_view> hidden;
    } cases[] = {
        {kDecoder,
         {"📥 Lire Décodeur RTTY (1A 05 / 16 4F)", "📤 Écrire Décodeur RTTY", "Fréquence Mark :",
          "Horodatage (Time Stamp) :"},
         {"📥 Lire mémoires CW", kStop}},
        {kRtty, {"📥 Lire mémoires RTTY", "📤 Écrire mémoires RTTY", "RTTY RT8"}, {"CW M1", "Fréquence Mark :"}},
        {kVoice, {kStop, "VOICE T1", "🎙️ Émettre T8"}, {"📥 Lire mémoires RTTY"}},
        {kCw, {"📥 Lire mémoires CW", "📤 Écrire mémoires CW", "CW M1", "Libellé (M1-M8)"}, {kStop, "VOICE T1"}},
    };
    // The CW view comes last, so the cases also switch back to the default view.
    for (const auto& c : cases) {
        // No frame after the click: the new body is drawn in the frame of the click itself.
        ASSERT_TRUE(driver.click(c.selector));
        for (const auto label : c.shown) EXPECT_TRUE(driver.find(label)) << c.selector << " shows " << label;
        for (const auto label : c.hidden) EXPECT_FALSE(driver.find(label)) << c.selector << " hides " << label;
    }
}

TEST_F(MessagesTab, EachSubViewShowsItsTextsAndGridHeaders) {
    const struct {
        std::string_view selector;
        std::vector<std::string_view> texts;
    } cases[] = {
        {kCw,
         {"Messages, Manipulateurs & Décodeur RTTY",
          "Macros CW autorisées : '*' pour le numéro de série de concours, '?' pour l'accusé de réception.", "Slot",
          "Libellé (M1-M8)", "Texte Morse (max 70 car.)", "Longueur", "Actions CI-V", "CW M1", "CW M8",
          "▶ Émettre##cw_send_7", "📥##cw_read_7", "📤##cw_write_7"}},
        {kRtty,
         {"Mémoires RTTY FSK/AFSK (Baudot 45.45 bauds). Longueur maximale : 70 caractères.", "Slot",
          "Contenu Texte RTTY (max 70 car.)", "Longueur", "Actions CI-V", "RTTY RT1", "RTTY RT8",
          "▶ Transmettre##rtty_send_7", "📥##rtty_read_7", "📤##rtty_write_7"}},
        {kDecoder,
         {"🎛️ Paramètres de Démodulation & Tonalités RTTY", "Fréquence Mark :",
          "2125 Hz est la norme internationale pour le trafic radioamateur HF.", "Décalage Shift :",
          "Fréquence Space calculée : 2295 Hz", "Polarité de manipulation :", "NORMAL",
          "Inverse les tonalités Mark et Space", "📜 Fonctions de Décodage & Filtre DSP TPF",
          "Unshift On Space (USOS) :", "ACTIVÉ (Recommandé)",
          "Repasse automatiquement en mode lettres à la réception d'un espace.", "Auto CR / LF :",
          "ACTIVÉ (Saut de ligne auto)", "Insère un retour à la ligne automatique après 72 caractères.",
          "Filtre Twin Peak (TPF) :", "EN SERVICE (TPF ON)",
          "Filtre DSP à double crête calé précisément sur Mark et Space pour éliminer le QRM.",
          "💾 Horodatage & Enregistrement Journal sur Carte SD", "Horodatage (Time Stamp) :",
          "Inscrit l'heure sur chaque ligne décodée à l'écran.", "Enregistrement Journal SD :", "ARRÊT", "Format :"}},
        {kVoice,
         {"Pupitre de déclenchement instantané des messages audio enregistrés sur la carte SD (T1 à T8).", "Canal",
          "Description de la piste", "Statut", "Commande d'Émission Directe (28 00)", "VOICE T1", "VOICE T8",
          "Prêt sur SD", "🎙️ Émettre T8"}},
    };
    for (const auto& c : cases) {
        // Each view is selected and drawn for a frame before its texts are checked.
        show(c.selector);
        for (const auto text : c.texts) EXPECT_TRUE(driver.is_visible(text)) << c.selector << ": " << text;
    }
}

TEST_F(MessagesTab, EachButtonTellsWhatItDoesOnHover) {
    app.port.reset();  // hovering only: a click on a disabled button does nothing
    const struct {
        std::string_view selector;
        std::string_view button;
        std::string_view hint;
        bool writes;  // drawn in orange, as every button that writes to the radio
    } cases[] = {
        {kCw, "📥 Lire mémoires CW", "Interroge l'IC-7300 pour les 8 mémoires CW", false},
        {kCw, "📤 Écrire mémoires CW", "Transmet les 8 mémoires CW vers l'IC-7300", true},
        {kCw, "▶ Émettre##cw_send_2", "Déclenche la lecture de cette mémoire CW sur l'émetteur", false},
        {kCw, "📥##cw_read_2", "Lire ce message depuis le poste", false},
        {kCw, "📤##cw_write_2", "Écrire ce message vers le poste", true},
        {kRtty, "📥 Lire mémoires RTTY", "Interroge l'IC-7300 pour les 8 mémoires RTTY", false},
        {kRtty, "📤 Écrire mémoires RTTY", "Transmet les 8 mémoires RTTY vers l'IC-7300", true},
        {kRtty, "▶ Transmettre##rtty_send_2", "Transmet immédiatement ce tampon RTTY sur l'air", false},
        {kRtty, "📥##rtty_read_2", "Lire cette mémoire RTTY depuis l'IC-7300", false},
        {kRtty, "📤##rtty_write_2", "Écrire cette mémoire RTTY vers l'IC-7300", true},
        {kDecoder, "📥 Lire Décodeur RTTY (1A 05 / 16 4F)", "Lit les fréquences Mark/Shift, USOS, TPF et logs SD",
         false},
        {kDecoder, "📤 Écrire Décodeur RTTY", "Transmet les paramètres du décodeur RTTY vers l'IC-7300", true},
        {kVoice, "🎙️ Émettre T3", "Envoie la commande CI-V 28 00 03 pour diffuser la piste", false},
        {kVoice, kStop, "Envoie la trame CI-V d'interruption immédiate (28 00 00)", false},
    };
    for (const auto& c : cases) {
        show(c.selector);
        // The click on a disabled button only moves the pointer onto it; the next frame draws its
        // tooltip.
        ASSERT_TRUE(driver.click(c.button)) << c.button;
        driver.run_frame();
        EXPECT_TRUE(driver.find(c.hint)) << c.button;
        const auto button = driver.find(c.button);
        ASSERT_TRUE(button) << c.button;
        // A button is drawn in orange exactly when the case marks it as a write.
        EXPECT_EQ(driver.drew_colour(*button, palette::orange), c.writes) << c.button;
    }
}

TEST_F(MessagesTab, TheSubViewSurvivesAVisitToAnotherTab) {
    show(kVoice);
    app.current_tab = Tab::Memories;
    driver.run_frames(2);
    app.current_tab = Tab::Messages;
    driver.run_frames(2);
    // The choice of sub-view is kept in the app, so it is still there when the tab is drawn again.
    EXPECT_EQ(app.messages_sub_tab, MessagesSubTab::VoiceKeyer);
    EXPECT_TRUE(driver.is_visible(kStop));
}

TEST_F(MessagesTab, WithoutAPortOnlyTheEmergencyStopIsEnabledAndItSaysItCouldNotStop) {
    app.port.reset();
    driver.run_frame();
    for (const auto& [sub_view, buttons] : std::vector<std::pair<std::string_view, std::vector<std::string_view>>>{
             {kCw, {"📥 Lire mémoires CW", "📤 Écrire mémoires CW", "▶ Émettre##cw_send_0", "📥##cw_read_0"}},
             {kRtty, {"📥 Lire mémoires RTTY", "📤 Écrire mémoires RTTY", "▶ Transmettre##rtty_send_7"}},
             {kDecoder, {"📥 Lire Décodeur RTTY (1A 05 / 16 4F)", "📤 Écrire Décodeur RTTY"}},
             {kVoice, {"🎙️ Émettre T1", "🎙️ Émettre T8"}}}) {
        show(sub_view);
        for (const auto label : buttons) EXPECT_EQ(driver.is_enabled(label), false) << label;
    }
    // The stop and the voice titles stay enabled without a port; only the buttons that send are
    // disabled.
    EXPECT_EQ(driver.is_enabled(kStop), true);
    EXPECT_EQ(driver.is_enabled("##voice_title_0"), true);
    // Lines logged by the view switches are discarded, so only the stop's line is compared.
    new_lines();
    press(kStop);
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"WARN Arrêt d'urgence impossible : port série non disponible."}));
    EXPECT_TRUE(received().empty());
}

TEST_F(MessagesTab, WhileAJobHoldsThePortTheEmergencyStopSaysItCouldNotStop) {
    show(kVoice);
    // The busy flag is set by hand, as while a worker holds the port: the send buttons turn off
    // and the stop reports the same as with no port.
    app.busy = true;
    driver.run_frame();
    EXPECT_EQ(driver.is_enabled("🎙️ Émettre T3"), false);
    press(kStop);
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"WARN Arrêt d'urgence impossible : port série non disponible."}));
    EXPECT_TRUE(received().empty());
}

TEST_F(MessagesTab, EmergencyStopSendsTheCancelAndReportsTheRadiosAnswer) {
    show(kVoice);
    press(kStop);
    // The stop sends the cancel frame and, on the radio's acceptance, logs one INFO line.
    EXPECT_EQ(received(), (std::vector<Bytes>{frame({0x28, 0x00, 0x00})}));
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"INFO Arrêt d'urgence Voice Keyer."}));

    radio.options.nak_all = true;
    press(kStop);
    // A refusal is logged as an error that names the frame sent and the reply received.
    EXPECT_EQ(new_lines(), (std::vector<std::string>{
                               "ERR [CI-V 28 00] Erreur arrêt d'urgence Voice Keyer : NAK 0xFA arrêt Voice Keyer | TX: "
                               "[FE FE 94 E0 28 00 00 FD] | RX: [FE FE E0 94 FA FD]"}));
    radio.options.silent = true;
    press(kStop);
    EXPECT_EQ(new_lines(),
              (std::vector<std::string>{"ERR [CI-V 28 00] Erreur arrêt d'urgence Voice Keyer : Timeout CI-V"}));
}

// ---- voice keyer -----------------------------------------------------------------------------

TEST_F(MessagesTab, VoiceTrackButtonsTransmitTheirTrack) {
    show(kVoice);
    EXPECT_TRUE(driver.is_visible("Prêt sur SD"));
    press("🎙️ Émettre T1");
    press("🎙️ Émettre T8");
    // T1 and T8 send their track number as the frame's last body byte, and the simulator records
    // each one.
    EXPECT_EQ(received(), (std::vector<Bytes>{frame({0x28, 0x00, 0x01}), frame({0x28, 0x00, 0x08})}));
    EXPECT_EQ(radio.state.transmitter.voice_commands, (Bytes{0x01, 0x08}));
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"INFO Émission Voice T1.", "INFO Émission Voice T8."}));

    radio.state.transmitter.voice_recorded[4] = false;  // the radio refuses a track not recorded
    // The radio refuses T5 because its track is marked as not recorded.
    press("🎙️ Émettre T5");
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"ERR [CI-V 28 00] Erreur émission Voice T5 : NAK 0xFA Voice T5 | "
                                                     "TX: [FE FE 94 E0 28 00 05 FD] | RX: [FE FE E0 94 FA FD]"}));
}

TEST_F(MessagesTab, VoiceTitlesOfAnyLengthAreKept) {
    show(kVoice);
    // The title has no length cap, unlike the CW fields: 150 characters are kept and nothing is
    // sent.
    const std::string title(150, 'x');
    ASSERT_TRUE(driver.type_text("##voice_title_2", title));
    driver.run_frame();
    EXPECT_EQ(app.voice_memories[2].Title, title);
    EXPECT_TRUE(received().empty());
}

// ---- CW keyer memories -----------------------------------------------------------------------

TEST_F(MessagesTab, CwSendKeysTheMemorysTextInThirtyCharacterFrames) {
    // The text is sent in upper case with '*' as a blank, cut into frames of 30 characters: the
    // first ends at "59", the second is "9   BK".
    app.cw_memories[2].Text = "cq test de q0zzz q0zzz test 599 * bk";
    driver.run_frame();
    press("▶ Émettre##cw_send_2");
    EXPECT_EQ(received(), (std::vector<Bytes>{send_cw_frame("CQ TEST DE Q0ZZZ Q0ZZZ TEST 59"),
                                              send_cw_frame("9   BK")}));
    EXPECT_EQ(radio.state.transmitter.keyed_cw, "CQ TEST DE Q0ZZZ Q0ZZZ TEST 599   BK");
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"INFO Émission CW M3."}));

    // A text of blanks only sends nothing and logs a warning instead.
    app.cw_memories[2].Text = "  ";
    press("▶ Émettre##cw_send_2");
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"WARN Mémoire CW M3 vide : rien à émettre."}));

    app.cw_memories[2].Text = "tu";
    radio.options.nak_all = true;
    // The slot is logged as M3, index 2 plus one.
    press("▶ Émettre##cw_send_2");
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"ERR [CI-V 17] Erreur émission CW M3 : NAK 0xFA émission CW M3 "
                                                     "| TX: [FE FE 94 E0 17 54 55 FD] | RX: [FE FE E0 94 FA FD]"}));
}

TEST_F(MessagesTab, CwRowReadAndWriteAgainstTheRadio) {
    radio.state.keyer_memories[1] = "5NN TU";
    app.cw_memories[1].Name = "Rapport";
    press("📥##cw_read_1");
    EXPECT_EQ(received(), (std::vector<Bytes>{frame({0x1A, 0x02, 0x02})}));
    EXPECT_EQ(app.cw_memories[1].Text, "5NN TU");  // the radio pads to 70 characters
    EXPECT_EQ(app.cw_memories[1].Name, "Rapport");
    // The read keeps the slot's name and logs the text it got.
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"INFO [CI-V 1A 02] M2 lu : \"5NN TU\""}));

    // Typed in lower case, the text is written in upper case, so the write logs what was changed
    // and closes with a warning.
    app.cw_memories[1].Text = "qrz? de f4abc";
    press("📤##cw_write_1");
    EXPECT_EQ(received(), (std::vector<Bytes>{frame({0x1A, 0x02, 0x02, 'Q', 'R', 'Z', '?', ' ', 'D', 'E', ' ', 'F', '4',
                                                     'A', 'B', 'C'})}));
    EXPECT_EQ(radio.state.keyer_memories[1], "QRZ? DE F4ABC");
    // The keyer holds the text otherwise than typed: said with what it got, and the write is a warning.
    EXPECT_EQ(new_lines(), (std::vector<std::string>{
                               "WARN [CI-V 1A 02] Textes adaptés à la radio : Mémoire CW M2 : « qrz? de f4abc » → "
                               "« QRZ? DE F4ABC ».",
                               "WARN [CI-V 1A 02] M2 écrit -> 🟢 ACK 0xFB (ACCEPTÉ). 1 texte adapté à la radio."}));
    app.cw_memories[1].Text = "QRZ? DE F4ABC";
    press("📤##cw_write_1");
    // Written as typed, the same write closes with a plain INFO line.
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"INFO [CI-V 1A 02] M2 écrit -> 🟢 ACK 0xFB (ACCEPTÉ)"}));
    // Discards the frames of the writes above.
    received();

    radio.state.keyer_memories[1].clear();  // an empty memory reads as 70 spaces
    mark_configuration_saved(app);  // the values as a file holds them
    press("📥##cw_read_1");
    // The read trims the blanks, so an empty slot becomes an empty text.
    EXPECT_EQ(app.cw_memories[1].Text, "");
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"INFO [CI-V 1A 02] M2 lu : \"\""}));
}

// A refused write, a refused read and a read with no answer each log an error, and all three leave
// the text "garde" as it was.
TEST_F(MessagesTab, CwRowFailuresLeaveTheRecordAndSayWhy) {
    app.cw_memories[4].Text = "garde";
    mark_configuration_saved(app);  // the values as a file holds them
    radio.options.nak_all = true;
    press("📤##cw_write_4");
    press("📥##cw_read_4");
    radio.options.silent = true;
    press("📥##cw_read_4");
    EXPECT_EQ(app.cw_memories[4].Text, "garde");
    EXPECT_EQ(new_lines(),
              (std::vector<std::string>{
                  "ERR [CI-V 1A 02] Erreur écriture M5 : NAK 0xFA écriture CW M5 | TX: [FE FE 94 E0 1A 02 05 47 41 52 "
                  "44 45 FD] | RX: [FE FE E0 94 FA FD]",
                  "ERR [CI-V 1A 02] Erreur lecture M5 : NAK 0xFA lecture CW M5 | TX: [FE FE 94 E0 1A 02 05 FD] | "
                  "RX: [FE FE E0 94 FA FD]",
                  "ERR [CI-V 1A 02] Erreur lecture M5 : Timeout CI-V"}));
}

TEST_F(MessagesTab, CwFieldsKeepTheirLimitsOnlyWhenTyped) {
    ASSERT_TRUE(driver.type_text("##cw_name_0", "Appel concours"));
    driver.run_frame();
    // Typing cuts the name at ten characters: "Appel concours" becomes "Appel conc".
    EXPECT_EQ(app.cw_memories[0].Name, "Appel conc");

    ASSERT_TRUE(driver.type_text("##cw_text_0", std::string(80, 'k')));
    driver.run_frame();
    // Typing cuts 80 characters to 70, and the counter reads 70/70.
    EXPECT_EQ(app.cw_memories[0].Text, std::string(70, 'k'));
    EXPECT_TRUE(driver.find("70/70"));

    std::string accents;
    // 67 'é' take 134 bytes but count as 67 characters.
    for (int i = 0; i < 67; ++i) accents += "é";
    ASSERT_TRUE(driver.type_text("##cw_text_1", accents));
    driver.run_frame();
    EXPECT_EQ(app.cw_memories[1].Text, accents);
    EXPECT_TRUE(driver.find("67/70"));  // characters, not bytes

    // A longer text from a file is shown whole and kept until the user types in it.
    const std::string from_file(85, 'x');
    app.cw_memories[2].Text = from_file;
    driver.run_frames(3);
    EXPECT_EQ(app.cw_memories[2].Text, from_file);
    EXPECT_TRUE(driver.find("85/70"));
    EXPECT_TRUE(received().empty());
}

// A text copied over two lines keeps its words apart in a one-line field, and goes out so.
TEST_F(MessagesTab, ALineBreakPastedIntoAKeyerTextOrANameIsABlank) {
    const auto paste_into = [this](std::string_view field, const char* copied) {
        // The field is focused with no text typed, the clipboard is filled, then Ctrl+V is held
        // for one frame, Enter for the next, and a last frame draws the result.
        ASSERT_TRUE(driver.type_text(field, "", false));
        ImGui::SetClipboardText(copied);
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = true;
        io.KeysDown[ImGuiKey_V] = true;
        driver.run_frame();
        io.KeysDown[ImGuiKey_V] = false;
        io.KeyCtrl = false;
        io.KeysDown[ImGuiKey_Enter] = true;
        driver.run_frame();
        io.KeysDown[ImGuiKey_Enter] = false;
        driver.run_frame();
    };
    paste_into("##cw_text_0", "CQ\r\nDE F4XYZ\n");
    // "\r\n" turns into one blank and the trailing newline into none, giving "CQ DE F4XYZ".
    EXPECT_EQ(app.cw_memories[0].Text, "CQ DE F4XYZ");
    paste_into("##cw_name_0", "Appel\nDX");
    EXPECT_EQ(app.cw_memories[0].Name, "Appel DX");
    press("📤##cw_write_0");
    // The write sends the pasted text with the blank in place of the break.
    EXPECT_EQ(radio.state.keyer_memories[0], "CQ DE F4XYZ");
    // The clipboard keeps what the user copied.
    EXPECT_STREQ(ImGui::GetClipboardText(), "Appel\nDX");
}

// A keyer text that goes out changed says, while the pointer is over it, what the keyer will be
// sent; a text sent as it is has no such hint. The write sends just that.
TEST_F(MessagesTab, ACwTextSentChangedShowsWhatIsSent) {
    const struct {
        std::string text;
        // "Été 73 (tu) ñ" turns into "ETE 73  TU   ": É becomes E, lower case goes up, and each
        // parenthesis and the ñ become a blank; 72 K are cut to 70.
        std::string sent;  // empty: sent as it is, no hint
    } cases[] = {
        {"CQ TEST DE Q0ZZZ *", ""},
        {"cq de f4abc", "CQ DE F4ABC"},
        {"Été 73 (tu) ñ", "ETE 73  TU   "},
        {std::string(72, 'K'), std::string(70, 'K')},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        app.cw_memories[3].Text = c.text;
        driver.run_frames(2);
        const auto field = driver.find("##cw_text_3");
        ASSERT_TRUE(field) << driver.describe_items();
        // The hint shows only while the pointer is over the field, so the field is hovered before
        // the tooltip items are counted.
        ASSERT_TRUE(driver.hover(*field));
        const auto hints = std::count_if(driver.items().begin(), driver.items().end(),
                                         [](const UiItem& item) { return item.label.starts_with("Envoyé comme"); });
        if (c.sent.empty()) {
            EXPECT_EQ(hints, 0) << driver.describe_items();
            continue;
        }
        EXPECT_EQ(hints, 1) << driver.describe_items();
        EXPECT_TRUE(driver.is_visible(sent_as_hint_text(c.sent))) << driver.describe_items();
        // The write sends the changed form, while the record keeps the text as typed.
        press("📤##cw_write_3");
        EXPECT_EQ(radio.state.keyer_memories[3], c.sent);
        EXPECT_EQ(app.cw_memories[3].Text, c.text);
    }
    // The label is never sent: it has no such hint.
    app.cw_memories[3].Name = "Été ñ";
    driver.run_frames(2);
    ASSERT_TRUE(driver.hover(*driver.find("##cw_name_3")));
    EXPECT_FALSE(std::any_of(driver.items().begin(), driver.items().end(),
                             [](const UiItem& item) { return item.label.starts_with("Envoyé comme"); }));
}

// The counter warns two characters before the limit: grey at 67, orange from 68.
TEST_F(MessagesTab, TheCwCounterTurnsOrangeAtSixtyEightCharacters) {
    const struct {
        std::size_t characters;
        Rgba colour;
        Rgba not_colour;
    } cases[] = {{67, palette::grey, palette::orange}, {68, palette::orange, palette::grey}};
    for (const auto& c : cases) {
        std::string text;
        for (std::size_t i = 0; i < c.characters; ++i) text += "é";  // counted as characters, not bytes
        ASSERT_TRUE(driver.type_text("##cw_text_0", text));
        driver.run_frame();
        const auto counter = driver.find(std::to_string(c.characters) + "/70");
        ASSERT_TRUE(counter) << c.characters;
        // The counter is drawn in the expected colour and not in the other one.
        EXPECT_TRUE(driver.drew_colour(*counter, c.colour)) << c.characters;
        EXPECT_FALSE(driver.drew_colour(*counter, c.not_colour)) << c.characters;
    }
}

TEST_F(MessagesTab, CwBatchReadAndWriteWithTheirOutcome) {
    // The radio holds "M1" to "M8" in its eight slots, so each read can be checked against its own
    // slot.
    for (std::size_t i = 0; i < 8; ++i) radio.state.keyer_memories[i] = "M" + std::to_string(i + 1);
    press("📥 Lire mémoires CW");
    std::vector<Bytes> reads;
    // The batch read asks for slots 1 to 8 in order, one frame each.
    for (std::uint8_t n = 1; n <= 8; ++n) reads.push_back(frame({0x1A, 0x02, n}));
    EXPECT_EQ(received(), reads);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(app.cw_memories[i].Text, "M" + std::to_string(i + 1));
    const auto sleeps = time.clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 25ms), 8);  // after every memory, the last included
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"INFO [CI-V 1A 02] Lecture des 8 mémoires CW terminée."}));

    for (std::size_t i = 0; i < 8; ++i) app.cw_memories[i].Text = "TU " + std::to_string(i);
    press("📤 Écrire mémoires CW");
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(radio.state.keyer_memories[i], "TU " + std::to_string(i));
    // The batch write sends one frame per slot.
    EXPECT_EQ(received().size(), 8u);
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"INFO [CI-V 1A 02] Écriture des 8 mémoires CW terminée."}));

    // Texts the keyer holds otherwise than typed: one line says what it got, and the closing line warns.
    app.cw_memories[1].Text = "tu 1";
    app.cw_memories[4].Text = "Père Noël 73";
    press("📤 Écrire mémoires CW");
    EXPECT_EQ(radio.state.keyer_memories[4], "PERE NOEL 73");
    EXPECT_EQ(received().size(), 8u);
    EXPECT_EQ(new_lines(), (std::vector<std::string>{
                               "WARN [CI-V 1A 02] Textes adaptés à la radio : Mémoire CW M2 : « tu 1 » → « TU 1 » ; "
                               "Mémoire CW M5 : « Père Noël 73 » → « PERE NOEL 73 ».",
                               "WARN [CI-V 1A 02] Écriture des 8 mémoires CW terminée : 8/8 échanges réussis. 2 "
                               "textes adaptés à la radio."}));
    for (std::size_t i = 0; i < 8; ++i) app.cw_memories[i].Text = "tu " + std::to_string(i);

    // A text of the full 70 characters, checked below to survive a failed read.
    app.cw_memories[3].Text = std::string(70, 'e');
    app.cw_memories[6].Text = "#";  // no keyer sign: sent as a space
    radio.options.nak_all = true;
    press("📤 Écrire mémoires CW");
    const auto refused = new_lines();
    ASSERT_EQ(refused.size(), 9u);  // one error per refused memory, then the closing line
    // Entry 3 is M4's refusal, in slot order.
    EXPECT_TRUE(refused[3].starts_with("ERR [CI-V 1A 02] Mémoire CW M4 : NAK 0xFA écriture CW M4 | TX: ")) << refused[3];
    EXPECT_EQ(refused[8],
              "ERR [CI-V 1A 02] Écriture des 8 mémoires CW terminée : 0/8 échanges réussis (8 refusés par la radio "
              "(NAK 0xFA écriture CW M1 | TX: [FE FE 94 E0 1A 02 01 54 55 20 30 FD] | RX: [FE FE E0 94 FA FD])). "
              "Échecs : Mémoire CW M1, "
              "Mémoire CW M2, Mémoire CW M3, Mémoire CW M4, Mémoire CW M5, Mémoire CW M6, Mémoire CW M7, Mémoire CW M8.");
    radio.options.nak_all = false;
    radio.options.silent = true;
    mark_configuration_saved(app);  // the values as a file holds them
    press("📥 Lire mémoires CW");
    // With no answers the read leaves M4's 70 characters as they were.
    EXPECT_EQ(app.cw_memories[3].Text, std::string(70, 'e'));
    // After the first time-out, two more slots are logged as not sent and the batch stops, with a
    // closing error that keeps the values not read.
    EXPECT_EQ(new_lines(), (std::vector<std::string>{
                               "WARN [CI-V 1A 02] Mémoire CW M1 : Timeout CI-V",
                               "WARN [CI-V 1A 02] Mémoire CW M2 : non envoyé : la radio ne répond plus (Timeout CI-V)",
                               "WARN [CI-V 1A 02] Mémoire CW M3 : non envoyé : la radio ne répond plus (Timeout CI-V)",
                               "ERR [CI-V 1A 02] Lecture des 8 mémoires CW interrompue : la radio ne répond pas (1 "
                               "demande sans réponse, 2 non envoyées). 0/1 échanges réussis (1 sans réponse valable, 2 non envoyés : "
                               "la radio ne répond plus). Valeurs non lues conservées. Échecs : Mémoire CW M1. Non "
                               "envoyés : Mémoire CW M2, Mémoire CW M3.",
                           }));
}

// The radio keeps the contest number in one memory only: the memory that gives it up is written
// first, so that the one taking it is accepted.
TEST_F(MessagesTab, CwBatchWritesTheMemoryTakingTheContestNumberLast) {
    // The radio's M2 already holds '*', and the app moves it to M1.
    radio.state.keyer_memories[1] = "5NN *";
    for (std::size_t i = 0; i < 8; ++i) app.cw_memories[i].Text = "TU " + std::to_string(i);
    app.cw_memories[0].Text = "CQ TEST *";
    app.cw_memories[1].Text = "5NN";
    press("📤 Écrire mémoires CW");
    const std::vector<Bytes> frames = received();
    ASSERT_EQ(frames.size(), 8u);
    // Byte 6 is the slot number, as frame({0x1A, 0x02, n}) places it: the first frame writes M2,
    // which gives up '*', and the last writes M1, which takes it.
    EXPECT_EQ(frames.front()[6], 0x02);
    EXPECT_EQ(frames.back()[6], 0x01);
    EXPECT_EQ(radio.state.keyer_memories[0], "CQ TEST *");
    EXPECT_EQ(radio.state.keyer_memories[1], "5NN");
    EXPECT_EQ(new_lines(), (std::vector<std::string>{"INFO [CI-V 1A 02] Écriture des 8 mémoires CW terminée."}));
}

// Two memories holding '*': both are sent, after one warning that says why the radio may refuse one.
TEST_F(MessagesTab, CwBatchWithTwoContestNumbersWarnsFirst) {
    for (std::size_t i = 0; i < 8; ++i) app.cw_memories[i].Text = "TU " + std::to_string(i);
    app.cw_memories[2].Text = "599 *";
    app.cw_memories[5].Text = "5NN * TU";
    press("📤 Écrire mémoires CW");
    EXPECT_EQ(received().size(), 8u);
    // The warning comes before any frame; M3 is accepted and M6 refused, so 7 of 8 succeed.
    EXPECT_EQ(new_lines(),
              (std::vector<std::string>{
                  "WARN [CI-V 1A 02] Numéro de concours '*' dans plusieurs mémoires CW (M3, M6) : l'IC-7300 ne "
                  "l'accepte que dans une seule mémoire, toutes sont envoyées et la radio peut en refuser.",
                  "ERR [CI-V 1A 02] Mémoire CW M6 : NAK 0xFA écriture CW M6 | TX: [FE FE 94 E0 1A 02 06 35 4E 4E 20 2A "
                  "20 54 55 FD] | RX: [FE FE E0 94 FA FD]",
                  "WARN [CI-V 1A 02] Écriture des 8 mémoires CW terminée : 7/8 échanges réussis (1 refusé par la "
                  "radio (NAK 0xFA écriture CW M6 | TX: [FE FE 94 E0 1A 02 06 35 4E 4E 20 2A 20 54 55 FD] | RX: [FE FE "
                  "E0 94 FA FD])). Échecs : Mémoire CW M6."}));
}

TEST_F(MessagesTab, CwBatchWithSomeFailuresIsAWarning) {
    auto port = std::make_unique<FakePort>(time.clock);
    const Bytes accepted{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};
    const Bytes refused{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    // The eighth frame is the resync that the seventh's time-out calls for.
    for (int i = 0; i < 9; ++i) {
        if (i == 5)
            port->script_reply(refused);
        else if (i == 6)
            port->script_reply(std::vector<testing::Arrival>{});  // no answer
        else if (i == 7)
            port->script_reply(testing::answer_as_the_radio(0ms));
        else
            port->script_reply(accepted);
    }
    const FakePort* fake = port.get();
    app.port = std::move(port);
    press("📤 Écrire mémoires CW");
    // Eight writes and the resync make nine frames.
    EXPECT_EQ(fake->written().size(), 9u);
    const auto lines = new_lines();
    // The factory M2 holds the contest number '*': it goes last, so the sixth and seventh frames are M7 and M8.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("ERR [CI-V 1A 02] Mémoire CW M7 : NAK 0xFA écriture CW M7 | TX: ")) << lines[0];
    EXPECT_EQ(lines[1], "ERR [CI-V 1A 02] Mémoire CW M8 : sans réponse, peut-être écrit (Timeout CI-V)");
    // The refusal and the silence each counted as what they were: the write that went out
    // unanswered may be on the radio.
    EXPECT_EQ(lines[2], "WARN [CI-V 1A 02] Écriture des 8 mémoires CW terminée : 6/8 échanges réussis (1 refusé par la "
                        "radio (NAK 0xFA écriture CW M7 | TX: [FE FE 94 E0 1A 02 07 41 47 4E 3F 20 42 4B FD] | RX: [FE "
                        "FE E0 94 FA FD]), 1 sans réponse, peut-être écrit). Échecs : Mémoire CW M7, Mémoire CW M8 "
                        "(sans réponse, peut-être écrit).");
}

TEST_F(MessagesTab, ASlowEchoingRadioGivesTheSameResults) {
    // Each latency runs the same steps on an echoing radio and has to log the same lines as with
    // no echo.
    for (const auto latency : {0ms, 30ms, 100ms}) {
        radio.options.echo = true;
        radio.options.latency = latency;
        radio.state.keyer_memories[6] = "QRL?";
        show(kCw);
        press("📥 Lire mémoires CW");
        EXPECT_EQ(app.cw_memories[6].Text, "QRL?");
        press("▶ Émettre##cw_send_6");
        show(kDecoder);
        press("📤 Écrire Décodeur RTTY");
        show(kVoice);
        press("🎙️ Émettre T2");
        press(kStop);
        EXPECT_EQ(new_lines(), (std::vector<std::string>{
                                   "INFO [CI-V 1A 02] Lecture des 8 mémoires CW terminée.",
                                   "INFO Émission CW M7.",
                                   "WARN " + not_available_text("RTTY Auto CR / LF"),
                                   "WARN " + not_available_text("RTTY Format du journal SD"),
                                   "INFO [CI-V 1A 05 / 16 4F] Paramètres Décodeur RTTY écrits vers l'IC-7300.",
                                   "INFO Émission Voice T2.",
                                   "INFO Arrêt d'urgence Voice Keyer.",
                               }))
            << latency.count() << " ms";
        // T2 and then the stop's 0x00 are the voice commands of each round.
        EXPECT_EQ(radio.state.transmitter.voice_commands, (Bytes{0x02, 0x00}));
        // Cleared so that the next round's voice commands start empty.
        radio.state.transmitter = {};
    }
}

// ---- RTTY memories ---------------------------------------------------------------------------

TEST_F(MessagesTab, RttyMemoryButtonsSendNothingAndSaySo) {
    show(kRtty);
    press("▶ Transmettre##rtty_send_4");
    press("📥##rtty_read_4");
    press("📤##rtty_write_4");
    press("📥 Lire mémoires RTTY");
    press("📤 Écrire mémoires RTTY");
    // None of the five RTTY memory buttons sends anything; each logs one not-available warning.
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(new_lines(), (std::vector<std::string>{
                               "WARN " + not_available_text("Émission RTTY RT5"),
                               "WARN " + not_available_text("Mémoire RTTY RT5"),
                               "WARN " + not_available_text("Mémoire RTTY RT5"),
                               "WARN " + not_available_text("Mémoires RTTY RT1-RT8"),
                               "WARN " + not_available_text("Mémoires RTTY RT1-RT8"),
                           }));
    // Each press logs only once, so nothing is left for a second look.
    EXPECT_EQ(new_lines().size(), 0u);
    EXPECT_EQ(not_available_text("Émission RTTY RT5"),
              "[CI-V] Émission RTTY RT5 : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.");
}

TEST_F(MessagesTab, RttyTextIsCutAtSeventyWhenTyped) {
    show(kRtty);
    ASSERT_TRUE(driver.type_text("##rtty_text_0", std::string(80, 'r')));
    driver.run_frame();
    // Typing cuts 80 characters to 70, and the counter reads 70/70.
    EXPECT_EQ(app.rtty_memories[0].Text, std::string(70, 'r'));
    EXPECT_TRUE(driver.find("70/70"));
}

// ---- RTTY decoder ----------------------------------------------------------------------------

TEST_F(MessagesTab, DecoderReadTakesTheRadiosSettings) {
    show(kDecoder);
    radio.state.settings.items[36] = {0x00};    // mark 1275 Hz
    radio.state.settings.items[37] = {0x02};    // shift 425 Hz
    radio.state.settings.items[38] = {0x01};    // reversed
    radio.state.settings.items[168] = {0x00};   // USOS off
    radio.state.settings.items[175] = {0x01};   // time stamp on ...
    radio.state.settings.items[176] = {0x00};   // ... local
    radio.state.settings.items[173] = {0x01};   // SD log on
    radio.state.settings.functions[0x4F] = 0x00;  // twin peak off
    press("📥 Lire Décodeur RTTY (1A 05 / 16 4F)");
    // The reads go in a fixed order: mark, shift, polarity, USOS, the twin peak function, time
    // stamp, local or UTC, then SD log.
    EXPECT_EQ(received(), (std::vector<Bytes>{frame({0x1A, 0x05, 0x00, 0x36}), frame({0x1A, 0x05, 0x00, 0x37}),
                                              frame({0x1A, 0x05, 0x00, 0x38}), frame({0x1A, 0x05, 0x01, 0x68}),
                                              frame({0x16, 0x4F}), frame({0x1A, 0x05, 0x01, 0x75}),
                                              frame({0x1A, 0x05, 0x01, 0x76}), frame({0x1A, 0x05, 0x01, 0x73})}));
    RttyDecoderSettings expected;
    expected.MarkHz = 1275;
    expected.ShiftHz = 425;
    expected.KeyingPolarityRev = true;
    expected.DecodeUsos = false;
    expected.TwinPeakFilter = false;
    expected.TimeStampMode = TimeStampMode::Local;
    expected.SdLogging = true;
    EXPECT_EQ(app.rtty_decoder, expected);
    EXPECT_EQ(new_lines(), (std::vector<std::string>{
                               "WARN " + not_available_text("RTTY Auto CR / LF"),
                               "WARN " + not_available_text("RTTY Format du journal SD"),
                               "INFO [CI-V 1A 05 / 16 4F] Décodeur RTTY synchronisé depuis le poste.",
                           }));
    driver.run_frame();
    // Mark 1275 with shift 425 and reversed polarity gives 1275 - 425 = 850 Hz.
    EXPECT_TRUE(driver.find("Fréquence Space calculée : 850 Hz"));
    EXPECT_TRUE(driver.find("REVERSE (Inversée)"));
    EXPECT_TRUE(driver.find("LOG ACTIF SUR CARTE SD"));
}

TEST_F(MessagesTab, DecoderWriteSendsTheFieldsAndReportsTheOutcome) {
    show(kDecoder);
    press("📤 Écrire Décodeur RTTY");
    // The defaults are written in the same order as the reads.
    EXPECT_EQ(received(), (std::vector<Bytes>{frame({0x1A, 0x05, 0x00, 0x36, 0x02}),
                                              frame({0x1A, 0x05, 0x00, 0x37, 0x00}),
                                              frame({0x1A, 0x05, 0x00, 0x38, 0x00}),
                                              frame({0x1A, 0x05, 0x01, 0x68, 0x01}), frame({0x16, 0x4F, 0x01}),
                                              frame({0x1A, 0x05, 0x01, 0x75, 0x01}),
                                              frame({0x1A, 0x05, 0x01, 0x76, 0x01}),
                                              frame({0x1A, 0x05, 0x01, 0x73, 0x00})}));
    EXPECT_EQ(new_lines(), (std::vector<std::string>{
                               "WARN " + not_available_text("RTTY Auto CR / LF"),
                               "WARN " + not_available_text("RTTY Format du journal SD"),
                               "INFO [CI-V 1A 05 / 16 4F] Paramètres Décodeur RTTY écrits vers l'IC-7300.",
                           }));

    // A shift of 850 Hz cannot be written, so its frame is dropped: three warnings, seven refusals
    // and the closing line, with no Shift among the failures.
    app.rtty_decoder.ShiftHz = 850;
    radio.options.nak_all = true;
    press("📤 Écrire Décodeur RTTY");
    const auto refused = new_lines();
    ASSERT_EQ(refused.size(), 3u + 7u + 1u);
    EXPECT_EQ(refused[0], "WARN " + not_available_text("RTTY Shift 850 Hz"));
    EXPECT_EQ(refused[3], "ERR [CI-V 1A 05 / 16 4F] RTTY Mark : NAK 0xFA paramètre RTTY 1A 05 00 36 | TX: [FE FE 94 E0 1A "
                          "05 00 36 02 FD] | RX: [FE FE E0 94 FA FD]");
    EXPECT_EQ(refused.back(), "ERR [CI-V 1A 05 / 16 4F] Écriture du Décodeur RTTY terminée : 0/7 échanges réussis (7 "
                              "refusés par la radio (NAK 0xFA paramètre RTTY 1A 05 00 36 | TX: [FE FE 94 E0 1A 05 00 "
                              "36 02 FD] | RX: [FE FE E0 94 FA FD])). Échecs : RTTY Mark, RTTY Polarité, RTTY USOS, RTTY Twin Peak Filter, RTTY Horodatage, RTTY "
                              "Horodatage Local / UTC, RTTY Journal SD.");
    radio.options.nak_all = false;
    radio.options.silent = true;
    mark_configuration_saved(app);  // the values as a file holds them
    // The read on a silent radio stops after the first time-out and keeps every value as it was.
    const RttyDecoderSettings before = app.rtty_decoder;
    press("📥 Lire Décodeur RTTY (1A 05 / 16 4F)");
    EXPECT_EQ(app.rtty_decoder, before);
    EXPECT_EQ(new_lines().back(), "ERR [CI-V 1A 05 / 16 4F] Lecture du Décodeur RTTY interrompue : la radio ne répond pas "
                                  "(1 demande sans réponse, 2 non envoyées). 0/1 échanges réussis (1 sans réponse valable, 2 non "
                                  "envoyés : la radio ne répond plus). Valeurs non lues conservées. Échecs : RTTY Mark. "
                                  "Non envoyés : RTTY Shift, RTTY Polarité.");
}

TEST_F(MessagesTab, DecoderEditsShowInTheSameFrame) {
    show(kDecoder);
    EXPECT_TRUE(driver.find("Fréquence Space calculée : 2295 Hz"));
    EXPECT_TRUE(driver.find("NORMAL"));
    press("##rtty_polarity");
    EXPECT_TRUE(app.rtty_decoder.KeyingPolarityRev);
    // The polarity label changes in the frame of the click.
    EXPECT_TRUE(driver.find("REVERSE (Inversée)"));
    driver.run_frame();  // the space tone stands above the polarity row
    // Reversed, 2125 - 170 = 1955 Hz.
    EXPECT_TRUE(driver.find("Fréquence Space calculée : 1955 Hz"));

    EXPECT_TRUE(driver.find("ARRÊT"));  // the twin peak filter is on: only the SD log reads ARRÊT
    press("##rtty_sd_log");
    EXPECT_TRUE(app.rtty_decoder.SdLogging);
    EXPECT_TRUE(driver.find("LOG ACTIF SUR CARTE SD"));
    EXPECT_FALSE(driver.find("ARRÊT"));

    press("##rtty_shift");
    // A combo's list appears only in the frame after it is opened, so a frame is drawn before the
    // choice is clicked.
    driver.run_frame();
    press("850 Hz (Large)");
    EXPECT_EQ(app.rtty_decoder.ShiftHz, 850);
    // Reversed with the 850 Hz shift, 2125 - 850 = 1275 Hz.
    EXPECT_TRUE(driver.find("Fréquence Space calculée : 1275 Hz"));

    press("##rtty_log_format");
    driver.run_frame();
    press("Trame Baudot (.dat)");
    EXPECT_EQ(app.rtty_decoder.LogFormat, LogFormat::Baudot);
    press("##rtty_time_stamp");
    driver.run_frame();
    press("Désactivé (OFF)");
    EXPECT_EQ(app.rtty_decoder.TimeStampMode, TimeStampMode::Off);
    // Every edit only changes the app's settings; nothing is sent.
    EXPECT_TRUE(received().empty());
}

TEST(RttyDecoderTexts, SpaceToneAndClosedCaptions) {
    const struct {
        std::uint16_t mark;
        std::uint16_t shift;
        bool reversed;
        std::uint16_t space;
    } cases[] = {
        {2125, 170, false, 2295}, {2125, 170, true, 1955}, {1275, 850, true, 425},
        {1615, 850, false, 2465}, {100, 850, true, 0},     {65000, 850, false, 65535},
    };
    for (const auto& c : cases) {
        RttyDecoderSettings decoder;
        decoder.MarkHz = c.mark;
        decoder.ShiftHz = c.shift;
        decoder.KeyingPolarityRev = c.reversed;
        EXPECT_EQ(rtty_space_tone_hz(decoder), c.space) << c.mark << " " << c.shift << " " << c.reversed;
    }
    EXPECT_EQ(time_stamp_label(TimeStampMode::Off), "Désactivé (OFF)");
    EXPECT_EQ(time_stamp_label(TimeStampMode::Local), "Heure Locale (Local)");
    // A time stamp mode cast from 7 gets the UTC label, and a log format cast from 5 the text
    // label.
    EXPECT_EQ(time_stamp_label(static_cast<TimeStampMode>(7)), "Temps Universel (UTC)");
    EXPECT_EQ(rtty_log_format_label(LogFormat::Baudot), "Trame brute Baudot (.dat)");
    EXPECT_EQ(rtty_log_format_label(static_cast<LogFormat>(5)), "Texte brut (.txt)");
}

}  // namespace
}  // namespace varnolt
