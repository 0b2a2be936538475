// The Set Mode tab's body in the whole window: the groups of every category in order, and every
// setting's widget visible, editing its own field and showing the caption of the value.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "model/factory.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt {
namespace {

using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;
namespace C = SetModeCategories;

// The three blocks the tab edits, compared as a whole so that an edit of the wrong field shows.
struct Records {
    AdvancedSettings advanced;
    KeyAssignments keys;
    SdRecorderSettings recorder;
    // The defaulted equality compares every member of all three blocks, so an edit that touches
    // any field other than the intended one makes two Records unequal.
    bool operator==(const Records&) const = default;
};

// Copies the three blocks out of the app. A snapshot taken before an action therefore stays as it
// was, and can be compared with a later snapshot to see exactly what the action changed.
Records records_of(const App& app) { return {app.advanced, app.key_assignments, app.sd_recorder}; }

// Each test gets a new fixture. Members are built in declaration order: time, then driver, then an
// app built from the driver's creation context. So the driver must stay declared before app.
class SetModeBody : public ::testing::Test {
protected:
    // Installs the app's fonts for the UI and makes every driver frame run one whole app frame. It
    // then selects the Set Mode tab and draws three frames before any test looks up an item.
    SetModeBody() {
        use_ui_fonts(app.fonts);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        app.current_tab = Tab::SetMode;
        driver.run_frames(3);
    }
    // Resets the font setting to null, so nothing keeps referring to this app's fonts once the
    // fixture and its app are destroyed.
    ~SetModeBody() override { use_ui_fonts(nullptr); }

    // Switches category by writing the app state directly rather than clicking a label. The two
    // frames let the newly selected category's items be drawn and recorded before a lookup.
    void show(std::uint8_t category) {
        app.setmode_category = category;
        driver.run_frames(2);
    }

    // The widget recorded as "{shown}##{id}": its id stays, its shown text follows the value.
    std::optional<UiItem> widget(std::string_view id) const { return driver.find_ending(id); }

    // An entry of the open combo's list.
    std::optional<UiItem> list_entry(std::string_view text) const {
        // The same text can be recorded more than once, for example "RTS" as both a closed caption
        // and a list entry. Only an item drawn in a window whose name contains "##Combo" counts as
        // an entry of the open list, and the first such item is returned.
        for (const UiItem& item : driver.find_all(text))
            if (item.window.find("##Combo") != std::string::npos) return item;
        // Empty when no list is open or the open list lacks the text, which makes pick report
        // failure.
        return std::nullopt;
    }

    // Holding Ctrl during the driver's click turns the slider into a text entry, and the driver
    // then types the text. Ctrl is released before the extra frame, so later clicks stay plain.
    // That frame lets the app apply what the closed entry read. Returns whether the driver managed
    // to type.
    bool type_into(const UiItem& slider, std::string_view text) {
        // GetIO belongs to the current context, so the driver's context must be made current
        // before Ctrl is set.
        ImGui::SetCurrentContext(driver.context());
        // Must be set before the click; a click without Ctrl would drag the slider to the click
        // point and store that value instead.
        ImGui::GetIO().KeyCtrl = true;  // Ctrl+click opens the text entry
        const bool typed = driver.type_text(slider, text);
        ImGui::GetIO().KeyCtrl = false;
        driver.run_frame();
        return typed;
    }

    // Opens the combo with one click, finds the entry in the open list and clicks it. The final
    // frame redraws the closed caption with the new value. Returns false as soon as any of these
    // steps fails, leaving the list possibly open.
    bool pick(const UiItem& combo, std::string_view entry) {
        if (!driver.click(combo)) return false;
        const auto item = list_entry(entry);
        if (!item) return false;
        const bool clicked = driver.click(*item);
        driver.run_frame();
        return clicked;
    }

    // Its clock is handed to each FakePort that the derived fixture creates.
    FakeTime time;
    // The first argument is left value-initialized; the second fixes the window size that every
    // layout check in these tests runs against.
    UiDriver driver{{}, ImVec2(1024, 680)};  // the smallest window the program allows
    // Built from the driver's creation context, so it depends on driver being constructed first,
    // as the declaration order ensures.
    App app = construct_app(driver.creation_context());
};

// For each category, every listed group title must exist, be visible, and start strictly lower
// than the title before it. last_y starts at 0, so the first title only needs to lie below the
// window's top edge. Titles belonging to other categories must not be recorded at all.
TEST_F(SetModeBody, EachCategoryShowsItsGroupsInOrder) {
    // Pairs each category with its group titles, listed top to bottom as they must appear.
    const std::vector<std::pair<std::uint8_t, std::vector<std::string_view>>> categories{
        {C::Audio,
         {"🎙️ Égalisation Émission (TX Tone Control)", "🎧 Égalisation Réception (RX Tone Control)",
          "📐 Largeur de Bande Transmise SSB (TBW - Transmission Bandwidth)"}},
        {C::Connectors, {"💻 Port USB Audio, Signaux DTR/RTS & CI-V", "🔌 Prise ACC 13 Broches (Arrière)"}},
        {C::TxVox, {"⚡ Puissance & Compresseur", "🎙️ Fonction VOX & CW Break-In"}},
        {C::Receive,
         {"🛡️ Réducteur de Bruit DSP (NR) & Noise Blanker (NB)", "📶 Étage Front-End RF (Préampli & Atténuateur)"}},
        {C::RepeaterSplit,
         {"📻 Décalages Répéteurs FM (1A 05 0031 / 0032)", "🔀 Mode Split VFO & Verrouillage (0F xx / 1A 05 0030 / 0033)",
          "🎛️ Coupleur d'Antenne (ATU) & Pas Molette Dial"}},
        {C::Display, {"🖥️ Rétroéclairage & Écran Tactile"}},
        {C::KeysMic, {"🎙️ Touches UP / DN du Microphone à Main", "🔘 Boutons & Commandes de Façade"}},
        {C::SdRecorder, {"🎙️ Mode de Capture Audio & Déclenchement", "📁 Fichiers WAV & Fonctions Avancées"}},
    };
    for (const auto& [category, titles] : categories) {
        // The cast makes the trace print the category as a number; a uint8_t would otherwise be
        // streamed as a character.
        SCOPED_TRACE(static_cast<int>(category));
        show(category);
        float last_y = 0.0f;
        for (const std::string_view title : titles) {
            const auto item = driver.find(title);
            ASSERT_TRUE(item) << title;
            EXPECT_TRUE(item->visible()) << title;
            // Strictly greater, so two titles on the same row, or listed in the wrong order, fail
            // here.
            EXPECT_GT(item->rect.Min.y, last_y) << title;
            last_y = item->rect.Min.y;
        }
        // No group of another category is drawn.
        for (const auto& [other, other_titles] : categories) {
            // The current category's own list is not checked for absence.
            if (other == category) continue;
            // A title that another category shares with the current one is skipped, so only titles
            // unique to other categories must be missing.
            for (const std::string_view title : other_titles)
                if (std::find(titles.begin(), titles.end(), title) == titles.end()) {
                    EXPECT_FALSE(driver.find(title)) << title;
                }
        }
    }
}

// Every grid is striped, 20 between columns and 6 between rows (8 for the keys and the recorder);
// the bandwidth and front-end groups are single rows, in no grid.
TEST_F(SetModeBody, GridsAreStripedWithTheirSpacingAndTwoGroupsAreRows) {
    // One widget per group stands for its whole group: the table it was drawn in, or the lack of
    // one, is what gets checked.
    struct Case {
        std::uint8_t category;
        std::string_view widget_id;  // a widget of the group
        float row_spacing;           // 0: a row, not a grid
    };
    // The rows with spacing 0 are the bandwidth, preamp and attenuator widgets, which must be
    // drawn outside any table. The key and recorder groups expect 8, and all others expect 6.
    const Case cases[] = {
        {C::Audio, "##ssb_tx_bass", 6},        {C::Audio, "##ssb_rx_bass", 6},      {C::Audio, "##tbw", 0},
        {C::Connectors, "##usb_af_out", 6},    {C::Connectors, "##acc_mod", 6},     {C::TxVox, "##rf_power", 6},
        {C::TxVox, "##vox_delay", 6},          {C::Receive, "##nb_width", 6},       {C::Receive, "##preamp", 0},
        {C::Receive, "##attenuator", 0},       {C::RepeaterSplit, "##offset_28m", 6}, {C::RepeaterSplit, "##split_lock", 6},
        {C::RepeaterSplit, "##dial_auto_ts", 6}, {C::Display, "##screen_saver", 6}, {C::KeysMic, "##mic_speed", 8},
        {C::KeysMic, "##multi_dial", 8},       {C::SdRecorder, "##rec_trigger", 8}, {C::SdRecorder, "##extra_path_rec", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.widget_id));
        show(c.category);
        const auto item = widget(c.widget_id);
        ASSERT_TRUE(item);
        // TableFindByID searches the current context, so the driver's context must be current
        // first.
        ImGui::SetCurrentContext(driver.context());
        // The lookup uses the ID the widget was drawn under. Inside a table that ID is the
        // table's, because the table pushes its ID; outside any table nothing is found and the
        // result is null.
        const ImGuiTable* grid = ImGui::TableFindByID(item->id_seed);
        // A spacing of 0 means a single row, so finding no table is the expected result and the
        // spacing checks are skipped.
        if (c.row_spacing == 0) {
            EXPECT_EQ(grid, nullptr);
            continue;
        }
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->Flags & ImGuiTableFlags_RowBg);
        // The two half-spacings on either side of a column border add up to the gap between
        // columns, which must be 20.
        EXPECT_FLOAT_EQ(grid->CellSpacingX1 + grid->CellSpacingX2, 20.0f);
        // The padding applies above and below each cell, so 3 on each side gives the expected 6
        // and 4 gives 8.
        EXPECT_FLOAT_EQ(grid->CellPaddingY * 2, c.row_spacing);
    }
}

