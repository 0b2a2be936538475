// The whole window driven as a user drives it: menus, connection bar, status line, tabs, the
// information windows and the file dialogs.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "model/factory.hpp"
#include "platform/file_dialogs.hpp"
#include "support/dialog_folder_printer.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/temp_path.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/central_panel/central_panel.hpp"

#ifndef _WIN32
#include "support/pty_link.hpp"
#endif

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Drives the whole application window frame by frame through UiDriver: it clicks labels, types
// into fields and presses keys, then checks the items drawn and the state App holds. The Window
// fixture builds one App from the driver's creation context, installs its fonts, draws with
// run_frame and runs three frames in SetUp before any test body; TearDown sets the fonts back to
// null. Tests that need another window size or a second run build their own UiDriver and App and
// repeat that setup and the font reset themselves. Ports are FakePort objects on a FakeTime clock,
// and ScopedFileDialogs supplies the open and save dialog answers.
class Window : public ::testing::Test {
protected:
    // Declared before app because members are built in declaration order and app's initialiser
    // asks this driver for its creation context.
    UiDriver driver;
    // Reset only by the fixture's destruction, so every test body sees the App left by SetUp's
    // three frames.
    App app = construct_app(driver.creation_context());

    void SetUp() override {
        // Fonts are installed before the draw callback is set and any frame runs, so the first
        // frame already measures text with them.
        use_ui_fonts(app.fonts);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(3);
    }
    // Clears the global font pointer before the App that owns those fonts is destroyed with the
    // fixture.
    void TearDown() override { use_ui_fonts(nullptr); }

    // Opens a menu of the menu bar and clicks one of its entries.
    bool menu_entry(std::string_view menu, std::string_view entry) {
        // Returns false as soon as the menu title is missing, without trying to click the entry.
        if (!driver.click(menu)) return false;
        return driver.click(entry);
    }
    // Gives nullopt when the menu title cannot be clicked; otherwise reads the entry's state while
    // the menu is open. It then clicks the title again, so the next call starts with every menu
    // closed.
    std::optional<bool> menu_entry_enabled(std::string_view menu, std::string_view entry) {
        if (!driver.click(menu)) return std::nullopt;
        const auto enabled = driver.is_enabled(entry);
        driver.click(menu);  // closes it again
        return enabled;
    }
    bool shows(std::string_view text) const { return driver.find(text).has_value(); }
    // Calls back() on the journal, so it must only be used when at least one line is present.
    const LogEntry& last_line() const { return app.journal.back(); }
};

TEST_F(Window, StartsDisconnectedOnTheMemoriesTab) {
    // describe_items lists what was drawn, so a failure shows the labels the window actually had.
    EXPECT_TRUE(shows("DÉCONNECTÉ")) << driver.describe_items();
    EXPECT_TRUE(shows("○ Liaison série déconnectée (Sélectionnez un port COM)"));
    // Built from the journal's own size, so the text matches however many lines construction has
    // already logged.
    EXPECT_TRUE(shows(fmt::format("Entrées de journal: {}", app.journal.size())));
    EXPECT_TRUE(shows("Varnolt v10.0.0 | CI-V Spec v1.41"));
    EXPECT_TRUE(shows("Canaux Mémoires IC-7300 (1A 00)"));
    EXPECT_TRUE(shows("⚡ Connecter"));
    // Compared with false through the optional result rather than with EXPECT_FALSE, so a button
    // that is missing also fails the check.
    EXPECT_EQ(driver.is_enabled("📥 Dump Total"), false);
    EXPECT_EQ(driver.is_enabled("📤 Restore Total"), false);
    EXPECT_FALSE(shows("⚠️ AVERTISSEMENT :"));
}

TEST_F(Window, ConnectedStatusNamesTheChosenPortAndSpeedAndShowsTheLatency) {
    testing::FakeTime time;
    // Setting app.port directly is enough for the next frame to draw the connected state; no
    // connect click is needed.
    app.port = std::make_unique<testing::FakePort>(time.clock);
    app.selected_port = "COM3";
    app.last_latency_ms = 59;
    app.firmware_version = "v1.41";
    // One frame picks up the port, speed, latency and firmware values set above.
    driver.run_frame();
    EXPECT_TRUE(shows("● Connecté sur COM3 à 115200 bauds (DTR: ON, RTS: OFF, Pacing: 30ms)"));
    EXPECT_TRUE(shows("Latence: 59 ms"));
    EXPECT_TRUE(shows("FW: v1.41"));
    EXPECT_TRUE(shows("CI-V CONNECTÉ"));
    EXPECT_TRUE(shows("🔌 Déconnecter"));
    // The speed shown is the chosen one, not the one the open port runs at.
    app.baud_rate = 9600;
    driver.run_frame();
    EXPECT_TRUE(shows("● Connecté sur COM3 à 9600 bauds (DTR: ON, RTS: OFF, Pacing: 30ms)"));
}

