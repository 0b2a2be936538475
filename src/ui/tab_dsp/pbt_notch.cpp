/*
 * Draws the right side of the DSP tab as two framed groups. The first holds the twin PBT shifts
 * with recentre and apply buttons. The second holds the notch switches, a selectivity combo, a
 * position slider and an apply button. The controls edit app.twin_pbt_notch directly. The apply
 * buttons send those values over the App's port to its CI-V address, and journal_chain records the
 * outcome. The row labels are measured together so that every control starts at the same x.
 */
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "civ/twin_pbt_notch.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/widgets_settings.hpp"
#include "ui/tab_dsp/tab_dsp.hpp"

namespace varnolt {
namespace {

constexpr float kSliderWidth = 200.0f;
constexpr float kNarrowestSlider = 80.0f;
constexpr TextStyle kSectionTitle{FontFace::bold, body_text_size, palette::light_blue};
constexpr TextStyle kSectionHint{FontFace::regular, 11.0f, palette::grey};

constexpr std::array<Choice<std::uint8_t>, 3> kManualSelectivities{{
    {0, "WIDE (Large)"},
    {1, "MID (Moyen)"},
    {2, "NARROW (Étroit)"},
}};

constexpr char kApplyPbt[] = "📤 Appliquer PBT CI-V";

// The width of the section's frame inside, from the cursor: hints are broken into lines there.
float section_text_width() { return std::max(ImGui::GetContentRegionAvail().x - group_frame_margin, 1.0f); }

void show_section_heading(std::string_view title, std::string_view hint) {
    styled_label(title, kSectionTitle);
    // Hints wrap at the frame's inner width, which is never less than 1 px.
    wrapped_label(hint, kSectionHint, section_text_width());
    add_space(4);
}

constexpr std::array<std::string_view, 4> kRowLabels{"PBT 1 (Interne) :", "PBT 2 (Externe) :",
                                                     "Sélectivité Manuel :", "Fréquence Notch :"};

// The row labels stand in one column, so that the controls after them line up.
void show_row_label(std::string_view label) {
    float column = 0.0f;
    // The column is the widest of the four labels, measured on each call, so any label can be
    // passed and the controls still line up.
    for (const std::string_view row_label : kRowLabels) column = std::max(column, styled_text_size(row_label, {}).x);
    ImGui::AlignTextToFramePadding();
    styled_label(label, TextStyle{});
    // SameLine with an x taken from the window start: the control starts at the column plus item
    // spacing. For example, 110 px labels and 8 px spacing put it at 118.
    ImGui::SameLine(column + ImGui::GetStyle().ItemSpacing.x);
}

// On the levels' own steps: the shift shown after a move or an entry is the one the radio gets.
void show_pbt_slider(const char* id, std::int16_t& shift_hz) {
    // The range is symmetric about zero, ±kPbtSettableHz, in steps of kPbtStepHz.
    const SliderRange range{-kPbtSettableHz, kPbtSettableHz, kPbtStepHz};
    if (const auto edited = edit_setting_slider(id, shift_hz, range, with_suffix(" Hz"), kSliderWidth)) {
        // Only an edit writes back, and the value is stored narrowed to int16_t.
        shift_hz = static_cast<std::int16_t>(*edited);
    }
}

void show_pbt1_slider(std::int16_t& pbt1_hz) {
    show_row_label(kRowLabels[0]);
    show_pbt_slider("##pbt1", pbt1_hz);
}

void show_pbt2_slider(std::int16_t& pbt2_hz) {
    show_row_label(kRowLabels[1]);
    show_pbt_slider("##pbt2", pbt2_hz);
}

// The chain's verdict: its own line when every frame went through, else the frame that did not.
void journal_chain(App& app, const ChainOutcome& outcome, std::string_view synchronised) {
    // An outcome that tests false means no frame failed, so the success line goes in as Info.
    // Otherwise the failing setting and its error go in as Err.
    if (!outcome) {
        app.journal_line(LogKind::Info, std::string(synchronised));
        return;
    }
    app.journal_line(LogKind::Err, fmt::format("Erreur envoi {} : {}", outcome->setting, outcome->error));
}

void show_pbt_buttons(App& app, bool radio_ready) {
    // Recentring changes only the stored shifts. Nothing is sent until the apply button is used.
    if (hint_button("🔄 Recentrer PBT (0 Hz)", true, {})) {
        app.twin_pbt_notch.pbt1_hz = 0;
        app.twin_pbt_notch.pbt2_hz = 0;
    }
    // The apply button moves to a new line when its width no longer fits beside the recentre
    // button.
    same_line_or_wrap(button_width(kApplyPbt));
    // Both a click and an open port are needed: radio_ready gates the button, and the port check
    // stands on its own.
    if (!write_button(kApplyPbt, radio_ready, {}) || !app.port) return;
    const TwinPbtNotchSettings& settings = app.twin_pbt_notch;
    journal_chain(app, send_twin_pbt(app.port.get(), app.civ_address, settings.pbt1_hz, settings.pbt2_hz),
                  "Twin PBT synchronisé.");
}

void show_notch_switches(bool& auto_notch, bool& manual_notch) {
    ImGui::Checkbox("Auto Notch (SSB/AM)", &auto_notch);
    constexpr char kManual[] = "Manual Notch (CW/SSB)";
    // The checkbox's whole width is given: the box, which is one frame height, plus the inner
    // spacing and the label text.
    same_line_or_wrap(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(kManual).x);
    ImGui::Checkbox(kManual, &manual_notch);
}

void show_manual_selectivity_combo(std::uint8_t& manual_selectivity) {
    show_row_label(kRowLabels[2]);
    // Only 0 and 2 are looked up. Every other value, 1 and anything above 2 alike, is captioned
    // MID.
    const std::string caption = manual_selectivity == 0 || manual_selectivity == 2
                                    ? choice_caption(kManualSelectivities, manual_selectivity)
                                    : std::string("MID (Moyen)");
    combo_box("##manual_selectivity", 130.0f, caption, [&] { choose(kManualSelectivities, manual_selectivity); });
}

void show_notch_position_slider(std::uint8_t& notch_position) {
    show_row_label(kRowLabels[3]);
    // Widened to int64 for bounded_slider, then narrowed back; the slider's 0 to 255 range fits
    // uint8_t.
    std::int64_t value = notch_position;
    // Narrower where the column is: its caption stays inside the frame.
    const float caption = ImGui::CalcTextSize("Index").x + ImGui::GetStyle().ItemInnerSpacing.x;
    // For example, 150 px free and a 40 px caption give 110 px. A narrow frame clamps to 80 px and
    // a wide one to 200 px.
    const float width = std::clamp(section_text_width() - caption, kNarrowestSlider, kSliderWidth);
    if (bounded_slider("Index##notch_position", value, 0, 255, "%lld", width)) {
        notch_position = static_cast<std::uint8_t>(value);
    }
}

void show_notch_button(App& app, bool radio_ready) {
    // As with PBT, a click alone sends nothing when no port is open.
    if (!write_button("📤 Appliquer Notch CI-V", radio_ready, {}) || !app.port) return;
    const TwinPbtNotchSettings& settings = app.twin_pbt_notch;
    journal_chain(app,
                  send_notch(app.port.get(), app.civ_address, settings.auto_notch, settings.manual_notch,
                             settings.notch_position),
                  "Notch synchronisé.");
}

}  // namespace

void show_pbt_notch_section(App& app) {
    // Read once, so both groups' write buttons agree within a frame.
    const bool ready = radio_ready(app);
    TwinPbtNotchSettings& settings = app.twin_pbt_notch;
    framed_group([&] {
        show_section_heading("🎚️ Décalage Twin PBT",
                             "Déplacement électronique de la bande passante intérieure / extérieure.");
        show_pbt1_slider(settings.pbt1_hz);
        show_pbt2_slider(settings.pbt2_hz);
        show_pbt_buttons(app, ready);
    });
    // The gap separates the PBT and notch frames.
    add_space(8);
    framed_group([&] {
        show_section_heading("🎯 Filtre Réjecteur (Notch)", "Élimination des porteuses et hétérodynes parasites.");
        show_notch_switches(settings.auto_notch, settings.manual_notch);
        show_manual_selectivity_combo(settings.manual_selectivity);
        show_notch_position_slider(settings.notch_position);
        show_notch_button(app, ready);
    });
}

}  // namespace varnolt