// Goes through the category labels as a user would, by their text. The third label must select
// RepeaterSplit and draw its split group; the fourth must select TxVox.
TEST_F(SetModeBody, TheThirdLabelSelectsRepeatersAndTheFourthTransmit) {
    ASSERT_TRUE(driver.click("📻 Répéteurs & Split"));
    EXPECT_EQ(app.setmode_category, C::RepeaterSplit);
    EXPECT_TRUE(driver.find("🔀 Mode Split VFO & Verrouillage (0F xx / 1A 05 0030 / 0033)"));
    ASSERT_TRUE(driver.click("📡 Émission TX & VOX"));
    EXPECT_EQ(app.setmode_category, C::TxVox);
}

// How a row of the settings table edits its widget: Type uses a Ctrl-click text entry, Toggle uses
// a single click, and Pick chooses an entry from the combo list.
enum class Act { Type, Toggle, Pick };

// One editable widget: where it lives, how it is edited, the caption expected afterwards, and the
// exact change expected in the records.
struct Setting {
    std::uint8_t category;
    std::string_view id;
    Act act;
    std::string_view input;  // typed text or list entry
    std::string_view shown;  // the caption or value text after the edit
    std::function<void(Records&)> edit;  // what the edit must do to the records, and nothing else
};

// Each macro yields a capture-less lambda that writes one field of one block, which converts to
// the std::function that the tables store.
#define ADV(field, value) [](Records& r) { r.advanced.field = value; }
#define KEY(field, value) [](Records& r) { r.keys.field = value; }
#define REC(field, value) [](Records& r) { r.recorder.field = value; }

