// Edits that are in no file and not in the radio: a close, a new configuration, an import and the
// memories' reset ask first, and only then; an export, an import, a dump and a whole write clear
// them; a close pending over a job that fails keeps the window open and says how the job ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "platform/file_dialogs.hpp"
#include "support/app_with_file_dialogs.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/gated_job.hpp"
#include "support/job_frames.hpp"
#include "support/ordinary_user.hpp"
#include "support/radio_simulator.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_memories/tab_memories.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt {
namespace {

constexpr char kExport[] = "Exporter…";
constexpr char kDiscard[] = "Abandonner les modifications";
constexpr char kCancel[] = "Annuler";
constexpr char kStay[] = "Rester";
constexpr char kQuitAnyway[] = "Quitter quand même";
constexpr char kUnsaved[] = "Des modifications ne sont enregistrées ni dans un fichier ni dans la radio.";
constexpr char kNewDone[] = "Configuration réinitialisée aux valeurs constructeur.";
constexpr char kResetDone[] = "Mémoires réinitialisées aux valeurs constructeur.";

enum class Action { QuitMenu, CloseButton, New, Import, ResetMemories, FullDump, ReadAllMemories };
enum class Edit { None, ChannelName, FoldedChannelName, SetModeValue, EdgeDescription, PresetName, Callsign, PbtShift };

const char* action_name(Action action) {
    switch (action) {
        case Action::QuitMenu: return "quit from the menu";
        case Action::CloseButton: return "close button";
        case Action::New: return "new configuration";
        case Action::Import: return "import";
        case Action::ResetMemories: return "memories reset";
        case Action::FullDump: return "full dump";
        case Action::ReadAllMemories: return "read of every channel";
    }
    return "";
}

const char* edit_name(Edit edit) {
    switch (edit) {
        case Edit::None: return "nothing edited";
        case Edit::ChannelName: return "a channel's name";
        case Edit::FoldedChannelName: return "a channel's name with letters the radio folds";
        case Edit::PresetName: return "a data preset's name";
        case Edit::SetModeValue: return "a Set Mode value";
        case Edit::EdgeDescription: return "a band edge's description";
        case Edit::Callsign: return "the callsign";
        case Edit::PbtShift: return "the twin PBT";
    }
    return "";
}

// The whole window over the factory configuration, whose file dialogs answer one file that holds
// it with a first channel named "FICHIER", and a simulated radio on a fake clock behind its port.
struct Plain {
    virtual ~Plain() = default;
};

class UnsavedWindow : public testing::AppWithFileDialogs<Plain> {
public:
    UnsavedWindow() : AppWithFileDialogs("varnolt_unsaved", "profil.csv") {
        use_ui_fonts(app.fonts);
        app.memories[0].Name = "FICHIER";
        EXPECT_TRUE(export_csv(app));
        app.memories[0].Name.clear();
        mark_configuration_saved(app);
        app.selected_port = "COM7";
        app.port = testing::port_to_radio(time.clock, radio);
        driver.run_frames(2);
    }
    ~UnsavedWindow() override {
        wait_for_job_end();
        use_ui_fonts(nullptr);
    }

    void wait_for_job_end() {
        testing::run_frames_until_job_ends(driver, app);
        driver.run_frames(2);
    }

    void show_tab(Tab tab) {
        app.current_tab = tab;
        driver.run_frames(3);
    }

    // The edit as a user makes it, in its own tab.
    void make(Edit edit) {
        switch (edit) {
            case Edit::None: break;
            case Edit::ChannelName:
            case Edit::FoldedChannelName: {
                show_tab(Tab::Memories);
                const auto fields = driver.find_all("##mem_name");
                ASSERT_FALSE(fields.empty()) << driver.describe_items();
                ASSERT_TRUE(driver.type_text(fields[0], edit == Edit::ChannelName ? "RELAIS" : "Père Noël"));
                break;
            }
            case Edit::PresetName:
                show_tab(Tab::DataPresets);
                ASSERT_TRUE(driver.type_text("##preset_name", "Perso")) << driver.describe_items();
                break;
            case Edit::SetModeValue: {
                app.setmode_category = SetModeCategories::RepeaterSplit;
                show_tab(Tab::SetMode);
                const auto field = driver.find_ending("##offset_50m");
                ASSERT_TRUE(field) << driver.describe_items();
                ImGui::SetCurrentContext(driver.context());
                ImGui::GetIO().KeyCtrl = true;  // Ctrl+click opens the text entry
                const bool typed = driver.type_text(*field, "700");
                ImGui::GetIO().KeyCtrl = false;
                ASSERT_TRUE(typed);
                break;
            }
            case Edit::EdgeDescription:
                show_tab(Tab::BandEdges);
                ASSERT_TRUE(driver.type_text("##edge_desc_5", "Bande privée")) << driver.describe_items();
                break;
            case Edit::PbtShift: app.twin_pbt_notch.pbt1_hz = 250; break;  // as its slider sets it
            case Edit::Callsign:
                show_tab(Tab::Diagnostics);
                ASSERT_TRUE(driver.type_text("##meta_callsign", "F4XYZ")) << driver.describe_items();
                break;
        }
        driver.run_frames(2);
        show_tab(Tab::Memories);
    }

