// The band-stacking tab driven as a user would, in the whole window, against the radio simulator.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "model/factory.hpp"
#include "support/button_looks.hpp"
#include "support/tab_on_radio.hpp"
#include "ui/tab_stacking/tab_stacking.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::TabOnRadio;
using testing::SimMemoryHalf;
using Bytes = std::vector<std::uint8_t>;

// The buttons are found by their exact label text, so a change to the count or wording in the tab
// must be made here too.
constexpr std::string_view kReadAll = "📥 Lire les 33 Registres (1A 01)";  // 70 MHz and 5 MHz have none
constexpr std::string_view kWriteAll = "📤 Écrire les 33 Registres";
constexpr std::string_view kReset = "🔄 Réinitialiser aux valeurs usine";
// The expected number of frames and of clock sleeps in the batch tests. It is 11 × 3.
constexpr std::size_t kRadioRegisters = 33;  // 11 bands of the radio, 70 MHz and 5 MHz have none

// The fixture opens the band-stacking tab through TabOnRadio. The tests reach the app, the driver,
// the simulated radio, its port, the fake time and the journal helpers through it.
class StackingTab : public TabOnRadio {
protected:
    StackingTab() : TabOnRadio(Tab::BandStacking) {}

    // Position is the zero-based index into app.band_stacks, and the band code is padded to two
    // digits. For example, position 0 gives "Bande 01 : 1.8 MHz (160m)".
    std::string section_title(std::size_t position) const {
        const BandStack& band = app.band_stacks[position];
        return fmt::format("Bande {:02} : {}", band.BandCode, band.Name);
    }
    // Clicking only toggles the header. The extra frame draws the opened section so its widgets
    // can be found.
    void open_section(std::size_t position) {
        click(section_title(position));
        driver.run_frame();
    }
    // Returns a reference, so a test can set a register in the app before a click or check it
    // after. Position is 0–12 and k is 0–2.
    StackRegister& stored(std::size_t position, std::size_t k) { return app.band_stacks[position].registers[k]; }
};

// Field ids use zero-based indices (band 3, register 2), while the row buttons below use one-based
// ones. Only sections 0–3 start open, so band 4 has no field yet.
TEST_F(StackingTab, TheFirstFourSectionsAreOpenAtFirstAndTheLastIsReachable) {
    for (std::size_t i = 0; i < 13; ++i) EXPECT_TRUE(driver.find(section_title(i))) << i;
    EXPECT_EQ(section_title(0), "Bande 01 : 1.8 MHz (160m)");
    EXPECT_TRUE(driver.is_visible("##stack_freq_0_0"));
    EXPECT_TRUE(driver.find("##stack_freq_3_2"));
    EXPECT_FALSE(driver.find("##stack_freq_4_0"));

    open_section(12);
    // Position 12, register index 2 gives the button id suffix "_13_3".
    const auto last_row = driver.find("📤##stack_write_13_3");
    ASSERT_TRUE(last_row);
    EXPECT_TRUE(driver.scroll_into_view(*last_row));
}

// The counts say what travels: the 11 bands the radio keeps registers for, 3 each.
TEST_F(StackingTab, EachButtonShowsItsHintAndItsColour) {
    // Each look pairs a label with its hover text and colour. Write buttons are orange and read
    // buttons near white.
    const testing::ButtonLook looks[] = {
        {kReadAll, "Interroge l'IC-7300 pour récupérer les 3 piles de chacune des 11 bandes qui en ont",
         palette::near_white},
        {kWriteAll, "Transmet les 33 registres configurés vers la mémoire de l'IC-7300", palette::orange},
        {kReset, "Restaure les fréquences et modes par défaut du manuel constructeur Icom", palette::near_white},
        {"📥##stack_read_2_3", "Lire Bande #2 Stack 3", palette::near_white},
        {"📤##stack_write_2_3", "Écrire Bande #2 Stack 3", palette::orange},
    };
    testing::expect_button_looks(driver, looks);
}