// The table is a function-local static, built on first use and shared by reference afterwards.
const std::vector<Setting>& settings() {
    // Typed values are rounded to the widget's step before storing. For example, "702" becomes 700
    // Hz, "725" becomes 700 ms, and "310" lies halfway between 300 and 320 so it becomes 320. A
    // comma is accepted as the decimal sign: "2,4" stores 2 and "37,5" stores 38. Offsets are
    // typed in kHz, so "-100" stores -100'000 Hz.
    static const std::vector<Setting> table{
        {C::Audio, "##ssb_tx_bass", Act::Type, "3", "+3 dB", ADV(SSB_TX_Bass, 3)},
        {C::Audio, "##ssb_tx_treble", Act::Type, "-2", "-2 dB", ADV(SSB_TX_Treble, -2)},
        {C::Audio, "##am_tx_bass", Act::Type, "+4", "+4 dB", ADV(AM_TX_Bass, 4)},
        {C::Audio, "##am_tx_treble", Act::Type, "2,4", "+2 dB", ADV(AM_TX_Treble, 2)},
        {C::Audio, "##fm_tx_bass", Act::Type, "-5", "-5 dB", ADV(FM_TX_Bass, -5)},
        {C::Audio, "##fm_tx_treble", Act::Type, "1", "+1 dB", ADV(FM_TX_Treble, 1)},
        {C::Audio, "##ssb_rx_bass", Act::Type, "2", "+2 dB", ADV(SSB_RX_Bass, 2)},
        {C::Audio, "##ssb_rx_treble", Act::Type, "-1", "-1 dB", ADV(SSB_RX_Treble, -1)},
        {C::Audio, "##am_rx_bass", Act::Type, "5", "+5 dB", ADV(AM_RX_Bass, 5)},
        {C::Audio, "##am_rx_treble", Act::Type, "-3", "-3 dB", ADV(AM_RX_Treble, -3)},
        {C::Audio, "##fm_rx_bass", Act::Type, "4", "+4 dB", ADV(FM_RX_Bass, 4)},
        {C::Audio, "##fm_rx_treble", Act::Type, "-4", "-4 dB", ADV(FM_RX_Treble, -4)},
        {C::Audio, "##rtty_rx_bass", Act::Type, "1", "+1 dB", ADV(RTTY_RX_Bass, 1)},
        {C::Audio, "##rtty_rx_treble", Act::Type, "-5", "-5 dB", ADV(RTTY_RX_Treble, -5)},
        {C::Audio, "##cw_pitch", Act::Type, "702", "700 Hz", ADV(CW_Pitch_Hz, 700)},  // to the radio's 5 Hz step
        {C::Audio, "##beep_level", Act::Type, "35", "35 %", ADV(Beep_Level, 35)},
        {C::Audio, "##tbw", Act::Pick, "NAR (500 - 2500 Hz)", "NAR (Étroit : 500 - 2500 Hz)", ADV(TBW_Selected, 2)},
        {C::Connectors, "##usb_af_out", Act::Type, "40", "40 %", ADV(USB_AF_Out_Level, 40)},
        {C::Connectors, "##usb_mod", Act::Type, "60", "60 %", ADV(USB_MOD_Level, 60)},
        {C::Connectors, "##usb_send", Act::Pick, "RTS", "RTS", ADV(USB_Send, 2)},
        {C::Connectors, "##usb_keying_cw", Act::Pick, "DTR", "DTR", ADV(USB_Keying_CW, 1)},
        {C::Connectors, "##usb_keying_rtty", Act::Pick, "RTS", "RTS", ADV(USB_Keying_RTTY, 2)},
        {C::Connectors, "##civ_unlink", Act::Toggle, "", "LIÉ (Link to REMOTE)", ADV(CIV_USB_Port_Unlink, false)},
        {C::Connectors, "##civ_echo", Act::Toggle, "", "ACTIVÉ", ADV(CIV_USB_Echo_Back, true)},
        {C::Connectors, "##civ_transceive", Act::Toggle, "", "DÉSACTIVÉ", ADV(CIV_Transceive, false)},
        {C::Connectors, "##civ_baud_rate", Act::Pick, "4800 bps", "4800 bps", ADV(CIV_Baud_Rate, 4800)},
        {C::Connectors, "##acc_af_out", Act::Type, "70", "70 %", ADV(ACC_AF_Out_Level, 70)},
        {C::Connectors, "##acc_mod", Act::Type, "80", "80 %", ADV(ACC_MOD_Level, 80)},
        {C::TxVox, "##rf_power", Act::Type, "75", "75 %", ADV(RF_Power, 75)},
        {C::TxVox, "##mic_gain", Act::Type, "45", "45 %", ADV(Mic_Gain, 45)},
        {C::TxVox, "##compressor_on", Act::Toggle, "", "EN SERVICE", ADV(Compressor_On, true)},
        {C::TxVox, "##compressor_level", Act::Type, "7", "7", ADV(Compressor_Level, 7)},
        {C::TxVox, "##drive_gain", Act::Type, "20", "20 %", ADV(Drive_Gain, 20)},
        {C::TxVox, "##monitor_on", Act::Toggle, "", "ON", ADV(Monitor_On, true)},
        {C::TxVox, "##monitor_level", Act::Type, "33", "33 %", ADV(Monitor_Level, 33)},
        {C::TxVox, "##vox_on", Act::Toggle, "", "ACTIVÉ", ADV(VOX_On, true)},
        {C::TxVox, "##vox_gain", Act::Type, "66", "66 %", ADV(VOX_Gain, 66)},
        {C::TxVox, "##vox_delay", Act::Type, "725", "700 ms", ADV(VOX_Delay_ms, 700)},
        {C::TxVox, "##anti_vox", Act::Type, "12", "12 %", ADV(Anti_VOX, 12)},
        {C::TxVox, "##break_in", Act::Pick, "FULL Break-In (QSK Réel)", "FULL Break-In (QSK Réel)", ADV(CW_Break_In, 2)},
        {C::TxVox, "##break_in_delay", Act::Type, "310", "320 ms", ADV(CW_Break_In_Delay_ms, 320)},  // a half step goes up
        {C::Receive, "##nr_on", Act::Toggle, "", "EN SERVICE", ADV(NR_On, true)},
        {C::Receive, "##nr_level", Act::Type, "12", "12", ADV(NR_Level, 12)},
        {C::Receive, "##nb_on", Act::Toggle, "", "EN SERVICE", ADV(NB_On, true)},
        {C::Receive, "##nb_level", Act::Type, "25", "25 %", ADV(NB_Level, 25)},
        {C::Receive, "##nb_depth", Act::Type, "9", "9", ADV(NB_Depth, 9)},
        {C::Receive, "##nb_width", Act::Type, "37,5", "38", ADV(NB_Width, 38)},
        {C::Receive, "##preamp", Act::Pick, "P.AMP 2 (Gain élevé 50/70 MHz)", "P.AMP 2 (Gain élevé 50/70 MHz)",
         ADV(Preamp, 2)},
        {C::Receive, "##attenuator", Act::Pick, "12 dB", "12 dB", ADV(Attenuator_dB, 12)},
        {C::RepeaterSplit, "##offset_28m", Act::Type, "-100", "-100 kHz", ADV(FM_Repeater_Offset_28M_Hz, -100'000)},
        {C::RepeaterSplit, "##offset_50m", Act::Type, "1000", "1000 kHz", ADV(FM_Repeater_Offset_50M_Hz, 1'000'000)},
        {C::RepeaterSplit, "##auto_repeater", Act::Pick, "ON-2 (DUP- / DUP+ automatiques)",
         "ON-2 (DUP- et DUP+ automatiques)", ADV(Auto_Repeater, 2)},
        {C::RepeaterSplit, "##split_mode", Act::Toggle, "", "EN SERVICE (Split VFO Actif)", ADV(Split_Mode, true)},
        {C::RepeaterSplit, "##quick_split", Act::Toggle, "", "DÉSACTIVÉ", ADV(Quick_Split, false)},
        {C::RepeaterSplit, "##split_lock", Act::Toggle, "", "VERROUILLÉ (Molette VFO A bloquée en TX)",
         ADV(Split_Lock, true)},
        {C::RepeaterSplit, "##tuner_auto_start", Act::Toggle, "", "ACTIVÉ (Accord automatique si SWR > 3:1)",
         ADV(Tuner_Auto_Start, true)},
        {C::RepeaterSplit, "##ptt_tune", Act::Toggle, "", "ACTIVÉ (Accord au 1er appui PTT)", ADV(PTT_Tune, true)},
        {C::RepeaterSplit, "##dial_auto_ts", Act::Pick, "Sensibilité Forte (HIGH)", "Sensibilité Forte (HIGH)",
         ADV(Dial_Auto_TS, 2)},
        {C::Display, "##lcd_backlight", Act::Type, "65", "65 %", ADV(LCD_Backlight, 65)},
        {C::Display, "##peak_hold", Act::Toggle, "", "DÉSACTIVÉ", ADV(Meter_Peak_Hold, false)},
        {C::Display, "##screen_saver", Act::Pick, "30 minutes", "30 minutes", ADV(Screen_Saver_min, 30)},
        {C::KeysMic, "##mic_up_key", Act::Pick, "Émettre CW M1", "Émettre CW M1", KEY(MicUpKey, KeyFunction::CwM1)},
        {C::KeysMic, "##mic_down_key", Act::Pick, "Tonalité 1750 Hz (Relais)", "Tonalité 1750 Hz (Relais)",
         KEY(MicDownKey, KeyFunction::Tone1750)},
        {C::KeysMic, "##mic_speed", Act::Pick, "Rapide (FAST)", "Rapide (FAST)", KEY(MicSpeed, MicSpeed::Fast)},
        {C::KeysMic, "##vox_button", Act::Pick, "Ouvrir Menu Réglages", "Ouvrir Menu Réglages VOX/BK-IN",
         KEY(VoxBehavior, VoxBehavior::Menu)},
        {C::KeysMic, "##autotune_key", Act::Toggle, "", "DÉSACTIVÉE", KEY(AutoTuneEnabled, false)},
        {C::KeysMic, "##multi_dial", Act::Pick, "Puissance RF Power", "Puissance RF Power directe",
         KEY(MultiDialRole, MultiDialRole::RfPower)},
        {C::KeysMic, "##tuner_bypass", Act::Toggle, "", "DÉSACTIVÉ", KEY(TunerLongPushBypass, false)},
        {C::SdRecorder, "##rec_mode", Act::Pick, "Réception uniquement (RX Only)", "Réception uniquement (RX Only)",
         REC(RecMode, RecMode::RxOnly)},
        {C::SdRecorder, "##rec_trigger", Act::Pick, "En continu (Always)", "En continu (Always)",
         REC(RxCondition, RxCondition::Always)},
        {C::SdRecorder, "##ptt_auto_rec", Act::Toggle, "", "ACTIVÉ (REC immédiat sur TX)", REC(PttAutoRec, true)},
        {C::SdRecorder, "##file_split", Act::Toggle, "", "DÉSACTIVÉ", REC(FileSplit, false)},
        {C::SdRecorder, "##prev_rec", Act::Toggle, "", "ARRÊT", REC(PrevRecBuffer, false)},
        {C::SdRecorder, "##auto_monitor", Act::Toggle, "", "ARRÊT", REC(PlayerAutoMonitor, false)},
        {C::SdRecorder, "##extra_path_rec", Act::Toggle, "", "ACTIVÉ", REC(ExtraPathRec, true)},
    };
    // Rows run in order against one app, so each row's expected records already include every
    // earlier row's edit.
    return table;
}

// For each table row, the widget must be findable and visible once scrolled to. Editing it must
// change the records exactly as the row's edit does, and the widget must then show the row's
// caption.
TEST_F(SetModeBody, EverySettingIsVisibleEditsItsOwnFieldAndShowsItsValue) {
    for (const Setting& setting : settings()) {
        SCOPED_TRACE(std::string(setting.id));
        show(setting.category);
        auto item = widget(setting.id);
        // On failure, every recorded item is printed to help locate an id that has changed.
        ASSERT_TRUE(item) << driver.describe_items();
        // Scrolling moves the widget, so its rect must be looked up again; the copy held before
        // the scroll is stale.
        ASSERT_TRUE(driver.scroll_into_view(*item));
        item = widget(setting.id);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->visible());

        // Expected records are the current ones plus this row's edit. Any change to another field,
        // or to another block, then makes the comparison after the action fail.
        Records expected = records_of(app);
        setting.edit(expected);
        switch (setting.act) {
            case Act::Type: ASSERT_TRUE(type_into(*item, setting.input)); break;
            // One click flips the switch. The frame after it redraws the caption for the new
            // state.
            case Act::Toggle: ASSERT_TRUE(driver.click(*item)); driver.run_frame(); break;
            case Act::Pick: ASSERT_TRUE(pick(*item, setting.input)); break;
        }
        // Compares all three blocks, not only the edited field.
        EXPECT_EQ(records_of(app), expected);
        // Looked up again after the action, because the recorded text of the widget follows the
        // value while its id stays the same.
        const auto after = widget(setting.id);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->visible_label(), setting.shown);
    }
}

