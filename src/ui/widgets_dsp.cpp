/*
 * Provides the DSP filter widgets: a three-cell table row with a labelled hertz slider and its
 * formatted value, and a framed block that draws a heading and a three-column grid of the FIL1 to
 * FIL3 widths. The block draws its heading and width rows through callbacks supplied by the
 * caller. show_hz_slider must be called inside an open table, while show_dsp_mode_block opens and
 * closes its own grid.
 */
#include <imgui.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "ui/mod.hpp"

namespace varnolt {
namespace {

constexpr float kSliderWidth = 160.0f;
constexpr float kValueTextSize = 11.0f;

// The nearest multiple of the step within the range; both ends of the range stay reachable.
std::uint32_t snap_to_step(std::uint32_t value, std::uint32_t step, std::uint32_t lowest, std::uint32_t highest) {
    // Values at or beyond either end return that end, so the ends stay reachable even when they
    // are not multiples of the step.
    if (value <= lowest) return lowest;
    if (value >= highest) return highest;
    // Rounds half up in 64 bits, so value + step/2 cannot overflow. For example, 1280 with a step
    // of 50 gives 1305 / 50 * 50 = 1300.
    const std::uint64_t snapped = (static_cast<std::uint64_t>(value) + step / 2) / step * step;
    // Rounding can pass the top: 1980 with a step of 50 and a highest of 1990 rounds to 2000,
    // which is clamped to 1990.
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(snapped, lowest, highest));
}

}  // namespace

void show_hz_slider(std::string_view label, std::uint32_t& width_hz, std::uint32_t lowest_hz,
                    std::uint32_t highest_hz) {
    // Bounds given in either order are accepted.
    const std::uint32_t lowest = std::min(lowest_hz, highest_hz);
    const std::uint32_t highest = std::max(lowest_hz, highest_hz);

    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(label, {FontFace::bold, body_text_size, palette::near_white});

    ImGui::TableNextColumn();
    // The ID comes from the label alone, so two sliders with the same label in one ID scope would
    // share state.
    const std::string id = fmt::format("##{}", label);
    std::int64_t value = width_hz;
    switch (bounded_slider(id.c_str(), value, lowest, highest, "%lld Hz", kSliderWidth)) {
        case SliderEdit::moved:
            // Only a drag is snapped to the step that hz_slider_step derives from the top bound; a
            // restored value is stored as it comes.
            width_hz = snap_to_step(static_cast<std::uint32_t>(value), hz_slider_step(highest), lowest, highest);
            break;
        case SliderEdit::restored: width_hz = static_cast<std::uint32_t>(value); break;
        case SliderEdit::none: break;
    }

    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(format_width_hz(width_hz), {FontFace::regular, kValueTextSize, palette::yellow});
}

void show_dsp_mode_block(std::string_view title, DspFilterSet& set, std::uint32_t lowest_hz,
                         std::uint32_t highest_hz, bool has_shape, const DspBlockHeading& heading,
                         const DspWidthTable& width_table) {
    framed_group([&] {
        heading(title, has_shape, set.Shape);
        add_space(4.0f);
        const std::string grid_id = fmt::format("grid_filter_{}", title);
        // The width rows are drawn, and end_grid called, only when begin_grid succeeds.
        if (begin_grid(grid_id.c_str(), 3, {12.0f, 6.0f, 70.0f, true})) {
            width_table(set.FIL1_Hz, set.FIL2_Hz, set.FIL3_Hz, lowest_hz, highest_hz);
            end_grid();
        }
    });
}

}  // namespace varnolt