TEST_F(StackingTab, RadioButtonsFollowTheLinkAndTheResetIsAlwaysThere) {
    for (const std::string_view label : {kReadAll, kWriteAll, kReset}) {
        EXPECT_TRUE(driver.is_visible(label)) << label;
        EXPECT_EQ(driver.is_enabled(label), true) << label;
    }
    EXPECT_EQ(driver.is_enabled("📥##stack_read_1_1"), true);

    // Dropping the port stands for a lost link. Every button that talks to the radio must turn
    // off, but the reset, which needs no radio, stays enabled.
    app.port.reset();
    driver.run_frame();
    EXPECT_EQ(driver.is_enabled(kReadAll), false);
    EXPECT_EQ(driver.is_enabled(kWriteAll), false);
    EXPECT_EQ(driver.is_enabled("📥##stack_read_1_1"), false);
    EXPECT_EQ(driver.is_enabled("📤##stack_write_1_1"), false);
    EXPECT_EQ(driver.is_enabled(kReset), true);
}

TEST_F(StackingTab, RowReadSendsTheRegistersFrameAndFillsTheRegister) {
    // Position 9 in the app is index 9 of the simulator too, and register index 2 is "Pile 3".
    // That is why the button id below is "_10_3".
    radio.state.band_stacks[9][2] = SimMemoryHalf{50'313'000, 0x01, 2, 0x00, 1000, 1230};
    open_section(9);
    click("📥##stack_read_10_3");

    // Band 10 goes out as byte 0x10 and register 3 as 0x03, the decimal digits written as hex. The
    // radio_bands table below uses the same form.
    EXPECT_EQ(radio.received().back(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x01, 0x10, 0x03, 0xFD}));
    const StackRegister& read = stored(9, 2);
    EXPECT_EQ(read.FrequencyHz, 50'313'000u);
    EXPECT_EQ(read.Mode, OperatingMode::USB);
    EXPECT_EQ(read.Filter, 2);
    EXPECT_EQ(read.RepeaterToneHz, 1000);
    EXPECT_EQ(read.TSqlHz, 1230);
    EXPECT_EQ(last().kind, LogKind::Info);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Bande 10 Pile 3 lu : 50313000 Hz");
}

TEST_F(StackingTab, RowReadThatFailsKeepsTheRegisterAndSaysWhy) {
    struct Case {
        bool refuse;
        std::string text;
    };
    // Each case sets both options, so the timeout case also turns off the refusals left by the
    // first case. In both cases the register must keep its earlier value.
    for (const Case& c : {Case{true, "Signature CI-V 1A 01 non trouvée dans la réponse"}, Case{false, "Timeout CI-V"}}) {
        radio.options.nak_all = c.refuse;
        radio.options.silent = !c.refuse;
        const StackRegister before = stored(0, 0);
        click("📥##stack_read_1_1");
        EXPECT_EQ(stored(0, 0), before);
        EXPECT_EQ(last().kind, LogKind::Err);
        EXPECT_EQ(last().message, "[CI-V 1A 01] Erreur lecture Bande 1 Pile 1 : " + c.text);
    }
}

TEST_F(StackingTab, RowWriteSendsTheRegisterAndReadsBackTheSame) {
    StackRegister& target = stored(1, 1);
    // 3'573'000 Hz appears in the frame below as 00 30 57 03 00, pairs of decimal digits with the
    // lowest first. The tones 885 and 1000 appear as 00 08 85 and 00 10 00.
    target = StackRegister{2, 3'573'000, OperatingMode::USB, true, 3, ToneMode::Tone, 885, 1000};
    const StackRegister written = target;
    click("📤##stack_write_2_2");

    EXPECT_EQ(radio.received().back(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x01, 0x02, 0x02, 0x00, 0x30, 0x57, 0x03,
                                             0x00, 0x01, 0x03, 0x11, 0x00, 0x08, 0x85, 0x00, 0x10, 0x00, 0xFD}));
    EXPECT_EQ(last().kind, LogKind::Info);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Bande 2 Pile 2 écrit -> 🟢 ACK 0xFB (ACCEPTÉ)");
    EXPECT_EQ(radio.state.band_stacks[1][1].frequency_hz, 3'573'000u);
    EXPECT_EQ(target, written);  // a write changes nothing

    // The register is overwritten with other values before the read. The read only gets the
    // written values back if the radio stored what was sent.
    target = StackRegister{2, 0, OperatingMode::LSB, false, 1, ToneMode::Off, 670, 670};
    mark_configuration_saved(app);  // the values as a file holds them
    click("📥##stack_read_2_2");
    EXPECT_EQ(target, written);
}

