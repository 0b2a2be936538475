/*
 * Builds the top bar and holds the file actions its menus call: the menu bar with its four menus
 * and the link badge, then the connection bar. The CSV import and export bind the engine to the
 * App's blocks through csv_targets and csv_view, so reading writes straight into the App; factory
 * defaults replace the same blocks directly. Items that would load or change blocks are disabled
 * while a job runs. Those that discard edits ask free_to_discard first, and only once clicked.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "csv_engine/csv_engine.hpp"
#include "model/factory.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/path_text.hpp"
#include "ui/app/app.hpp"
#include "ui/app/csv_import_lines.hpp"

namespace varnolt {
namespace {

// Writable references to the App's blocks, in the order CsvConfigTargets lists its fields;
// read_csv fills them in place.
CsvConfigTargets csv_targets(App& app) {
    return CsvConfigTargets{app.memories,     app.band_edges,      app.cw_memories,  app.rtty_memories,
                            app.voice_memories, app.scope_bands,   app.data_presets, app.dsp_filter_sets,
                            app.advanced,     app.band_stacks,     app.rtty_decoder, app.key_assignments,
                            app.sd_recorder,  app.metadata};
}

// The same blocks read-only, for writing a file and for finding values out of the radio's range.
CsvConfigView csv_view(const App& app) {
    return CsvConfigView{app.memories,     app.band_edges,      app.cw_memories,  app.rtty_memories,
                         app.voice_memories, app.scope_bands,   app.data_presets, app.dsp_filter_sets,
                         app.advanced,     app.band_stacks,     app.rtty_decoder, app.key_assignments,
                         app.sd_recorder,  app.metadata};
}

// The writer replaces a file only once the new one is whole on the disk, but Windows may fail
// halfway, the old file moved aside: the writer's error then says where each copy went.
std::string existing_file_fate(const std::filesystem::path& path) {
    // With the error code, a failed check yields false instead of throwing, and the message then
    // says the name is free.
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) return " — fichier existant inchangé.";
    return fmt::format(" — plus aucun fichier ne porte le nom {}.", path_text(path));
}

// EndMenu is called only when BeginMenu returned true, as the toolkit requires; the contents run
// only while the menu is open.
template <class Menu>
void menu(const char* title, Menu&& contents) {
    if (ImGui::BeginMenu(title)) {
        contents();
        ImGui::EndMenu();
    }
}

}  // namespace

// Replaces each block with its default, with no journal line and without touching app.saved.
void load_factory_configuration(App& app) {
    app.memories = make_default_memory_channels();
    app.band_edges = make_default_band_edges();
    app.cw_memories = make_default_cw_memories();
    app.rtty_memories = make_default_rtty_memories();
    app.voice_memories = make_default_voice_memories();
    app.scope_bands = make_default_scope_bands();
    app.data_presets = make_default_data_presets();
    app.dsp_filter_sets = make_default_dsp_filter_sets();
    app.twin_pbt_notch = make_default_twin_pbt_notch();
    app.advanced = make_default_advanced_settings();
    app.band_stacks = make_default_band_stacks();
    app.rtty_decoder = make_default_rtty_decoder();
    app.key_assignments = make_default_key_assignments();
    app.sd_recorder = make_default_sd_recorder();
    app.metadata = make_default_metadata();
}

void reset_to_factory_configuration(App& app) {
    load_factory_configuration(app);
    app.journal_line(LogKind::Info, "Configuration réinitialisée aux valeurs constructeur.");
}

// Cancelling the dialog changes nothing; otherwise the folder is remembered even if the read then
// fails.
void import_csv(App& app) {
    const std::optional<std::filesystem::path> path = open_csv_dialog(dialog_folder(app.last_file_folder));
    if (!path) return;
    app.last_file_folder = path->parent_path();
    // Copied before read_csv overwrites the blocks, so mark_imported receives the saved state as
    // it stood before the import.
    const SavedConfiguration before = app.saved;
    const Result<CsvReadReport> read = read_csv(*path, csv_targets(app));
    // Values the radio cannot hold are kept as read: named here, marked on screen, never sent.
    const std::vector<JournalLine> lines =
        read ? csv_import_lines(path_text(*path), *read, out_of_range_blocks(csv_view(app)))
             : std::vector{csv_import_failure_line(read.error())};
    for (const JournalLine& line : lines) app.journal_line(line.kind, line.text);
    // Only a successful read marks the blocks imported; the sections the file lacked are passed
    // on.
    if (read) mark_imported(app, before, read->missing_sections);
}

bool export_csv(App& app) {
    const std::optional<std::filesystem::path> path =
        save_csv_dialog(dialog_folder(app.last_file_folder), default_csv_file_name);
    // Cleared on every call, a cancelled dialog included, so export_failure only holds the error
    // of the latest export.
    app.export_failure.reset();
    if (!path) return false;
    app.last_file_folder = path->parent_path();
    std::error_code ignored;
    // Checked before writing: after a failed write the file may no longer exist, and only a file
    // being replaced needs its fate told.
    const bool replacing = std::filesystem::exists(*path, ignored);
    const Status written = write_csv(*path, csv_view(app));
    if (written) {
        app.journal_line(LogKind::Info, fmt::format("Configuration exportée vers {}", path_text(*path)));
        mark_configuration_saved(app);
    } else {
        // For example, a write error e over an existing file that is still there gives "e —
        // fichier existant inchangé."; a new file gets the error alone.
        app.export_failure = fmt::format("{}{}", written.error(), replacing ? existing_file_fate(*path) : "");
        app.journal_line(LogKind::Err, fmt::format("Erreur export CSV : {}", *app.export_failure));
    }
    return static_cast<bool>(written);
}

void show_file_menu(App& app, GuiContext& context) {
    // A job's result replaces the blocks it carries when it ends: nothing is loaded meanwhile.
    const bool free = !app.busy;
    // The && asks free_to_discard only once the enabled item is clicked.
    if (ImGui::MenuItem("📄 Nouvelle configuration vierge", nullptr, false, free) &&
        free_to_discard(app, DiscardAction::NewConfiguration)) {
        carry_out(app, context, DiscardAction::NewConfiguration);
    }
    ImGui::Separator();
    if (ImGui::MenuItem("📂 Importer fichier CSV global...", nullptr, false, free) &&
        free_to_discard(app, DiscardAction::Import)) {
        import_csv(app);
    }
    // Export only reads the blocks, so it stays enabled while a job runs.
    if (ImGui::MenuItem("💾 Exporter fichier CSV global...")) export_csv(app);
    ImGui::Separator();
    // The window closes on the shell's next pass; the menu stays open until then, unless a question
    // takes its place (a job runs, or edits are unsaved).
    ImGui::PushItemFlag(ImGuiItemFlags_SelectableDontClosePopup, !app.busy && !has_unsaved_edits(app));
    if (ImGui::MenuItem("❌ Quitter")) ask_to_quit(app, context);
    ImGui::PopItemFlag();
}

void show_transceiver_menu(App& app) {
    // As on the connection bar: while a job holds the port, the link is the job's.
    const bool free = !app.busy;
    if (app.port || app.busy) {
        if (ImGui::MenuItem("🔌 Déconnecter le port COM", nullptr, false, free)) disconnect_port(app);
    } else {
        if (ImGui::MenuItem("⚡ Connecter", nullptr, false, free)) connect_port(app);
    }
    ImGui::Separator();
    if (ImGui::MenuItem("🔍 Détection auto CP210x / IC-7300", nullptr, false, free)) detect_radio_port(app);
    if (ImGui::MenuItem("🔄 Rafraîchir les ports disponibles", nullptr, false, free)) refresh_port_list(app);
    ImGui::Separator();
    if (ImGui::MenuItem("🕒 Synchroniser l'horloge RTC avec le PC", nullptr, false, free)) sync_radio_clock(app);
    if (ImGui::MenuItem("🔍 Interroger la version du Firmware", nullptr, false, free)) query_firmware_version(app);
}

void show_operations_menu(App& app) {
    const bool ready = radio_ready(app);
    if (ImGui::MenuItem("📥 Dump Intégral (IC-7300 -> PC)", nullptr, false, ready) &&
        free_to_discard(app, DiscardAction::FullDump)) {
        start_full_dump(app);
    }
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::orange));
    // The item only raises a flag; show_restore_confirmation opens the question on its next call.
    const bool restore = ImGui::MenuItem("📤 Restore Intégral (PC -> IC-7300)", nullptr, false, ready);
    ImGui::PopStyleColor();
    if (restore) ask_full_restore(app);
    ImGui::Separator();
    // Clearing the journal is allowed at any time, whether a job is running or not.
    if (ImGui::MenuItem("🧹 Vider le journal de communication")) clear_journal(app.journal, app.journal_view);
}

void show_help_menu(bool& show_about, bool& show_protocol) {
    if (ImGui::MenuItem("ℹ️ Informations & Spécifications IC-7300")) show_about = true;
    if (ImGui::MenuItem("📖 Protocole CI-V & Adressage")) show_protocol = true;
}

// The badge follows the four menus on the same line.
void show_menu_bar(App& app, GuiContext& context) {
    menu("📁 Fichier", [&] { show_file_menu(app, context); });
    menu("📡 CI-V Transceiver", [&] { show_transceiver_menu(app); });
    menu("⚡ Opérations Globales", [&] { show_operations_menu(app); });
    menu("❓ Aide & À Propos", [&] { show_help_menu(app.show_about, app.show_protocol); });
    show_link_badge(app);
}

void show_top_bar(App& app, GuiContext& context) {
    if (ImGui::BeginMenuBar()) {
        show_menu_bar(app, context);
        ImGui::EndMenuBar();
    }
    ImGui::Separator();
    show_connection_bar(app);
}

}  // namespace varnolt
