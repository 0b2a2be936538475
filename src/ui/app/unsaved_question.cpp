#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include <fmt/format.h>

#include "ui/app/app.hpp"
#include "ui/tab_memories/tab_memories.hpp"

namespace varnolt {
namespace {

// "###": the toolkit knows the window by this part alone.
constexpr char kTitle[] = "⚠️ Modifications non enregistrées###discard_question";
constexpr char kExport[] = "Exporter…";
constexpr char kDiscard[] = "Abandonner les modifications";
constexpr char kCancel[] = "Annuler";
constexpr float kQuestionWidth = 420.0f;

constexpr char kUnsaved[] = "Des modifications ne sont enregistrées ni dans un fichier ni dans la radio.";

bool drops_unsaved_edits(const App& app, DiscardAction action) {
    // The reset replaces the memories alone: edits elsewhere stay.
    switch (action) {
        case DiscardAction::ResetMemories: return memories_unsaved(app);
        // A read replaces only what it reads from the radio.
        case DiscardAction::FullDump: return radio_blocks_unsaved(app);
        case DiscardAction::ReadAllMemories: return memories_unsaved_on_radio(app);
        case DiscardAction::Quit:
        case DiscardAction::NewConfiguration:
        case DiscardAction::Import: break;
    }
    return has_unsaved_edits(app);
}

}  // namespace

std::string discard_question_text(DiscardAction action) {
    switch (action) {
        case DiscardAction::Quit: return fmt::format("{} Quitter maintenant les perd.", kUnsaved);
        case DiscardAction::NewConfiguration:
            return fmt::format("{} La configuration vierge les remplace.", kUnsaved);
        case DiscardAction::Import:
            return fmt::format("{} Le fichier importé remplace celles qu'il contient.", kUnsaved);
        case DiscardAction::ResetMemories:
            return fmt::format(
                "{} Réinitialiser remet les canaux aux valeurs constructeur et perd celles des mémoires.", kUnsaved);
        case DiscardAction::FullDump:
            return fmt::format("{} Le Dump Intégral remplace celles des réglages qu'il lit dans la radio.", kUnsaved);
        case DiscardAction::ReadAllMemories:
            return fmt::format("{} La lecture des 101 canaux remplace celles des mémoires.", kUnsaved);
    }
    return kUnsaved;
}

void carry_out(App& app, GuiContext& context, DiscardAction action) {
    switch (action) {
        case DiscardAction::Quit: context.request_close(); break;
        case DiscardAction::NewConfiguration:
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
    if (!drops_unsaved_edits(app, action)) return true;
    app.discard_question = action;
    return false;
}

void close_or_ask(App& app, GuiContext& context) {
    if (free_to_discard(app, DiscardAction::Quit)) context.request_close();
}

void show_discard_question(App& app, GuiContext& context) {
    if (app.discard_question && !app.discard_question_shown) {
        ImGui::OpenPopup(kTitle);
        app.discard_question_shown = true;
    }
    // Whatever closed the question but its own buttons (Escape closes every popup) drops the action.
    if (app.discard_question_shown && !ImGui::IsPopupOpen(kTitle)) {
        app.discard_question.reset();
        app.discard_question_shown = false;
    }
    if (!begin_question(kTitle)) return;
    if (!app.discard_question) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const DiscardAction action = *app.discard_question;
    wrapped_label(discard_question_text(action), TextStyle{}, kQuestionWidth);
    add_space(8);
    const bool export_first = ImGui::Button(kExport);
    ImGui::SameLine();
    const bool discard = ImGui::Button(kDiscard);
    ImGui::SameLine();
    // Keeping the edits is the default: Enter and Escape choose it as its button does.
    const bool cancel = default_answer_button(kCancel) || default_answer_key_pressed();
    if (export_first || discard || cancel) {
        ImGui::CloseCurrentPopup();
        app.discard_question.reset();
        app.discard_question_shown = false;
    }
    ImGui::EndPopup();
    // After the popup is closed: the action may open a dialog or another question. The default
    // answer, given in the same frame as another, wins.
    if (!cancel && (discard || (export_first && export_csv(app)))) carry_out(app, context, action);
}

}  // namespace varnolt
