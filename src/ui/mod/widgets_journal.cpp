#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

constexpr float kRowGap = 6.0f;
constexpr TextStyle kTimeStyle{FontFace::mono, 11.0f, palette::grey};
constexpr float kMessageSize = 11.5f;

// Puts the cursor for the next item of the row so that it is centred on the row's height.
void centre_next_item(float row_top, float row_height, float item_height) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->DC.CursorPos.y = row_top + std::floor((row_height - item_height) / 2.0f);
    window->DC.CurrLineSize.y = 0.0f;
    window->DC.CurrLineTextBaseOffset = 0.0f;
}

}  // namespace

float journal_row_height() {
    const float message_height = styled_text_size("0", TextStyle{FontFace::mono, kMessageSize, palette::near_white}).y;
    return std::max({styled_text_size("0", kTimeStyle).y, badge_size("INFO").y, message_height});
}

float journal_list_height(std::size_t rows) {
    if (rows == 0) return 0.0f;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    return static_cast<float>(rows) * (journal_row_height() + spacing) - spacing;
}

void show_journal_row(const LogEntry& entry) {
    const LogKindStyle& kind = log_kind_style(entry.kind);
    const TextStyle message_style{FontFace::mono, kMessageSize, kind.message};
    const float time_height = styled_text_size(entry.time, kTimeStyle).y;
    const float badge_height = badge_size(kind.label).y;
    const float message_height = styled_text_size(entry.message, message_style).y;
    const float row_height = std::max({time_height, badge_height, message_height});

    const float row_top = ImGui::GetCursorScreenPos().y;
    ImGui::BeginGroup();
    centre_next_item(row_top, row_height, time_height);
    styled_label(entry.time, kTimeStyle);
    ImGui::SameLine(0.0f, kRowGap);
    centre_next_item(row_top, row_height, badge_height);
    show_badge(kind.label, kind.badge_fill, kind.badge_text);
    ImGui::SameLine(0.0f, kRowGap);
    centre_next_item(row_top, row_height, message_height);
    styled_label(entry.message, message_style);
    ImGui::EndGroup();
}

void show_journal_list(const std::vector<LogEntry>& journal, std::span<const std::size_t> shown) {
    if (shown.empty()) {
        styled_label("Aucun événement enregistré.", {FontFace::oblique, body_text_size, palette::grey});
        return;
    }
    // A message longer than the list is wide is read whole in the hint of its row, broken into
    // lines as wide as the list's view.
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float hint_width = std::max(window->InnerRect.GetWidth() - 2.0f * ImGui::GetStyle().WindowPadding.x, 1.0f);
    // A long journal costs only the rows in view.
    // The row height is known beforehand, so no row outside the view is laid out to measure it.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(shown.size()), journal_row_height() + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            ImGui::PushID(i);
            const LogEntry& entry = journal[shown[static_cast<std::size_t>(i)]];
            show_journal_row(entry);
            if (ImGui::IsItemHovered()) show_journal_message_hint(entry, hint_width);
            ImGui::PopID();
        }
    }
}

void show_journal_message_hint(const LogEntry& entry, float width) {
    show_journal_messages_hint(std::span<const LogEntry>(&entry, 1), width);
}

void show_journal_messages_hint(std::span<const LogEntry> entries, float width) {
    ImGui::BeginTooltip();
    for (const LogEntry& entry : entries)
        wrapped_label(entry.message, TextStyle{FontFace::mono, kMessageSize, log_kind_style(entry.kind).message}, width);
    ImGui::EndTooltip();
}

}  // namespace varnolt
