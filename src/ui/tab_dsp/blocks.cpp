/*
 * Builds the DSP tab's body: a two-column table with the per-mode filter blocks on the left and
 * the twin PBT and notch section on the right. A constant table gives each mode its title, slider
 * bounds and whether it has a filter shape. show_dsp_mode_blocks walks that table and hands each
 * entry, the mode's filter set, and the heading and width-table drawers to show_dsp_mode_block.
 * The heading adds a shape combo at the right edge only for modes that have a shape. The width
 * table draws a title row and three Hz sliders bound to the set's widths.
 */
#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "ui/app/app.hpp"
#include "ui/tab_dsp/tab_dsp.hpp"

namespace varnolt {
namespace {

// The left column is fixed at 65% of the width read before the table, e.g. 1000 px gives 650 px.
// The right column stretches over the rest.
constexpr float kModeColumnShare = 0.65f;
constexpr float kShapeComboWidth = 160.0f;
constexpr TextStyle kBlockTitle{FontFace::bold, body_text_size, palette::light_blue};
constexpr TextStyle kColumnTitle{FontFace::bold, body_text_size, palette::grey};

struct ModeBlock {
    std::string_view title;
    DspMode mode;
    std::uint32_t lowest_hz;
    std::uint32_t highest_hz;
    bool has_shape;
};

// The mode value indexes the filter sets, so the order here only sets the drawing order. lowest_hz
// and highest_hz bound every slider of the block, e.g. AM runs from 200 to 10000 Hz.
constexpr std::array<ModeBlock, kDspModeCount> kModeBlocks{{
    {"SSB (Bande Latérale)", DspMode::SSB, 50, 3600, true},
    {"CW (Télégraphie)", DspMode::CW, 50, 3600, true},
    {"RTTY (Radiotélétype FSK)", DspMode::RTTY, 50, 2700, true},
    {"AM (Modulation d'Amplitude)", DspMode::AM, 200, 10000, false},
    {"FM (Modulation de Fréquence)", DspMode::FM, 7000, 15000, false},
}};

constexpr std::array<Choice<FilterShape>, 2> kFilterShapes{{
    {FilterShape::Sharp, "SHARP (Raide / DX)"},
    {FilterShape::Soft, "SOFT (Douce / Confort)"},
}};

}  // namespace

void show_dsp_body(App& app) {
    const float width = ImGui::GetContentRegionAvail().x;
    // When BeginTable returns false, nothing is drawn and EndTable is not called.
    if (!ImGui::BeginTable("dsp_body", 2, ImGuiTableFlags_BordersInnerV)) return;
    ImGui::TableSetupColumn("modes", ImGuiTableColumnFlags_WidthFixed, width * kModeColumnShare);
    ImGui::TableSetupColumn("pbt_notch", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    show_dsp_mode_blocks(app.dsp_filter_sets);
    ImGui::TableNextColumn();
    show_pbt_notch_section(app);
    ImGui::EndTable();
}

void show_dsp_mode_blocks(DspFilterSets& sets) {
    bool first = true;
    for (const ModeBlock& block : kModeBlocks) {
        // The gap is added between blocks, not above the first one.
        if (!first) add_space(4);
        first = false;
        show_dsp_mode_block(block.title, block.mode, sets[static_cast<std::size_t>(block.mode)], block.lowest_hz,
                            block.highest_hz, block.has_shape, show_dsp_block_heading, show_dsp_width_table);
    }
}

void show_dsp_block_heading(std::string_view title, bool has_shape, FilterShape& shape) {
    ImGui::AlignTextToFramePadding();
    styled_label(title, kBlockTitle);
    if (!has_shape) return;
    // Places the combo, kShapeComboWidth wide, against the right edge, inset by the frame margin.
    RightToLeftRow row(group_frame_margin);
    row.place(kShapeComboWidth);
    show_filter_shape_combo(title, shape);
}

void show_filter_shape_combo(std::string_view title, FilterShape& shape) {
    // Any shape other than Sharp is captioned as SOFT.
    const char* caption = shape == FilterShape::Sharp ? "Pente : SHARP (Raide)" : "Pente : SOFT (Douce)";
    // The block title is part of the combo's ID, so each mode's combo gets its own ImGui ID.
    combo_box(fmt::format("##shape_{}", title), kShapeComboWidth, caption, [&] { choose(kFilterShapes, shape); });
}

void show_dsp_width_table(DspMode mode, std::uint32_t& fil1_hz, std::uint32_t& fil2_hz, std::uint32_t& fil3_hz,
                          std::uint32_t lowest_hz, std::uint32_t highest_hz) {
    ImGui::TableNextRow();
    // The title row fills three columns, one per title, before the three slider rows.
    for (const std::string_view title : {"Filtre", "Largeur de bande passante", "Valeur"}) {
        ImGui::TableNextColumn();
        styled_label(title, kColumnTitle);
    }
    show_hz_slider("FIL 1 (Large)", fil1_hz, mode, lowest_hz, highest_hz);
    show_hz_slider("FIL 2 (Moyen)", fil2_hz, mode, lowest_hz, highest_hz);
    show_hz_slider("FIL 3 (Étroit)", fil3_hz, mode, lowest_hz, highest_hz);
}

}  // namespace varnolt
