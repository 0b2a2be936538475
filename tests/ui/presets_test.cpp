// The data presets tab driven as a user would, in the whole window, against the radio simulator.
// The IC-7300 has no CI-V command for its presets: the radio buttons must send nothing and say so.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "civ/not_available.hpp"
#include "model/factory.hpp"
#include "support/button_looks.hpp"
#include "support/tab_on_radio.hpp"

namespace varnolt {
namespace {

using testing::TabOnRadio;

// Fixture that opens the window on the data presets tab; `app`, `driver`, `radio`, `fake_port`,
// `journal_start` and `click` come from `TabOnRadio`.
class PresetsTab : public TabOnRadio {
protected:
    PresetsTab() : TabOnRadio(Tab::DataPresets) {}

    // The messages added since the test began, all of that kind.
    std::vector<std::string> new_messages(LogKind kind) const {
        std::vector<std::string> lines;
        for (std::size_t i = journal_start; i < app.journal.size(); ++i) {
            EXPECT_EQ(app.journal[i].kind, kind) << app.journal[i].message;
            lines.push_back(app.journal[i].message);
        }
        return lines;
    }

    // Clicks the selector entry labelled with the one-based number and the current name, e.g.
    // index 2 named "Preset 3" gives "3. Preset 3". A frame then runs so the chosen card is drawn
    // before the next lookup.
    void select(std::size_t index) {
        click(fmt::format("{}. {}", index + 1, app.data_presets[index].Name));
        driver.run_frame();
    }
};

TEST_F(PresetsTab, EachButtonShowsItsHintAndItsColour) {
    // Colour of the reset button, written here because the test needs no palette constant for it.
    constexpr Rgba kBrickRed{180, 70, 70, 255};
    const testing::ButtonLook looks[] = {
        {"📻 FT8 / WSJT-X (USB-D)", "Configure le preset sélectionné avec USB Audio 50%, FIL1 3.6kHz, AGC OFF/FAST",
         palette::near_white},
        {"🌐 VARA HF / Winlink", "Optimisé pour les transferts de données haut débit VARA HF (FIL1 2.8kHz, ALC contrôlé)",
         palette::near_white},
        {"📠 RTTY AFSK / fldigi", "Optimisé pour le décodage et l'émission AFSK par carte son USB", palette::near_white},
        {"📥 Lire Presets", "Interroge l'IC-7300 pour les 4 profils de configuration mémoire", palette::near_white},
        {"📤 Écrire Presets", "Transmet les 4 profils de pré-réglages vers l'IC-7300", palette::orange},
        {"⚡ APPLIQUER IMMÉDIATEMENT SUR LE TRANSCEIVER",
         "Envoie la commande CI-V pour charger et activer ce preset dans la radio", palette::green},
        {"📥 Lire Preset #1 depuis l'IC-7300", {}, palette::near_white},
        {"📤 Écrire Preset #1 vers l'IC-7300", {}, palette::orange},
        {"🗑 Réinitialiser ce profil", {}, kBrickRed},
    };
    // Only the first card's row buttons are listed, since preset #1 is selected when the tab
    // opens.
    testing::expect_button_looks(driver, looks);
}

TEST_F(PresetsTab, TheSelectorShowsTheChosenPresetsCard) {
    EXPECT_TRUE(driver.is_visible("PRÉRÉGLAGE #1"));
    // Selecting index 2 shows card "#3" and hides "#1". Widget ids such as `##mod_src_2` keep the
    // zero-based index, while the labels use the one-based number.
    select(2);
    EXPECT_EQ(app.selected_preset, 2u);
    EXPECT_TRUE(driver.is_visible("PRÉRÉGLAGE #3"));
    EXPECT_FALSE(driver.find("PRÉRÉGLAGE #1"));
    EXPECT_TRUE(driver.find("📥 Lire Preset #3 depuis l'IC-7300"));
    EXPECT_TRUE(driver.find("##mod_src_2"));
    EXPECT_EQ(app.data_presets, make_default_data_presets()) << "selecting changes no preset";
}

TEST_F(PresetsTab, TheNameFieldKeepsTenCharactersAndTheSelectorFollowsIt) {
    select(1);
    // The name is cut at ten characters, so "JS8 Call 40m" keeps "JS8 Call 4". The selector label
    // follows it after one frame.
    ASSERT_TRUE(driver.type_text("##preset_name", "JS8 Call 40m"));
    driver.run_frame();
    EXPECT_EQ(app.data_presets[1].Name, "JS8 Call 4");
    EXPECT_TRUE(driver.find("2. JS8 Call 4"));

    // The limit counts characters, not bytes, so a multibyte UTF-8 character is never split.
    ASSERT_TRUE(driver.type_text("##preset_name", "éèêëàâäôöü"));  // ten characters, twenty bytes
    driver.run_frame();
    EXPECT_EQ(app.data_presets[1].Name, "éèêëàâäôöü");

    // An empty name leaves the selector showing "Preset 2" for this slot.
    ASSERT_TRUE(driver.type_text("##preset_name", ""));
    driver.run_frame();
    EXPECT_TRUE(driver.find("Preset 2"));
}

TEST_F(PresetsTab, TemplatesOverwriteTheSelectedPresetWithoutARadio) {
    struct Case {
        const char* button;
        std::size_t factory;
        const char* line;
    };
    const Case cases[] = {
        {"📻 FT8 / WSJT-X (USB-D)", 0, "Modèle FT8 appliqué sur le Preset #3."},
        {"🌐 VARA HF / Winlink", 1, "Modèle VARA HF appliqué sur le Preset #3."},
        {"📠 RTTY AFSK / fldigi", 2, "Modèle RTTY AFSK appliqué sur le Preset #3."},
    };
    // Dropping the port shows that templates touch only local data and need no link.
    app.port.reset();
    select(2);
    for (const Case& c : cases) {
        // Values unlike every template are put back before each click, so each overwrite is seen
        // in full.
        app.data_presets[2] = DataPreset{9, "x", DataModSource::Mic, 3, 500, AgcSpeed::Slow, false};
        // Done so that the template click is measured against stored values, not against unsaved
        // edits.
        mark_configuration_saved(app);  // the values as a file holds them
        click(c.button);
        DataPreset expected = make_default_data_presets()[c.factory];
        // A template copies the factory preset of its own position but keeps the slot number of
        // the selected preset, 3 here.
        expected.Slot = 3;
        EXPECT_EQ(app.data_presets[2], expected) << c.button;
        EXPECT_EQ(app.journal.back().message, c.line);
    }
    EXPECT_EQ(app.data_presets[2].Name, "RTTY AFSK");
    // Preset #1 stays at its factory values, so only the selected preset is written.
    EXPECT_EQ(app.data_presets[0], make_default_data_presets()[0]);
}

TEST_F(PresetsTab, VaraTemplateOnPresetThree) {
    select(2);
    click("🌐 VARA HF / Winlink");
    // Fields are slot 3, name, modulation source USB, level 45, filter 2800 Hz, AGC fast, flat EQ
    // on.
    EXPECT_EQ(app.data_presets[2], (DataPreset{3, "VARA HF", DataModSource::Usb, 45, 2800, AgcSpeed::Fast, true}));
}

TEST_F(PresetsTab, RadioButtonsExchangeNothingAndWarnOncePerPress) {
    struct Case {
        const char* button;
        std::string setting;
    };
    const Case cases[] = {
        {"📥 Lire Presets", "Presets Data #1 à #4"},
        {"📤 Écrire Presets", "Presets Data #1 à #4"},
        {"📥 Lire Preset #2 depuis l'IC-7300", "Preset #2"},
        {"📤 Écrire Preset #2 vers l'IC-7300", "Preset #2"},
        {"⚡ APPLIQUER IMMÉDIATEMENT SUR LE TRANSCEIVER", "Activation du Preset #2"},
    };
    select(1);
    for (const Case& c : cases) {
        // Reset before each press so `new_messages` sees only that press: exactly one warning,
        // with the setting named in the case.
        journal_start = app.journal.size();
        click(c.button);
        EXPECT_EQ(new_messages(LogKind::Warn), std::vector<std::string>{not_available_text(c.setting)}) << c.button;
    }
    // No byte reaches the fake port or the simulated radio, and the presets stay at factory
    // values.
    EXPECT_TRUE(fake_port->written().empty());
    EXPECT_TRUE(radio.received().empty());
    EXPECT_EQ(app.data_presets, make_default_data_presets());
}

TEST_F(PresetsTab, ResetRestoresTheFactoryPresetOfItsNumber) {
    select(3);
    // Slot 4 is given custom values, marked as saved, so the reset has something to undo.
    app.data_presets[3] = DataPreset{4, "Perso", DataModSource::MicAcc, 80, 1200, AgcSpeed::Slow, false};
    mark_configuration_saved(app);  // the values as a file holds them
    journal_start = app.journal.size();
    click("🗑 Réinitialiser ce profil");
    // The reset restores the factory preset of the same number, and its name comes back as "Preset
    // 4".
    EXPECT_EQ(app.data_presets[3], (DataPreset{4, "Preset 4", DataModSource::Usb, 50, 3000, AgcSpeed::Fast, true}));
    // The reset adds no info line to the journal.
    EXPECT_TRUE(new_messages(LogKind::Info).empty());
}

TEST_F(PresetsTab, RadioButtonsNeedAPortAndNoJobTheEditorsDoNot) {
    const char* radio_buttons[] = {"📥 Lire Presets", "📤 Écrire Presets", "📥 Lire Preset #1 depuis l'IC-7300",
                                   "📤 Écrire Preset #1 vers l'IC-7300",
                                   "⚡ APPLIQUER IMMÉDIATEMENT SUR LE TRANSCEIVER"};
    // The first pass is busy with the port still present; the second is idle with the port
    // dropped. Either condition alone disables every radio button, while the template, reset and
    // name editors stay enabled.
    for (const bool busy : {true, false}) {
        app.busy = busy;
        if (!busy) app.port.reset();
        driver.run_frame();
        for (const char* label : radio_buttons) EXPECT_EQ(driver.is_enabled(label), false) << label;
        for (const char* label : {"📻 FT8 / WSJT-X (USB-D)", "🗑 Réinitialiser ce profil", "##preset_name"})
            EXPECT_EQ(driver.is_enabled(label), true) << label;
    }
}

TEST_F(PresetsTab, TheGridEditsTheSelectedPreset) {
    select(1);
    // Each grid combo has an id suffixed with the preset index, 1 here, and must be opened before
    // its item can be clicked. A frame runs between clicks so the popup exists.
    ASSERT_TRUE(driver.click("##mod_src_1"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("MIC + USB")) << driver.describe_items();
    driver.run_frame();
    ASSERT_TRUE(driver.click("##agc_time_1"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("AGC SLOW"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("##dsp_bw_1"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("1200 Hz"));
    driver.run_frame();
    // One click turns flat EQ off for preset #2. Preset #1 is checked afterwards to show that only
    // the selected preset changed.
    ASSERT_TRUE(driver.click("Forcer basses/aigus à 0 dB (Flat)"));
    const DataPreset& preset = app.data_presets[1];
    EXPECT_EQ(preset.DataModSource, DataModSource::MicUsb);
    EXPECT_EQ(preset.AgcSpeed, AgcSpeed::Slow);
    EXPECT_EQ(preset.FilterBwHz, 1200u);
    EXPECT_FALSE(preset.ForceFlatEq);
    EXPECT_EQ(app.data_presets[0], make_default_data_presets()[0]);
}

TEST_F(PresetsTab, DrawingLeavesValuesNoEditorOffersAlone) {
    // As a file may bring them: a width not in the list, a level above 100 %, an unknown AGC code,
    // a name longer than ten characters.
    app.data_presets[0] = DataPreset{1, "Nom beaucoup trop long", static_cast<DataModSource>(9), 150, 2100,
                                     static_cast<AgcSpeed>(7), true};
    const DataPreset stored = app.data_presets[0];
    // Three frames with every editor on screen must not clamp or rewrite the out-of-range values.
    // The selector shows the long name in full.
    driver.run_frames(3);
    EXPECT_EQ(app.data_presets[0], stored);
    EXPECT_TRUE(driver.find("1. Nom beaucoup trop long"));
}

TEST_F(PresetsTab, TheWholeCardIsVisible) {
    // Buttons at the top and bottom of the card, an editor id and the last selector entry must all
    // be on screen at once, without scrolling.
    for (const char* label : {"⚡ APPLIQUER IMMÉDIATEMENT SUR LE TRANSCEIVER", "##usb_mod_0",
                              "Forcer basses/aigus à 0 dB (Flat)", "🗑 Réinitialiser ce profil", "4. Preset 4",
                              "📤 Écrire Presets"}) {
        EXPECT_TRUE(driver.is_visible(label)) << label;
    }
}

}  // namespace
}  // namespace varnolt