// The cable pulled, found by a clock setting from the menu: the next frame shows the link down and
// why, in the smallest window as in the first one, and offers to connect again.
TEST(LostPortWindow, ShowsTheLinkDownAndWhyAndOffersToConnectAgain) {
    // The same scenario runs at the default size and at 1024 by 680, the smallest window the other
    // tests use.
    for (const ImVec2 size : {ImVec2(1280, 840), ImVec2(1024, 680)}) {
        // Labels each failure with the window width being tried.
        SCOPED_TRACE(size.x);
        testing::FakeTime time;
        // Built here rather than by a fixture so that the window size can be passed in.
        UiDriver driver({}, size);
        App app = construct_app(driver.creation_context());
        use_ui_fonts(app.fonts);
        driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
        auto port = std::make_unique<testing::FakePort>(time.clock);
        // Reads on this port fail with this text; the clock command clicked below is what meets
        // that failure.
        port->read_error = "câble débranché";
        app.port = std::move(port);
        app.selected_port = "COM3";
        // Two frames draw the menu bar before it is clicked.
        driver.run_frames(2);
        ASSERT_TRUE(driver.click("📡 CI-V Transceiver"));
        ASSERT_TRUE(driver.click("🕒 Synchroniser l'horloge RTC avec le PC")) << driver.describe_items();
        // The port is dropped during the click; this frame draws the disconnected state that
        // follows.
        driver.run_frame();
        EXPECT_FALSE(app.port);
        EXPECT_TRUE(driver.is_visible("DÉCONNECTÉ")) << driver.describe_items();
        EXPECT_TRUE(driver.is_visible("○ Liaison série perdue : Erreur série : câble débranché"));
        EXPECT_EQ(driver.is_enabled("⚡ Connecter"), true);
        EXPECT_EQ(driver.is_enabled("📥 Dump Total"), false);
        // The journal line names the port that was lost and repeats the port's error text.
        EXPECT_EQ(app.journal.back().message,
                  "Liaison série perdue sur COM3 (Erreur série : câble débranché) : port fermé, reconnectez la radio.");
        // Reset inside the loop because this iteration's App, which owns the fonts, is destroyed
        // at the end of it.
        use_ui_fonts(nullptr);
    }
}

TEST_F(Window, ATabClickShowsItsHeadingInTheSameFrame) {
    // The heading and first band text are checked straight after the click, with no extra frame
    // drawn.
    ASSERT_TRUE(driver.click("📊 Bandscope (27 1E)"));
    EXPECT_EQ(app.current_tab, Tab::Bandscope);
    EXPECT_TRUE(shows("Limites Fixes du Bandscope / Cascade (27 1E)"));
    EXPECT_TRUE(shows(fmt::format("Bande 01 : {} ({})", app.scope_bands[0].Name, app.scope_bands[0].RangeText)));
    EXPECT_FALSE(shows("Canaux Mémoires IC-7300 (1A 00)"));
    // Casting the index to Tab assumes the enum values run from 0 to kTabCount - 1 in the same
    // order as kTabTitles.
    for (std::size_t i = 0; i < kTabCount; ++i) {
        ASSERT_TRUE(driver.click(kTabTitles[i])) << kTabTitles[i];
        EXPECT_EQ(app.current_tab, static_cast<Tab>(i));
        EXPECT_TRUE(shows(tab_heading(static_cast<Tab>(i)).title)) << kTabTitles[i];
    }
}

TEST_F(Window, SectionsOpenAsRememberedBetweenRuns) {
    ASSERT_TRUE(driver.click(kTabTitles[static_cast<std::size_t>(Tab::BandStacking)]));
    const std::string first = fmt::format("Bande 01 : {}", app.band_stacks[0].Name);
    const std::string fifth = fmt::format("Bande 05 : {}", app.band_stacks[4].Name);
    // An item counts as open only when it was found and its status carries
    // ImGuiItemStatusFlags_Opened; a missing item counts as closed.
    const auto is_open = [this](const std::string& title) {
        const auto item = driver.find(title);
        return item && (item->status & ImGuiItemStatusFlags_Opened) != 0;
    };
    // By default the first band's section is open and the fifth is closed.
    EXPECT_TRUE(is_open(first)) << driver.describe_items();
    EXPECT_FALSE(is_open(fifth));
    // Clicking the first section's header closes it; the following frame records the new state.
    ASSERT_TRUE(driver.click(first));
    driver.run_frame();
    EXPECT_FALSE(is_open(first));

    const std::string saved = ImGui::SaveIniSettingsToMemory();
    // Sections are saved under their own ini section, one key per section title.
    EXPECT_NE(saved.find("[VarnoltSections][Open]\n" ), std::string::npos) << saved;
    // The first band is saved as 0 because the click above closed it.
    EXPECT_NE(saved.find(first + "=0\n"), std::string::npos) << saved;

    // The next run: a new toolkit context and App read the same ini text.
    UiDriver next_run;
    App next = construct_app(next_run.creation_context());
    // Loaded after construct_app and before the new run's first frame, so the saved states exist
    // before any section is drawn.
    ImGui::LoadIniSettingsFromMemory(saved.c_str());
    // Set directly rather than clicked, so the first frames already draw the band stacking
    // sections.
    next.current_tab = Tab::BandStacking;
    next_run.set_draw([&next](GuiContext& context) { run_frame(next, context); });
    next_run.run_frames(3);
    const auto next_open = [&next_run](const std::string& title) {
        const auto item = next_run.find(title);
        return item && (item->status & ImGuiItemStatusFlags_Opened) != 0;
    };
    // The closed state saved in the first run wins over the default that opens the first band.
    EXPECT_FALSE(next_open(first));
    EXPECT_FALSE(next_open(fifth));
    // The second band, with no change made in the first run, is open in the new run.
    EXPECT_TRUE(next_open(fmt::format("Bande 02 : {}", next.band_stacks[1].Name)));
}

