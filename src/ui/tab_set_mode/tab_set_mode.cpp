/*
 * Draws the Set Mode tab: a toolbar of category selectables, the whole-block read and write
 * buttons and a factory reset button, then the selected category's body inside the tab's scroll
 * area. The selector writes the clicked code into App::setmode_category, which the body reads. The
 * buttons call the block exchanges in the same frame as the click.
 */
#include "ui/tab_set_mode/tab_set_mode.hpp"

#include <imgui.h>

#include <string>

#include "ui/app/app.hpp"
#include "ui/mod/tab_page.hpp"
#include "ui/mod/widgets_settings.hpp"

namespace varnolt {
namespace {

constexpr const char* kReadButton = "📥 Tout Lire Set Mode (1A 05)";
constexpr std::string_view kReadHint = "Lit l'ensemble des réglages avancés depuis la mémoire du poste";
constexpr const char* kWriteButton = "📤 Tout Écrire Set Mode";
constexpr std::string_view kWriteHint = "Transmet les réglages affichés vers la mémoire non-volatile de l'IC-7300";
constexpr const char* kResetButton = "🔄 Réinitialiser usine";
constexpr std::string_view kResetHint = "Remet tous les paramètres avancés aux valeurs constructeur";

// Each selectable is exactly as wide as its text, and every entry after the first either joins the
// line or wraps when it no longer fits. Only the entry whose value equals `category` is
// highlighted, so an unknown code highlights none.
void show_category_selector(std::uint8_t& category) {
    bool first = true;
    for (const SetModeCategoryLabel& entry : kSetModeCategoryLabels) {
        // The label is copied into a std::string because a string_view need not end in a null, and
        // ImGui needs c_str().
        const std::string label(entry.label);
        const float width = ImGui::CalcTextSize(label.c_str()).x;
        if (!first) same_line_or_wrap(width);
        first = false;
        if (ImGui::Selectable(label.c_str(), category == entry.value, ImGuiSelectableFlags_None, ImVec2(width, 0.0f))) {
            category = entry.value;
        }
    }
}

void show_block_buttons(App& app) {
    // Read and write are enabled only while the radio is ready. The reset button below is always
    // enabled, since it sends nothing.
    const bool ready = radio_ready(app);
    separator_or_wrap(button_width(kReadButton));
    if (hint_button(kReadButton, ready, kReadHint)) read_set_mode_block(app);
    same_line_or_wrap(button_width(kWriteButton));
    if (write_hint_button(kWriteButton, ready, kWriteHint)) write_set_mode_block(app);
}

void show_reset(App& app) {
    separator_or_wrap(button_width(kResetButton));
    // Passing true keeps reset clickable without a port.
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
