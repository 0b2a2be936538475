// The transmit, VOX and receive groups of the Set Mode tab.
#include <array>
#include <string_view>

#include <imgui_internal.h>

#include "ui/mod/widgets_settings.hpp"
#include "ui/tab_set_mode/groups.hpp"

namespace varnolt {
namespace {

constexpr SliderRange kPercent{0, 100, 1};

constexpr std::array<ComboChoice, 3> kBreakInChoices{{
    {BreakInMode::Off, "OFF", {}},
    {BreakInMode::Semi, "SEMI Break-In", {}},
    {BreakInMode::Full, "FULL Break-In (QSK Réel)", {}},
}};

constexpr std::array<ComboChoice, 3> kPreampChoices{{
    {PreampChoice::Off, "OFF (Direct)", {}},
    {PreampChoice::Amp1, "P.AMP 1 (Gain moyen HF)", {}},
    {PreampChoice::Amp2, "P.AMP 2 (Gain élevé 50/70 MHz)", {}},
}};

constexpr std::array<ComboChoice, 4> kAttenuatorChoices{{
    {0, "OFF (0 dB)", {}},
    {6, "6 dB", {}},
    {12, "12 dB", {}},
    {18, "18 dB", {}},
}};

using A = AdvancedSettings;

// A row whose second cell is a switch and whose third holds a captioned slider.
template <class T>
void switch_and_slider_row(std::string_view label, const char* switch_id, bool& on, std::string_view caption_on,
                           std::string_view caption_off, std::string_view slider_caption, const char* slider_id,
                           AdvancedSettings& s, T A::* level, const SliderRange& range, const ValueText& text) {
    begin_setting_row();
    setting_label_cell(label);
    next_setting_cell();
    state_checkbox(switch_id, on, caption_on, caption_off);
    next_setting_cell();
    field_captioned_slider(slider_caption, slider_id, s, level, range, text);
}

}  // namespace

void show_power_group(AdvancedSettings& s) {
    field_slider_row("Puissance RF Power :", "##rf_power", s, &A::RF_Power, kPercent, with_suffix(" %"),
                     "0% = ~2W, 100% = 100W");
    field_slider_row("Gain Microphone :", "##mic_gain", s, &A::Mic_Gain, kPercent, with_suffix(" %"),
                     "Ajustement de l'ALC");
    switch_and_slider_row("Compresseur de Parole :", "compressor_on", s.Compressor_On, "EN SERVICE", "ARRÊT",
                          "Niveau COMP :", "##compressor_level", s, &A::Compressor_Level, {0, 10, 1}, with_suffix(""));
    field_slider_row("Gain Drive :", "##drive_gain", s, &A::Drive_Gain, kPercent, with_suffix(" %"),
                     "Niveau d'attaque des étages préamplificateurs RF");
    switch_and_slider_row("Retour Monitor :", "monitor_on", s.Monitor_On, "ON", "OFF", "Niveau :", "##monitor_level",
                          s, &A::Monitor_Level, kPercent, with_suffix(" %"));
}

void show_vox_breakin_group(AdvancedSettings& s) {
    switch_and_slider_row("VOX :", "vox_on", s.VOX_On, "ACTIVÉ", "DÉSACTIVÉ", "Gain :", "##vox_gain", s, &A::VOX_Gain,
                          kPercent, with_suffix(" %"));

    begin_setting_row();
    setting_label_cell("Délai VOX Delay :");
    next_setting_cell();
    // The radio keeps the delay in tenths of a second.
    field_slider("##vox_delay", s, &A::VOX_Delay_ms, {0, 2000, 100}, with_suffix(" ms"));
    setting_label_cell("Anti-VOX :");
    next_setting_cell();
    field_slider("##anti_vox", s, &A::Anti_VOX, kPercent, with_suffix(" %"));

    begin_setting_row();
    setting_label_cell("Break-In CW :");
    next_setting_cell();
    const CodeCaption caption = code_caption(s, &A::CW_Break_In, kBreakInChoices, "SEMI");
    choice_combo("##break_in", 160.0f, caption.text, kBreakInChoices, s.CW_Break_In, caption.out_of_range);
    next_setting_cell();
    field_captioned_slider("Délai Semi :", "##break_in_delay", s, &A::CW_Break_In_Delay_ms, {0, 1000, 20},
                           with_suffix(" ms"));
}

void show_noise_group(AdvancedSettings& s) {
    switch_and_slider_row("Noise Reduction (NR) :", "nr_on", s.NR_On, "EN SERVICE", "ARRÊT", "Niveau NR (0-15) :",
                          "##nr_level", s, &A::NR_Level, {0, 15, 1}, with_suffix(""));
    switch_and_slider_row("Noise Blanker (NB) :", "nb_on", s.NB_On, "EN SERVICE", "ARRÊT", "Niveau NB :",
                          "##nb_level", s, &A::NB_Level, kPercent, with_suffix(" %"));
    begin_setting_row();
    setting_label_cell("NB Depth / Width :");
    next_setting_cell();
    field_captioned_slider("Depth :", "##nb_depth", s, &A::NB_Depth, {1, 10, 1}, with_suffix(""));
    next_setting_cell();
    field_captioned_slider("Width :", "##nb_width", s, &A::NB_Width, {1, 100, 1}, with_suffix(""));
}

void show_frontend_group(AdvancedSettings& s) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Préamplificateur RF :");
    ImGui::SameLine();
    const CodeCaption preamp = code_caption(s, &A::Preamp, kPreampChoices, "OFF");
    choice_combo("##preamp", 180.0f, preamp.text, kPreampChoices, s.Preamp, preamp.out_of_range);
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::TextUnformatted("Atténuateur ATT :");
    ImGui::SameLine();
    choice_combo("##attenuator", 110.0f, choice_caption(kAttenuatorChoices, s.Attenuator_dB, "OFF"),
                 kAttenuatorChoices, s.Attenuator_dB);
}

}  // namespace varnolt
