#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

float right_edge_of_region() { return ImGui::GetWindowPos().x + ImGui::GetContentRegionMax().x; }

}  // namespace

void add_space(float amount) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + amount); }

void same_line_or_wrap(float next_item_width) {
    const float next_right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + next_item_width;
    if (next_right <= right_edge_of_region()) ImGui::SameLine();
}

void separator_or_wrap(float next_item_width) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    constexpr float separator = 1.0f;
    const float next_right = ImGui::GetItemRectMax().x + 2.0f * spacing + separator + next_item_width;
    if (next_right <= right_edge_of_region()) vertical_separator();
}

float button_width(std::string_view label) {
    const char* end = ImGui::FindRenderedTextEnd(label.data(), label.data() + label.size());
    return ImGui::CalcTextSize(label.data(), end).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

void vertical_separator(float spacing) {
    ImGui::SameLine(0.0f, spacing);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, spacing);
}

RightToLeftRow::RightToLeftRow(float right_margin)
    : right_(right_edge_of_region() - right_margin), left_limit_(ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x) {}

void RightToLeftRow::place(float item_width) {
    ImGui::SameLine();
    const float left = right_ - item_width;
    // Never over the items at the left of the row: a row too narrow overflows to the right.
    ImGui::SetCursorScreenPos(ImVec2(std::max(left, left_limit_), ImGui::GetCursorScreenPos().y));
    right_ = left - ImGui::GetStyle().ItemSpacing.x;
}

void begin_framed_group() {
    ImGui::BeginGroup();
    ImGui::SetCursorScreenPos(ImGui::GetCursorScreenPos() + ImVec2(group_frame_margin, group_frame_margin));
    ImGui::BeginGroup();
}

void end_framed_group() {
    ImGui::EndGroup();
    // The margin below and right of the contents belongs to the frame.
    ImGui::SetCursorScreenPos(ImGui::GetItemRectMax());
    ImGui::Dummy(ImVec2(group_frame_margin, group_frame_margin));
    ImGui::EndGroup();
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                        ImGui::GetColorU32(ImGuiCol_Border), style.ChildRounding, 0,
                                        std::max(style.ChildBorderSize, 1.0f));
}

bool begin_grid(const char* id, int columns, const GridStyle& style) {
    ImGuiTableFlags flags = ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX;
    if (style.striped) flags |= ImGuiTableFlags_RowBg;
    if (style.scrolls_under_header) flags |= ImGuiTableFlags_ScrollY;
    // Cell padding is taken on both sides of a cell: half the spacing each.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(style.spacing_x / 2.0f, style.spacing_y / 2.0f));
    const bool open = ImGui::BeginTable(id, columns, flags);
    ImGui::PopStyleVar();
    if (open) {
        for (const float width : style.column_widths) ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, width);
    }
    if (open && style.scrolls_under_header) ImGui::TableSetupScrollFreeze(0, 1);
    // The striped rows reach half a spacing past the last cell; beyond the group frame's margin
    // they would spill out of the frame.
    const float spill = style.spacing_x / 2.0f - group_frame_margin;
    if (open && (style.min_column_width > 0.0f || (style.striped && spill > 0.0f))) {
        // The column layout takes its minimum width from the frame padding; laying the columns
        // out now, as the first row would, gives it ours.
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        const float min_width = style.min_column_width > 0.0f ? style.min_column_width : padding.x;
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(min_width, padding.y));
        ImGuiTable* table = ImGui::GetCurrentTable();
        ImGui::TableUpdateLayout(table);
        ImGui::PopStyleVar();
        if (style.striped && spill > 0.0f)
            table->BgClipRect.Max.x = std::min(table->BgClipRect.Max.x, table->WorkRect.Max.x - spill);
    }
    return open;
}

void end_grid() { ImGui::EndTable(); }

void show_spinner(float size) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    if (size <= 0.0f) size = ImGui::GetFrameHeight();
    const ImRect bb(window->DC.CursorPos, window->DC.CursorPos + ImVec2(size, size));
    ImGui::ItemSize(bb);
    if (!ImGui::ItemAdd(bb, 0)) return;

    const double time = ImGui::GetTime();
    const float start = static_cast<float>(std::fmod(time, 1.0) * 2.0 * IM_PI);
    const float sweep = static_cast<float>((240.0 / 180.0) * IM_PI * std::sin(time));
    const float radius = size / 2.0f - 2.0f;
    ImDrawList* draw = window->DrawList;
    draw->PathArcTo(bb.GetCenter(), radius, start, start + sweep, 20);
    draw->PathStroke(ImGui::GetColorU32(ImGuiCol_Text), 0, 3.0f);
}

}  // namespace varnolt
