/*
 * Draws the Set Mode tab: a toolbar of category labels, the block read and write buttons and the
 * factory reset, then space and a scroll area with the body. Each toolbar item after the first
 * goes through next_toolbar_item, which keeps it on the current line only when it fits, so the
 * toolbar wraps to the window width. The selector writes the chosen category into the App, and the
 * buttons hand off to the block and reset functions.
 */
#include "ui/tab_set_mode.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "ui/app.hpp"
#include "ui/tab_memories.hpp"
#include "ui/tab_page.hpp"
#include "ui/widgets_settings.hpp"

namespace varnolt {
namespace {

constexpr const char* kReadButton = "📥 Tout Lire Set Mode (1A 05)";
constexpr std::string_view kReadHint = "Lit l'ensemble des réglages avancés depuis la mémoire du poste";
constexpr const char* kWriteButton = "📤 Tout Écrire Set Mode";
constexpr std::string_view kWriteHint = "Transmet les réglages affichés vers la mémoire non-volatile de l'IC-7300";
constexpr const char* kResetButton = "🔄 Réinitialiser usine";
constexpr std::string_view kResetHint = "Remet tous les paramètres avancés aux valeurs constructeur";

// Keeps the next item on this line when it fits (after a separator when asked), else starts a
// new line with it, so that the toolbar wraps instead of running off the window.
void next_toolbar_item(float item_width, bool separated) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float separator = separated ? 1.0f + 2.0f * spacing : 0.0f;
    const float right = ImGui::GetWindowPos().x + ImGui::GetContentRegionMax().x;
    // Suppose the last item ends at x 500, the spacing is 8, a separator adds 1 + 16 = 17 and the
    // item is 120 wide: the total reaches 645. With the right edge at 640, the function returns
    // and the item starts a new line with no separator.
    if (ImGui::GetItemRectMax().x + spacing + separator + item_width > right) return;
    ImGui::SameLine();
    if (!separated) return;
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
}

void show_category_selector(std::uint8_t& category) {
    // The first label starts the line; later ones go through next_toolbar_item without a
    // separator.
    bool first = true;
    for (const SetModeCategoryLabel& entry : kSetModeCategoryLabels) {
        const std::string label(entry.label);
        const float width = ImGui::CalcTextSize(label.c_str()).x;
        if (!first) next_toolbar_item(width, false);
        first = false;
        // The size is the text width, the same width used for the fit test.
        if (ImGui::Selectable(label.c_str(), category == entry.value, ImGuiSelectableFlags_None, ImVec2(width, 0.0f))) {
            category = entry.value;
        }
    }
}

void show_block_buttons(App& app) {
    // Both block buttons get radio_ready; the reset further on gets true.
    const bool ready = radio_ready(app);
    next_toolbar_item(button_width(kReadButton), true);
    if (hint_button(kReadButton, ready, kReadHint)) read_set_mode_block(app);
    next_toolbar_item(button_width(kWriteButton), false);
    if (write_hint_button(kWriteButton, ready, kWriteHint)) write_set_mode_block(app);
}

void show_reset(App& app) {
    next_toolbar_item(button_width(kResetButton), true);
    if (hint_button(kResetButton, true, kResetHint)) reset_set_mode_defaults(app);
}

}  // namespace

void show_setmode_toolbar(App& app) {
    show_category_selector(app.setmode_category);
    show_block_buttons(app);
    show_reset(app);
}

void show_set_mode_tab(App& app) {
    show_setmode_toolbar(app);
    add_space(6);
    tab_scroll_area([&app] { show_setmode_body(app); });
}

}  // namespace varnolt
