/*
 * Draws the memories toolbar and the template row, and turns their clicks and the grid's row
 * requests into edits or background jobs. Clicks that would throw away local edits go through
 * free_to_discard, change_or_ask or read_or_ask before acting, while a write starts directly.
 * Read-all and write-all copy what the worker needs (channel numbers or whole records, plus the
 * CI-V address) into the job, so the worker never touches app.memories. A full write also
 * registers an end mark that records the sent copy as what the radio holds.
 */
#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "civ/jobs/memory_workers.hpp"
#include "model/factory.hpp"
#include "model/log_entry.hpp"
#include "ui/central_panel/row_requests.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/mod.hpp"
#include "ui/tab_memories/memory_templates.hpp"
#include "ui/tab_memories/tab_memories.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kStrongLabel{FontFace::bold, body_text_size, palette::near_white};
constexpr TextStyle kTemplatesLabel{FontFace::bold, body_text_size, palette::yellow};

// The three messages start_job receives: the refusal when no port is open, the status while the
// job runs, and the journal announcement.
struct MemoryJobTexts {
    std::string_view refusal;
    std::string_view status;
    std::string_view announcement;
};

constexpr MemoryJobTexts kReadAll{"Connexion série requise pour lire les mémoires.",
                                  "Lecture des 101 canaux mémoires...",
                                  "Démarrage de la lecture complète des mémoires..."};
constexpr MemoryJobTexts kWriteAll{"Connexion série requise pour écrire les mémoires.",
                                   "Écriture des 101 canaux mémoires...",
                                   "Démarrage de l'écriture des mémoires..."};

constexpr float kSearchWidth = 220.0f;

// The clear button appears only while the filter holds text, and clearing it shows every row
// again.
void show_search(std::string& memory_search) {
    ImGui::AlignTextToFramePadding();
    styled_label("🔍 Filtrer :", kStrongLabel);
    same_line_or_wrap(kSearchWidth);
    text_field("##memory_search", memory_search, kSearchWidth, "Recherche nom, fréquence, mode...");
    if (memory_search.empty()) return;
    same_line_or_wrap(button_width("✖"));
    if (hint_button("✖", true, "Effacer le filtre")) memory_search.clear();
}

constexpr ButtonText kReadAllButton{"📥 Tout Lire Mémoires (1A 00)",
                                   "Lance la lecture complète des 101 canaux depuis l'IC-7300"};
constexpr ButtonText kWriteAllButton{"📤 Tout Écrire Mémoires",
                                    "Transmet les 101 canaux configurés vers la mémoire de l'IC-7300"};
constexpr char kResetButton[] = "🧹 Réinitialiser";

void show_job_buttons(App& app) {
    const ReadWriteClick click = separated_read_write_buttons(kReadAllButton, kWriteAllButton, radio_ready(app));
    // Short-circuiting means free_to_discard is asked only after a read click, and the read starts
    // only if it agrees; a write click starts with no such check.
    if (click.read && free_to_discard(app, DiscardAction::ReadAllMemories)) start_memory_read_all(app);
    if (click.write) start_memory_write_all(app);
}

void show_reset(App& app) {
    separator_or_wrap(button_width(kResetButton));
    // The discard check runs only on a click; once it agrees, reset replaces every record.
    if (hint_button(kResetButton, true, "Remet tous les canaux aux valeurs usine par défaut") &&
        free_to_discard(app, DiscardAction::ResetMemories)) {
        reset_memories(app.memories, app.journal);
    }
}

}  // namespace

// A running job's progress is shown once, in the top bar, for every tab alike.
void show_memories_toolbar(App& app) {
    show_search(app.memory_search);
    show_job_buttons(app);
    show_reset(app);
}

void show_memory_templates(App& app) {
    ImGui::AlignTextToFramePadding();
    styled_label("📚 Modèles de Fréquences :", kTemplatesLabel);
    for (const MemoryTemplate& memory_template : memory_templates()) {
        // The string_view is copied into a std::string because the ImGui calls need a
        // NUL-terminated label.
        const std::string label(memory_template.button);
        same_line_or_wrap(button_width(label));
        if (hint_button(label.c_str(), true, memory_template.hint)) {
            change_or_ask(app, fmt::format("Le modèle {} remplace celles des canaux qu'il remplit.", memory_template.button),
                          [&memory_template](App& target) {
                              apply_memory_template(memory_template, target.memories);
                              target.journal_line(LogKind::Info, std::string(memory_template.journal_text));
                          });
        }
    }
}

