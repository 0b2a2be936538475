/*
 * Draws the card of one data preset: a header with its badge, name field and apply button, a
 * three-column grid of its settings, a rule, and an actions row. The widgets write straight into
 * the App's preset through references, so an edit takes effect in the frame it is made. The apply
 * button only journals that the radio cannot do it. The read and write buttons push the journal
 * entry that the preset calls return. The reset goes through change_or_ask before it puts back the
 * factory values.
 */
#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "civ/data_presets.hpp"
#include "civ/not_available.hpp"
#include "model/factory.hpp"
#include "model/record_lookup.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_presets/tab_presets.hpp"

namespace varnolt {
namespace {

// Limit applied to a name only when the user types in its field.
constexpr std::size_t kNameCharacters = 10;
constexpr Rgba kBadgeFill{0, 114, 188, 255};
constexpr Rgba kResetColour{180, 70, 70, 255};
constexpr TextStyle kStrongLabel{FontFace::bold, body_text_size, palette::near_white};
constexpr TextStyle kHintStyle{FontFace::regular, 11.0f, palette::grey};

constexpr std::array<Choice<DataModSource>, 5> kModulationSources{{
    {DataModSource::Mic, "Microphone (MIC)"},
    {DataModSource::Acc, "Prise ACC (13 broches)"},
    {DataModSource::Usb, "Port USB Audio (Codeur USB)"},
    {DataModSource::MicAcc, "MIC + ACC"},
    {DataModSource::MicUsb, "MIC + USB"},
}};
constexpr std::array<Choice<AgcSpeed>, 4> kAgcSpeeds{{
    {AgcSpeed::Off, "AGC OFF (Recommandé FT8)"},
    {AgcSpeed::Fast, "AGC FAST"},
    {AgcSpeed::Mid, "AGC MID"},
    {AgcSpeed::Slow, "AGC SLOW"},
}};
// Widths offered in the filter combo; a width not in this list is kept and shown, but not listed.
constexpr std::array<std::uint32_t, 6> kFilterWidths{500, 1200, 2400, 2800, 3000, 3600};

// The factory values of preset `number`; a number beyond the four gets the record's defaults
// (3000 Hz, 50 %, AGC FAST) under its own name.
DataPreset factory_preset(std::uint8_t number) {
    // The factory list is built on each call; number 3, for instance, returns factory[2].
    const std::vector<DataPreset> factory = make_default_data_presets();
    if (number >= 1 && number <= factory.size()) return factory[number - 1u];
    // Number 0 fails the lower bound and also gets the default record.
    DataPreset preset;
    preset.Slot = number;
    preset.Name = fmt::format("Preset {}", number);
    return preset;
}

// Index 0 is preset 1; the cast keeps the low byte, so index 255 would give 0.
std::uint8_t preset_number(std::size_t index) { return static_cast<std::uint8_t>(index + 1); }

// A horizontal rule that ends where a right-aligned item of the frame ends.
void rule_within_frame() {
    const ImVec2 from = ImGui::GetCursorScreenPos();
    // The right end stops group_frame_margin short of the content region, the same margin the
    // apply button's RightToLeftRow is built with.
    const float right = ImGui::GetWindowPos().x + ImGui::GetContentRegionMax().x - group_frame_margin;
    ImGui::GetWindowDrawList()->AddLine(from, ImVec2(right, from.y), ImGui::GetColorU32(ImGuiCol_Separator));
    // AddLine does not move the cursor; the dummy takes the line's width and 1 px of height, so
    // later items go below the line.
    ImGui::Dummy(ImVec2(right - from.x, 1.0f));
}

void show_preset_apply_button(std::size_t index, App& app, bool radio_ready) {
    constexpr char kLabel[] = "⚡ APPLIQUER IMMÉDIATEMENT SUR LE TRANSCEIVER";
    if (app.fonts != nullptr) ImGui::PushFont(app.fonts->strong());
    RightToLeftRow row(group_frame_margin);
    row.place(button_width(kLabel));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::green));
    const bool clicked =
        hint_button(kLabel, radio_ready, "Envoie la commande CI-V pour charger et activer ce preset dans la radio");
    ImGui::PopStyleColor();
    if (app.fonts != nullptr) ImGui::PopFont();
    // A click without a port journals nothing.
    if (!clicked || !app.port) return;
    // The radio cannot be told to load a preset: nothing is sent.
    app.journal.push_back(not_available_entry(fmt::format("Activation du Preset #{}", index + 1)));
}

// Puts the label in the first column and leaves the cursor in the second, so the caller's widget
// follows there and show_grid_hint fills the third.
void show_grid_label(std::string_view label) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(label, kStrongLabel);
    ImGui::TableNextColumn();
}

void show_grid_hint(std::string_view hint) {
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(hint, kHintStyle);
}

void show_usb_mod_level_slider(std::size_t index, std::uint8_t& usb_mod_level) {
    const std::string id = fmt::format("##usb_mod_{}", index);
    // The slider works on a wide copy held to 0-100, so the cast back to a byte cannot cut the
    // value; 45 shows as "45 %".
    std::int64_t value = usb_mod_level;
    if (bounded_slider(id.c_str(), value, 0, 100, "%lld %%", 180.0f)) {
        usb_mod_level = static_cast<std::uint8_t>(value);
    }
}

