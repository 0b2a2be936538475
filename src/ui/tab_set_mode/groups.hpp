#pragma once
// The rows of each Set Mode group, drawn into the grid or row that the body opened for it.

#include "civ/set_mode_steps.hpp"
#include "model/records.hpp"
#include "ui/mod/widgets_settings.hpp"

namespace varnolt {

struct App;

// Whether the Set Mode write would refuse the field's value, so that the widget showing it marks it.
template <class T>
bool refused_by_write(const AdvancedSettings& s, T AdvancedSettings::* field) {
    return set_mode_field_out_of_range(s, field).has_value();
}

// The closed caption of a combo over a Set Mode code: the write's own words for a value it refuses
// ("valeur 3"), marked; otherwise the choice's caption, or the fallback for a value never sent.
struct CodeCaption {
    std::string text;
    bool out_of_range = false;
};
template <class T>
CodeCaption code_caption(const AdvancedSettings& s, T AdvancedSettings::* field, std::span<const ComboChoice> choices,
                         std::string_view fallback) {
    if (auto refused = set_mode_field_out_of_range(s, field)) return {std::move(*refused), true};
    return {std::string(choice_caption(choices, static_cast<std::uint32_t>(s.*field), fallback)), false};
}

// A grid row holding such a combo over the field.
template <class T>
void code_combo_row(std::string_view label, const char* id, float width, AdvancedSettings& s,
                    T AdvancedSettings::* field, std::span<const ComboChoice> choices, std::string_view fallback,
                    std::string_view note) {
    const CodeCaption caption = code_caption(s, field, choices, fallback);
    combo_row(label, id, width, caption.text, choices, s.*field, note, caption.out_of_range);
}

// The slider widgets over one field of the Set Mode record, marked as refused_by_write says.
template <class T>
bool field_slider(const char* id, AdvancedSettings& s, T AdvancedSettings::* field, const SliderRange& range,
                  const ValueText& text) {
    return setting_slider(id, s.*field, range, text, refused_by_write(s, field));
}

template <class T>
bool field_captioned_slider(std::string_view caption, const char* id, AdvancedSettings& s,
                            T AdvancedSettings::* field, const SliderRange& range, const ValueText& text) {
    return captioned_slider(caption, id, s.*field, range, text, refused_by_write(s, field));
}

template <class T>
void field_slider_row(std::string_view label, const char* id, AdvancedSettings& s, T AdvancedSettings::* field,
                      const SliderRange& range, const ValueText& text, std::string_view note) {
    slider_row(label, id, s.*field, range, text, refused_by_write(s, field), note);
}

// Audio
void show_tx_tone_group(AdvancedSettings& s);
void show_rx_tone_group(AdvancedSettings& s);
void show_tbw_group(AdvancedSettings& s);
// Connectors
void show_usb_civ_group(AdvancedSettings& s);
void show_acc_group(AdvancedSettings& s);
// Transmit and VOX
void show_power_group(AdvancedSettings& s);
void show_vox_breakin_group(AdvancedSettings& s);
// Receive
void show_noise_group(AdvancedSettings& s);
void show_frontend_group(AdvancedSettings& s);
// Display
void show_display_group(AdvancedSettings& s);
// Repeaters, split and tuner
void show_repeater_group(AdvancedSettings& s);
void show_split_group(AdvancedSettings& s);
void show_tuner_dial_group(AdvancedSettings& s);
// Keys and microphone
void show_mic_keys_group(KeyAssignments& keys);
void show_front_keys_grid(KeyAssignments& keys);
void show_keys_buttons(bool radio_ready, App& app);
// SD recorder
void show_recorder_capture_group(SdRecorderSettings& recorder);
void show_recorder_files_group(SdRecorderSettings& recorder);
void show_recorder_buttons(bool radio_ready, App& app);

}  // namespace varnolt