// Values from a file outside a widget's list or range, or read from the radio between a slider's
// steps: shown as stored, and those the write refuses in red with the hint (a combo names them as
// the write does); values never sent by their fallback caption. Drawing leaves them as they are.
TEST_F(SetModeBody, StoredValuesOutsideTheWidgetsAreShownAsStoredAndNeverChangedByDrawing) {
    // One stored value that no widget action could produce, the caption it must show, and whether
    // the write would refuse it.
    struct Case {
        std::uint8_t category;
        std::string_view id;
        std::function<void(Records&)> store;
        std::string_view shown;
        bool refused;  // by the write: marked
    };
    // Combo values outside their list appear as "valeur N". Some values show a fallback caption
    // with no red mark instead: attenuator 3 shows "OFF", and key or recorder enums cast past
    // their lists show a listed caption. Values between slider steps that the radio can report,
    // such as a pitch of 602 Hz, are shown as stored and are not marked.
    const std::vector<Case> cases{
        {C::Audio, "##tbw", ADV(TBW_Selected, 3), "valeur 3", true},
        {C::Audio, "##am_rx_bass", ADV(AM_RX_Bass, 9), "+9 dB", true},
        {C::Audio, "##ssb_tx_treble", ADV(SSB_TX_Treble, -6), "-6 dB", true},
        {C::Audio, "##cw_pitch", ADV(CW_Pitch_Hz, 1000), "1000 Hz", true},
        {C::Audio, "##cw_pitch", ADV(CW_Pitch_Hz, 602), "602 Hz", false},  // read from level 129
        {C::Audio, "##beep_level", ADV(Beep_Level, 180), "180 %", true},
        {C::Connectors, "##usb_send", ADV(USB_Send, 3), "valeur 3", true},
        {C::Connectors, "##usb_keying_cw", ADV(USB_Keying_CW, 200), "valeur 200", true},
        {C::Connectors, "##usb_af_out", ADV(USB_AF_Out_Level, 101), "101 %", true},
        {C::Connectors, "##acc_mod", ADV(ACC_MOD_Level, 255), "255 %", true},
        {C::Connectors, "##civ_baud_rate", ADV(CIV_Baud_Rate, 1200), "1200 bps", false},
        {C::TxVox, "##rf_power", ADV(RF_Power, 150), "150 %", true},
        {C::TxVox, "##break_in", ADV(CW_Break_In, 7), "valeur 7", true},
        {C::TxVox, "##compressor_level", ADV(Compressor_Level, 12), "12", true},
        {C::TxVox, "##vox_delay", ADV(VOX_Delay_ms, 2500), "2500 ms", true},
        {C::TxVox, "##vox_delay", ADV(VOX_Delay_ms, 250), "250 ms", true},
        {C::TxVox, "##break_in_delay", ADV(CW_Break_In_Delay_ms, 1200), "1200 ms", true},
        {C::TxVox, "##break_in_delay", ADV(CW_Break_In_Delay_ms, 502), "502 ms", false},  // read from level 128
        {C::TxVox, "##drive_gain", ADV(Drive_Gain, 130), "130 %", false},  // never sent
        {C::Receive, "##preamp", ADV(Preamp, 3), "valeur 3", true},
        {C::Receive, "##attenuator", ADV(Attenuator_dB, 3), "OFF", false},
        {C::Receive, "##nr_level", ADV(NR_Level, 16), "16", true},
        {C::Receive, "##nb_depth", ADV(NB_Depth, 0), "0", false},
        {C::RepeaterSplit, "##offset_28m", ADV(FM_Repeater_Offset_28M_Hz, 12'000'000), "12000 kHz", true},
        {C::RepeaterSplit, "##offset_50m", ADV(FM_Repeater_Offset_50M_Hz, 500'500), "500.5 kHz", true},
        {C::RepeaterSplit, "##offset_28m", ADV(FM_Repeater_Offset_28M_Hz, -1'234'000), "-1234 kHz", false},
        {C::RepeaterSplit, "##offset_50m", ADV(FM_Repeater_Offset_50M_Hz, -12'000'000), "-12000 kHz", true},
        {C::RepeaterSplit, "##auto_repeater", ADV(Auto_Repeater, 3), "OFF", false},
        {C::RepeaterSplit, "##dial_auto_ts", ADV(Dial_Auto_TS, 3), "valeur 3", true},
        {C::Display, "##lcd_backlight", ADV(LCD_Backlight, 120), "120 %", true},
        {C::Display, "##screen_saver", ADV(Screen_Saver_min, 45), "valeur 45", true},
        {C::KeysMic, "##mic_up_key", KEY(MicUpKey, static_cast<KeyFunction>(20)), "Fréquence VFO (UP/DOWN)", false},
        {C::KeysMic, "##mic_speed", KEY(MicSpeed, static_cast<MicSpeed>(3)), "Rapide (FAST)", false},
        {C::KeysMic, "##vox_button", KEY(VoxBehavior, static_cast<VoxBehavior>(4)), "Bascule Marche/Arrêt (Toggle ON/OFF)", false},
        {C::KeysMic, "##multi_dial", KEY(MultiDialRole, static_cast<MultiDialRole>(9)), "Standard (Menu contextuel)", false},
        {C::SdRecorder, "##rec_mode", REC(RecMode, static_cast<RecMode>(5)), "Émission uniquement (TX Only)", false},
        {C::SdRecorder, "##rec_trigger", REC(RxCondition, static_cast<RxCondition>(3)), "En continu (Always)", false},
    };
    // Each case installs a stored value, draws and hovers the widget, and checks that none of this
    // rewrote any record.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::string(c.shown));
        // Advanced settings go back to their defaults each time, so no earlier case's value is
        // left behind. Each key and recorder case sets a different field.
        app.advanced = make_default_advanced_settings();
        Records stored = records_of(app);
        c.store(stored);
        // The stored blocks are written back before the first frame, so the very first drawing
        // already sees the odd value.
        app.advanced = stored.advanced;
        app.key_assignments = stored.keys;
        app.sd_recorder = stored.recorder;
        show(c.category);
        const auto item = widget(c.id);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->visible());
        EXPECT_EQ(item->visible_label(), c.shown);
        // Red is expected exactly when the write would refuse the value; shown-but-accepted values
        // must not be red.
        EXPECT_EQ(driver.drew_colour(*item, palette::red), c.refused);
        ASSERT_TRUE(driver.hover(*item));
        // Hovering must bring up the out-of-range hint exactly when the value is refused.
        EXPECT_EQ(driver.is_visible(kOutOfRangeHint), c.refused);
        // Neither the two frames of show nor the hover may clamp, round or replace the stored
        // value.
        EXPECT_EQ(records_of(app), stored);
    }
}

