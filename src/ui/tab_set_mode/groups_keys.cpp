// The key assignment and SD recorder groups of the Set Mode tab, with their button rows. The
// IC-7300 has no CI-V command for either: the buttons exchange nothing and the journal says so.
#include <array>
#include <string_view>

#include "civ/not_available.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/widgets_settings.hpp"
#include "ui/tab_set_mode/groups.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt {
namespace {

// Width of most combos in this file; the microphone speed combo uses 140.
constexpr float kWideCombo = 220.0f;

// Both button pairs show a hint saying that nothing is exchanged with the radio.
constexpr const char* kReadKeysButton = "📥 Lire Touches";
constexpr const char* kWriteKeysButton = "📤 Écrire Touches";
constexpr std::string_view kKeysHint =
    "L'IC-7300 n'a pas de commande CI-V pour ces affectations : rien n'est échangé, le journal le signale.";
constexpr const char* kReadRecorderButton = "📥 Lire Enregistreur SD";
constexpr const char* kWriteRecorderButton = "📤 Écrire Enregistreur SD";
constexpr std::string_view kRecorderHint =
    "L'IC-7300 n'a pas de commande CI-V pour ces réglages : rien n'est échangé, le journal le signale.";

// Speed codes 0 to 2; the caption lookup below falls back to MID.
constexpr std::array<ComboChoice, 3> kMicSpeedChoices{{
    {0, "Lent (SLOW)", {}},
    {1, "Moyen (MID)", {}},
    {2, "Rapide (FAST)", {}},
}};

// VOX button codes 0 and 1; an unknown code shows the toggle caption.
constexpr std::array<ComboChoice, 2> kVoxButtonChoices{{
    {0, "Bascule ON/OFF directe", "Bascule Marche/Arrêt (Toggle ON/OFF)"},
    {1, "Ouvrir Menu Réglages", "Ouvrir Menu Réglages VOX/BK-IN"},
}};

// MULTI dial role codes 0 to 6; an unknown code shows the standard caption.
constexpr std::array<ComboChoice, 7> kMultiDialChoices{{
    {0, "Standard (Menu contextuel)", {}},
    {1, "Puissance RF Power", "Puissance RF Power directe"},
    {2, "Gain Micro", "Gain Micro direct"},
    {3, "Tonalité CW Pitch", {}},
    {4, "Niveau Compresseur COMP", {}},
    {5, "Niveau Monitor", {}},
    {6, "Gain Drive RF", {}},
}};

// Recording mode codes 0 to 2; an unknown code shows the TX-only caption.
constexpr std::array<ComboChoice, 3> kRecModeChoices{{
    {0, "Émission & Réception (TX & RX)", {}},
    {1, "Réception uniquement (RX Only)", {}},
    {2, "Émission uniquement (TX Only)", {}},
}};

// Trigger codes 0 and 1; an unknown code shows the continuous caption.
constexpr std::array<ComboChoice, 2> kRecTriggerChoices{{
    {0, "En continu (Always)", {}},
    {1, "Sur ouverture Squelch (Squelch Auto)", {}},
}};

// Built once, on the first call, because its labels come from format_key_function_label at run
// time and so cannot be constexpr. A function-local static is initialised once even with
// concurrent callers, and the reference stays valid for the rest of the program.
const std::array<ComboChoice, 14>& mic_key_action_choices() {
    static const std::array<ComboChoice, 14> choices = [] {
        std::array<ComboChoice, 14> list{};
        // Code i gets the label of key function i, for i from 0 to 13.
        for (std::uint32_t i = 0; i < list.size(); ++i) list[i] = {i, format_key_function_label(static_cast<std::uint8_t>(i)), {}};
        return list;
    }();
    return choices;
}

void mic_key_row(std::string_view label, const char* id, KeyFunction& key, std::string_view note) {
    // The caption is the current key's own label rather than a table lookup, so no fallback is
    // needed.
    combo_row(label, id, kWideCombo, format_key_function_label(key), mic_key_action_choices(), key, note);
}

}  // namespace

void show_mic_keys_group(KeyAssignments& keys) {
    mic_key_row("Action Touche [UP] :", "##mic_up_key", keys.MicUpKey, "Action assignée au bouton montant du microphone");
    mic_key_row("Action Touche [DN] :", "##mic_down_key", keys.MicDownKey,
                "Action assignée au bouton descendant du microphone");
    // The caption looks up code_as_sent(speed, 2), while the combo still edits MicSpeed itself.
    const auto speed = static_cast<std::uint32_t>(keys.MicSpeed);
    combo_row("Vitesse de balayage Micro :", "##mic_speed", 140.0f,
              choice_caption(kMicSpeedChoices, code_as_sent(speed, 2), "Moyen (MID)"), kMicSpeedChoices,
              keys.MicSpeed, "Vitesse d'incrémentation lors du maintien de la touche");
}

