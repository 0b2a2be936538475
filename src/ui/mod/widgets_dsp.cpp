/*
 * Draws the DSP filter width controls. show_dsp_mode_block frames a titled block, lets the
 * caller's heading draw its top, and opens a three-column grid in which width_table lays out the
 * three filter widths. show_hz_slider fills one row of such a grid: the bold label, a slider whose
 * values snap to the radio's widths, and the kept width as text. That text turns red when the
 * radio lacks the width.
 */
#include <imgui.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "model/radio_limits.hpp"
#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

constexpr float kSliderWidth = 160.0f;
constexpr float kValueTextSize = 11.0f;

}  // namespace

void show_hz_slider(std::string_view label, std::uint32_t& width_hz, DspMode mode, std::uint32_t lowest_hz,
                    std::uint32_t highest_hz) {
    // The bounds may come in either order; they are ordered here so the slider and
    // dsp_slider_width both see lowest ≤ highest.
    const std::uint32_t lowest = std::min(lowest_hz, highest_hz);
    const std::uint32_t highest = std::max(lowest_hz, highest_hz);
    // FM's widths are fixed on the radio: never sent, so never refused.
    const bool out_of_range = mode != DspMode::FM && !radio_has_dsp_width(mode, width_hz);

    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(label, {FontFace::bold, body_text_size, palette::near_white});

    ImGui::TableNextColumn();
    const std::string id = fmt::format("##{}", label);
    std::int64_t value = width_hz;
    // A moved or typed width lands on the radio's nearest.
    const auto radio_width = [=](std::int64_t typed) -> std::int64_t {
        return dsp_slider_width(mode, static_cast<std::uint32_t>(typed), lowest, highest);
    };
    // bounded_slider edits the copy `value`, not the stored width. Only when it reports an edit is
    // the width written back.
    const bool edited = out_of_range_marked(out_of_range, [&] {
        return bounded_slider(id.c_str(), value, lowest, highest, "%lld Hz", kSliderWidth, radio_width);
    });
    // The edited value goes through radio_width once more, so the width stored is the snapped one
    // and not the raw slider value.
    if (edited) width_hz = static_cast<std::uint32_t>(radio_width(value));

    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(format_width_hz(width_hz),
                 {FontFace::regular, kValueTextSize, out_of_range ? palette::red : palette::yellow});
}

void show_dsp_mode_block(std::string_view title, DspMode mode, DspFilterSet& set, std::uint32_t lowest_hz,
                         std::uint32_t highest_hz, bool has_shape, const DspBlockHeading& heading,
                         const DspWidthTable& width_table) {
    framed_group([&] {
        heading(title, has_shape, set.Shape);
        add_space(4.0f);
        const std::string grid_id = fmt::format("grid_filter_{}", title);
        // The grid's 3 columns take the label, the slider and the value text that show_hz_slider
        // puts in each row.
        if (begin_grid(grid_id.c_str(), 3, {12.0f, 6.0f, 70.0f, true})) {
            width_table(mode, set.FIL1_Hz, set.FIL2_Hz, set.FIL3_Hz, lowest_hz, highest_hz);
            end_grid();
        }
    });
}

}  // namespace varnolt