// Every choice combo: the closed caption of each value of its list, and its list in order.
TEST_F(SetModeBody, EveryChoiceShowsItsCaptionClosedAndItsEntriesOpen) {
    using Set = std::function<void(App&, unsigned)>;
    // Closed captions pair with values by index, and entries are the open list from top to bottom.
    // The two can word the same value differently, as they do for the bandwidth and VOX button
    // combos.
    struct Case {
        std::uint8_t category;
        std::string_view id;
        Set set;
        std::vector<std::string_view> closed;   // for the values listed in `values`, in order
        std::vector<unsigned> values;
        std::vector<std::string_view> entries;  // the open list, top to bottom
    };
// Writes an unsigned test value into a field of any of the three blocks, cast to that field's
// type.
#define SET(block, field, type) [](App& app, unsigned v) { app.block.field = static_cast<type>(v); }
    const std::vector<std::string_view> key_actions{
        "Fréquence VFO (UP/DOWN)", "Canaux Mémoires (CH+/CH-)", "Émettre Voice T1", "Émettre Voice T2",
        "Émettre Voice T3", "Émettre Voice T4", "Émettre CW M1", "Émettre CW M2", "Émettre CW M3", "Émettre CW M4",
        "Accord AutoTune CW", "Quick Split (Écart instantané)", "Tonalité 1750 Hz (Relais)", "Désactivé (Aucune action)"};
    // The values 0 to 13, matching the fourteen key_actions in order, so each value's caption and
    // the list entries share one vector.
    const std::vector<unsigned> fourteen{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // The attenuator's values 3 and 24 and the screen saver's value 5 lie outside their lists.
    // They check the closed caption for such values ("OFF", "OFF" and "valeur 5"), while the open
    // list still holds only the listed choices.
    const std::vector<Case> cases{
        {C::Audio, "##tbw", SET(advanced, TBW_Selected, std::uint8_t),
         {"WIDE (Large : 100 - 2900 Hz)", "MID (Moyen : 300 - 2700 Hz)", "NAR (Étroit : 500 - 2500 Hz)"}, {0, 1, 2},
         {"WIDE (100 - 2900 Hz)", "MID (300 - 2700 Hz)", "NAR (500 - 2500 Hz)"}},
        {C::Connectors, "##usb_keying_rtty", SET(advanced, USB_Keying_RTTY, std::uint8_t), {"OFF", "DTR", "RTS"},
         {0, 1, 2}, {"OFF", "DTR", "RTS"}},
        {C::Connectors, "##civ_baud_rate", SET(advanced, CIV_Baud_Rate, std::uint32_t),
         {"4800 bps", "9600 bps", "19200 bps", "38400 bps", "57600 bps", "115200 bps"},
         {4800, 9600, 19200, 38400, 57600, 115200},
         {"4800 bps", "9600 bps", "19200 bps", "38400 bps", "57600 bps", "115200 bps"}},
        {C::TxVox, "##break_in", SET(advanced, CW_Break_In, std::uint8_t),
         {"OFF", "SEMI Break-In", "FULL Break-In (QSK Réel)"}, {0, 1, 2},
         {"OFF", "SEMI Break-In", "FULL Break-In (QSK Réel)"}},
        {C::Receive, "##preamp", SET(advanced, Preamp, std::uint8_t),
         {"OFF (Direct)", "P.AMP 1 (Gain moyen HF)", "P.AMP 2 (Gain élevé 50/70 MHz)"}, {0, 1, 2},
         {"OFF (Direct)", "P.AMP 1 (Gain moyen HF)", "P.AMP 2 (Gain élevé 50/70 MHz)"}},
        {C::Receive, "##attenuator", SET(advanced, Attenuator_dB, std::uint8_t),
         {"OFF (0 dB)", "6 dB", "12 dB", "18 dB", "OFF", "OFF"}, {0, 6, 12, 18, 3, 24},
         {"OFF (0 dB)", "6 dB", "12 dB", "18 dB"}},
        {C::RepeaterSplit, "##auto_repeater", SET(advanced, Auto_Repeater, std::uint8_t),
         {"Désactivé (OFF)", "ON-1 (DUP- automatique)", "ON-2 (DUP- et DUP+ automatiques)"}, {0, 1, 2},
         {"Désactivé (OFF)", "ON-1 (DUP- automatique)", "ON-2 (DUP- / DUP+ automatiques)"}},
        {C::RepeaterSplit, "##dial_auto_ts", SET(advanced, Dial_Auto_TS, std::uint8_t),
         {"Désactivé (OFF)", "Sensibilité Faible (LOW)", "Sensibilité Forte (HIGH)"}, {0, 1, 2},
         {"Désactivé (OFF)", "Sensibilité Faible (LOW)", "Sensibilité Forte (HIGH)"}},
        {C::Display, "##screen_saver", SET(advanced, Screen_Saver_min, std::uint8_t),
         {"Désactivé (OFF)", "15 minutes", "30 minutes", "60 minutes", "valeur 5"}, {0, 15, 30, 60, 5},
         {"Désactivé (OFF)", "15 minutes", "30 minutes", "60 minutes"}},
        {C::KeysMic, "##mic_down_key", SET(key_assignments, MicDownKey, KeyFunction), key_actions, fourteen,
         key_actions},
        {C::KeysMic, "##mic_speed", SET(key_assignments, MicSpeed, MicSpeed),
         {"Lent (SLOW)", "Moyen (MID)", "Rapide (FAST)"}, {0, 1, 2}, {"Lent (SLOW)", "Moyen (MID)", "Rapide (FAST)"}},
        {C::KeysMic, "##vox_button", SET(key_assignments, VoxBehavior, VoxBehavior),
         {"Bascule Marche/Arrêt (Toggle ON/OFF)", "Ouvrir Menu Réglages VOX/BK-IN"}, {0, 1},
         {"Bascule ON/OFF directe", "Ouvrir Menu Réglages"}},
        {C::KeysMic, "##multi_dial", SET(key_assignments, MultiDialRole, MultiDialRole),
         {"Standard (Menu contextuel)", "Puissance RF Power directe", "Gain Micro direct", "Tonalité CW Pitch",
          "Niveau Compresseur COMP", "Niveau Monitor", "Gain Drive RF"},
         {0, 1, 2, 3, 4, 5, 6},
         {"Standard (Menu contextuel)", "Puissance RF Power", "Gain Micro", "Tonalité CW Pitch",
          "Niveau Compresseur COMP", "Niveau Monitor", "Gain Drive RF"}},
        {C::SdRecorder, "##rec_mode", SET(sd_recorder, RecMode, RecMode),
         {"Émission & Réception (TX & RX)", "Réception uniquement (RX Only)", "Émission uniquement (TX Only)"},
         {0, 1, 2},
         {"Émission & Réception (TX & RX)", "Réception uniquement (RX Only)", "Émission uniquement (TX Only)"}},
        {C::SdRecorder, "##rec_trigger", SET(sd_recorder, RxCondition, RxCondition),
         {"En continu (Always)", "Sur ouverture Squelch (Squelch Auto)"}, {0, 1},
         {"En continu (Always)", "Sur ouverture Squelch (Squelch Auto)"}},
    };
#undef SET
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id));
        show(c.category);
        // The captions are indexed by the same i as the values, so the sizes must match before the
        // loop.
        ASSERT_EQ(c.values.size(), c.closed.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            // The value is set directly, and the frame after it redraws the closed caption.
            c.set(app, c.values[i]);
            driver.run_frame();
            const auto combo = widget(c.id);
            ASSERT_TRUE(combo);
            EXPECT_EQ(combo->visible_label(), c.closed[i]) << c.values[i];
        }
        const auto combo = widget(c.id);
        // Scrolled first, so the click that opens the list lands on the widget.
        ASSERT_TRUE(combo && driver.scroll_into_view(*combo));
        // Looked up again because scrolling may have moved it. The click opens the list, and the
        // frame after it records the entries.
        ASSERT_TRUE(driver.click(*widget(c.id)));
        driver.run_frame();
        std::vector<std::string> entries;
        // Collects every item drawn in a window whose name contains "##Combo", in the driver's
        // recorded order. The comparison therefore checks both the entries and their order.
        for (const UiItem& item : driver.items())
            if (item.window.find("##Combo") != std::string::npos) entries.push_back(item.visible_label());
        EXPECT_EQ(entries, std::vector<std::string>(c.entries.begin(), c.entries.end()));
        // A second click on the combo closes the list, so the next case starts with no popup open.
        ASSERT_TRUE(driver.click(*widget(c.id)));  // closes the list
    }
}