TEST_F(Window, TheWarningBannerShowsTheLinkWarning) {
    testing::FakeTime time;
    app.port = std::make_unique<testing::FakePort>(time.clock);
    // A silent port never answers, which is what raises the banner.
    app.port->hearing().silent = true;
    app.baud_rate = 9600;
    driver.run_frames(2);
    EXPECT_TRUE(shows("⚠️ AVERTISSEMENT :"));
    // The warning names the chosen speed, here 9600.
    EXPECT_TRUE(shows("Pas de réponse à 9600 bauds. Vérifiez que la radio est allumée et configurée à 9600 bauds."));
}

// The address is read whole when the field is left: typed a character at a time, 148 never passes
// through 0x01 and 0x14, and a text that is no address changes nothing and is named in the journal.
TEST_F(Window, TheAddressIsReadWholeWhenTheFieldIsLeft) {
    // Unlike the later calls, passes false, so the field is emptied and the characters below
    // arrive while it is still being edited.
    ASSERT_TRUE(driver.type_text("##civ_address", "", false));
    for (const char* typed : {"1", "4", "8"}) {
        // AddInputCharactersUTF8 acts on the current ImGui context, so the driver's context is
        // made current before each character.
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().AddInputCharactersUTF8(typed);
        driver.run_frame();
        // If the text were read on each keystroke, "1" and "14" would become 0x01 and 0x14; the
        // address stays 0x94 until the field is left.
        EXPECT_EQ(app.civ_address, 0x94) << typed;
    }
    // Enter is held for one frame and released on the next, which ends the edit. "148" is then
    // read as hexadecimal, which exceeds FF, so it is refused with a warning.
    ImGui::GetIO().KeysDown[ImGuiKey_Enter] = true;
    driver.run_frame();
    ImGui::GetIO().KeysDown[ImGuiKey_Enter] = false;
    driver.run_frame();
    EXPECT_EQ(app.civ_address, 0x94);
    EXPECT_EQ(app.journal.back().kind, LogKind::Warn);
    EXPECT_EQ(app.journal.back().message,
              "Saisie « 148 » refusée : une adresse hexadécimale de 00 à FF est attendue ; la valeur reste 0x94.");

    // Each case starts from the address the previous one left. "0x7a" gives 0x7A and "1,5" is
    // refused, keeping 0x7A. "5E" gives 0x5E; "0xG1", the empty text and "-1" are refused and keep
    // 0x5E. " 0A ", spaces included, gives 0x0A.
    const std::vector<std::pair<std::string, std::uint8_t>> cases{
        {"0x7a", 0x7A}, {"1,5", 0x7A}, {"5E", 0x5E}, {"0xG1", 0x5E}, {"", 0x5E}, {"-1", 0x5E}, {" 0A ", 0x0A}};
    for (const auto& [typed, address] : cases) {
        const std::size_t lines = app.journal.size();
        ASSERT_TRUE(driver.type_text("##civ_address", typed));
        driver.run_frame();
        EXPECT_EQ(app.civ_address, address) << typed;
        // Any new journal line counts as a refusal, because accepted values add no line.
        const bool refused = app.journal.size() > lines;
        EXPECT_EQ(refused, typed != "0x7a" && typed != "5E" && typed != " 0A ") << typed;
    }
    // After the last case the field shows the accepted address written as 0x0A.
    EXPECT_TRUE(driver.find("0x0A"));
}

TEST_F(Window, NewBlankConfigurationResetsTheBlocksAndKeepsTheLink) {
    testing::FakeTime time;
    app.port = std::make_unique<testing::FakePort>(time.clock);
    // Each of these edits touches one block that a blank configuration must reset.
    app.memories[3].Name = "EDITÉ";
    app.advanced.RF_Power = 5;
    app.twin_pbt_notch.pbt2_hz = 200;
    app.voice_memories[1].Title = "Appel";
    // The speed, address and preset set here are link settings, which the reset must keep.
    app.baud_rate = 9600;
    app.civ_address = 0x5C;
    app.selected_preset = 3;
    // As if loaded from a file: nothing unsaved to ask about.
    mark_configuration_saved(app);
    // Taken after the save mark, so only the reset's own line is counted.
    const auto lines = app.journal.size();

    // The reset is checked right after the click, with no frame drawn in between.
    ASSERT_TRUE(menu_entry("📁 Fichier", "📄 Nouvelle configuration vierge")) << driver.describe_items();
    EXPECT_EQ(app.memories, make_default_memory_channels());
    EXPECT_EQ(app.advanced, make_default_advanced_settings());
    EXPECT_EQ(app.twin_pbt_notch.pbt2_hz, 0);
    EXPECT_EQ(app.voice_memories, make_default_voice_memories());
    EXPECT_TRUE(app.port);
    EXPECT_EQ(app.baud_rate, 9600u);
    EXPECT_EQ(app.civ_address, 0x5C);
    EXPECT_EQ(app.selected_preset, 3u);
    // Exactly one journal line is added, because nothing unsaved had to be asked about.
    ASSERT_EQ(app.journal.size(), lines + 1);
    EXPECT_EQ(last_line().message, "Configuration réinitialisée aux valeurs constructeur.");
}

