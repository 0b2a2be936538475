#define IMGUI_DEFINE_MATH_OPERATORS
#include "ui/mod/widgets_settings.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "model/record_lookup.hpp"
#include "ui/mod/frequency_field.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kGroupTitle{FontFace::bold, body_text_size, palette::light_blue};
constexpr float kGridColumnSpacing = 20.0f;
constexpr float kSliderWidth = 180.0f;
constexpr float kKhzFieldWidth = 120.0f;
constexpr SliderRange kToneRange{-5, 5, 1};
constexpr std::int64_t kHighestKhz = 9999;
// An offset beyond this is opened in its entry as this: far beyond every field's range anyway.
constexpr std::uint64_t kLargestTypedHz = 1'000'000'000'000'000'000;

// Lets the test engine read what a widget shows (a slider's value, a combo's closed caption):
// the item is recorded as "{shown}{id}".
void report_shown_text([[maybe_unused]] ImGuiID item, [[maybe_unused]] std::string_view shown,
                       [[maybe_unused]] const char* id) {
#ifdef IMGUI_ENABLE_TEST_ENGINE
    ImGuiContext& g = *GImGui;
    if (g.TestEngineHookItems) {
        const std::string label = fmt::format("{}{}", shown, id);
        IMGUI_TEST_ENGINE_ITEM_INFO(item, label.c_str(), g.LastItemData.StatusFlags);
    }
#endif
}

}  // namespace

void setting_grid_group(std::string_view title, const char* grid_id, int columns, float row_spacing,
                        const std::function<void()>& rows) {
    framed_group([&] {
        styled_label(title, kGroupTitle);
        add_space(4.0f);
        if (begin_grid(grid_id, columns, {kGridColumnSpacing, row_spacing, 0.0f, true})) {
            rows();
            // The stripes run to the table's outer edge, past the width it reports to its host:
            // the frame takes that edge so that no stripe crosses it.
            const float stripe_end = ImGui::GetCurrentTable()->OuterRect.Max.x;
            end_grid();
            ImGuiWindow* window = ImGui::GetCurrentWindow();
            window->DC.CursorMaxPos.x = std::max(window->DC.CursorMaxPos.x, stripe_end);
        }
    });
}

void setting_row_group(std::string_view title, const std::function<void()>& items) {
    framed_group([&] {
        styled_label(title, kGroupTitle);
        add_space(4.0f);
        items();
    });
}

void begin_setting_row() { ImGui::TableNextRow(); }

void next_setting_cell() { ImGui::TableNextColumn(); }

