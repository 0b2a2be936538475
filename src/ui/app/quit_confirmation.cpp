#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include "ui/app/app.hpp"

namespace varnolt {
namespace {

// "###": the toolkit knows the window by this part alone.
constexpr char kTitle[] = "❌ Quitter###quit_confirmation";
constexpr char kContinue[] = "Continuer le transfert";
constexpr char kQuitAnyway[] = "Quitter quand même";
constexpr float kQuestionWidth = 420.0f;

constexpr char kWriteLeftover[] = "la radio peut rester à moitié écrite.";
constexpr char kReadLeftover[] = "la lecture de la radio restera incomplète.";
constexpr float kDefaultFrameSize = 2.0f;

bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressedMap(key, false); }

// The answer that Enter gives, framed and lettered in the accent colour, with the keyboard focus
// when the question opens.
bool default_button(const char* label) {
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, kDefaultFrameSize);
    ImGui::PushStyleColor(ImGuiCol_Border, imgui_colour(palette::light_blue));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::light_blue));
    const bool clicked = ImGui::Button(label);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    ImGui::SetItemDefaultFocus();
    return clicked;
}

}  // namespace

std::string quit_question(const App& app) {
    return fmt::format("Un transfert est en cours ({}). Quitter maintenant l'interrompt : {}", app.task_status,
                       app.job_direction == TransferDirection::Writes ? kWriteLeftover : kReadLeftover);
}

void ask_to_quit(App& app, GuiContext& context) {
    if (window_close_requested(app)) context.request_close();
}

bool window_close_requested(App& app) {
    if (!app.busy) return true;
    if (app.quit_request == QuitRequest::None) app.quit_request = QuitRequest::Asked;
    return false;
}

void show_quit_confirmation(App& app, GuiContext& context) {
    if (app.quit_request == QuitRequest::Asked && app.busy) {
        ImGui::OpenPopup(kTitle);
        app.quit_request = QuitRequest::Shown;
    }
    // Whatever closed the question but its own buttons (Escape closes every popup) let the job go on.
    if (app.quit_request == QuitRequest::Shown && !ImGui::IsPopupOpen(kTitle)) app.quit_request = QuitRequest::None;
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    const bool shown =
        ImGui::BeginPopupModal(kTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    // The job ended before the user let it go on: the close asked for stands, and nothing is left
    // to lose.
    if (app.quit_request != QuitRequest::None && !app.busy) {
        app.quit_request = QuitRequest::None;
        context.request_close();
        if (shown) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return;
    }
    if (!shown) return;
    wrapped_label(quit_question(app), TextStyle{}, kQuestionWidth);
    add_space(8);
    // Going on is the default: Enter and Escape choose it as its button does.
    const bool go_on = default_button(kContinue) || key_pressed(ImGuiKey_Escape) || key_pressed(ImGuiKey_Enter) ||
                       key_pressed(ImGuiKey_KeyPadEnter);
    ImGui::SameLine();
    if (ImGui::Button(kQuitAnyway)) {
        ImGui::CloseCurrentPopup();
        app.quit_request = QuitRequest::None;
        context.request_close();
    } else if (go_on) {
        ImGui::CloseCurrentPopup();
        app.quit_request = QuitRequest::None;
    }
    ImGui::EndPopup();
}

}  // namespace varnolt