void show_filter_width_combo(std::size_t index, std::uint32_t& filter_width_hz) {
    // A width read or imported that is not among the entries still shows as itself.
    combo_box(fmt::format("##dsp_bw_{}", index), 120.0f, fmt::format("{} Hz", filter_width_hz), [&] {
        for (const std::uint32_t width : kFilterWidths) {
            const std::string label = fmt::format("{} Hz", width);
            // The entry equal to the current width is drawn selected; picking one stores its
            // number of hertz.
            if (ImGui::Selectable(label.c_str(), filter_width_hz == width)) filter_width_hz = width;
        }
    });
}

std::string agc_caption(AgcSpeed agc_speed) {
    // Values past Slow are not in kAgcSpeeds, so they get a fixed caption instead of a lookup.
    if (static_cast<unsigned>(agc_speed) > static_cast<unsigned>(AgcSpeed::Slow)) return "AGC FAST";
    return choice_caption(kAgcSpeeds, agc_speed);
}

void show_flat_eq_checkbox(bool& force_flat_eq) { ImGui::Checkbox("Forcer basses/aigus à 0 dB (Flat)", &force_flat_eq); }

}  // namespace

void show_preset_card(std::size_t index, App& app, bool radio_ready) {
    // index must be within data_presets; show_data_presets_tab checks it before drawing the card.
    show_preset_card_header(index, app, radio_ready);
    add_space(8);
    // The body gets references to this record's fields, so each widget edits the App directly.
    DataPreset& preset = app.data_presets[index];
    show_preset_card_body(index, preset.DataModSource, preset.UsbModLevel, preset.FilterBwHz, preset.AgcSpeed,
                          preset.ForceFlatEq);
    add_space(10);
    rule_within_frame();
    show_preset_card_actions(radio_ready, index, app);
}

void show_preset_card_header(std::size_t index, App& app, bool radio_ready) {
    ImGui::AlignTextToFramePadding();
    show_badge(fmt::format("PRÉRÉGLAGE #{}", index + 1), kBadgeFill, palette::near_white);
    ImGui::SameLine();
    styled_label("Nom du profil (max 10 car.) :", kStrongLabel);
    ImGui::SameLine();
    std::string& name = app.data_presets[index].Name;
    // Only a typed name is cut: a longer one from a file stays as it is until the user edits it.
    if (text_field("##preset_name", name, 120.0f)) keep_first_characters(name, kNameCharacters);
    show_preset_apply_button(index, app, radio_ready);
}

void show_preset_card_body(std::size_t index, DataModSource& source, std::uint8_t& usb_mod_level,
                           std::uint32_t& filter_width_hz, AgcSpeed& agc_speed, bool& force_flat_eq) {
    // When the grid is not begun, the body draws nothing and end_grid is not reached.
    if (!begin_grid("preset_grid", 3, GridStyle{20.0f, 10.0f, 160.0f, true})) return;

    show_grid_label("Source Modulation DATA :");
    // Each id carries the index, so the widgets of different presets keep distinct ImGui ids.
    combo_box(fmt::format("##mod_src_{}", index), 180.0f, choice_caption(kModulationSources, source),
              [&] { choose(kModulationSources, source); });
    show_grid_hint("Sélectionner 'USB' pour FT8 via câble USB standard.");

    show_grid_label("Niveau Entrée USB MOD :");
    show_usb_mod_level_slider(index, usb_mod_level);
    show_grid_hint("Niveau d'injection de la carte son USB vers l'émetteur (Typique: 40-50%)");

    show_grid_label("Largeur Filtre DSP (FIL 1) :");
    show_filter_width_combo(index, filter_width_hz);
    show_grid_hint("3000 Hz ou 3600 Hz recommandé pour observer toute la bande passante FT8");

    show_grid_label("Constante de temps CAG (AGC) :");
    combo_box(fmt::format("##agc_time_{}", index), 180.0f, agc_caption(agc_speed),
              [&] { choose(kAgcSpeeds, agc_speed); });
    show_grid_hint("Évite le pompage sur signaux adjacents très puissants");

    show_grid_label("Égaliseurs TX / RX :");
    show_flat_eq_checkbox(force_flat_eq);
    show_grid_hint("Préserve la linéarité spectrale des signaux modulés");

    end_grid();
}

void show_preset_card_actions(bool radio_ready, std::size_t index, App& app) {
    const std::uint8_t number = preset_number(index);
    const std::string read_label = fmt::format("📥 Lire Preset #{} depuis l'IC-7300", number);
    const std::string write_label = fmt::format("📤 Écrire Preset #{} vers l'IC-7300", number);
    // radio_ready goes to both buttons; the labels use the preset number, which is index plus one.
    const ReadWriteClick click = read_write_buttons({read_label, {}}, {write_label, {}}, radio_ready);
    if (click.read) {
        // The record is found by a Slot equal to the number, not by position, so a list whose
        // slots do not run 1, 2, 3... reads another record or none.
        if (const DataPreset* preset = first_record_with(app.data_presets, &DataPreset::Slot, number))
            app.journal.push_back(read_data_preset(*preset));
    }
    if (click.write) {
        if (const DataPreset* preset = first_record_with(app.data_presets, &DataPreset::Slot, number))
            app.journal.push_back(write_data_preset(*preset));
    }
    constexpr char kResetLabel[] = "🗑 Réinitialiser ce profil";
    same_line_or_wrap(button_width(kResetLabel));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(kResetColour));
    // Reset does not depend on radio_ready.
    const bool reset = hint_button(kResetLabel, true, {});
    ImGui::PopStyleColor();
    if (reset) {
        change_or_ask(app, fmt::format("Réinitialiser ce profil remplace celles du Preset #{}.", number),
                      [index, number](App& target) {
                          if (index < target.data_presets.size()) target.data_presets[index] = factory_preset(number);
                      });
    }
}

}  // namespace varnolt
