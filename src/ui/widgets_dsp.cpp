#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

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
    if (value <= lowest) return lowest;
    if (value >= highest) return highest;
    const std::uint64_t snapped = (static_cast<std::uint64_t>(value) + step / 2) / step * step;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(snapped, lowest, highest));
}

}  // namespace

void show_hz_slider(std::string_view label, std::uint32_t& width_hz, std::uint32_t lowest_hz,
                    std::uint32_t highest_hz) {
    const std::uint32_t lowest = std::min(lowest_hz, highest_hz);
    const std::uint32_t highest = std::max(lowest_hz, highest_hz);

    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(label, {FontFace::bold, body_text_size, palette::near_white});

    ImGui::TableNextColumn();
    // The slider works on a copy brought into range, so that merely showing a stored width
    // outside it changes nothing.
    std::uint32_t shown = std::clamp(width_hz, lowest, highest);
    const std::string id = fmt::format("##{}", label);
    const ImGuiID item_id = ImGui::GetID(id.c_str());
    const bool was_typing = ImGui::TempInputIsActive(item_id);
    ImGui::SetNextItemWidth(kSliderWidth);
    if (ImGui::SliderScalar(id.c_str(), ImGuiDataType_U32, &shown, &lowest, &highest, "%u Hz",
                            ImGuiSliderFlags_AlwaysClamp)) {
        width_hz = snap_to_step(shown, hz_slider_step(highest), lowest, highest);
    }
    if (!was_typing && ImGui::TempInputIsActive(item_id)) remember_value_before_edit(item_id, width_hz);
    if (was_typing && text_entry_cancelled(item_id)) {
        width_hz = static_cast<std::uint32_t>(value_before_edit(item_id));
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
        if (begin_grid(grid_id.c_str(), 3, {12.0f, 6.0f, 70.0f, true})) {
            width_table(set.FIL1_Hz, set.FIL2_Hz, set.FIL3_Hz, lowest_hz, highest_hz);
            end_grid();
        }
    });
}

}  // namespace varnolt