// Every switch shows one caption when set and another when clear.
TEST_F(SetModeBody, EverySwitchShowsTheCaptionOfItsState) {
    // A switch field paired with its captions for the set and clear states.
    struct Case {
        std::uint8_t category;
        std::string_view id;
        std::function<void(App&, bool)> set;
        std::string_view on, off;
    };
#define SWITCH(block, field) [](App& app, bool on) { app.block.field = on; }
    const Case cases[] = {
        {C::Connectors, "##civ_unlink", SWITCH(advanced, CIV_USB_Port_Unlink),
         "DÉCOUPLÉ (Unlink from REMOTE - 115200 bps)", "LIÉ (Link to REMOTE)"},
        {C::Connectors, "##civ_echo", SWITCH(advanced, CIV_USB_Echo_Back), "ACTIVÉ", "DÉSACTIVÉ"},
        {C::Connectors, "##civ_transceive", SWITCH(advanced, CIV_Transceive), "ACTIVÉ (Émet trames spontanées)",
         "DÉSACTIVÉ"},
        {C::TxVox, "##compressor_on", SWITCH(advanced, Compressor_On), "EN SERVICE", "ARRÊT"},
        {C::TxVox, "##monitor_on", SWITCH(advanced, Monitor_On), "ON", "OFF"},
        {C::TxVox, "##vox_on", SWITCH(advanced, VOX_On), "ACTIVÉ", "DÉSACTIVÉ"},
        {C::Receive, "##nr_on", SWITCH(advanced, NR_On), "EN SERVICE", "ARRÊT"},
        {C::Receive, "##nb_on", SWITCH(advanced, NB_On), "EN SERVICE", "ARRÊT"},
        {C::RepeaterSplit, "##split_mode", SWITCH(advanced, Split_Mode), "EN SERVICE (Split VFO Actif)", "ARRÊT"},
        {C::RepeaterSplit, "##quick_split", SWITCH(advanced, Quick_Split), "ACTIVÉ (Appui long [SPLIT] égalise VFO)",
         "DÉSACTIVÉ"},
        {C::RepeaterSplit, "##split_lock", SWITCH(advanced, Split_Lock), "VERROUILLÉ (Molette VFO A bloquée en TX)",
         "LIBRE"},
        {C::RepeaterSplit, "##tuner_auto_start", SWITCH(advanced, Tuner_Auto_Start),
         "ACTIVÉ (Accord automatique si SWR > 3:1)", "DÉSACTIVÉ"},
        {C::RepeaterSplit, "##ptt_tune", SWITCH(advanced, PTT_Tune), "ACTIVÉ (Accord au 1er appui PTT)", "DÉSACTIVÉ"},
        {C::Display, "##peak_hold", SWITCH(advanced, Meter_Peak_Hold), "ACTIVÉ (0.5s hold)", "DÉSACTIVÉ"},
        {C::KeysMic, "##autotune_key", SWITCH(key_assignments, AutoTuneEnabled), "ACTIVÉE (Accord CW instantané)",
         "DÉSACTIVÉE"},
        {C::KeysMic, "##tuner_bypass", SWITCH(key_assignments, TunerLongPushBypass),
         "ACTIVÉ (Pression longue = Bypass)", "DÉSACTIVÉ"},
        {C::SdRecorder, "##ptt_auto_rec", SWITCH(sd_recorder, PttAutoRec), "ACTIVÉ (REC immédiat sur TX)", "ARRÊT"},
        {C::SdRecorder, "##file_split", SWITCH(sd_recorder, FileSplit), "ACTIVÉ (Fichiers séparés)", "DÉSACTIVÉ"},
        {C::SdRecorder, "##prev_rec", SWITCH(sd_recorder, PrevRecBuffer), "ACTIVÉ (15 secondes d'antériorité)",
         "ARRÊT"},
        {C::SdRecorder, "##auto_monitor", SWITCH(sd_recorder, PlayerAutoMonitor), "ACTIVÉ", "ARRÊT"},
        {C::SdRecorder, "##extra_path_rec", SWITCH(sd_recorder, ExtraPathRec), "ACTIVÉ", "ARRÊT"},
    };
#undef SWITCH
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id));
        show(c.category);
        // Both states are checked for each switch, ending with the switch cleared.
        for (const bool on : {true, false}) {
            c.set(app, on);
            driver.run_frame();
            const auto box = widget(c.id);
            ASSERT_TRUE(box);
            // The caption must follow the state after one frame, with no click needed.
            EXPECT_EQ(box->visible_label(), on ? c.on : c.off);
            // The checkbox's checked state must match the field as well as its caption.
            EXPECT_EQ(box->checked(), on);
        }
    }
}

