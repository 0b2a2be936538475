#include <imgui.h>
#include <imgui_internal.h>

#include "ui/app/app.hpp"

namespace varnolt {
namespace {

// "###": the toolkit knows the window by this part alone.
constexpr char kTitle[] = "📤 Restore Total###restore_confirmation";
constexpr char kQuestion[] =
    "Écrire toute la configuration du PC dans l'IC-7300 ? Les réglages actuels de la radio seront remplacés.";
constexpr char kConfirm[] = "📤 Écrire dans la radio";
constexpr char kCancel[] = "Annuler";
constexpr float kQuestionWidth = 420.0f;

}  // namespace

void ask_full_restore(App& app) { app.restore_confirmation_asked = true; }

void show_restore_confirmation(App& app) {
    if (app.restore_confirmation_asked) {
        app.restore_confirmation_asked = false;
        ImGui::OpenPopup(kTitle);
    }
    if (!begin_question(kTitle)) return;
    wrapped_label(kQuestion, TextStyle{}, kQuestionWidth);
    add_space(8);
    // The link may have gone since the question was asked: then only the way back is offered.
    if (write_button(kConfirm, radio_ready(app), {})) {
        ImGui::CloseCurrentPopup();
        start_full_restore(app);
    }
    ImGui::SameLine();
    if (ImGui::Button(kCancel) || ImGui::IsKeyPressedMap(ImGuiKey_Escape, false)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace varnolt