TEST_F(StackingTab, RefusedRowWriteShowsTheFrameAndTheRefusal) {
    radio.options.nak_all = true;
    click("📤##stack_write_1_1");
    EXPECT_EQ(last().kind, LogKind::Err);
    // rfind at 0 acts as a starts-with check. The register bytes between the prefix and the end
    // are not pinned.
    EXPECT_EQ(last().message.rfind("[CI-V 1A 01] Erreur écriture Bande 1 Pile 1 : NAK 0xFA | TX: [FE FE 94 E0 1A 01 01 01 ",
                                   0),
              0u)
        << last().message;
    EXPECT_TRUE(last().message.ends_with("FD] | RX: [FE FE E0 94 FA FD]")) << last().message;
}

TEST_F(StackingTab, ARegisterTheRadioCannotHoldIsNotSentAndTheLineSaysWhy) {
    // The value is below the radio's range, so no frame may leave. The message writes the number
    // with spaces between thousands.
    stored(0, 0).FrequencyHz = 29'999;
    const std::size_t frames = radio.received().size();
    click("📤##stack_write_1_1");
    EXPECT_EQ(radio.received().size(), frames);
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Erreur écriture Bande 1 Pile 1 : fréquence 29 999 Hz hors "
                              "de la plage de l'IC-7300, non envoyé");
}

// App position 11 ("Bande 12") is simulator index 10 and goes out as radio band 0x11. Positions 10
// and 12 have no radio band, so the mapping skips them.
TEST_F(StackingTab, TheGeneralCoverageBandIsTheRadiosBand11) {
    radio.state.band_stacks[10][0].frequency_hz = 9'650'000;
    open_section(11);
    click("📥##stack_read_12_1");
    EXPECT_EQ(radio.received().back(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x01, 0x11, 0x01, 0xFD}));
    EXPECT_EQ(stored(11, 0).FrequencyHz, 9'650'000u);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Bande 12 Pile 1 lu : 9650000 Hz");
}

TEST_F(StackingTab, BandsWithoutRegistersOnTheRadioExchangeNothingAndSaySo) {
    struct Case {
        std::size_t position;
        std::string button;
        std::string warning;
    };
    const std::vector<Case> cases{
        {10, "📥##stack_read_11_1", "[CI-V] Pile de bande 70 MHz (4m) : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé."},
        {10, "📤##stack_write_11_2", "[CI-V] Pile de bande 70 MHz (4m) : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé."},
        {12, "📥##stack_read_13_3", "[CI-V] Pile de bande 5 MHz (60m) : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé."},
        {12, "📤##stack_write_13_1", "[CI-V] Pile de bande 5 MHz (60m) : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé."},
    };
    // Both sections are opened first so their buttons are drawn. received() stays empty only
    // because nothing was exchanged earlier in this test.
    open_section(10);
    open_section(12);
    for (const Case& c : cases) {
        const StackRegister before = stored(c.position, 0);
        click(c.button);
        EXPECT_TRUE(radio.received().empty()) << c.button;
        EXPECT_EQ(last().kind, LogKind::Warn) << c.button;
        EXPECT_EQ(last().message, c.warning);
        EXPECT_EQ(stored(c.position, 0), before);
    }
}

