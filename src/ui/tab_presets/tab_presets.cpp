/*
 * Draws the data presets tab: a toolbar of quick templates and batch buttons, a row of selectable
 * preset labels, and the card of the selected preset in a scroll area. After change_or_ask, a
 * template copies one factory preset over the selected preset and sets Slot to the selected
 * position's number. The batch read and write exchange nothing with the radio and journal a
 * not-available entry. The selector only changes selected_preset, which the page reads right after
 * it.
 */
#include "ui/tab_presets/tab_presets.hpp"

#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "civ/not_available.hpp"
#include "model/factory.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/tab_page.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kStrongLabel{FontFace::bold, body_text_size, palette::near_white};

// Each template gives the selected preset the values of one factory preset.
struct PresetTemplate {
    std::string_view button;
    std::string_view hint;
    // Position in make_default_data_presets; a position at or past that list's end makes
    // apply_template do nothing.
    std::size_t factory_index;
    std::string_view journal_name;
};

constexpr std::array<PresetTemplate, 3> kTemplates{{
    {"📻 FT8 / WSJT-X (USB-D)", "Configure le preset sélectionné avec USB Audio 50%, FIL1 3.6kHz, AGC OFF/FAST", 0,
     "FT8"},
    {"🌐 VARA HF / Winlink", "Optimisé pour les transferts de données haut débit VARA HF (FIL1 2.8kHz, ALC contrôlé)",
     1, "VARA HF"},
    {"📠 RTTY AFSK / fldigi", "Optimisé pour le décodage et l'émission AFSK par carte son USB", 2, "RTTY AFSK"},
}};

constexpr std::string_view kAllPresetsSetting = "Presets Data #1 à #4";

// Works on the selected position of the App it is handed; for example, the VARA HF template on
// selected index 3 copies factory[1] and sets Slot 4.
void apply_template(const PresetTemplate& preset_template, App& app) {
    const std::size_t index = app.selected_preset;
    const std::vector<DataPreset> factory = make_default_data_presets();
    if (index >= app.data_presets.size() || preset_template.factory_index >= factory.size()) return;
    DataPreset preset = factory[preset_template.factory_index];
    preset.Slot = static_cast<std::uint8_t>(index + 1);
    app.data_presets[index] = std::move(preset);
    app.journal_line(LogKind::Info,
                     fmt::format("Modèle {} appliqué sur le Preset #{}.", preset_template.journal_name, index + 1));
}

void show_template_buttons(App& app) {
    for (const PresetTemplate& preset_template : kTemplates) {
        const std::string label(preset_template.button);
        same_line_or_wrap(button_width(label));
        if (hint_button(label.c_str(), true, preset_template.hint)) {
            // The captured reference points into kTemplates, which lives for the whole program.
            change_or_ask(app,
                          fmt::format("Le modèle {} remplace celles du Preset #{}.", preset_template.journal_name,
                                      app.selected_preset + 1),
                          [&preset_template](App& target) { apply_template(preset_template, target); });
        }
    }
}

void show_batch_buttons(App& app) {
    constexpr ButtonText kRead{"📥 Lire Presets", "Interroge l'IC-7300 pour les 4 profils de configuration mémoire"};
    const ReadWriteClick click = separated_read_write_buttons(
        kRead, {"📤 Écrire Presets", "Transmet les 4 profils de pré-réglages vers l'IC-7300"}, radio_ready(app));
    // Nothing to exchange: one warning per press says so.
    if (click.read || click.write) app.journal.push_back(not_available_entry(kAllPresetsSetting));
}

std::string selector_text(std::size_t index, const DataPreset& preset) {
    // An empty name at index 1 shows as "Preset 2"; a name FT8 at the same index shows as "2.
    // FT8".
    if (preset.Name.empty()) return fmt::format("Preset {}", index + 1);
    return fmt::format("{}. {}", index + 1, preset.Name);
}

}  // namespace

void show_presets_toolbar(App& app) {
    ImGui::AlignTextToFramePadding();
    styled_label("⚡ Modèles rapides :", kStrongLabel);
    show_template_buttons(app);
    show_batch_buttons(app);
}

void show_preset_selector(std::size_t& selected_preset, const std::vector<DataPreset>& data_presets) {
    for (std::size_t i = 0; i < data_presets.size(); ++i) {
        const std::string text = selector_text(i, data_presets[i]);
        // Width of the visible text, ignoring anything after ##; it is used both for the fit test
        // and as the selectable's size, so each label is only as wide as its text.
        const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, true);
        // The first label starts the line; each later one stays on it if it fits.
        if (i > 0) same_line_or_wrap(size.x);
        // Using the index as id keeps two presets with the same label apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(text.c_str(), i == selected_preset, ImGuiSelectableFlags_None, size)) {
            selected_preset = i;
        }
        ImGui::PopID();
    }
}

void show_data_presets_tab(App& app) {
    show_presets_toolbar(app);
    add_space(6);
    show_preset_selector(app.selected_preset, app.data_presets);
    ImGui::Separator();
    // Taken after the selector, so that a click shows its preset in the same frame.
    const std::size_t index = app.selected_preset;
    // Read once, outside the scroll area, and handed to the card.
    const bool ready = radio_ready(app);
    tab_scroll_area([&] {
        // An index past the list, as with no presets, leaves the scroll area empty.
        if (index >= app.data_presets.size()) return;
        framed_group([&] { show_preset_card(index, app, ready); });
    });
}

}  // namespace varnolt
