#pragma once
// The Set Mode tab: toolbar with categories, whole-block read and write, factory reset, and the
// setting groups of the selected category.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "civ/set_mode_steps.hpp"
#include "model/records.hpp"

namespace varnolt {

struct App;

// The category codes, as held in App::setmode_category.
namespace SetModeCategories {
enum : std::uint8_t { Audio = 0, Connectors = 1, TxVox = 2, Receive = 3, RepeaterSplit = 4, Display = 5,
                      KeysMic = 6, SdRecorder = 7 };
}

struct SetModeCategoryLabel {
    std::uint8_t value;
    std::string_view label;
};

// In the order the selector shows them.
inline constexpr std::array<SetModeCategoryLabel, 8> kSetModeCategoryLabels{{
    {SetModeCategories::Audio, "🎵 Égaliseurs & Audio"},
    {SetModeCategories::Connectors, "🔌 Connecteurs USB / ACC"},
    {SetModeCategories::RepeaterSplit, "📻 Répéteurs & Split"},
    {SetModeCategories::TxVox, "📡 Émission TX & VOX"},
    {SetModeCategories::Receive, "📻 Réception & DSP NR/NB"},
    {SetModeCategories::Display, "🖥️ Écran & Système"},
    {SetModeCategories::KeysMic, "🔘 Touches & Micro"},
    {SetModeCategories::SdRecorder, "💾 Enregistreur SD"},
}};

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_set_mode_tab(App& app);

// Category selector, block read and write, factory reset; a click acts within the frame.
void show_setmode_toolbar(App& app);
// The groups of the selected category, one under the other.
void show_setmode_body(App& app);

// Every Set Mode step read from the radio into `advanced`, then the key assignments; journalled.
void read_set_mode_block(App& app);
// Every Set Mode step written from `advanced`, then the key assignments; journalled.
void write_set_mode_block(App& app);
// The factory values of `advanced`, `key_assignments` and `sd_recorder`; nothing is sent.
void reset_set_mode_defaults(App& app);

// The SD recorder has no CI-V command: the journal line of its buttons and of the block's end.
inline constexpr std::string_view kSdRecorderSetting = "Paramètres enregistreur SD";

// "[RÉSUMÉ SET MODE] LCD: …" of the fields after a read; `outcomes` (one per step, in table
// order) marks "(non lu)" the values that this run did not read.
std::string set_mode_read_summary(const AdvancedSettings& settings, std::span<const StepOutcome> outcomes);

}  // namespace varnolt