TEST_F(StackingTab, ReadAllReadsTheRadiosRegistersBandAfterBand) {
    for (std::size_t band = 0; band < 11; ++band)
        for (std::size_t k = 0; k < 3; ++k) radio.state.band_stacks[band][k].frequency_hz = 1'000'000 * (band + 1) + k;
    const std::size_t before = app.journal.size();
    click(kReadAll);

    const auto& frames = radio.received();
    ASSERT_EQ(frames.size(), kRadioRegisters);
    const std::vector<std::uint8_t> radio_bands{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10, 0x11};
    // Frame n asks for radio_bands[n / 3] and register n % 3 + 1. For example, n = 31 asks for
    // band 0x11, register 2.
    for (std::size_t n = 0; n < frames.size(); ++n) {
        EXPECT_EQ(frames[n], (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x01, radio_bands[n / 3],
                                    static_cast<std::uint8_t>(n % 3 + 1), 0xFD}))
            << n;
    }
    // One 25 ms wait per exchange. The fake clock records them instead of sleeping.
    EXPECT_EQ(time.clock.sleeps(), std::vector<std::chrono::milliseconds>(kRadioRegisters, 25ms));
    EXPECT_EQ(stored(0, 0).FrequencyHz, 1'000'000u);
    EXPECT_EQ(stored(9, 2).FrequencyHz, 10'000'002u);
    EXPECT_EQ(stored(11, 1).FrequencyHz, 11'000'001u);  // GENE, the radio's band 11
    // The 70 MHz position is not read, so it keeps its default registers.
    EXPECT_EQ(stored(10, 0), make_default_band_stacks()[10].registers[0]);

    // A clean read adds no line per register: one warning for each band without registers, in band
    // order, then the summary.
    const auto lines = lines_since(before);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].kind, LogKind::Warn);
    EXPECT_NE(lines[0].message.find("70 MHz"), std::string::npos);
    EXPECT_NE(lines[1].message.find("5 MHz"), std::string::npos);
    EXPECT_EQ(lines[2].kind, LogKind::Info);
    EXPECT_EQ(lines[2].message, "[CI-V 1A 01] Lecture des 33 registres d'empilement terminée.");
}

TEST_F(StackingTab, ReadAllGivesTheSameRegistersFromASlowRadioWithEcho) {
    for (std::size_t band = 0; band < 11; ++band)
        for (std::size_t k = 0; k < 3; ++k) radio.state.band_stacks[band][k].frequency_hz = 7'000'000 + 1000 * band + k;
    click(kReadAll);
    const std::vector<BandStack> quick = app.band_stacks;

    // Going back to the defaults first means the equality below proves the second, echoed and slow
    // read filled every register again.
    app.band_stacks = make_default_band_stacks();
    radio.options.echo = true;
    mark_configuration_saved(app);  // the values as a file holds them
    radio.options.latency = 100ms;
    click(kReadAll);
    EXPECT_EQ(app.band_stacks, quick);
    EXPECT_EQ(last().kind, LogKind::Info);
}

TEST_F(StackingTab, BatchesReportFailuresFromTheirCounts) {
    click(kReadAll);
    // The port counts exchanges across clicks, and the first read used 33 of them. So 33 + 4 is
    // zero-based exchange 4 of this read, which is band 4 / 3 = 1 and register 4 % 3 = 1, that is
    // "Bande 2 Pile 2".
    port->unanswered = {33 + 4};
    click(kReadAll);
    EXPECT_EQ(last().kind, LogKind::Warn);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Lecture des 33 registres d'empilement terminée : 32/33 échanges réussis. "
                              "Valeurs non lues conservées. Échecs : Bande 2 Pile 2.");
    EXPECT_EQ(app.journal[app.journal.size() - 2].message, "[CI-V 1A 01] Bande 2 Pile 2 : Timeout CI-V");
    EXPECT_EQ(app.journal[app.journal.size() - 2].kind, LogKind::Warn);

    // A silent radio makes the read stop after its first request. The remaining registers of band
    // 1 are listed as not sent, and every stored register keeps its value.
    radio.options.silent = true;
    port->unanswered.clear();
    const std::vector<BandStack> before = app.band_stacks;
    click(kReadAll);
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Lecture des 33 registres d'empilement interrompue : la radio ne répond pas (1 "
                              "demande sans réponse, 2 non envoyées). 0/1 échanges réussis (1 sans réponse valable, 2 non envoyés : la "
                              "radio ne répond plus). Valeurs non lues conservées. Échecs : Bande 1 Pile 1. Non envoyés "
                              ": Bande 1 Pile 2, Bande 1 Pile 3.");
    EXPECT_EQ(app.band_stacks, before);
}