TEST_F(Window, ExportThenImportThroughTheDialogs) {
    const auto folder = testing::unique_temp_path("varnolt_ui_app_window_test");
    std::filesystem::create_directories(folder);
    const auto file = folder / "profil.csv";
    std::string offered_name;
    // The first function answers the open dialog and the second the save dialog, which also
    // receives the suggested name. Both return the same file.
    ScopedFileDialogs dialogs({[&](const auto&) { return std::optional(file); },
                               [&](const auto&, std::string_view name) {
                                   offered_name = std::string(name);
                                   return std::optional(file);
                               }});
    app.memories[9].Name = "EXPORTÉ";
    ASSERT_TRUE(menu_entry("📁 Fichier", "💾 Exporter fichier CSV global..."));
    // The save dialog is offered this name, which does not depend on the chosen path.
    EXPECT_EQ(offered_name, "Varnolt_v10.csv");
    EXPECT_EQ(last_line().message, "Configuration exportée vers " + file.string());
    EXPECT_TRUE(std::filesystem::exists(file));

    // Changed after the export, so the import finds unsaved edits and asks before replacing them.
    app.memories[9].Name = "CHANGÉ";
    app.twin_pbt_notch.pbt1_hz = 75;  // never in the file
    ASSERT_TRUE(menu_entry("📁 Fichier", "📂 Importer fichier CSV global..."));
    // The edits since the export are given up for the file.
    driver.run_frames(2);
    ASSERT_TRUE(driver.click("Abandonner les modifications")) << driver.describe_items();
    EXPECT_EQ(last_line().message, "Configuration importée depuis " + file.string());
    EXPECT_EQ(app.memories[9].Name, "EXPORTÉ");
    // The file restores all 101 memory channels, not only the edited one.
    EXPECT_EQ(app.memories.size(), 101u);
    // Twin PBT is not stored in the CSV file, so the import leaves the value set before it.
    EXPECT_EQ(app.twin_pbt_notch.pbt1_hz, 75);
    std::filesystem::remove_all(folder);
}

TEST_F(Window, DialogsStartInTheFolderOfTheLastFileImportedOrExported) {
    const auto base = testing::unique_temp_path("varnolt_ui_dialog_folders");
    const auto exported = base / "sauvegardes";
    const auto imported = base / "profils";
    std::filesystem::create_directories(exported);
    std::filesystem::create_directories(imported);
    std::optional<std::filesystem::path> answer;
    // Records the start folder each dialog receives, in call order, from either dialog.
    std::vector<std::optional<DialogFolder>> starts;
    std::vector<std::string> offered_names;
    ScopedFileDialogs dialogs({[&](const std::optional<DialogFolder>& start) {
                                   starts.push_back(start);
                                   return answer;
                               },
                               [&](const std::optional<DialogFolder>& start, std::string_view name) {
                                   starts.push_back(start);
                                   offered_names.emplace_back(name);
                                   return answer;
                               }});
    const auto open_dialog = [&] { return menu_entry("📁 Fichier", "📂 Importer fichier CSV global..."); };
    const auto save_dialog = [&] { return menu_entry("📁 Fichier", "💾 Exporter fichier CSV global..."); };

    // Before any file, and after a cancelled dialog: the documents folder, as a default only.
    ASSERT_TRUE(open_dialog());
    ASSERT_TRUE(save_dialog());
    // One entry per dialog so far: the open dialog first, then the save dialog.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], dialog_folder(std::nullopt));
    EXPECT_EQ(starts[1], dialog_folder(std::nullopt));
    ASSERT_TRUE(starts[0]);
    // The default is flagged as not last used, so it only suggests a folder.
    EXPECT_FALSE(starts[0]->last_used);

    answer = exported / "radio.csv";
    // A successful export, checked through the Info line, makes sauvegardes the remembered folder.
    ASSERT_TRUE(save_dialog());
    ASSERT_EQ(last_line().kind, LogKind::Info) << last_line().message;
    // With no answer, the open dialog that follows is cancelled but still records the folder it
    // started in.
    answer.reset();
    ASSERT_TRUE(open_dialog());
    // The remembered folder is passed with last_used set to true.
    EXPECT_EQ(starts.back(), (DialogFolder{exported, true}));

    answer = imported / "absent.csv";  // a failed import still tells where the user works
    ASSERT_TRUE(open_dialog());
    ASSERT_EQ(last_line().kind, LogKind::Err);
    answer.reset();
    ASSERT_TRUE(save_dialog());
    // After the import, the save dialog also starts in profils, so both dialogs share one
    // remembered folder.
    EXPECT_EQ(starts.back(), (DialogFolder{imported, true}));
    // The suggested name is the same whichever folder the dialog starts in.
    EXPECT_EQ(offered_names.back(), "Varnolt_v10.csv");

    // A folder gone since gives way to the documents folder.
    std::filesystem::remove_all(imported);
    ASSERT_TRUE(open_dialog());
    // The folder no longer exists, so the dialog is given the same start as before any file was
    // used.
    EXPECT_EQ(starts.back(), dialog_folder(std::nullopt));
    std::filesystem::remove_all(base);
}

