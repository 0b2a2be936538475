#pragma once
// The widgets of the setting groups: a titled frame around a striped grid or a row, sliders with a
// step and a unit, the kilohertz field, the switch whose caption follows its state and the choice
// combo whose closed caption is chosen from the stored value. Each draws a copy of the stored
// value brought into its range and writes the field only when the user changes it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/mod/mod.hpp"

namespace varnolt {

// ---- Group frame --------------------------------------------------------------------------

inline constexpr float kSettingGroupSpacing = 8.0f;

// A group frame holding the title in light blue and bold, 4 of space, then a striped grid of
// `columns` columns, 20 apart and `row_spacing` between rows, filled by `rows`.
void setting_grid_group(std::string_view title, const char* grid_id, int columns, float row_spacing,
                        const std::function<void()>& rows);
// The same frame holding one horizontal row of items, centred vertically.
void setting_row_group(std::string_view title, const std::function<void()>& items);

// Grid cells: a new row, a plain label in the next cell, a note in the next cell.
void begin_setting_row();
void setting_label_cell(std::string_view text);
void setting_note_cell(std::string_view text);
// The next cell, for a widget.
void next_setting_cell();

// ---- Sliders ------------------------------------------------------------------------------

struct SliderRange {
    std::int64_t lowest = 0;
    std::int64_t highest = 100;
    std::int64_t step = 1;
};

// The value text of a slider: the number and its suffix, or a formatter's text.
using ValueText = std::function<std::string(std::int64_t)>;
ValueText with_suffix(std::string_view suffix);

// The nearest value of lowest + k × step within the range; both ends stay reachable.
std::int64_t snap_to_step(std::int64_t value, const SliderRange& range);

// The slider over `stored`, whose text tells the stored value also outside the range. Returns the
// value to store when the user changed it, on a step: a dragged value is brought to the nearest, a
// typed one too when it lies within the range (number_item); a typed one outside it is refused.
std::optional<std::int64_t> edit_setting_slider(const char* id, std::int64_t stored, const SliderRange& range,
                                                const ValueText& text, float width = 0.0f);

// The sliders below take whether the write would refuse the stored value: it is then marked as a
// value the radio cannot hold.
template <class T>
bool setting_slider(const char* id, T& field, const SliderRange& range, const ValueText& text, bool out_of_range,
                    float width = 0.0f) {
    const auto edited = out_of_range_marked(out_of_range, [&] {
        return edit_setting_slider(id, static_cast<std::int64_t>(field), range, text, width);
    });
    if (!edited) return false;
    field = static_cast<T>(*edited);
    return true;
}

// A tone control: -5 … +5 dB in steps of 1, written by format_db_field.
bool tone_slider(const char* id, std::int8_t& tone, bool out_of_range);

// A label and a slider side by side in one cell.
template <class T>
bool captioned_slider(std::string_view caption, const char* id, T& field, const SliderRange& range,
                      const ValueText& text, bool out_of_range) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(caption.data(), caption.data() + caption.size());
    ImGui::SameLine();
    return setting_slider(id, field, range, text, out_of_range);
}

// ---- Kilohertz field ------------------------------------------------------------------------

// A drag value over the kilohertz of a signed offset held in hertz, -9999 … +9999 kHz, 120 wide:
// shown as stored ("-100 kHz", "500.5 kHz", also beyond the range), written only as the user drags
// or types (rounded to the kilohertz, a minus sign for downwards, refused outside the range);
// marked when the write would refuse the stored offset.
bool khz_field(const char* id, std::int64_t& hz, bool out_of_range);

// ---- Switch -------------------------------------------------------------------------------

// A check box whose caption is chosen from the state it shows; `id` keeps one identity for both.
bool state_checkbox(const char* id, bool& on, std::string_view caption_on, std::string_view caption_off);

// ---- Choice combo -------------------------------------------------------------------------

struct ComboChoice {
    std::uint32_t value;
    std::string_view entry;   // in the open list
    std::string_view closed;  // the closed caption when it differs from the entry
};

// The closed caption of `value`: its choice's, or the fallback when no choice has that value.
std::string_view choice_caption(std::span<const ComboChoice> choices, std::uint32_t value, std::string_view fallback);

// The list entries of an open combo, the one equal to `value` highlighted; true when one was picked.
bool combo_choices(std::span<const ComboChoice> choices, std::uint32_t& value);

// A combo box `width` wide showing `caption` closed, whose open list `entries` draws; true when
// `entries` reports a pick. With `out_of_range`, the closed caption is marked as a value the radio
// cannot hold.
bool entries_combo(const char* id, float width, std::string_view caption, const std::function<bool()>& entries,
                   bool out_of_range = false);

// A combo box `width` wide showing `caption` closed; picking an entry stores its value.
bool choice_combo_value(const char* id, float width, std::string_view caption, std::span<const ComboChoice> choices,
                        std::uint32_t& value, bool out_of_range = false);

template <class T>
bool choice_combo(const char* id, float width, std::string_view caption, std::span<const ComboChoice> choices,
                  T& field, bool out_of_range = false) {
    std::uint32_t value = static_cast<std::uint32_t>(field);
    if (!choice_combo_value(id, width, caption, choices, value, out_of_range)) return false;
    field = static_cast<T>(value);
    return true;
}

// What the write sends for a code of at most `highest`: the code, held at `highest`. The closed
// caption of such a combo names that, so the screen never says OFF while RTS would be sent.
inline std::uint32_t code_as_sent(std::uint32_t value, std::uint32_t highest) {
    return value < highest ? value : highest;
}

// ---- Buttons ------------------------------------------------------------------------------

// A button that writes to the radio: filled in orange, with its hover hint.
bool write_hint_button(const char* label, bool enabled, std::string_view hint);

// ---- Rows of three cells: label, widget, note -----------------------------------------------

template <class T>
void slider_row(std::string_view label, const char* id, T& field, const SliderRange& range, const ValueText& text,
                bool out_of_range, std::string_view note) {
    begin_setting_row();
    setting_label_cell(label);
    next_setting_cell();
    setting_slider(id, field, range, text, out_of_range);
    setting_note_cell(note);
}

void switch_row(std::string_view label, const char* id, bool& on, std::string_view caption_on,
                std::string_view caption_off, std::string_view note);

template <class T>
void combo_row(std::string_view label, const char* id, float width, std::string_view caption,
               std::span<const ComboChoice> choices, T& field, std::string_view note, bool out_of_range = false) {
    begin_setting_row();
    setting_label_cell(label);
    next_setting_cell();
    choice_combo(id, width, caption, choices, field, out_of_range);
    setting_note_cell(note);
}

}  // namespace varnolt