TEST_F(StackingTab, WriteAllSendsEveryRegisterOfTheRadioAndCountsRefusals) {
    stored(4, 1).FrequencyHz = 14'074'000;
    stored(11, 2).FrequencyHz = 9'650'000;
    click(kWriteAll);
    EXPECT_EQ(radio.received().size(), kRadioRegisters);
    // Writes wait 30 ms per exchange, where reads wait 25 ms.
    EXPECT_EQ(time.clock.sleeps(), std::vector<std::chrono::milliseconds>(kRadioRegisters, 30ms));
    EXPECT_EQ(radio.state.band_stacks[4][1].frequency_hz, 14'074'000u);
    // App position 11 lands in simulator band index 10, as with reads.
    EXPECT_EQ(radio.state.band_stacks[10][2].frequency_hz, 9'650'000u);
    EXPECT_EQ(last().kind, LogKind::Info);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Écriture des 33 registres d'empilement terminée.");

    // Zero-based exchanges 4 and 20 of the second batch are refused. 20 / 3 = 6 and 20 % 3 = 2
    // give "Bande 7 Pile 3". The summary quotes the first refused frame, Bande 2 Pile 2's.
    port->refused = {33 + 4, 33 + 20};
    click(kWriteAll);
    EXPECT_EQ(last().kind, LogKind::Warn);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Écriture des 33 registres d'empilement terminée : 31/33 échanges réussis "
                              "(2 refusés par la radio (NAK 0xFA | TX: [FE FE 94 E0 1A 01 02 02 00 00 60 03 00 00 01 00 "
                              "00 08 85 00 08 85 FD] | RX: [FE FE E0 94 FA FD])). Échecs : Bande 2 Pile 2, Bande 7 Pile "
                              "3.");
}

TEST_F(StackingTab, WithoutAPortTheBatchesSaySoInsteadOfFinishing) {
    app.port.reset();
    // The functions are called directly, since the buttons are disabled without a port.
    // read_stack_register takes the one-based band and register.
    read_all_band_stacks(app);
    EXPECT_EQ(last().kind, LogKind::Err);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Lecture des 33 registres d'empilement : Port série non connecté");
    write_all_band_stacks(app);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Écriture des 33 registres d'empilement : Port série non connecté");
    read_stack_register(app, 1, 1);
    EXPECT_EQ(last().message, "[CI-V 1A 01] Erreur lecture Bande 1 Pile 1 : Port série non connecté");
}

TEST_F(StackingTab, FactoryResetNeedsNoPortAndWritesOneLine) {
    app.port.reset();
    stored(0, 0).FrequencyHz = 1'850'000;
    stored(6, 2).RepeaterToneHz = 1000;
    // The edits are marked as saved and a frame is drawn before the journal is counted, so the
    // only new line comes from the reset itself.
    mark_configuration_saved(app);  // the values as a file holds them
    driver.run_frame();
    const std::size_t before = app.journal.size();
    click(kReset);
    EXPECT_EQ(app.band_stacks, make_default_band_stacks());
    const auto lines = lines_since(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, LogKind::Info);
    EXPECT_EQ(lines[0].message, "Band Stacking Registers réinitialisés aux valeurs d'origine.");
}

TEST_F(StackingTab, TypedFrequenciesAreStoredAndToneDrawingStoresNothing) {
    // The field takes megahertz, so "14.074" is stored as 14'074'000 Hz. Text that does not parse
    // leaves the stored value alone.
    ASSERT_TRUE(driver.type_text("##stack_freq_0_0", "14.074"));
    EXPECT_EQ(stored(0, 0).FrequencyHz, 14'074'000u);
    ASSERT_TRUE(driver.type_text("##stack_freq_0_0", "abc"));
    EXPECT_EQ(stored(0, 0).FrequencyHz, 14'074'000u);

    // Both tones lie outside the range the tone field allows. Drawing the row for three frames
    // must not clamp them.
    stored(0, 1).RepeaterToneHz = 0;
    stored(0, 2).RepeaterToneHz = 3000;
    driver.run_frames(3);
    EXPECT_EQ(stored(0, 1).RepeaterToneHz, 0);
    EXPECT_EQ(stored(0, 2).RepeaterToneHz, 3000);
    EXPECT_TRUE(driver.is_visible("##stack_tone_hz_0_1"));
}