void run_memory_row_requests_or_ask(App& app, const MemoryRowRequests& requests) {
    // Gives the index of the first record with that number, or memories.size() when no record has
    // it.
    const auto position_of = [&](std::uint16_t number) {
        const auto found = std::find_if(app.memories.begin(), app.memories.end(),
                                        [number](const MemoryChannel& channel) { return channel.Channel == number; });
        return static_cast<std::size_t>(found - app.memories.begin());
    };
    if (requests.read_channel) {
        const std::uint16_t number = *requests.read_channel;
        read_or_ask(app, fmt::format("La lecture du canal {:02} remplace celles de ce canal.", number),
                    channel_part(position_of(number)), [number](App& target) {
                        return run_memory_row_requests(target, MemoryRowRequests{.read_channel = number}).read;
                    });
    }
    // A write the radio accepted is marked as the radio holds it.
    if (requests.write_channel) {
        const std::uint16_t number = *requests.write_channel;
        write_and_mark(app, channel_part(position_of(number)), [number](App& target) {
            return run_memory_row_requests(target, MemoryRowRequests{.write_channel = number}).written;
        });
    }
    // Selecting changes no local record, so it runs without asking.
    if (requests.select_channel)
        run_memory_row_requests(app, MemoryRowRequests{.select_channel = requests.select_channel});
    if (requests.clear_row) {
        // Clear carries a row position, not a channel number, so no lookup is needed.
        const std::size_t row = *requests.clear_row;
        change_or_ask(app, "Vider ce canal remplace celles qu'il contient.", [row](App& target) {
            run_memory_row_requests(target, MemoryRowRequests{.clear_row = row});
        });
    }
}

void reset_memories(std::vector<MemoryChannel>& memories, std::vector<LogEntry>& journal) {
    memories = make_default_memory_channels();
    journal.push_back(make_log_entry(LogKind::Info, "Mémoires réinitialisées aux valeurs constructeur."));
}

void start_memory_read_all(App& app) {
    std::vector<std::uint16_t> numbers;
    numbers.reserve(app.memories.size());
    // Numbers are collected from the records in their current order, one read per record.
    for (const MemoryChannel& channel : app.memories) numbers.push_back(channel.Channel);
    const std::array<std::string, 1> announcement{std::string(kReadAll.announcement)};
    start_job(app, TransferDirection::Reads, kReadAll.refusal, kReadAll.status, announcement,
              [numbers = std::move(numbers), address = app.civ_address](WorkerSender sender,
                                                                        SerialPortHandle port) mutable {
                  // mutable lets the captured vector, sender and port be moved into the job
                  // instead of copied.
                  run_memory_read_job(MemoryJob{std::move(sender), std::move(numbers), {}, std::move(port), address});
              });
}

void start_memory_write_all(App& app) {
    const std::array<std::string, 1> announcement{std::string(kWriteAll.announcement)};
    const bool started = start_job(
        app, TransferDirection::Writes, kWriteAll.refusal, kWriteAll.status, announcement,
        [channels = app.memories, address = app.civ_address](WorkerSender sender, SerialPortHandle port) mutable {
            run_memory_write_job(MemoryJob{std::move(sender), {}, std::move(channels), std::move(port), address});
        });
    // Only a write of every channel leaves the radio holding them.
    if (started) {
        TransferBlocks sent;
        // A second copy of the sent records is kept for the mark, so edits made while the job runs
        // aren't marked as written.
        sent.channels = app.memories;
        app.job_end_marks = [sent = std::move(sent)](App& ended, bool every_exchange_made) {
            // A partial write marks nothing.
            if (every_exchange_made) mark_written(ended, block_part(&TransferBlocks::channels), sent);
        };
    }
}

}  // namespace varnolt