TEST_F(Window, CancelledDialogsChangeNothing) {
    // A variadic lambda that returns an empty path, so one object serves as both the open and the
    // save function.
    const auto cancelled = [](const auto&...) { return std::optional<std::filesystem::path>(); };
    ScopedFileDialogs dialogs({cancelled, cancelled});
    const auto lines = app.journal.size();
    const auto memories = app.memories;
    ASSERT_TRUE(menu_entry("📁 Fichier", "📂 Importer fichier CSV global..."));
    ASSERT_TRUE(menu_entry("📁 Fichier", "💾 Exporter fichier CSV global..."));
    // A cancelled dialog adds no journal line and leaves the memories as they were.
    EXPECT_EQ(app.journal.size(), lines);
    EXPECT_EQ(app.memories, memories);
    driver.run_frame();
    EXPECT_FALSE(shows("📄 Nouvelle configuration vierge"));  // the menu closed
}

TEST_F(Window, AFailedImportIsAnErrorLine) {
    // The parent folder does not exist, so the import fails.
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "varnolt_absent" / "rien.csv";
    ScopedFileDialogs dialogs({[&](const auto&) { return std::optional(missing); },
                               [](const auto&, std::string_view) { return std::optional<std::filesystem::path>(); }});
    ASSERT_TRUE(menu_entry("📁 Fichier", "📂 Importer fichier CSV global..."));
    EXPECT_EQ(last_line().kind, LogKind::Err);
    // rfind with position 0 tests for a prefix: it returns 0 only when the message starts with the
    // text.
    EXPECT_EQ(last_line().message.rfind("Erreur import CSV : ", 0), 0u) << last_line().message;
}

TEST_F(Window, QuitAsksTheShellToCloseTheWindow) {
    ASSERT_TRUE(menu_entry("📁 Fichier", "❌ Quitter"));
    // Quit only asks the shell to close the window, through the driver's close request; the frames
    // keep running.
    EXPECT_TRUE(driver.close_requested());
    driver.run_frame();
    EXPECT_TRUE(shows("❌ Quitter"));  // the menu stays open while the window closes
}

TEST_F(Window, ClearingTheJournalLeavesItEmpty) {
    ASSERT_TRUE(menu_entry("⚡ Opérations Globales", "🧹 Vider le journal de communication"));
    // Checked before any frame is drawn: the click itself empties the journal.
    EXPECT_TRUE(app.journal.empty());
    driver.run_frame();
    // On the next frame the counter line reads the empty journal.
    EXPECT_TRUE(shows("Entrées de journal: 0"));
}

TEST_F(Window, AboutAndProtocolWindowsOpenTogetherAndCloseWithTheirButton) {
    ASSERT_TRUE(menu_entry("❓ Aide & À Propos", "ℹ️ Informations & Spécifications IC-7300"));
    ASSERT_TRUE(menu_entry("❓ Aide & À Propos", "📖 Protocole CI-V & Adressage"));
    // Two frames let both windows draw their contents before they are searched.
    driver.run_frames(2);
    EXPECT_TRUE(app.show_about);
    EXPECT_TRUE(app.show_protocol);
    // Either platform text is accepted, so the check passes on Linux and on Windows builds.
    EXPECT_TRUE(shows("Version : 10.0.0 (x86_64 Linux)") || shows("Version : 10.0.0 (x86_64 Windows)"))
        << driver.describe_items();
    EXPECT_TRUE(shows("[FE FE] [Dest ADDR] [Src ADDR] [CMD] [SUB-CMD] [DATA...] [FD]"));
    // The registers exchanged, not those held: the radio keeps none for 70 MHz and 5 MHz.
    EXPECT_TRUE(shows("• 101 Canaux Mémoires & 33 Band Stacking Registers (1A 01 ; aucun pour 70 MHz et 5 MHz)"))
        << driver.describe_items();
    // Each of the two open windows has a Fermer button, so the About window's button is found by
    // its window title.
    ASSERT_EQ(driver.find_all("Fermer").size(), 2u);

    const auto about_close = driver.find_by_path("ℹ️ À Propos - Varnolt v10.0.0", "Fermer");
    ASSERT_TRUE(about_close);
    ASSERT_TRUE(driver.click(*about_close));
    EXPECT_FALSE(app.show_about);
    EXPECT_TRUE(app.show_protocol);
    driver.run_frame();
    // With About closed, only the protocol window's Fermer button remains, so a plain label click
    // finds it.
    ASSERT_TRUE(driver.click("Fermer"));
    EXPECT_FALSE(app.show_protocol);
}