TEST_F(StackingTab, EditingARowChangesItsRegister) {
    // The frame after opening the combo draws its list, so the entry can be clicked.
    const auto choose = [this](const std::string& combo, const std::string& entry) {
        click(combo);
        driver.run_frame();
        ASSERT_TRUE(driver.click(entry)) << entry << "\n" << driver.describe_items();
    };
    choose("##stack_mode_2_0", "RTTY-R");
    choose("##stack_fil_2_0", "FIL3");
    choose("##stack_tone_2_0", "TSQL");
    click("##stack_data_2_0");
    const StackRegister& edited = stored(2, 0);
    EXPECT_EQ(edited.Mode, OperatingMode::RTTY_R);
    EXPECT_EQ(edited.Filter, 3);
    EXPECT_EQ(edited.ToneMode, ToneMode::TSql);
    EXPECT_TRUE(edited.DataMode);

    // Ctrl+click opens the tone's text entry: a tone is typed in hertz to 0.1 Hz, within 67.0-254.1 Hz.
    const auto type_tone = [this](const std::string& label, std::string_view text, bool confirm) {
        const auto field = driver.find(label);
        ASSERT_TRUE(field);
        // GetIO acts on the current ImGui context, so the driver's context is made current before
        // Ctrl is held for the typing.
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeyCtrl = true;
        ASSERT_TRUE(driver.type_text(*field, text, confirm));
        ImGui::GetIO().KeyCtrl = false;
        driver.run_frame();
    };
    // Tones are stored in tenths of a hertz. "100" becomes 1000, "88,5" with a comma becomes 885,
    // and "300" is out of range, so 885 stays.
    type_tone("##stack_tone_hz_2_0", "100", true);
    EXPECT_EQ(stored(2, 0).RepeaterToneHz, 1000);
    type_tone("##stack_tone_hz_2_0", "88,5", true);
    EXPECT_EQ(stored(2, 0).RepeaterToneHz, 885);
    type_tone("##stack_tone_hz_2_0", "300", true);
    EXPECT_EQ(stored(2, 0).RepeaterToneHz, 885);

    // Nothing is stored while typing, and Escape keeps a stored tone that lay outside the range.
    stored(2, 1).RepeaterToneHz = 0;
    // The text is typed without confirming, then Escape is held for one frame and released. The
    // stored 0 must survive both, and the row edits must send nothing to the radio.
    type_tone("##stack_tone_hz_2_1", "100", false);
    EXPECT_EQ(stored(2, 1).RepeaterToneHz, 0);
    ImGui::GetIO().KeysDown[ImGuiKey_Escape] = true;
    driver.run_frame();
    ImGui::GetIO().KeysDown[ImGuiKey_Escape] = false;
    driver.run_frames(2);
    EXPECT_EQ(stored(2, 1).RepeaterToneHz, 0);
    EXPECT_TRUE(radio.received().empty());
}

TEST_F(StackingTab, ChangingTabWhileTypingDropsTheText) {
    // The text is typed without confirming. After leaving the tab and coming back, band 1 register
    // 1 must still hold its default of 1'800'000 Hz. The band edges must also be untouched, so the
    // text did not land in the other tab's fields.
    ASSERT_TRUE(driver.type_text("##stack_freq_0_0", "3.6", false));
    ASSERT_TRUE(driver.click("📡 Band Edges (1E 03)"));
    driver.run_frames(2);
    ASSERT_TRUE(driver.click("📚 Piles de Bandes (1A 01)"));
    driver.run_frames(2);
    EXPECT_EQ(stored(0, 0).FrequencyHz, 1'800'000u);
    EXPECT_EQ(app.band_edges, make_default_band_edges());
}

}  // namespace
}  // namespace varnolt