void setting_label_cell(std::string_view text) {
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void setting_note_cell(std::string_view text) { setting_label_cell(text); }

ValueText with_suffix(std::string_view suffix) {
    return [suffix = std::string(suffix)](std::int64_t value) { return fmt::format("{}{}", value, suffix); };
}

std::int64_t snap_to_step(std::int64_t value, const SliderRange& range) {
    return nearest_step(value, range.lowest, range.highest, range.step);
}

std::optional<std::int64_t> edit_setting_slider(const char* id, std::int64_t stored, const SliderRange& range,
                                                const ValueText& text, float width) {
    // Shown as stored, also outside the range (the grab then stands at the nearest end); a move or
    // a typed value lands inside, on a step.
    NumberItem item;
    item.position = stored;
    item.shown = text(stored);
    item.opening = std::to_string(stored);
    item.rule = {range.lowest, range.highest, range.step, 1, text, {}};
    ImGui::SetNextItemWidth(width > 0.0f ? width : kSliderWidth);
    const NumberEdit edit = number_item(id, item);
    report_shown_text(ImGui::GetID(id), item.shown, id);
    switch (edit.kind) {
        case NumberEdit::Kind::none: return std::nullopt;
        case NumberEdit::Kind::moved: return snap_to_step(edit.value, range);
        case NumberEdit::Kind::typed: return edit.value;
    }
    return std::nullopt;
}

bool tone_slider(const char* id, std::int8_t& tone, bool out_of_range) {
    return setting_slider(
        id, tone, kToneRange, [](std::int64_t value) { return format_db_field(static_cast<double>(value)); },
        out_of_range);
}

namespace {

// The drag behind both offset fields, over whole kilohertz, 10 kHz a pixel: it starts from `khz`
// and shows `shown`, the stored offset; its entry opens on the stored offset in kilohertz. The
// kilohertz dragged or typed, or nothing.
std::optional<std::int64_t> drag_khz(const char* id, std::int64_t khz, std::int64_t stored_hz, std::string shown,
                                     std::int64_t lowest, std::int64_t highest, float width) {
    NumberItem item;
    item.drag = true;
    item.position = khz;
    item.shown = std::move(shown);
    item.opening = typed_number_text(stored_hz, 1000);
    item.drag_speed = 10.0f;
    item.rule = {lowest, highest, 1, 1, [](std::int64_t value) { return fmt::format("{} kHz", value); }, {}};
    ImGui::SetNextItemWidth(width);
    const NumberEdit edit = number_item(id, item);
    report_shown_text(ImGui::GetID(id), item.shown, id);
    if (edit.kind == NumberEdit::Kind::none) return std::nullopt;
    return std::clamp(edit.value, lowest, highest);
}

// "-100 kHz" below zero, otherwise as format_khz_text.
std::string signed_khz_text(std::int64_t hz) {
    if (hz >= 0) return format_khz_text(static_cast<std::uint64_t>(hz));
    return "-" + format_khz_text(0 - static_cast<std::uint64_t>(hz));
}

}  // namespace

bool khz_drag_field(const char* id, std::uint64_t& hz, std::int64_t highest_khz, float width) {
    const std::int64_t highest = std::max<std::int64_t>(highest_khz, 0);
    // Dragged from the nearest whole kilohertz of the range; shown as stored.
    const auto khz =
        static_cast<std::int64_t>(std::min<std::uint64_t>(hz / 1000, static_cast<std::uint64_t>(highest)));
    const auto stored_hz = static_cast<std::int64_t>(std::min<std::uint64_t>(hz, kLargestTypedHz));
    const auto edited = drag_khz(id, khz, stored_hz, format_khz_text(hz), 0, highest, width);
    if (!edited) return false;
    hz = static_cast<std::uint64_t>(*edited) * 1000;
    return true;
}

bool khz_field(const char* id, std::int64_t& hz, bool out_of_range) {
    return out_of_range_marked(out_of_range, [&] {
        // Dragged from the whole kilohertz of the stored offset, held within the range; shown as stored.
        const std::int64_t khz = std::clamp<std::int64_t>(hz / 1000, -kHighestKhz, kHighestKhz);
        const auto edited = drag_khz(id, khz, hz, signed_khz_text(hz), -kHighestKhz, kHighestKhz, kKhzFieldWidth);
        if (!edited) return false;
        hz = *edited * 1000;
        return true;
    });
}

bool write_hint_button(const char* label, bool enabled, std::string_view hint) {
    ImGui::PushStyleColor(ImGuiCol_Button, imgui_colour(palette::orange));
    const bool clicked = hint_button(label, enabled, hint);
    ImGui::PopStyleColor();
    return clicked;
}

bool state_checkbox(const char* id, bool& on, std::string_view caption_on, std::string_view caption_off) {
    // "###": the identity stays when the caption changes.
    const std::string label = fmt::format("{}###{}", on ? caption_on : caption_off, id);
    bool ticked = on;
    if (!ImGui::Checkbox(label.c_str(), &ticked)) return false;
    on = ticked;
    return true;
}

void switch_row(std::string_view label, const char* id, bool& on, std::string_view caption_on,
                std::string_view caption_off, std::string_view note) {
    begin_setting_row();
    setting_label_cell(label);
    next_setting_cell();
    state_checkbox(id, on, caption_on, caption_off);
    setting_note_cell(note);
}

std::string_view choice_caption(std::span<const ComboChoice> choices, std::uint32_t value, std::string_view fallback) {
    const ComboChoice* choice = first_record_with(choices, &ComboChoice::value, value);
    if (choice == nullptr) return fallback;
    return choice->closed.empty() ? choice->entry : choice->closed;
}

bool combo_choices(std::span<const ComboChoice> choices, std::uint32_t& value) {
    bool picked = false;
    for (const ComboChoice& choice : choices) {
        const std::string entry(choice.entry);
        if (ImGui::Selectable(entry.c_str(), choice.value == value)) {
            value = choice.value;
            picked = true;
        }
    }
    return picked;
}

bool entries_combo(const char* id, float width, std::string_view caption, const std::function<bool()>& entries,
                   bool out_of_range) {
    const std::string closed(caption);
    const ImGuiID item = ImGui::GetID(id);
    ImGui::SetNextItemWidth(width);
    // Tall enough for the longest list (the 14 key actions) without scrolling.
    push_out_of_range_colour(out_of_range);
    const bool open = ImGui::BeginCombo(id, closed.c_str(), ImGuiComboFlags_HeightLarge);
    pop_out_of_range_colour(out_of_range);
    report_shown_text(item, closed, id);
    if (!open) {
        show_out_of_range_hint(out_of_range);
        return false;
    }
    const bool picked = entries();
    ImGui::EndCombo();
    return picked;
}

bool choice_combo_value(const char* id, float width, std::string_view caption, std::span<const ComboChoice> choices,
                        std::uint32_t& value, bool out_of_range) {
    return entries_combo(id, width, caption, [&] { return combo_choices(choices, value); }, out_of_range);
}

}  // namespace varnolt
