#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ui/app/app.hpp"

namespace varnolt {
namespace {

// "###": the toolkit knows the window by this part alone.
constexpr char kTitle[] = "❌ Quitter###quit_confirmation";
constexpr char kAfterFailureTitle[] = "❌ Quitter###quit_after_failure";
constexpr char kContinue[] = "Continuer le transfert";
constexpr char kQuitAnyway[] = "Quitter quand même";
constexpr char kStay[] = "Rester";
constexpr char kAfterFailureIntro[] = "Le transfert ne s'est pas achevé comme prévu :";
constexpr char kAfterFailureQuestion[] = "Quitter maintenant ?";
constexpr float kQuestionWidth = 420.0f;

constexpr char kWriteLeftover[] = "la radio peut rester à moitié écrite.";
constexpr char kReadLeftover[] = "la lecture de la radio restera incomplète.";
constexpr float kDefaultFrameSize = 2.0f;

bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressedMap(key, false); }

// The job under a pending close has ended: when it made every exchange the close goes on; failed
// or stopped, the user sees how before the window closes.
void after_job_end(App& app, GuiContext& context) {
    if (app.failed_transfer_line && !app.failed_transfer_made_every_exchange) {
        app.quit_request = QuitRequest::JobFailed;
        return;
    }
    app.quit_request = QuitRequest::None;
    close_or_ask(app, context);
}

void show_quit_after_failure(App& app, GuiContext& context) {
    if (app.quit_request == QuitRequest::JobFailed) {
        ImGui::OpenPopup(kAfterFailureTitle);
        app.quit_request = QuitRequest::JobFailedShown;
    }
    // Closed by anything but its own buttons (Escape closes every popup): the window stays.
    if (app.quit_request == QuitRequest::JobFailedShown && !ImGui::IsPopupOpen(kAfterFailureTitle)) {
        app.quit_request = QuitRequest::None;
    }
    if (!begin_question(kAfterFailureTitle)) return;
    if (app.quit_request != QuitRequest::JobFailedShown || !app.failed_transfer_line) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    constexpr std::array<std::string_view, 2> kAnswers{kStay, kQuitAnyway};
    // Staying is the default: the user may want to read the journal, or try again.
    const std::optional<std::size_t> answer =
        question_answer({kAfterFailureIntro, &*app.failed_transfer_line, kAfterFailureQuestion, kAnswers, 0});
    const bool quit = answer == 1;
    if (answer) {
        ImGui::CloseCurrentPopup();
        app.quit_request = QuitRequest::None;
    }
    ImGui::EndPopup();
    if (quit) close_or_ask(app, context);
}

}  // namespace

bool begin_question(const char* title) {
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(title, nullptr,
                                  ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
}

bool default_answer_key_pressed() {
    return key_pressed(ImGuiKey_Escape) || key_pressed(ImGuiKey_Enter) || key_pressed(ImGuiKey_KeyPadEnter);
}

bool default_answer_button(const char* label) {
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, kDefaultFrameSize);
    ImGui::PushStyleColor(ImGuiCol_Border, imgui_colour(palette::light_blue));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::light_blue));
    const bool clicked = ImGui::Button(label);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    ImGui::SetItemDefaultFocus();
    return clicked;
}

std::optional<std::size_t> question_answer(const QuestionLayout& layout) {
    wrapped_label(layout.text, TextStyle{}, kQuestionWidth);
    if (layout.line != nullptr) {
        // The line stands apart, in the colour the status bar gives it.
        const TextStyle line_style{FontFace::regular, body_text_size,
                                   layout.line->kind == LogKind::Err ? palette::red : palette::orange};
        add_space(4);
        wrapped_label(layout.line->message, line_style, kQuestionWidth);
    }
    if (!layout.question.empty()) {
        add_space(4);
        wrapped_label(layout.question, TextStyle{}, kQuestionWidth);
    }
    add_space(8);
    std::optional<std::size_t> chosen;
    bool default_chosen = default_answer_key_pressed();
    for (std::size_t i = 0; i < layout.answers.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const std::string label(layout.answers[i]);
        if (i == layout.default_answer) {
            default_chosen = default_answer_button(label.c_str()) || default_chosen;
        } else if (ImGui::Button(label.c_str()) && !chosen) {
            chosen = i;
        }
    }
    // The default answer, given in the same frame as another, wins.
    if (default_chosen) chosen = layout.default_answer;
    return chosen;
}

std::string quit_question(const App& app) {
    return fmt::format("Un transfert est en cours ({}). Quitter maintenant l'interrompt : {}", app.task_status,
                       app.job_direction == TransferDirection::Writes ? kWriteLeftover : kReadLeftover);
}

void ask_to_quit(App& app, GuiContext& context) {
    if (window_close_requested(app)) context.request_close();
}

bool window_close_requested(App& app) {
    // A value still being typed reaches the App only when its field lets go of it: let go now, and
    // decide on the next frame, once the field has read it.
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (g != nullptr && g->ActiveId != 0 && g->ActiveId == g->InputTextState.ID) {
        ImGui::ClearActiveID();
        app.close_after_entry = true;
        return false;
    }
    if (!app.busy) return free_to_discard(app, DiscardAction::Quit);
    if (app.quit_request == QuitRequest::None) app.quit_request = QuitRequest::Asked;
    return false;
}

void show_quit_confirmation(App& app, GuiContext& context) {
    if (std::exchange(app.close_after_entry, false)) ask_to_quit(app, context);
    show_quit_after_failure(app, context);
    if (app.quit_request == QuitRequest::Asked && app.busy) {
        ImGui::OpenPopup(kTitle);
        app.quit_request = QuitRequest::Shown;
    }
    // Whatever closed the question but its own buttons (Escape closes every popup) let the job go on.
    if (app.quit_request == QuitRequest::Shown && !ImGui::IsPopupOpen(kTitle)) app.quit_request = QuitRequest::None;
    const bool shown = begin_question(kTitle);
    // The job ended before the user let it go on: the close asked for stands.
    const bool pending = app.quit_request == QuitRequest::Asked || app.quit_request == QuitRequest::Shown;
    if (pending && !app.busy) {
        if (shown) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        after_job_end(app, context);
        return;
    }
    if (!shown) return;
    constexpr std::array<std::string_view, 2> kAnswers{kContinue, kQuitAnyway};
    // Going on is the default.
    const std::string text = quit_question(app);
    const std::optional<std::size_t> answer = question_answer({text, nullptr, {}, kAnswers, 0});
    const bool quit = answer == 1;
    if (answer) {
        ImGui::CloseCurrentPopup();
        app.quit_request = QuitRequest::None;
    }
    ImGui::EndPopup();
    // Stopping the job is answered for; unsaved edits still ask first.
    if (quit) close_or_ask(app, context);
}

}  // namespace varnolt
