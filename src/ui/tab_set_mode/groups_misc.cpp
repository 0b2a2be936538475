// The display, repeater, split and tuner groups of the Set Mode tab.
#include <array>
#include <string_view>

#include "ui/mod/widgets_settings.hpp"
#include "ui/tab_set_mode/groups.hpp"

namespace varnolt {
namespace {

// Codes are minutes. A value such as 45 matches no entry and shows OFF, unless the write refuses
// it, in which case the write's words are shown, marked.
constexpr std::array<ComboChoice, 4> kScreenSaverChoices{{
    {0, "Désactivé (OFF)", {}},
    {15, "15 minutes", {}},
    {30, "30 minutes", {}},
    {60, "60 minutes", {}},
}};

// Auto-repeater codes; the combo below falls back to OFF when no entry matches.
constexpr std::array<ComboChoice, 3> kAutoRepeaterChoices{{
    {AutoRepeaterChoice::Off, "Désactivé (OFF)", {}},
    {AutoRepeaterChoice::On1, "ON-1 (DUP- automatique)", {}},
    {AutoRepeaterChoice::On2, "ON-2 (DUP- / DUP+ automatiques)", "ON-2 (DUP- et DUP+ automatiques)"},
}};

// Auto TS sensitivity codes, with LOW as the fallback caption.
constexpr std::array<ComboChoice, 3> kDialAutoTsChoices{{
    {DialAutoTsChoice::Off, "Désactivé (OFF)", {}},
    {DialAutoTsChoice::Low, "Sensibilité Faible (LOW)", {}},
    {DialAutoTsChoice::High, "Sensibilité Forte (HIGH)", {}},
}};

using A = AdvancedSettings;

void khz_row(std::string_view label, const char* id, AdvancedSettings& s, std::int64_t A::* offset,
             std::string_view note) {
    // One row holds the label, the kHz field and the note; the field edits the 64-bit offset and
    // is marked when the write would refuse it.
    begin_setting_row();
    setting_label_cell(label);
    next_setting_cell();
    khz_field(id, s.*offset, refused_by_write(s, offset));
    setting_note_cell(note);
}

}  // namespace

void show_display_group(AdvancedSettings& s) {
    // The inline range matches the percent range used by the audio groups.
    field_slider_row("Luminosité Écran LCD :", "##lcd_backlight", s, &A::LCD_Backlight, {0, 100, 1},
                     with_suffix(" %"), "Rétro-éclairage de la dalle tactile");
    switch_row("Maintien des Crêtes (Meter Peak Hold) :", "peak_hold", s.Meter_Peak_Hold, "ACTIVÉ (0.5s hold)",
               "DÉSACTIVÉ", "Affichage crête sur le S-mètre et PO/SWR/ALC");
    code_combo_row("Économiseur d'écran Screen Saver :", "##screen_saver", 140.0f, s, &A::Screen_Saver_min,
                   kScreenSaverChoices, "OFF", "Extinction automatique de l'affichage en veille");
}

void show_repeater_group(AdvancedSettings& s) {
    khz_row("Décalage Répéteur 28 MHz (10m) :", "##offset_28m", s, &A::FM_Repeater_Offset_28M_Hz, "Standard 10m : 100 kHz");
    khz_row("Décalage Répéteur 50 MHz (6m) :", "##offset_50m", s, &A::FM_Repeater_Offset_50M_Hz,
            "Standard 6m : 500 kHz (ou 1000 kHz)");
    // Unlike code_combo_row, this caption skips the write's range check and passes no refusal
    // flag, so an unknown Auto_Repeater code shows OFF.
    combo_row("Auto-Repeater FM :", "##auto_repeater", 220.0f,
              choice_caption(kAutoRepeaterChoices, s.Auto_Repeater, "OFF"), kAutoRepeaterChoices, s.Auto_Repeater,
              "Active automatiquement le shift selon la portion de bande");
}

void show_split_group(AdvancedSettings& s) {
    // Plain booleans, so these switches carry no refusal marks.
    switch_row("Mode Split VFO (0F 00/01) :", "split_mode", s.Split_Mode, "EN SERVICE (Split VFO Actif)", "ARRÊT",
               "Active l'émission sur le VFO B et la réception sur VFO A");
    switch_row("Quick Split :", "quick_split", s.Quick_Split, "ACTIVÉ (Appui long [SPLIT] égalise VFO)", "DÉSACTIVÉ",
               "Copie instantanément VFO A vers VFO B lors du Split");
    switch_row("Split Lock :", "split_lock", s.Split_Lock, "VERROUILLÉ (Molette VFO A bloquée en TX)", "LIBRE",
               "Empêche le décalage accidentel de la fréquence RX en pileup");
}

void show_tuner_dial_group(AdvancedSettings& s) {
    switch_row("Tuner Auto Start :", "tuner_auto_start", s.Tuner_Auto_Start,
               "ACTIVÉ (Accord automatique si SWR > 3:1)", "DÉSACTIVÉ",
               "Déclenche un accord dès que le TOS est excessif en émission");
    switch_row("PTT Tune :", "ptt_tune", s.PTT_Tune, "ACTIVÉ (Accord au 1er appui PTT)", "DÉSACTIVÉ",
               "Lance l'accord ATU dès le passage en TX");
    // After the two tuner switches, the Auto TS combo goes through code_combo_row and so marks a
    // refused code.
    code_combo_row("Pas Dynamique Molette (Auto TS) :", "##dial_auto_ts", 180.0f, s, &A::Dial_Auto_TS,
                   kDialAutoTsChoices, "LOW", "Augmente automatiquement le pas lors des rotations rapides");
}

}  // namespace varnolt