// Every slider and kilohertz field takes both ends of its range typed, and refuses a value just
// beyond either: the field keeps its value (never the nearest end) and the journal names the text.
TEST_F(SetModeBody, EverySliderTakesItsRangeAndRefusesATypedValueBeyondIt) {
    // A field read as int64 so that Hz offsets and small levels share one type. Bounds are given
    // as stored; for offsets that means in Hz.
    struct Case {
        std::uint8_t category;
        std::string_view id;
        std::function<std::int64_t(const AdvancedSettings&)> field;
        std::int64_t lowest, highest;  // as stored
    };
#define FIELD(name) [](const AdvancedSettings& s) -> std::int64_t { return s.name; }
    // All the ranges are inclusive. Offsets span -9'999'000 to 9'999'000 Hz, which is -9999 to
    // 9999 when typed in kHz.
    const Case cases[] = {
        {C::Audio, "##ssb_tx_bass", FIELD(SSB_TX_Bass), -5, 5},   {C::Audio, "##ssb_tx_treble", FIELD(SSB_TX_Treble), -5, 5},
        {C::Audio, "##am_tx_bass", FIELD(AM_TX_Bass), -5, 5},     {C::Audio, "##am_tx_treble", FIELD(AM_TX_Treble), -5, 5},
        {C::Audio, "##fm_tx_bass", FIELD(FM_TX_Bass), -5, 5},     {C::Audio, "##fm_tx_treble", FIELD(FM_TX_Treble), -5, 5},
        {C::Audio, "##ssb_rx_bass", FIELD(SSB_RX_Bass), -5, 5},   {C::Audio, "##ssb_rx_treble", FIELD(SSB_RX_Treble), -5, 5},
        {C::Audio, "##am_rx_bass", FIELD(AM_RX_Bass), -5, 5},     {C::Audio, "##am_rx_treble", FIELD(AM_RX_Treble), -5, 5},
        {C::Audio, "##fm_rx_bass", FIELD(FM_RX_Bass), -5, 5},     {C::Audio, "##fm_rx_treble", FIELD(FM_RX_Treble), -5, 5},
        {C::Audio, "##rtty_rx_bass", FIELD(RTTY_RX_Bass), -5, 5}, {C::Audio, "##rtty_rx_treble", FIELD(RTTY_RX_Treble), -5, 5},
        {C::Audio, "##cw_pitch", FIELD(CW_Pitch_Hz), 300, 900},   {C::Audio, "##beep_level", FIELD(Beep_Level), 0, 100},
        {C::Connectors, "##usb_af_out", FIELD(USB_AF_Out_Level), 0, 100},
        {C::Connectors, "##usb_mod", FIELD(USB_MOD_Level), 0, 100},
        {C::Connectors, "##acc_af_out", FIELD(ACC_AF_Out_Level), 0, 100},
        {C::Connectors, "##acc_mod", FIELD(ACC_MOD_Level), 0, 100},
        {C::TxVox, "##rf_power", FIELD(RF_Power), 0, 100},        {C::TxVox, "##mic_gain", FIELD(Mic_Gain), 0, 100},
        {C::TxVox, "##compressor_level", FIELD(Compressor_Level), 0, 10},
        {C::TxVox, "##drive_gain", FIELD(Drive_Gain), 0, 100},    {C::TxVox, "##monitor_level", FIELD(Monitor_Level), 0, 100},
        {C::TxVox, "##vox_gain", FIELD(VOX_Gain), 0, 100},        {C::TxVox, "##vox_delay", FIELD(VOX_Delay_ms), 0, 2000},
        {C::TxVox, "##anti_vox", FIELD(Anti_VOX), 0, 100},
        {C::TxVox, "##break_in_delay", FIELD(CW_Break_In_Delay_ms), 0, 1000},
        {C::Receive, "##nr_level", FIELD(NR_Level), 0, 15},       {C::Receive, "##nb_level", FIELD(NB_Level), 0, 100},
        {C::Receive, "##nb_depth", FIELD(NB_Depth), 1, 10},       {C::Receive, "##nb_width", FIELD(NB_Width), 1, 100},
        {C::RepeaterSplit, "##offset_28m", FIELD(FM_Repeater_Offset_28M_Hz), -9'999'000, 9'999'000},
        {C::RepeaterSplit, "##offset_50m", FIELD(FM_Repeater_Offset_50M_Hz), -9'999'000, 9'999'000},
        {C::Display, "##lcd_backlight", FIELD(LCD_Backlight), 0, 100},
    };
#undef FIELD
    // For each slider, its lowest and highest values are typed and must be stored exactly. One
    // below the lowest and one above the highest are then typed and must be refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id));
        show(c.category);
        // The offsets are held in hertz and typed in kilohertz.
        const std::int64_t unit = c.id.starts_with("##offset") ? 1000 : 1;
        // Each typing looks the widget up, scrolls it into view and looks it up again, because an
        // earlier entry or scroll may have moved it.
        const auto type = [&](std::int64_t typed) {
            auto item = widget(c.id);
            ASSERT_TRUE(item && driver.scroll_into_view(*item));
            item = widget(c.id);
            ASSERT_TRUE(item && type_into(*item, std::to_string(typed)));
        };
        type(c.lowest / unit);
        EXPECT_EQ(c.field(app.advanced), c.lowest);
        type(c.highest / unit);
        EXPECT_EQ(c.field(app.advanced), c.highest);
        // In typed units: for the CW pitch that means 299 and 901, for the offsets -10000 and
        // 10000.
        for (const std::int64_t beyond : {c.lowest / unit - 1, c.highest / unit + 1}) {
            const std::size_t lines = app.journal.size();
            type(beyond);
            // The highest value is the last one accepted, so it must survive both refusals.
            // Clamping would instead give the lowest value after 299 and would go unnoticed after
            // 901, which is why both ends are typed.
            EXPECT_EQ(c.field(app.advanced), c.highest) << beyond;
            // Exactly one journal line is expected per refused entry.
            ASSERT_EQ(app.journal.size(), lines + 1) << beyond;
            EXPECT_EQ(app.journal.back().kind, LogKind::Warn);
            // The warning must begin with the typed number exactly as typed; the range it goes on
            // to name is not checked.
            EXPECT_TRUE(app.journal.back().message.starts_with(fmt::format("Saisie « {} » refusée : hors de la plage ", beyond)))
                << app.journal.back().message;
        }
    }
}

