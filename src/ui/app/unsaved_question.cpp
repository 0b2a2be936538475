/*
 * Asks the user before an action would discard unsaved edits. free_to_discard, read_or_ask and
 * change_or_ask first test whether the action replaces an edited value. If not, the action runs at
 * once; otherwise ask stores the question text and the deferred action in app.discard_question.
 * show_discard_question, called each frame, opens the popup once per question and acts on the
 * answer: Discard runs the action, Export writes a file and then runs it, and Cancel or any other
 * close drops it. write_and_mark and close_or_ask apply the same bookkeeping to writes and to
 * closing the window.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "model/log_entry.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_memories/tab_memories.hpp"

namespace varnolt {
namespace {

// "###": the toolkit knows the window by this part alone.
constexpr char kTitle[] = "⚠️ Modifications non enregistrées###discard_question";
constexpr std::string_view kExport = "Exporter…";
constexpr std::string_view kDiscard = "Abandonner les modifications";
constexpr std::string_view kCancel = "Annuler";
constexpr std::array<std::string_view, 3> kAnswers{kExport, kDiscard, kCancel};
// These indices must follow the order of kAnswers, because question_answer returns a position in
// that array.
constexpr std::size_t kExportAnswer = 0;
constexpr std::size_t kDiscardAnswer = 1;
constexpr std::size_t kCancelAnswer = 2;

constexpr char kUnsaved[] = "Des modifications ne sont enregistrées ni dans un fichier ni dans la radio.";
constexpr char kExportFailed[] = "L'export a échoué : {}";

std::string export_failure_line(std::string reason) {
    // A full stop is appended unless the reason is empty or already ends with one: "disk full"
    // becomes "L'export a échoué : disk full.".
    if (!reason.empty() && reason.back() != '.') reason.push_back('.');
    return fmt::format(kExportFailed, reason);
}

std::string_view replaces_text(DiscardAction action) {
    switch (action) {
        case DiscardAction::Quit: return "Quitter maintenant les perd.";
        case DiscardAction::NewConfiguration: return "La configuration vierge les remplace.";
        case DiscardAction::Import: return "Le fichier importé remplace celles qu'il contient.";
        case DiscardAction::ResetMemories:
            return "Réinitialiser remet les canaux aux valeurs constructeur et perd celles des mémoires.";
        case DiscardAction::FullDump: return "Le Dump Intégral remplace celles des réglages qu'il lit dans la radio.";
        case DiscardAction::ReadAllMemories: return "La lecture des 101 canaux remplace celles des mémoires.";
    }
    // Reached only for a value outside the enumerators handled above, which yields an empty
    // sentence.
    return {};
}

// Whether the action replaces a value holding an edit: a close, a new configuration and an import
// may replace any; the others replace what they read or change.
bool drops_unsaved_edits(const App& app, DiscardAction action) {
    switch (action) {
        case DiscardAction::ResetMemories:
            // The reset runs on the scratch App, so its journal lines go to the trial's journal
            // rather than the user's.
            return change_replaces_edits(app, [](App& trial) { reset_memories(trial.memories, trial.journal); });
        case DiscardAction::FullDump: return read_replaces_edits(app, kAllBlocks);
        case DiscardAction::ReadAllMemories: return read_replaces_edits(app, block_part(&TransferBlocks::channels));
        case DiscardAction::Quit:
        case DiscardAction::NewConfiguration:
        case DiscardAction::Import: break;
    }
    // A close, a new configuration or an import counts any unsaved edit at all.
    return has_unsaved_edits(app);
}

void ask(App& app, std::string replaces, std::function<void(App&, GuiContext&)> action) {
    // Any pending question is replaced. Clearing discard_question_shown makes
    // show_discard_question open the popup on its next call.
    app.discard_question = DiscardQuestion{discard_question_text(replaces), std::move(action), std::nullopt};
    app.discard_question_shown = false;
}

// An export chosen from the question: the action goes on once the file is written; a failure opens
// the question again, saying why.
void export_then(App& app, GuiContext& context, DiscardQuestion question) {
    if (export_csv(app)) {
        question.action(app, context);
        return;
    }
    if (!app.export_failure) return;  // the user closed the file dialog: the action is dropped
    // The question is reopened as it was, carrying the same action, so the user can retry the
    // export, discard, or cancel.
    question.export_failure = app.export_failure;
    app.discard_question = std::move(question);
    app.discard_question_shown = false;
}

}  // namespace

std::string discard_question_text(std::string_view replaces) { return fmt::format("{} {}", kUnsaved, replaces); }

std::string discard_question_text(DiscardAction action) { return discard_question_text(replaces_text(action)); }

void carry_out(App& app, GuiContext& context, DiscardAction action) {
    switch (action) {
        case DiscardAction::Quit: context.request_close(); break;
        case DiscardAction::NewConfiguration:
            // Each action here runs without any check, because callers reach carry_out only once
            // losing the edits is allowed.
            reset_to_factory_configuration(app);
            // As at start: the factory configuration holds nothing to lose.
            mark_configuration_saved(app);
            break;
        case DiscardAction::Import: import_csv(app); break;
        case DiscardAction::ResetMemories: reset_memories(app.memories, app.journal); break;
        case DiscardAction::FullDump: start_full_dump(app); break;
        case DiscardAction::ReadAllMemories: start_memory_read_all(app); break;
    }
}

bool free_to_discard(App& app, DiscardAction action) {
    // A true result tells the caller to go ahead itself. A false result means the action now waits
    // on the question, and the caller must not run it.
    if (!drops_unsaved_edits(app, action)) return true;
    ask(app, std::string(replaces_text(action)),
        [action](App& answered, GuiContext& context) { carry_out(answered, context, action); });
    return false;
}

void read_or_ask(App& app, std::string replaces, BlocksPart part, std::function<bool(App&)> read) {
    // The same closure runs either now or after the answer, so the pre-read snapshot is always
    // taken at the moment the read actually happens.
    auto run = [part, read = std::move(read)](App& target) {
        const TransferBlocks before = transfer_blocks_of(target);
        const bool complete = read(target);
        mark_read(target, part, before, complete);
    };
    if (!read_replaces_edits(app, part)) {
        run(app);
        return;
    }
    ask(app, std::move(replaces), [run = std::move(run)](App& target, GuiContext&) { run(target); });
}

void change_or_ask(App& app, std::string replaces, std::function<void(App&)> change) {
    // The change is first tried on a copy, and it runs on the App directly only when it replaces
    // nothing edited.
    if (!change_replaces_edits(app, change)) {
        change(app);
        return;
    }
    ask(app, std::move(replaces), [change = std::move(change)](App& target, GuiContext&) { change(target); });
}

void write_and_mark(App& app, const BlocksPart& part, const std::function<bool(App&)>& write) {
    // The snapshot is taken before the write and is marked as written only when the write reports
    // success.
    const TransferBlocks sent = transfer_blocks_of(app);
    if (write(app)) mark_written(app, part, sent);
}

void close_or_ask(App& app, GuiContext& context) {
    // When there is nothing to lose, the window closes now; otherwise the question's Discard
    // answer requests the close later.
    if (free_to_discard(app, DiscardAction::Quit)) context.request_close();
}

void show_discard_question(App& app, GuiContext& context) {
    // The shown flag opens the popup only once per question instead of on every frame.
    if (app.discard_question && !app.discard_question_shown) {
        ImGui::OpenPopup(kTitle);
        app.discard_question_shown = true;
    }
    // Whatever closed the question but its own buttons (Escape closes every popup) drops the action.
    if (app.discard_question_shown && !ImGui::IsPopupOpen(kTitle)) {
        app.discard_question.reset();
        app.discard_question_shown = false;
    }
    // begin_question returning false means the popup is not showing this frame, so there is
    // nothing to draw.
    if (!begin_question(kTitle)) return;
    // A popup left open without a question is closed.
    if (!app.discard_question) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    std::optional<LogEntry> failure;
    if (app.discard_question->export_failure)
        failure = make_log_entry(LogKind::Err, export_failure_line(*app.discard_question->export_failure));
    // Keeping the edits is the default.
    const std::optional<std::size_t> answer = question_answer(
        {app.discard_question->text, failure ? &*failure : nullptr, {}, kAnswers, kCancelAnswer});
    // No button was pressed this frame, so the popup stays open with its question.
    if (!answer) {
        ImGui::EndPopup();
        return;
    }
    ImGui::CloseCurrentPopup();
    // The question is moved out and cleared before the action runs, so an action that calls ask
    // leaves its new question in place.
    DiscardQuestion question = std::move(*app.discard_question);
    app.discard_question.reset();
    app.discard_question_shown = false;
    ImGui::EndPopup();
    // After the popup is closed: the action may open a dialog or another question.
    if (*answer == kDiscardAnswer) question.action(app, context);
    // Cancel falls through both tests: closing the popup and dropping the action is all it does.
    if (*answer == kExportAnswer) export_then(app, context, std::move(question));
}

}  // namespace varnolt