void show_front_keys_grid(KeyAssignments& keys) {
    // These combos look up their captions with a fallback for a code that matches no entry, and
    // none passes a refusal flag.
    combo_row("Bouton [VOX / BK-IN] :", "##vox_button", kWideCombo,
              choice_caption(kVoxButtonChoices, static_cast<std::uint32_t>(keys.VoxBehavior),
                             "Bascule Marche/Arrêt (Toggle ON/OFF)"),
              kVoxButtonChoices, keys.VoxBehavior, "Comportement lors de l'appui sur le bouton physique VOX/BK-IN");
    switch_row("Touche [AUTOTUNE] :", "autotune_key", keys.AutoTuneEnabled, "ACTIVÉE (Accord CW instantané)",
               "DÉSACTIVÉE", "Permet l'accord automatique de battement nul en CW");
    combo_row("Rôle Molette [MULTI] :", "##multi_dial", kWideCombo,
              choice_caption(kMultiDialChoices, static_cast<std::uint32_t>(keys.MultiDialRole),
                             "Standard (Menu contextuel)"),
              kMultiDialChoices, keys.MultiDialRole, "Fonction directe sans passer par l'écran tactile");
    switch_row("Bouton [TUNER] Bypass :", "tuner_bypass", keys.TunerLongPushBypass,
               "ACTIVÉ (Pression longue = Bypass)", "DÉSACTIVÉ", "Court-circuite le tuner interne lors d'un appui prolongé");
}

void show_keys_buttons(bool radio_ready, App& app) {
    // Read pulls and write pushes the key assignments, the same calls the Set Mode read and write
    // make after their batch.
    if (hint_button(kReadKeysButton, radio_ready, kKeysHint)) pull_key_assignments(app);
    // Keeps the write button on the same line as the read button.
    ImGui::SameLine();
    if (write_hint_button(kWriteKeysButton, radio_ready, kKeysHint)) push_key_assignments(app);
}

void show_recorder_capture_group(SdRecorderSettings& recorder) {
    // Same pattern as the key combos: a fallback caption for a code outside 0 to 2.
    combo_row("Mode d'Enregistrement (REC Mode) :", "##rec_mode", kWideCombo,
              choice_caption(kRecModeChoices, static_cast<std::uint32_t>(recorder.RecMode),
                             "Émission uniquement (TX Only)"),
              kRecModeChoices, recorder.RecMode, "Sélection des voies audio à capturer sur la carte SD");
    combo_row("Condition d'enregistrement RX :", "##rec_trigger", kWideCombo,
              choice_caption(kRecTriggerChoices, static_cast<std::uint32_t>(recorder.RxCondition),
                             "En continu (Always)"),
              kRecTriggerChoices, recorder.RxCondition,
              "Évite d'enregistrer le souffle permanent entre les transmissions");
    switch_row("Enregistrement Auto sur PTT :", "ptt_auto_rec", recorder.PttAutoRec, "ACTIVÉ (REC immédiat sur TX)",
               "ARRÊT", "Démarre automatiquement l'enregistrement dès l'appui sur le PTT");
}

void show_recorder_files_group(SdRecorderSettings& recorder) {
    // Only switches here, each writing straight into one of the recorder's booleans.
    switch_row("Découpage Fichiers (File Split) :", "file_split", recorder.FileSplit, "ACTIVÉ (Fichiers séparés)",
               "DÉSACTIVÉ", "Crée un nouveau fichier WAV lors d'un changement de transmission ou de bande");
    switch_row("Pré-Enregistrement (Prev REC) :", "prev_rec", recorder.PrevRecBuffer,
               "ACTIVÉ (15 secondes d'antériorité)", "ARRÊT",
               "Conserve les 15 secondes d'audio précédant l'appui sur la touche REC");
    switch_row("Écoute Relecture (Auto Monitor) :", "auto_monitor", recorder.PlayerAutoMonitor, "ACTIVÉ", "ARRÊT",
               "Active automatiquement le haut-parleur lors de la relecture d'une piste");
    switch_row("Voie Auxiliaire (Extra Path REC) :", "extra_path_rec", recorder.ExtraPathRec, "ACTIVÉ", "ARRÊT",
               "Enregistre également le signal démodulé avant traitement DSP");
}

void show_recorder_buttons(bool radio_ready, App& app) {
    // Both buttons only append the not-available entry; the recorder record is neither read nor
    // changed.
    if (hint_button(kReadRecorderButton, radio_ready, kRecorderHint)) {
        app.journal.push_back(not_available_entry(kSdRecorderSetting));
    }
    ImGui::SameLine();
    if (write_hint_button(kWriteRecorderButton, radio_ready, kRecorderHint)) {
        app.journal.push_back(not_available_entry(kSdRecorderSetting));
    }
}

}  // namespace varnolt