// 500'500 Hz is not a whole kHz. Drawing the field must not round away the 500 Hz remainder.
// Typing 501 replaces the whole value, giving 501'000 Hz with no leftover remainder.
TEST_F(SetModeBody, AnOffsetKeepsItsRemainderUntilTheNumberIsEdited) {
    app.advanced.FM_Repeater_Offset_50M_Hz = 500'500;
    show(C::RepeaterSplit);
    EXPECT_EQ(app.advanced.FM_Repeater_Offset_50M_Hz, 500'500u);
    const auto field = widget("##offset_50m");
    ASSERT_TRUE(field);
    ASSERT_TRUE(type_into(*field, "501"));
    EXPECT_EQ(app.advanced.FM_Repeater_Offset_50M_Hz, 501'000u);
}

// Clicks at four points along each slider, left to right. Each landed value must sit a whole
// number of steps above the lowest value, for example 300 + 5k Hz for the pitch. The values must
// also never decrease and must really move between the first click and the last.
TEST_F(SetModeBody, ADraggedSliderLandsOnAStep) {
    struct Case {
        std::uint8_t category;
        std::string_view id;
        std::function<int(const AdvancedSettings&)> value;
        int lowest, step;
    };
    const Case cases[] = {
        {C::Audio, "##cw_pitch", [](const AdvancedSettings& s) { return int{s.CW_Pitch_Hz}; }, 300, 5},
        {C::TxVox, "##vox_delay", [](const AdvancedSettings& s) { return int{s.VOX_Delay_ms}; }, 0, 100},
        {C::TxVox, "##break_in_delay", [](const AdvancedSettings& s) { return int{s.CW_Break_In_Delay_ms}; }, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id));
        show(c.category);
        std::vector<int> landed;
        // Points along the slider that fall between steps as often as on them.
        for (const float x : {0.13f, 0.37f, 0.61f, 0.83f}) {
            const auto slider = widget(c.id);
            ASSERT_TRUE(slider);
            // The click lands at the fraction x of the slider's width, halfway down its height.
            ASSERT_TRUE(driver.click_at(*slider, ImVec2(x, 0.5f)));
            const int value = c.value(app.advanced);
            EXPECT_EQ((value - c.lowest) % c.step, 0) << value << " at " << x;
            landed.push_back(value);
        }
        // The points run left to right, so the stored values must run in the same order.
        EXPECT_TRUE(std::is_sorted(landed.begin(), landed.end()));
        EXPECT_LT(landed.front(), landed.back());
    }
}

// A typed text is read only when the entry closes: nothing is stored while it is typed, and Escape
// leaves the stored value as it was, also one outside the slider's range.
TEST_F(SetModeBody, NothingTypedIsStoredBeforeTheEntryClosesAndEscapeKeepsTheStoredValue) {
    // A stored value that typing and then escaping must leave untouched, with its getter and
    // expected number.
    const struct {
        std::uint8_t category;
        std::string_view id;
        std::function<void(AdvancedSettings&)> store;
        std::function<std::int64_t(const AdvancedSettings&)> field;
        std::int64_t stored;
    } cases[] = {
        // Above the slider's range, from a file.
        {C::TxVox, "##rf_power", [](AdvancedSettings& s) { s.RF_Power = 150; },
         [](const AdvancedSettings& s) -> std::int64_t { return s.RF_Power; }, 150},
        // Downwards with a remainder below 1 kHz.
        {C::RepeaterSplit, "##offset_28m", [](AdvancedSettings& s) { s.FM_Repeater_Offset_28M_Hz = -1'234'500; },
         [](const AdvancedSettings& s) { return s.FM_Repeater_Offset_28M_Hz; }, -1'234'500},
    };
    // For each case, a Ctrl-click opens the text entry, one character is typed and two frames are
    // drawn. Escape then closes the entry without storing anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id));
        // Stored before show, so the widget is first drawn over the odd value.
        c.store(app.advanced);
        show(c.category);
        const auto item = widget(c.id);
        ASSERT_TRUE(item);
        ImGui::SetCurrentContext(driver.context());
        // Ctrl is held only around the click that turns the slider into a text entry.
        ImGui::GetIO().KeyCtrl = true;
        ASSERT_TRUE(driver.click(*item));
        ImGui::GetIO().KeyCtrl = false;
        // The character is queued after the click and reaches the open entry in the next frames.
        ImGui::GetIO().AddInputCharactersUTF8("4");
        driver.run_frames(2);
        // The entry is still open, so the typed text must not have been read yet.
        EXPECT_EQ(c.field(app.advanced), c.stored);
        // Escape is held for one frame, then released, with a further frame to settle.
        ImGui::GetIO().KeysDown[ImGuiKey_Escape] = true;
        driver.run_frame();
        ImGui::GetIO().KeysDown[ImGuiKey_Escape] = false;
        driver.run_frame();
        // The RF power stays at 150 rather than being clamped to 100, and the offset keeps its 500
        // Hz remainder.
        EXPECT_EQ(c.field(app.advanced), c.stored);
        // Escape must also have closed the entry, so the slider is no longer the active item.
        EXPECT_NE(ImGui::GetActiveID(), item->id);
    }
}

// Adds a FakePort connected to a RadioSimulator. The app owns the port through a unique_ptr, while
// fake_port keeps a non-owning pointer to read back what was written.
class SetModeButtons : public SetModeBody {
protected:
    SetModeButtons() {
        auto port = std::make_unique<FakePort>(time.clock);
        port->connect(radio);
        // The pointer is taken before the move. The object itself stays where it is, so fake_port
        // stays valid for as long as app.port holds it.
        fake_port = port.get();
        app.port = std::move(port);
        // One frame so the UI is drawn with the port in place.
        driver.run_frame();
    }
    RadioSimulator radio;
    FakePort* fake_port = nullptr;
};

// For the keys and recorder categories, the read button must stand below the last group's title.
// Read and write must each add one fixed warning line to the journal and change no record. Nothing
// may be written to the port, and without a port both buttons must be disabled.
TEST_F(SetModeButtons, KeyAndRecorderButtonsStandBelowTheGroupsAndExchangeNothing) {
    struct Case {
        std::uint8_t category;
        std::string_view last_group;
        std::string_view read, write;
        std::string_view line;
    };
    const Case cases[] = {
        {C::KeysMic, "🔘 Boutons & Commandes de Façade", "📥 Lire Touches", "📤 Écrire Touches",
         "[CI-V] Affectation des touches : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé."},
        {C::SdRecorder, "📁 Fichiers WAV & Fonctions Avancées", "📥 Lire Enregistreur SD", "📤 Écrire Enregistreur SD",
         "[CI-V] Paramètres enregistreur SD : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé."},
    };
    for (const Case& c : cases) {
        show(c.category);
        const auto group = driver.find(c.last_group);
        const auto read = driver.find(c.read);
        ASSERT_TRUE(group && read);
        EXPECT_GT(read->rect.Min.y, group->rect.Max.y);
        const Records before = records_of(app);
        // Read and then write, each adding exactly one warning with the category's fixed text.
        for (const std::string_view button : {c.read, c.write}) {
            const std::size_t lines = app.journal.size();
            ASSERT_TRUE(driver.click(button));
            ASSERT_EQ(app.journal.size(), lines + 1);
            EXPECT_EQ(app.journal.back().kind, LogKind::Warn);
            EXPECT_EQ(app.journal.back().message, c.line);
        }
        // Neither button may have changed any of the three blocks.
        EXPECT_EQ(records_of(app), before);
        // Nothing was sent to the simulated radio by either click.
        EXPECT_TRUE(fake_port->written().empty());

        // Destroys the port. fake_port points at freed memory until it is reassigned below.
        app.port.reset();
        // Two frames, so the buttons are redrawn for a window with no port.
        driver.run_frames(2);
        EXPECT_EQ(driver.is_enabled(c.read), false);
        EXPECT_EQ(driver.is_enabled(c.write), false);
        // Reconnects a fresh port exactly as the fixture's constructor does, so the next case
        // starts from the same state.
        auto port = std::make_unique<FakePort>(time.clock);
        port->connect(radio);
        fake_port = port.get();
        app.port = std::move(port);
        driver.run_frame();
    }
}

}  // namespace
}  // namespace varnolt