    void act(Action action) {
        switch (action) {
            case Action::QuitMenu:
                ASSERT_TRUE(driver.click("📁 Fichier"));
                ASSERT_TRUE(driver.click("❌ Quitter")) << driver.describe_items();
                break;
            case Action::CloseButton: closes_now = window_close_requested(app); break;
            case Action::New:
                ASSERT_TRUE(driver.click("📁 Fichier"));
                ASSERT_TRUE(driver.click("📄 Nouvelle configuration vierge")) << driver.describe_items();
                break;
            case Action::Import:
                ASSERT_TRUE(driver.click("📁 Fichier"));
                ASSERT_TRUE(driver.click("📂 Importer fichier CSV global...")) << driver.describe_items();
                break;
            case Action::ResetMemories:
                ASSERT_TRUE(driver.click("🧹 Réinitialiser")) << driver.describe_items();
                break;
            case Action::FullDump:
                ASSERT_TRUE(driver.click("⚡ Opérations Globales"));
                ASSERT_TRUE(driver.click("📥 Dump Intégral (IC-7300 -> PC)")) << driver.describe_items();
                break;
            case Action::ReadAllMemories:
                ASSERT_TRUE(driver.click("📥 Tout Lire Mémoires (1A 00)")) << driver.describe_items();
                break;
        }
        // A question that opens is measured in its first frame and shown from the next.
        driver.run_frames(2);
    }

    bool journal_has(std::string_view text) const {
        return std::any_of(app.journal.begin(), app.journal.end(),
                           [&](const LogEntry& line) { return line.message.find(text) != std::string::npos; });
    }

    bool carried_out(Action action) const {
        switch (action) {
            case Action::QuitMenu:
            case Action::CloseButton: return closes_now || driver.close_requested();
            case Action::New: return journal_has(kNewDone);
            case Action::Import: return app.memories[0].Name == "FICHIER";
            case Action::ResetMemories: return journal_has(kResetDone);
            case Action::FullDump: return journal_has("DÉMARRAGE DU DUMP INTÉGRAL");
            case Action::ReadAllMemories: return journal_has("Démarrage de la lecture complète des mémoires");
        }
        return false;
    }

    bool holds_typed_name() const {
        return std::any_of(app.memories.begin(), app.memories.end(),
                           [](const MemoryChannel& channel) { return channel.Name == "RELAIS"; });
    }

    bool question_shown() const { return driver.find(kDiscard).has_value(); }

    bool shows_containing(std::string_view part) const {
        return std::any_of(driver.items().begin(), driver.items().end(), [&](const UiItem& item) {
            return item.visible_label().find(part) != std::string::npos && item.visible();
        });
    }

    // The edit as typed is still in the configuration.
    bool holds(Edit edit) const {
        switch (edit) {
            case Edit::None: return true;
            case Edit::ChannelName: return holds_typed_name();
            case Edit::FoldedChannelName: return app.memories[0].Name == "Père Noël";
            case Edit::SetModeValue: return app.advanced.FM_Repeater_Offset_50M_Hz == 700'000;
            case Edit::EdgeDescription: return app.band_edges[5].Description == "Bande privée";
            case Edit::PresetName: return app.data_presets[0].Name == "Perso";
            case Edit::Callsign: return app.metadata.Callsign == "F4XYZ";
            case Edit::PbtShift: return app.twin_pbt_notch.pbt1_hz == 250;
        }
        return false;
    }

    bool shows_starting(std::string_view start) const {
        return std::any_of(driver.items().begin(), driver.items().end(), [&](const UiItem& item) {
            return item.visible_label().starts_with(start) && item.visible();
        });
    }

    void press(ImGuiKey key) {
        driver.press_key(key);
        driver.run_frame();
    }