// Gives a window's rectangle only if the window is active this frame. A missing or inactive window
// gives a default ImRect, whose width is 0, so callers check for a width above 0.
ImRect window_rect(const UiDriver& driver, const char* name) {
    // FindWindowByName searches the current context, so the driver's context is made current
    // first.
    ImGui::SetCurrentContext(driver.context());
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    return window != nullptr && window->Active ? window->Rect() : ImRect();
}

TEST_F(Window, TheAboutWindowOpensAtItsContentSizeAndTheProtocolWindowBesideIt) {
    constexpr const char* about = "ℹ️ À Propos - Varnolt v10.0.0";
    constexpr const char* protocol = "📖 Spécifications du Protocole CI-V";
    ASSERT_TRUE(menu_entry("❓ Aide & À Propos", "ℹ️ Informations & Spécifications IC-7300"));
    driver.run_frame();  // measured hidden on its first frame, shown on the next
    const ImRect opened = window_rect(driver, about);
    // Made current again for FindWindowByName and for CalcTextSize further down, which uses that
    // context's current font.
    ImGui::SetCurrentContext(driver.context());
    const ImGuiWindow* window = ImGui::FindWindowByName(about);
    ASSERT_NE(window, nullptr);
    // No scrollbar on either axis means the window was sized to its content.
    EXPECT_FALSE(window->ScrollbarY);
    EXPECT_FALSE(window->ScrollbarX);
    EXPECT_LT(opened.GetHeight(), 400.0f);
    // As wide as its widest line at once, not wrapped into a narrow column.
    const char* widest = "• Manipulateurs CW (M1..M8), RTTY (RT1..RT8), Décodeur RTTY (1A 05 / 16 4F) et Voice Keyer (T1..T8)";
    // The window is at least as wide as this line when rendered in the current font.
    EXPECT_GE(opened.GetWidth(), ImGui::CalcTextSize(widest).x);
    EXPECT_TRUE(driver.is_visible("Fermer")) << driver.describe_items();
    // Ten more frames must leave the size exactly as it was first shown, so the window does not
    // resize after it opens.
    driver.run_frames(10);
    const ImRect settled = window_rect(driver, about);
    EXPECT_EQ(settled.GetWidth(), opened.GetWidth());
    EXPECT_EQ(settled.GetHeight(), opened.GetHeight());

    ASSERT_TRUE(menu_entry("❓ Aide & À Propos", "📖 Protocole CI-V & Adressage"));
    driver.run_frame();
    // The protocol window opens after the About window and must be placed beside it, inside the
    // display.
    const ImRect beside = window_rect(driver, protocol);
    ASSERT_GT(beside.GetWidth(), 0.0f);
    EXPECT_FALSE(beside.Overlaps(window_rect(driver, about)));
    // The display rectangle runs from the origin to the DisplaySize that ImGui's IO reports.
    const ImRect display(ImVec2(0, 0), ImGui::GetIO().DisplaySize);
    EXPECT_TRUE(display.Contains(beside));
}

