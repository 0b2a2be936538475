/*
 * Draws the Set Mode body for the selected category from one constexpr table per category. Each
 * table entry is a framed group with a title, a grid id, a column count, a row spacing and a draw
 * function that renders its rows into the part of App it edits. groups_of maps the category byte
 * to its table, show_setmode_body walks the table with a fixed gap between groups, and show_group
 * chooses a grid or a horizontal row from the column count. The keys/microphone and SD recorder
 * categories add a button row after their groups, which is given the radio_ready value taken once
 * when the body starts.
 */
#include <array>
#include <span>
#include <string_view>

#include "ui/app/app.hpp"
#include "ui/mod/widgets_settings.hpp"
#include "ui/tab_set_mode/groups.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt {
namespace {

// Grid groups default to kRowSpacing between rows; the keys/microphone and SD recorder grids pass
// kKeysRowSpacing instead.
constexpr float kRowSpacing = 6.0f;
constexpr float kKeysRowSpacing = 8.0f;

// One framed group of a category: a grid (columns > 0) or a horizontal row (columns 0).
struct SettingGroup {
    std::string_view title;
    // Passed only to grid groups; row() leaves it null.
    const char* grid_id;
    // show_group tests columns > 0 to choose the grid, and row() stores 0.
    int columns;
    // Read only for grid groups; row() stores 0.
    float row_spacing;
    // A plain function pointer, which the captureless lambdas in the tables convert to, so that
    // the tables can stay constexpr.
    void (*draw)(App& app);
};

// Builds a grid group; the spacing argument comes last so that most entries can leave it out.
constexpr SettingGroup grid(std::string_view title, const char* id, int columns, void (*draw)(App&),
                            float row_spacing = kRowSpacing) {
    return {title, id, columns, row_spacing, draw};
}
constexpr SettingGroup row(std::string_view title, void (*draw)(App&)) { return {title, nullptr, 0, 0.0f, draw}; }

// Each table lists one category's groups in display order; kAudio, for example, draws two 4-column
// tone grids and then the TBW row.
constexpr std::array kAudio{
    grid("🎙️ Égalisation Émission (TX Tone Control)", "grid_tx_tone", 4,
         [](App& app) { show_tx_tone_group(app.advanced); }),
    grid("🎧 Égalisation Réception (RX Tone Control)", "grid_rx_tone", 4,
         [](App& app) { show_rx_tone_group(app.advanced); }),
    row("📐 Largeur de Bande Transmise SSB (TBW - Transmission Bandwidth)",
        [](App& app) { show_tbw_group(app.advanced); }),
};
constexpr std::array kConnectors{
    grid("💻 Port USB Audio, Signaux DTR/RTS & CI-V", "grid_usb_civ", 3,
         [](App& app) { show_usb_civ_group(app.advanced); }),
    grid("🔌 Prise ACC 13 Broches (Arrière)", "grid_acc", 3, [](App& app) { show_acc_group(app.advanced); }),
};
constexpr std::array kTxVox{
    grid("⚡ Puissance & Compresseur", "grid_power", 3, [](App& app) { show_power_group(app.advanced); }),
    grid("🎙️ Fonction VOX & CW Break-In", "grid_vox", 4, [](App& app) { show_vox_breakin_group(app.advanced); }),
};
constexpr std::array kReceive{
    grid("🛡️ Réducteur de Bruit DSP (NR) & Noise Blanker (NB)", "grid_noise", 3,
         [](App& app) { show_noise_group(app.advanced); }),
    row("📶 Étage Front-End RF (Préampli & Atténuateur)",
        [](App& app) { show_frontend_group(app.advanced); }),
};
// The titles name the commands really sent: 00 30 and 00 33 carry quick split and split lock.
constexpr std::array kRepeaterSplit{
    grid("📻 Décalages Répéteurs FM (1A 05 0031 / 0032)", "grid_repeater", 3,
         [](App& app) { show_repeater_group(app.advanced); }),
    grid("🔀 Mode Split VFO & Verrouillage (0F xx / 1A 05 0030 / 0033)", "grid_split", 3,
         [](App& app) { show_split_group(app.advanced); }),
    grid("🎛️ Coupleur d'Antenne (ATU) & Pas Molette Dial", "grid_tuner", 3,
         [](App& app) { show_tuner_dial_group(app.advanced); }),
};
constexpr std::array kDisplay{
    grid("🖥️ Rétroéclairage & Écran Tactile", "grid_display", 3, [](App& app) { show_display_group(app.advanced); }),
};
constexpr std::array kKeysMic{
    grid("🎙️ Touches UP / DN du Microphone à Main", "grid_mic_keys", 3,
         [](App& app) { show_mic_keys_group(app.key_assignments); }, kKeysRowSpacing),
    grid("🔘 Boutons & Commandes de Façade", "grid_front_keys", 3,
         [](App& app) { show_front_keys_grid(app.key_assignments); }, kKeysRowSpacing),
};
constexpr std::array kSdRecorder{
    grid("🎙️ Mode de Capture Audio & Déclenchement", "grid_rec_capture", 3,
         [](App& app) { show_recorder_capture_group(app.sd_recorder); }, kKeysRowSpacing),
    grid("📁 Fichiers WAV & Fonctions Avancées", "grid_rec_files", 3,
         [](App& app) { show_recorder_files_group(app.sd_recorder); }, kKeysRowSpacing),
};

// Maps the category byte to its table, and std::array converts to the span implicitly; an unknown
// category yields an empty span, so no group is drawn.
std::span<const SettingGroup> groups_of(std::uint8_t category) {
    switch (category) {
        case SetModeCategories::Audio: return kAudio;
        case SetModeCategories::Connectors: return kConnectors;
        case SetModeCategories::TxVox: return kTxVox;
        case SetModeCategories::Receive: return kReceive;
        case SetModeCategories::RepeaterSplit: return kRepeaterSplit;
        case SetModeCategories::Display: return kDisplay;
        case SetModeCategories::KeysMic: return kKeysMic;
        case SetModeCategories::SdRecorder: return kSdRecorder;
        default: return {};
    }
}

// The lambdas capture group and app by reference, so the wrappers must call them before this
// function returns.
void show_group(const SettingGroup& group, App& app) {
    if (group.columns > 0) {
        setting_grid_group(group.title, group.grid_id, group.columns, group.row_spacing, [&] { group.draw(app); });
    } else {
        setting_row_group(group.title, [&] { group.draw(app); });
    }
}

}  // namespace

void show_setmode_body(App& app) {
    const std::uint8_t category = app.setmode_category;
    // The button rows follow the link state as it was when the body started.
    const bool ready = radio_ready(app);
    const std::span<const SettingGroup> groups = groups_of(category);
    // Spacing goes only between groups: three groups get two gaps, and there is none above the
    // first.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) add_space(kSettingGroupSpacing);
        show_group(groups[i], app);
    }
    // The button rows are not table entries; for these two categories they follow the groups after
    // one more gap and receive the ready value read above.
    if (category == SetModeCategories::KeysMic) {
        add_space(kSettingGroupSpacing);
        show_keys_buttons(ready, app);
    } else if (category == SetModeCategories::SdRecorder) {
        add_space(kSettingGroupSpacing);
        show_recorder_buttons(ready, app);
    }
}

}  // namespace varnolt