    using AppWithFileDialogs::app;
    using AppWithFileDialogs::driver;
    using AppWithFileDialogs::file;
    using AppWithFileDialogs::folder;
    testing::FakeTime time;
    testing::RadioSimulator radio;
    bool closes_now = false;
};

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(UnsavedEdits, WithNothingEditedEveryActionGoesAtOnce) {
    for (const Action action : {Action::ResetMemories, Action::New, Action::Import, Action::QuitMenu,
                                Action::CloseButton, Action::FullDump, Action::ReadAllMemories}) {
        SCOPED_TRACE(action_name(action));
        UnsavedWindow w;
        w.act(action);
        EXPECT_FALSE(w.question_shown()) << w.driver.describe_items();
        EXPECT_TRUE(w.carried_out(action));
        // What the action loaded is as saved as before.
        EXPECT_FALSE(has_unsaved_edits(w.app));
    }
}

// An edit in any tab counts; the memories' reset asks only over edits of the memories, the only
// ones it drops.
TEST(UnsavedEdits, AnEditAsksFirstWhereTheActionWouldDropIt) {
    const struct {
        Action action;
        Edit edit;
        bool asks;
        const char* question;
    } cases[] = {
        {Action::QuitMenu, Edit::ChannelName, true, "Quitter maintenant les perd."},
        {Action::CloseButton, Edit::ChannelName, true, "Quitter maintenant les perd."},
        {Action::CloseButton, Edit::SetModeValue, true, "Quitter maintenant les perd."},
        {Action::CloseButton, Edit::EdgeDescription, true, "Quitter maintenant les perd."},
        {Action::QuitMenu, Edit::Callsign, true, "Quitter maintenant les perd."},
        {Action::New, Edit::ChannelName, true, "La configuration vierge les remplace."},
        {Action::New, Edit::SetModeValue, true, "La configuration vierge les remplace."},
        {Action::Import, Edit::EdgeDescription, true, "Le fichier importé remplace celles qu'il contient."},
        {Action::ResetMemories, Edit::ChannelName, true,
         "Réinitialiser remet les canaux aux valeurs constructeur et perd celles des mémoires."},
        {Action::ResetMemories, Edit::SetModeValue, false, ""},
        // A read from the radio asks over what it reads, and only over that.
        {Action::FullDump, Edit::ChannelName, true,
         "Le Dump Intégral remplace celles des réglages qu'il lit dans la radio."},
        {Action::FullDump, Edit::SetModeValue, true,
         "Le Dump Intégral remplace celles des réglages qu'il lit dans la radio."},
        {Action::FullDump, Edit::Callsign, false, ""},
        {Action::ReadAllMemories, Edit::ChannelName, true, "La lecture des 101 canaux remplace celles des mémoires."},
        {Action::ReadAllMemories, Edit::SetModeValue, false, ""},
        // An operating control sent on demand, which no file holds.
        {Action::CloseButton, Edit::PbtShift, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} after {}", action_name(c.action), edit_name(c.edit)));
        UnsavedWindow w;
        w.make(c.edit);
        ASSERT_EQ(has_unsaved_edits(w.app), c.edit != Edit::PbtShift);
        w.act(c.action);
        if (!c.asks) {
            EXPECT_FALSE(w.question_shown());
            EXPECT_TRUE(w.carried_out(c.action));
            continue;
        }
        EXPECT_FALSE(w.carried_out(c.action));
        EXPECT_TRUE(w.driver.is_visible(fmt::format("{} {}", kUnsaved, c.question))) << w.driver.describe_items();
        for (const char* answer : {kExport, kDiscard, kCancel}) EXPECT_TRUE(w.driver.is_visible(answer)) << answer;
        // Keeping the edits is the default, drawn as such and holding the focus.
        const auto cancel = w.driver.find(kCancel);
        ASSERT_TRUE(cancel);
        EXPECT_TRUE(w.driver.drew_colour(*cancel, palette::light_blue));
        EXPECT_EQ(w.driver.context()->NavId, cancel->id);
        ASSERT_TRUE(w.driver.click(kCancel));
        w.driver.run_frame();
        EXPECT_FALSE(w.question_shown());
        EXPECT_FALSE(w.carried_out(c.action));
        EXPECT_TRUE(has_unsaved_edits(w.app));
    }
}

// The window's close button pressed while the user is still typing: what the field holds counts.
TEST(UnsavedEdits, AValueStillBeingTypedCountsWhenTheWindowIsClosed) {
    for (const bool set_mode : {true, false}) {
        SCOPED_TRACE(set_mode ? "a Set Mode value" : "a channel's name");
        UnsavedWindow w;
        if (set_mode) {
            w.app.setmode_category = SetModeCategories::RepeaterSplit;
            w.show_tab(Tab::SetMode);
            const auto field = w.driver.find_ending("##offset_50m");
            ASSERT_TRUE(field) << w.driver.describe_items();
            ImGui::SetCurrentContext(w.driver.context());
            ImGui::GetIO().KeyCtrl = true;  // Ctrl+click opens the text entry
            const bool typed = w.driver.type_text(*field, "700", false);
            ImGui::GetIO().KeyCtrl = false;
            ASSERT_TRUE(typed);
        } else {
            w.show_tab(Tab::Memories);
            const auto fields = w.driver.find_all("##mem_name");
            ASSERT_FALSE(fields.empty());
            ASSERT_TRUE(w.driver.type_text(fields[0], "RELAIS", false));
        }
        w.act(Action::CloseButton);
        EXPECT_FALSE(w.closes_now);
        EXPECT_FALSE(w.driver.close_requested());
        EXPECT_TRUE(w.driver.is_visible(fmt::format("{} Quitter maintenant les perd.", kUnsaved)))
            << w.driver.describe_items();
        if (set_mode) {
            EXPECT_EQ(w.app.advanced.FM_Repeater_Offset_50M_Hz, 700'000u);
        } else {
            EXPECT_TRUE(w.holds_typed_name());
        }
    }
}

TEST(UnsavedEdits, EachAnswerDoesWhatItSays) {
    enum class Answer { ExportWritten, ExportCancelled, ExportFailed, Discard, CancelButton, Escape, Enter };
    const struct {
        Answer answer;
        Action action;
        bool done;
        bool exported;
        const char* name;
    } cases[] = {
        {Answer::ExportWritten, Action::New, true, true, "export, then new"},
        {Answer::ExportWritten, Action::CloseButton, true, true, "export, then close"},
        {Answer::ExportWritten, Action::ResetMemories, true, true, "export, then reset"},
        {Answer::ExportCancelled, Action::New, false, false, "export cancelled"},
        {Answer::ExportFailed, Action::QuitMenu, false, false, "export failed"},
        {Answer::Discard, Action::New, true, false, "discard, new"},
        {Answer::Discard, Action::QuitMenu, true, false, "discard, quit"},
        {Answer::Discard, Action::Import, true, false, "discard, import"},
        {Answer::CancelButton, Action::Import, false, false, "cancel"},
        {Answer::Escape, Action::CloseButton, false, false, "Escape"},
        {Answer::Enter, Action::New, false, false, "Enter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnsavedWindow w;
        const std::filesystem::path elsewhere = w.folder / "autre.csv";
        std::filesystem::remove(elsewhere);
        w.make(Edit::ChannelName);
        w.act(c.action);
        ASSERT_TRUE(w.question_shown()) << w.driver.describe_items();

        std::optional<std::filesystem::path> saved_to = elsewhere;
        if (c.answer == Answer::ExportCancelled) saved_to.reset();
        if (c.answer == Answer::ExportFailed) saved_to = w.folder / "absent" / "autre.csv";
        ScopedFileDialogs save_dialog{FileDialogs{[&w](const auto&...) { return std::optional(w.file); },
                                                  [&](const auto&...) { return saved_to; }}};
        switch (c.answer) {
            case Answer::ExportWritten:
            case Answer::ExportCancelled:
            case Answer::ExportFailed: ASSERT_TRUE(w.driver.click(kExport)); break;
            case Answer::Discard: ASSERT_TRUE(w.driver.click(kDiscard)); break;
            case Answer::CancelButton: ASSERT_TRUE(w.driver.click(kCancel)); break;
            case Answer::Escape: w.press(ImGuiKey_Escape); break;
            case Answer::Enter: w.press(ImGuiKey_Enter); break;
        }
        w.driver.run_frames(2);
        // A failed export leaves the question open, saying why, so that another folder can be chosen.
        EXPECT_EQ(w.question_shown(), c.answer == Answer::ExportFailed);
        EXPECT_EQ(w.shows_starting("L'export a échoué : "), c.answer == Answer::ExportFailed);
        EXPECT_EQ(w.carried_out(c.action), c.done);
        EXPECT_EQ(std::filesystem::exists(elsewhere), c.exported);
        if (c.exported) {
            EXPECT_NE(file_text(elsewhere).find("RELAIS"), std::string::npos);
        }
        if (c.answer == Answer::ExportFailed) {
            EXPECT_TRUE(w.journal_has("Erreur export CSV"));
        }
        // Not carried out, the edit is still there and still unsaved.
        if (!c.done) {
            EXPECT_TRUE(w.holds_typed_name());
            EXPECT_TRUE(has_unsaved_edits(w.app));
        }
    }
}

#ifndef _WIN32
// An export chosen from the question into a folder the user may not write to: the question opens
// again with the reason, and another folder chosen then exports and carries the close out.
TEST(UnsavedEdits, AFailedExportUnderTheQuestionSaysWhyAndLetsAnotherFolderBeChosen) {
    UnsavedWindow w;
    w.make(Edit::ChannelName);
    w.act(Action::QuitMenu);
    ASSERT_TRUE(w.question_shown());
    const std::filesystem::path locked = w.folder / "verrou";
    std::filesystem::create_directories(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    testing::run_as_ordinary_user(
        [&] {
            std::optional<std::filesystem::path> chosen = locked / "config.csv";
            ScopedFileDialogs dialogs{FileDialogs{[&w](const auto&...) { return std::optional(w.file); },
                                                  [&](const auto&...) { return chosen; }}};
            ASSERT_TRUE(w.driver.click(kExport));
            w.driver.run_frames(2);
            ASSERT_TRUE(w.question_shown()) << w.driver.describe_items();
            EXPECT_TRUE(w.shows_containing("L'export a échoué : ")) << w.driver.describe_items();
            EXPECT_TRUE(w.shows_containing("pas le droit d'écrire dans le dossier")) << w.driver.describe_items();
            EXPECT_FALSE(w.driver.close_requested());
            EXPECT_TRUE(w.holds_typed_name());

            chosen = w.folder / "ailleurs.csv";
            ASSERT_TRUE(w.driver.click(kExport));
            w.driver.run_frames(2);
            EXPECT_FALSE(w.question_shown());
            EXPECT_TRUE(w.driver.close_requested());
            EXPECT_NE(file_text(w.folder / "ailleurs.csv").find("RELAIS"), std::string::npos);
        },
        {w.folder, locked});
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}
#endif

enum class Operation { Export, Import, ImportWithoutSetMode, Dump, Restore, WriteAllMemories, ReadAllMemories };

// The file's text without one section: its title line and every line up to the next title.
std::string without_section(const std::string& text, std::string_view title) {
    const std::size_t start = text.find(title);
    if (start == std::string::npos) return text;
    const std::size_t next = text.find("\n[", start);
    return text.substr(0, start) + (next == std::string::npos ? "" : text.substr(next + 1));
}

const char* operation_name(Operation operation) {
    switch (operation) {
        case Operation::Export: return "export";
        case Operation::Import: return "import";
        case Operation::ImportWithoutSetMode: return "import of a file without the Set Mode section";
        case Operation::Dump: return "full dump";
        case Operation::Restore: return "full restore";
        case Operation::WriteAllMemories: return "memory write-all";
        case Operation::ReadAllMemories: return "memory read-all";
    }
    return "";
}

// What clears the edits is what puts the whole configuration, or the edited block, in a file or in
// the radio; the same work failed, or covering another block, leaves them.
TEST(UnsavedEdits, WhatPutsTheEditsInAFileOrTheRadioClearsThem) {
    const struct {
        Operation operation;
        Edit edit;
        bool silent_radio;
        bool still_unsaved;
    } cases[] = {
        {Operation::Export, Edit::SetModeValue, false, false},
        {Operation::Import, Edit::ChannelName, false, false},
        // What the file does not hold keeps its edits.
        {Operation::ImportWithoutSetMode, Edit::SetModeValue, false, true},
        {Operation::ImportWithoutSetMode, Edit::ChannelName, false, false},
        {Operation::Dump, Edit::SetModeValue, false, false},
        {Operation::Dump, Edit::SetModeValue, true, true},
        {Operation::Dump, Edit::None, true, false},
        {Operation::Restore, Edit::ChannelName, false, false},
        {Operation::Restore, Edit::SetModeValue, true, true},
        // Neither the radio nor a dump holds the metadata.
        {Operation::Restore, Edit::Callsign, false, true},
        {Operation::WriteAllMemories, Edit::ChannelName, false, false},
        {Operation::WriteAllMemories, Edit::ChannelName, true, true},
        {Operation::WriteAllMemories, Edit::SetModeValue, false, true},
        {Operation::ReadAllMemories, Edit::ChannelName, false, false},
        {Operation::ReadAllMemories, Edit::EdgeDescription, false, true},
        // What a restore never sends and a dump never reads stays unsaved after either succeeded.
        {Operation::Restore, Edit::EdgeDescription, false, true},
        {Operation::Dump, Edit::EdgeDescription, false, true},
        {Operation::Restore, Edit::PresetName, false, true},
        {Operation::Dump, Edit::PresetName, false, true},
        // The radio holds the name folded (« Pere Noel »): the one typed is in no file.
        {Operation::Restore, Edit::FoldedChannelName, false, true},
        {Operation::WriteAllMemories, Edit::FoldedChannelName, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} after {}{}", operation_name(c.operation), edit_name(c.edit),
                                 c.silent_radio ? ", radio silent" : ""));
        UnsavedWindow w;
        w.make(c.edit);
        w.radio.options.silent = c.silent_radio;
        switch (c.operation) {
            case Operation::Export: ASSERT_TRUE(export_csv(w.app)); break;
            case Operation::Import: import_csv(w.app); break;
            case Operation::ImportWithoutSetMode: {
                const std::string shortened = without_section(file_text(w.file), "[ADVANCED_SETTINGS]");
                ASSERT_EQ(shortened.find("[ADVANCED_SETTINGS]"), std::string::npos);
                std::ofstream(w.file, std::ios::binary) << shortened;
                import_csv(w.app);
                ASSERT_TRUE(w.journal_has("Configuration importée depuis")) << w.app.journal.back().message;
                break;
            }
            case Operation::Dump: start_full_dump(w.app); break;
            case Operation::Restore: start_full_restore(w.app); break;
            case Operation::WriteAllMemories: start_memory_write_all(w.app); break;
            case Operation::ReadAllMemories: start_memory_read_all(w.app); break;
        }
        w.wait_for_job_end();
        ASSERT_FALSE(w.app.busy);
        w.radio.options.silent = false;
        EXPECT_EQ(has_unsaved_edits(w.app), c.still_unsaved) << w.app.journal.back().message;
        w.act(Action::CloseButton);
        EXPECT_EQ(w.question_shown(), c.still_unsaved);
        EXPECT_EQ(w.closes_now, !c.still_unsaved);
    }
}

// A write whose every exchange went through marks what it sent, though a name it sent folded makes
// its closing line a warning: only that name stays unsaved.
TEST(UnsavedEdits, AWriteThatFoldsANameStillMarksWhatElseItSent) {
    for (const Operation operation : {Operation::Restore, Operation::WriteAllMemories}) {
        SCOPED_TRACE(operation_name(operation));
        UnsavedWindow w;
        w.make(Edit::FoldedChannelName);
        w.app.memories[1].Name = "RELAIS";
        if (operation == Operation::Restore)
            start_full_restore(w.app);
        else
            start_memory_write_all(w.app);
        w.wait_for_job_end();
        ASSERT_EQ(w.app.journal.back().kind, LogKind::Warn) << w.app.journal.back().message;
        EXPECT_EQ(w.app.saved.blocks.channels[1].Name, "RELAIS");
        EXPECT_NE(w.app.saved.blocks.channels[0].Name, "Père Noël");
        EXPECT_TRUE(has_unsaved_edits(w.app));
        w.app.memories[0].Name = w.app.saved.blocks.channels[0].Name;
        EXPECT_FALSE(has_unsaved_edits(w.app));
    }
}

// The tabs' reads, factory resets and templates replace the values of their part: each asks first
// exactly when a value it replaces holds an edit, and says what it replaces; otherwise it goes at
// once, and an edit it does not replace is still there. A read with nothing typed leaves nothing
// to ask about.
enum class TabAction {
    SetModeRead, SetModeReset, EdgesRead, EdgesClear, IaruTemplate, DspRead, DspReset, StacksRead, StacksReset,
    ScopeRead, ScopeReset, CwRead, DecoderRead, ChannelRowRead, PresetReset, FullDump
};

struct TabActionRow {
    TabAction action;
    Tab tab;
    const char* button;
    const char* says;  // what the question says the action replaces
    bool reads;
};

constexpr TabActionRow kTabActions[] = {
    {TabAction::SetModeRead, Tab::SetMode, "📥 Tout Lire Set Mode (1A 05)", "La lecture du Set Mode remplace", true},
    {TabAction::SetModeReset, Tab::SetMode, "🔄 Réinitialiser usine", "Réinitialiser usine remplace celles du Set Mode", false},
    {TabAction::EdgesRead, Tab::BandEdges, "📥 Lire 30 Band Edges (1E 03)", "La lecture des 30 limites", true},
    {TabAction::EdgesClear, Tab::BandEdges, "🧹 Vider / Désactiver tout", "Vider / Désactiver tout remplace", false},
    {TabAction::IaruTemplate, Tab::BandEdges, "🇫🇷 IARU Région 1 (Europe/France + 4m)", "Le gabarit 🇫🇷 IARU Région 1", false},
    {TabAction::DspRead, Tab::DspFilters, "📥 Lire DSP (1A 03)", "La lecture des filtres DSP", true},
    {TabAction::DspReset, Tab::DspFilters, "🔄 Réinitialiser usine", "Réinitialiser usine remplace celles des filtres DSP", false},
    {TabAction::StacksRead, Tab::BandStacking, "📥 Lire les 33 Registres (1A 01)", "La lecture des registres", true},
    {TabAction::StacksReset, Tab::BandStacking, "🔄 Réinitialiser aux valeurs usine", "celles des piles de bandes", false},
    {TabAction::ScopeRead, Tab::Bandscope, "📥 Lire les 39 Scope Edges (27 1E)", "La lecture des limites du Bandscope", true},
    {TabAction::ScopeReset, Tab::Bandscope, "🔄 Rétablir les limites Scope usine", "Rétablir les limites usine", false},
    {TabAction::CwRead, Tab::Messages, "📥 Lire mémoires CW", "La lecture des mémoires CW", true},
    {TabAction::DecoderRead, Tab::Messages, "📥 Lire Décodeur RTTY (1A 05 / 16 4F)", "La lecture du décodeur RTTY", true},
    {TabAction::ChannelRowRead, Tab::Memories, "📥", "La lecture du canal 01 remplace", true},
    {TabAction::PresetReset, Tab::DataPresets, "🗑 Réinitialiser ce profil", "celles du Preset #1", false},
    {TabAction::FullDump, Tab::Memories, "📥 Dump Total", "Le Dump Intégral remplace", true},
};

// Whether the action replaces the value that the edit typed.
bool replaces(TabAction action, Edit edit) {
    switch (edit) {
        case Edit::ChannelName:
        case Edit::FoldedChannelName: return action == TabAction::ChannelRowRead || action == TabAction::FullDump;
        case Edit::SetModeValue:
            return action == TabAction::SetModeRead || action == TabAction::SetModeReset || action == TabAction::FullDump;
        // The description is never read: only the band edges' own resets and templates replace it.
        case Edit::EdgeDescription: return action == TabAction::EdgesClear || action == TabAction::IaruTemplate;
        case Edit::PresetName: return action == TabAction::PresetReset;
        case Edit::None:
        case Edit::Callsign:
        case Edit::PbtShift: break;
    }
    return false;
}

TEST(UnsavedEdits, ATabActionAsksExactlyWhenItWouldReplaceAnEdit) {
    for (const Edit edit : {Edit::None, Edit::ChannelName, Edit::SetModeValue, Edit::EdgeDescription, Edit::PresetName,
                            Edit::Callsign}) {
        for (const TabActionRow& row : kTabActions) {
            SCOPED_TRACE(fmt::format("{} then {}", edit_name(edit), row.button));
            UnsavedWindow w;
            w.make(edit);
            const SavedConfiguration typed = saved_configuration_of(w.app);
            w.app.messages_sub_tab =
                row.action == TabAction::DecoderRead ? MessagesSubTab::RttyDecoder : MessagesSubTab::CwKeyer;
            w.show_tab(row.tab);
            // The row buttons repeat on every row: the first is channel 01's.
            const auto found = w.driver.find_all(row.button);
            ASSERT_FALSE(found.empty()) << w.driver.describe_items();
            const std::optional<UiItem> button = found.front();
            ASSERT_TRUE(w.driver.click(*button));
            w.driver.run_frames(2);
            const bool asks = replaces(row.action, edit);
            ASSERT_EQ(w.question_shown(), asks);
            if (asks) {
                EXPECT_TRUE(w.shows_starting(fmt::format(
                    "Des modifications ne sont enregistrées ni dans un fichier ni dans la radio. {}", row.says)) ||
                            w.shows_containing(row.says))
                    << w.driver.describe_items();
                // Kept: nothing was replaced, nothing went to the radio.
                const std::size_t frames = w.radio.received().size();
                ASSERT_TRUE(w.driver.click(kCancel));
                w.driver.run_frames(2);
                EXPECT_FALSE(w.question_shown());
                EXPECT_EQ(saved_configuration_of(w.app), typed);
                EXPECT_EQ(w.radio.received().size(), frames);
                // Discarded: the action goes.
                ASSERT_TRUE(w.driver.click(*button));
                w.driver.run_frames(2);
                ASSERT_TRUE(w.question_shown());
                ASSERT_TRUE(w.driver.click(kDiscard));
                w.driver.run_frames(2);
                w.wait_for_job_end();
                EXPECT_NE(saved_configuration_of(w.app), typed);
                continue;
            }
            w.wait_for_job_end();
            // Gone at once, and the edit it does not replace is still there, still unsaved.
            EXPECT_TRUE(w.holds(edit));
            // A read with nothing typed leaves nothing to ask about (a reset is an edit of its own).
            if (row.reads || edit != Edit::None) {
                EXPECT_EQ(has_unsaved_edits(w.app), edit != Edit::None) << w.app.journal.back().message;
            }
        }
    }
}

// A row's write that the radio accepted marks what the radio holds of that row: a name it holds as
// typed is saved, one it folds and a description it never gets stay unsaved; a write the radio did
// not answer marks nothing.
TEST(UnsavedEdits, ARowWriteMarksWhatTheRadioAccepted) {
    const struct {
        const char* name;
        Edit edit;
        bool edge_limits;  // the first band edge's limits edited too
        Tab tab;
        const char* button;
        bool silent_radio;
        bool still_unsaved;
    } cases[] = {
        {"channel name", Edit::ChannelName, false, Tab::Memories, "📤", false, false},
        {"channel name, radio silent", Edit::ChannelName, false, Tab::Memories, "📤", true, true},
        {"folded channel name", Edit::FoldedChannelName, false, Tab::Memories, "📤", false, true},
        {"band edge limits", Edit::None, true, Tab::BandEdges, "📤##edge_write_0", false, false},
        {"band edge limits and description", Edit::EdgeDescription, true, Tab::BandEdges, "📤##edge_write_5", false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnsavedWindow w;
        w.make(c.edit);
        if (c.edge_limits) {
            const std::size_t row = c.edit == Edit::EdgeDescription ? 5 : 0;
            w.app.band_edges[row].LowerHz = 7'000'000;
            w.app.band_edges[row].UpperHz = 7'100'000;
        }
        ASSERT_TRUE(has_unsaved_edits(w.app));
        w.radio.options.silent = c.silent_radio;
        w.show_tab(c.tab);
        const auto found = w.driver.find_all(c.button);
        ASSERT_FALSE(found.empty()) << w.driver.describe_items();
        ASSERT_TRUE(w.driver.click(found.front()));
        w.driver.run_frames(2);
        w.radio.options.silent = false;
        EXPECT_EQ(has_unsaved_edits(w.app), c.still_unsaved) << w.app.journal.back().message;
    }
}

// A close asked for while a job runs waits for its end: a failed or stopped job keeps the window
// open and says how it ended; one that succeeded closes it, unless edits are still unsaved.
TEST(UnsavedEdits, AClosePendingOverAJobThatFailsAsksAgainWithTheClosingLine) {
    enum class Answer { Stay, Escape, Enter, QuitAnyway, None };
    const struct {
        bool silent_radio;
        Edit edit;
        Answer answer;
        bool closes;
        bool unsaved_question;
        const char* name;
    } cases[] = {
        {true, Edit::None, Answer::Stay, false, false, "failed, stay"},
        {true, Edit::None, Answer::Escape, false, false, "failed, Escape"},
        {true, Edit::None, Answer::Enter, false, false, "failed, Enter"},
        {true, Edit::None, Answer::QuitAnyway, true, false, "failed, quit anyway"},
        {true, Edit::ChannelName, Answer::QuitAnyway, false, true, "failed with an edit, quit anyway"},
        {false, Edit::ChannelName, Answer::None, true, false, "succeeded: the edit was written"},
        {false, Edit::Callsign, Answer::None, false, true, "succeeded: the callsign is in no file"},
        // Every exchange went through, one name folded: that name alone is in no file nor the radio.
        {false, Edit::FoldedChannelName, Answer::None, false, true, "a name folded: only the edits are asked for"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnsavedWindow w;
        w.make(c.edit);
        w.radio.options.silent = c.silent_radio;
        start_full_restore(w.app);
        ASSERT_TRUE(w.app.busy);
        EXPECT_FALSE(window_close_requested(w.app));
        w.wait_for_job_end();
        w.radio.options.silent = false;
        if (c.silent_radio) {
            ASSERT_TRUE(w.app.failed_transfer_line);
            EXPECT_FALSE(w.driver.close_requested());
            // The closing line is the job's own, as the journal has it, in the colour of its kind.
            const LogEntry& closing = *w.app.failed_transfer_line;
            EXPECT_NE(closing.message.find("Restore Intégral"), std::string::npos) << closing.message;
            EXPECT_TRUE(w.driver.is_visible("Le transfert ne s'est pas achevé comme prévu :"))
                << w.driver.describe_items();
            const auto shown = w.driver.find_all(closing.message);
            ASSERT_FALSE(shown.empty()) << w.driver.describe_items();
            const Rgba colour = closing.kind == LogKind::Err ? palette::red : palette::orange;
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const UiItem& item) {
                return item.visible() && item.window.find("quit_after_failure") != std::string::npos &&
                       w.driver.drew_colour(item, colour);
            }));
            EXPECT_TRUE(w.driver.is_visible("Quitter maintenant ?"));
            EXPECT_TRUE(w.driver.is_visible(kQuitAnyway));
            const auto stay = w.driver.find(kStay);
            ASSERT_TRUE(stay);
            EXPECT_EQ(w.driver.context()->NavId, stay->id);
            switch (c.answer) {
                case Answer::Stay: ASSERT_TRUE(w.driver.click(kStay)); break;
                case Answer::Escape: w.press(ImGuiKey_Escape); break;
                case Answer::Enter: w.press(ImGuiKey_Enter); break;
                case Answer::QuitAnyway: ASSERT_TRUE(w.driver.click(kQuitAnyway)); break;
                case Answer::None: break;
            }
            w.driver.run_frames(2);
            EXPECT_FALSE(w.driver.find(kStay));
        }
        EXPECT_EQ(w.driver.close_requested(), c.closes);
        EXPECT_EQ(w.question_shown(), c.unsaved_question) << w.driver.describe_items();
        if (c.unsaved_question) {
            EXPECT_TRUE(w.driver.is_visible(fmt::format("{} Quitter maintenant les perd.", kUnsaved)));
            ASSERT_TRUE(w.driver.click(kDiscard));
            w.driver.run_frame();
            EXPECT_TRUE(w.driver.close_requested());
        }
    }
}

// "Quitter quand même" over a running job answers for the job, not for the edits: their question
// follows, and the job runs on behind it until the user chooses.
TEST(UnsavedEdits, QuittingAJobAnywayStillAsksForTheEdits) {
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discard" : "cancel");
        UnsavedWindow w;
        w.make(Edit::ChannelName);
        testing::GatedJob job;
        job.start(w.app, "Écriture en cours", TransferDirection::Writes);
        w.driver.run_frames(2);
        ASSERT_TRUE(w.app.busy);
        w.act(Action::CloseButton);
        ASSERT_TRUE(w.driver.click(kQuitAnyway)) << w.driver.describe_items();
        w.driver.run_frames(2);
        EXPECT_FALSE(w.driver.close_requested());
        EXPECT_TRUE(w.driver.is_visible(fmt::format("{} Quitter maintenant les perd.", kUnsaved)))
            << w.driver.describe_items();
        EXPECT_TRUE(w.app.busy);
        ASSERT_TRUE(w.driver.click(discard ? kDiscard : kCancel));
        w.driver.run_frame();
        EXPECT_EQ(w.driver.close_requested(), discard);
        EXPECT_TRUE(w.holds_typed_name());
        job.finish();
    }
}

}  // namespace
}  // namespace varnolt
