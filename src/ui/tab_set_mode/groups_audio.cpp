// The audio and connector groups of the Set Mode tab.
#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "ui/mod/widgets_settings.hpp"
#include "ui/tab_set_mode/groups.hpp"

namespace varnolt {
namespace {

// kPercent serves every level slider in this file, and kCwPitch the CW pitch in Hz, from 300 to
// 900.
constexpr SliderRange kPercent{0, 100, 1};
constexpr SliderRange kCwPitch{300, 900, 5};

// Choices for a combo over a CI-V code; show_tbw_group falls back to the MID caption for a code
// that matches no entry and that the write does not refuse.
constexpr std::array<ComboChoice, 3> kTbwChoices{{
    {TbwChoice::Wide, "WIDE (100 - 2900 Hz)", "WIDE (Large : 100 - 2900 Hz)"},
    {TbwChoice::Mid, "MID (300 - 2700 Hz)", "MID (Moyen : 300 - 2700 Hz)"},
    {TbwChoice::Nar, "NAR (500 - 2500 Hz)", "NAR (Étroit : 500 - 2500 Hz)"},
}};

// USB line codes for the SEND and keying rows, whose fallback caption is OFF.
constexpr std::array<ComboChoice, 3> kUsbLineChoices{{
    {UsbLine::Off, "OFF", {}},
    {UsbLine::Dtr, "DTR", {}},
    {UsbLine::Rts, "RTS", {}},
}};

using A = AdvancedSettings;

// One row of a tone grid: bass and treble of one mode side by side.
void tone_row(AdvancedSettings& s, std::string_view bass_label, const char* bass_id, std::int8_t A::* bass,
              std::string_view treble_label, const char* treble_id, std::int8_t A::* treble) {
    // Four cells in one row: the bass label and slider, then the treble label and slider. Each
    // slider is marked from its own field, so one refused value does not mark its neighbour.
    begin_setting_row();
    setting_label_cell(bass_label);
    next_setting_cell();
    tone_slider(bass_id, s.*bass, refused_by_write(s, bass));
    setting_label_cell(treble_label);
    next_setting_cell();
    tone_slider(treble_id, s.*treble, refused_by_write(s, treble));
}

void percent_row(std::string_view label, const char* id, AdvancedSettings& s, std::uint8_t A::* level,
                 std::string_view note) {
    // Level rows share the 0 to 100 range and the " %" suffix, and the note fills the last cell.
    field_slider_row(label, id, s, level, kPercent, with_suffix(" %"), note);
}

void usb_line_row(std::string_view label, const char* id, AdvancedSettings& s, std::uint8_t A::* line,
                  std::string_view note) {
    // A code the write refuses shows the write's own words, marked; any other unknown code shows
    // OFF.
    code_combo_row(label, id, 100.0f, s, line, kUsbLineChoices, "OFF", note);
}

// Takes the bare field rather than a member pointer, so no refusal mark is computed for the baud
// rate.
void baud_rate_row(std::uint32_t& baud_rate) {
    begin_setting_row();
    setting_label_cell("Débit CI-V Baud Rate :");
    next_setting_cell();
    // A rate of 19200 gives "19200 bps".
    const std::string caption = fmt::format("{} bps", baud_rate);
    // The callback reports a change only when civ_baud_rate_choices left a different rate, so
    // picking the current rate again reports none.
    entries_combo("##civ_baud_rate", 120.0f, caption, [&baud_rate] {
        const std::uint32_t before = baud_rate;
        civ_baud_rate_choices(baud_rate);
        return baud_rate != before;
    });
    setting_note_cell("19200 bps par défaut");
}

}  // namespace

// Three rows, SSB, AM and FM, each with bass beside treble.
void show_tx_tone_group(AdvancedSettings& s) {
    tone_row(s, "SSB TX Bass :", "##ssb_tx_bass", &A::SSB_TX_Bass, "SSB TX Treble :", "##ssb_tx_treble",
             &A::SSB_TX_Treble);
    tone_row(s, "AM TX Bass :", "##am_tx_bass", &A::AM_TX_Bass, "AM TX Treble :", "##am_tx_treble", &A::AM_TX_Treble);
    tone_row(s, "FM TX Bass :", "##fm_tx_bass", &A::FM_TX_Bass, "FM TX Treble :", "##fm_tx_treble", &A::FM_TX_Treble);
}

void show_rx_tone_group(AdvancedSettings& s) {
    tone_row(s, "SSB RX Bass :", "##ssb_rx_bass", &A::SSB_RX_Bass, "SSB RX Treble :", "##ssb_rx_treble",
             &A::SSB_RX_Treble);
    tone_row(s, "AM RX Bass :", "##am_rx_bass", &A::AM_RX_Bass, "AM RX Treble :", "##am_rx_treble", &A::AM_RX_Treble);
    tone_row(s, "FM RX Bass :", "##fm_rx_bass", &A::FM_RX_Bass, "FM RX Treble :", "##fm_rx_treble", &A::FM_RX_Treble);
    tone_row(s, "RTTY RX Bass :", "##rtty_rx_bass", &A::RTTY_RX_Bass, "RTTY RX Treble :", "##rtty_rx_treble",
             &A::RTTY_RX_Treble);
    // After the four tone rows, one row pairs the CW pitch slider with the beep level, and
    // field_slider marks each of them.
    begin_setting_row();
    setting_label_cell("CW RX Pitch / Tonalité :");
    next_setting_cell();
    field_slider("##cw_pitch", s, &A::CW_Pitch_Hz, kCwPitch, with_suffix(" Hz"));
    setting_label_cell("Bips de confirmation :");
    next_setting_cell();
    field_slider("##beep_level", s, &A::Beep_Level, kPercent, with_suffix(" %"));
}

void show_tbw_group(AdvancedSettings& s) {
    // A row group has no label cell, so the label is drawn directly and the combo is placed on the
    // same line.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Sélection TBW active :");
    ImGui::SameLine();
    const CodeCaption caption = code_caption(s, &A::TBW_Selected, kTbwChoices, "MID");
    choice_combo("##tbw", 220.0f, caption.text, kTbwChoices, s.TBW_Selected, caption.out_of_range);
}

void show_usb_civ_group(AdvancedSettings& s) {
    percent_row("Niveau Sortie USB AF Output :", "##usb_af_out", s, &A::USB_AF_Out_Level, "Niveau d'écoute USB vers PC");
    percent_row("Niveau Entrée USB MOD Level :", "##usb_mod", s, &A::USB_MOD_Level,
                "Gain d'injection audio numérique vers TX");
    usb_line_row("Ligne USB SEND :", "##usb_send", s, &A::USB_Send, "Signal de commutation PTT via port série virtuel");
    usb_line_row("Ligne USB Keying CW :", "##usb_keying_cw", s, &A::USB_Keying_CW, "Ligne de manipulation CW directe");
    usb_line_row("Ligne USB Keying RTTY :", "##usb_keying_rtty", s, &A::USB_Keying_RTTY, "Ligne de manipulation FSK RTTY");
    // These switches write straight into the booleans and carry no refusal mark.
    switch_row("CI-V Port Découplé (Unlink) :", "civ_unlink", s.CIV_USB_Port_Unlink,
               "DÉCOUPLÉ (Unlink from REMOTE - 115200 bps)", "LIÉ (Link to REMOTE)",
               "Recommandé: Découplé pour débit rapide sur USB");
    switch_row("CI-V USB Echo Back :", "civ_echo", s.CIV_USB_Echo_Back, "ACTIVÉ", "DÉSACTIVÉ",
               "Renvoi des trames TX sur le flux RX USB");
    switch_row("CI-V Transceive :", "civ_transceive", s.CIV_Transceive, "ACTIVÉ (Émet trames spontanées)",
               "DÉSACTIVÉ", "Recommandé: ON pour synchronisation temps réel");
    baud_rate_row(s.CIV_Baud_Rate);
}

// Both ACC levels use the shared 0 to 100 percent row.
void show_acc_group(AdvancedSettings& s) {
    percent_row("Niveau Sortie ACC AF Output :", "##acc_af_out", s, &A::ACC_AF_Out_Level, "Signal AF envoyé sur broche ACC");
    percent_row("Niveau Entrée ACC MOD Level :", "##acc_mod", s, &A::ACC_MOD_Level, "Sensibilité de modulation broche ACC");
}

}  // namespace varnolt