// At the smallest window, the About window opened for the first time while the protocol window
// is shown: placed at the size it is about to take, not as a window of no size.
TEST(MinimumWindow, TheAboutWindowOpenedAfterTheProtocolWindowStaysInsideAndBesideIt) {
    constexpr const char* about = "ℹ️ À Propos - Varnolt v10.0.0";
    constexpr const char* protocol = "📖 Spécifications du Protocole CI-V";
    UiDriver driver{{}, ImVec2(1024, 680)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    // The protocol window is drawn for three frames before the About window is opened at all.
    app.show_protocol = true;
    driver.run_frames(3);
    app.show_about = true;
    driver.run_frames(2);  // measured hidden on its first frame, shown on the next
    const ImRect shown = window_rect(driver, about);
    ASSERT_GT(shown.GetWidth(), 0.0f);
    const ImRect display(ImVec2(0, 0), ImVec2(1024, 680));
    // On failure, prints the window's corners.
    EXPECT_TRUE(display.Contains(shown)) << shown.Min.x << "," << shown.Min.y << " " << shown.Max.x << "," << shown.Max.y;
    EXPECT_FALSE(shown.Overlaps(window_rect(driver, protocol)));
    // Five more frames must not move it: the first placement is final.
    driver.run_frames(5);
    EXPECT_EQ(window_rect(driver, about).Min.x, shown.Min.x);
    EXPECT_EQ(window_rect(driver, about).Min.y, shown.Min.y);
    use_ui_fonts(nullptr);
}

TEST_F(Window, EscapeClosesAMenuOrAComboAndTheNextClickActs) {
    for (const char* opener : {"📁 Fichier", "##baud_rate_choice"}) {
        SCOPED_TRACE(opener);
        // Reset on each pass, because the first pass ends on the band stacking tab.
        app.current_tab = Tab::Memories;
        ASSERT_TRUE(driver.click(opener));
        ImGui::SetCurrentContext(driver.context());
        ImGuiIO& io = ImGui::GetIO();
        // Escape is held for one frame and released on the next, which closes the open menu or
        // combo.
        io.KeysDown[ImGuiKey_Escape] = true;
        driver.run_frame();
        io.KeysDown[ImGuiKey_Escape] = false;
        driver.run_frame();
        // The click is asserted to act the first time, so no extra click is needed to dismiss the
        // popup.
        ASSERT_TRUE(driver.click("📚 Piles de Bandes (1A 01)"));
        EXPECT_EQ(app.current_tab, Tab::BandStacking);
    }
}

TEST(PlaceBeside, RightElseLeftElseBelowElseAbove) {
    const ImRect area(0, 0, 1000, 800);
    struct Case {
        ImRect other;
        ImVec2 size;
        ImVec2 expected;
    };
    // Area 1000 by 800, gap 12. Right: 400+12 gives 412, and 412+300 fits. Left: 900+12+300
    // exceeds 1000, so 500-12-300 gives 188. Below: neither side fits 500 wide, so y is 300+12,
    // 312, and x takes the other's 100. Above: 700+12+300 exceeds 800, so 450-12-300 gives 138.
    // Nowhere: x is 1000-500 and y is 0.
    const std::vector<Case> cases{
        {ImRect(100, 50, 400, 300), ImVec2(300, 200), ImVec2(412, 50)},    // right
        {ImRect(500, 50, 900, 300), ImVec2(300, 200), ImVec2(188, 50)},    // left
        {ImRect(100, 50, 900, 300), ImVec2(500, 300), ImVec2(100, 312)},   // below
        {ImRect(100, 450, 900, 700), ImVec2(500, 300), ImVec2(100, 138)},  // above
        {ImRect(0, 0, 1000, 800), ImVec2(500, 300), ImVec2(500, 0)},       // nowhere: at the right
    };
    for (const Case& c : cases) {
        // Returns the top-left corner for a window of c.size, kept 12 px from the other rectangle.
        const ImVec2 at = place_beside(c.other, c.size, area, 12.0f);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

// One progress display: the top bar's, on a line of its own, whole at the smallest window.
TEST(MinimumWindow, AJobShowsItsProgressOnceInTheTopBarAndItFits) {
    UiDriver driver{{}, ImVec2(1024, 680)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    app.busy = true;  // as while a worker holds the port
    app.progress = 0.95f;
    app.task_status = "10/12 Lecture Set Mode Avancé (1A 05)...";
    driver.run_frames(3);
    // find_all with the exact status text must return a single item, which proves no second
    // progress display repeats it.
    const auto status = driver.find_all(app.task_status);
    ASSERT_EQ(status.size(), 1u) << driver.describe_items();
    // The item's window name shows it belongs to the top panel.
    EXPECT_EQ(status[0].window, "##top_panel");
    EXPECT_TRUE(status[0].fully_visible());
    EXPECT_TRUE(driver.is_visible("📤 Restore Total"));
    EXPECT_TRUE(driver.find("Canaux Mémoires IC-7300 (1A 00)")->visible());
    // The grid keeps every column in view, its last one included.
    EXPECT_TRUE(driver.find_all("🗑").front().visible()) << driver.describe_items();
    EXPECT_TRUE(driver.is_visible("Actions CI-V"));
    app.busy = false;
    use_ui_fonts(nullptr);
}

// A job whose worker the test plays: it reports progress and ends when told.
TEST_F(Window, ATransferShowsItsProgressGreysTheMenusAndEndsWithItsLine) {
    testing::FakeTime time;
    app.port = std::make_unique<testing::FakePort>(time.clock);
    driver.run_frame();
    // Before the job, with the port set, the full dump entry is enabled.
    EXPECT_EQ(menu_entry_enabled("⚡ Opérations Globales", "📥 Dump Intégral (IC-7300 -> PC)"), true);

    // Filled by the job function: the sender the test keeps for later messages and the port the
    // job received.
    std::optional<WorkerSender> worker;
    SerialPortHandle port_back;
    // Guards worker and port_back, which the job function fills and the test thread reads.
    std::mutex handed_over;
    start_transfer(app, {"refus", "Démarrage...", "ANNONCE", TransferDirection::Reads}, [&](TransferJob job) {
        std::lock_guard lock(handed_over);
        // A progress message goes out before the sender is stored, so it is already queued when
        // the frames below run.
        job.sender.send(WorkerMessage{WorkerMessage::Progress{"Bloc 5/12", 0.42f}});
        worker.emplace(std::move(job.sender));
        port_back = std::move(job.port);
    });
    // Polls every millisecond, for at most about 200 ms, until the job function has stored the
    // sender; the loop continues either way once it expires.
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard lock(handed_over);
            if (worker) break;
        }
        std::this_thread::sleep_for(1ms);
    }
    // Two frames read the queued progress message and draw it.
    driver.run_frames(2);
    EXPECT_TRUE(shows("Transfert CI-V en cours : Bloc 5/12")) << driver.describe_items();
    // The port is lent to the job: neither disconnected nor to be connected again meanwhile.
    EXPECT_TRUE(driver.is_visible("⏳ TRANSFERT")) << driver.describe_items();
    EXPECT_FALSE(shows("DÉCONNECTÉ"));
    // The link stays open under the job: its button and menu entry say so, dimmed.
    for (const char* control : {"##port_choice", "🔄", "🔍 Auto", "##baud_rate_choice", "##civ_address",
                                "🔌 Déconnecter"}) {
        EXPECT_EQ(driver.is_enabled(control), false) << control;
    }
    EXPECT_TRUE(driver.is_visible("🔌 Déconnecter"));
    ASSERT_TRUE(driver.click("📡 CI-V Transceiver"));
    EXPECT_TRUE(driver.is_visible("🔌 Déconnecter le port COM")) << driver.describe_items();
    EXPECT_EQ(driver.is_enabled("🔌 Déconnecter le port COM"), false);
    EXPECT_FALSE(driver.find("⚡ Connecter"));
    for (const char* entry : {"🔍 Détection auto CP210x / IC-7300", "🔄 Rafraîchir les ports disponibles",
                              "🕒 Synchroniser l'horloge RTC avec le PC", "🔍 Interroger la version du Firmware"}) {
        EXPECT_EQ(driver.is_enabled(entry), false) << entry;
    }
    // Closes the menu opened above, so the checks that follow start with no menu open.
    driver.click("📡 CI-V Transceiver");
    // The port was handed to the job, so App holds none while the badge shows the transfer.
    EXPECT_FALSE(app.port);
    EXPECT_EQ(driver.is_enabled("📥 Dump Total"), false);
    EXPECT_EQ(menu_entry_enabled("⚡ Opérations Globales", "📥 Dump Intégral (IC-7300 -> PC)"), false);
    EXPECT_EQ(menu_entry_enabled("⚡ Opérations Globales", "📤 Restore Intégral (PC -> IC-7300)"), false);
    // What the user loads would be replaced by the job's result when it ends.
    EXPECT_EQ(menu_entry_enabled("📁 Fichier", "📄 Nouvelle configuration vierge"), false);
    EXPECT_EQ(menu_entry_enabled("📁 Fichier", "📂 Importer fichier CSV global..."), false);
    EXPECT_EQ(menu_entry_enabled("📁 Fichier", "💾 Exporter fichier CSV global..."), true);
    // The driver has recorded repaint requests while the job runs.
    EXPECT_GT(driver.repaint_requests(), 0);

    {
        std::lock_guard lock(handed_over);
        // The finished message carries the closing line and returns the port, after which the
        // connected state and its controls come back.
        worker->send(WorkerMessage{WorkerMessage::Finished{"TRANSFERT TERMINÉ", std::move(port_back), 0}});
    }
    // Two frames read the finished message and redraw the connected state.
    driver.run_frames(2);
    EXPECT_EQ(last_line().message, "TRANSFERT TERMINÉ");
    EXPECT_TRUE(shows("CI-V CONNECTÉ"));
    EXPECT_FALSE(shows("⏳ TRANSFERT"));
    EXPECT_EQ(driver.is_enabled("🔌 Déconnecter"), true);
    EXPECT_EQ(driver.is_enabled("##port_choice"), true);
    EXPECT_EQ(driver.is_enabled("📥 Dump Total"), true);
}

#ifndef _WIN32
TEST_F(Window, ConnectingToTheSimulatedRadioChangesBadgeAndStatusLine) {
    // A pseudo-terminal pair; the app opens its slave path as its serial port.
    testing::PtyLink link;
    // An empty error text means the pair was opened.
    ASSERT_EQ(link.error(), "");
    app.selected_port = link.slave_path();
    ASSERT_TRUE(driver.click("⚡ Connecter"));
    // The port opened during the click; this frame draws the connected badge and status line.
    driver.run_frame();
    ASSERT_TRUE(app.port);
    EXPECT_TRUE(shows("CI-V CONNECTÉ")) << driver.describe_items();
    EXPECT_TRUE(shows("● Connecté sur " + link.slave_path() +
                      " à 115200 bauds (DTR: ON, RTS: OFF, Pacing: 30ms)"));
    EXPECT_EQ(driver.is_enabled("📥 Dump Total"), true);

    ASSERT_TRUE(driver.click("🔌 Déconnecter"));
    // One frame draws the state after the disconnect click.
    driver.run_frame();
    EXPECT_FALSE(app.port);
    EXPECT_TRUE(shows("DÉCONNECTÉ"));
    EXPECT_EQ(last_line().message, "Port série déconnecté.");
}
#endif

}  // namespace
}  // namespace varnolt
