/*
 * Draws the CI-V monitor of the diagnostics tab: a bordered area with a title and a right-aligned
 * toolbar, a filter row, and the scrolling journal. The caller owns the journal, the filter text,
 * the auto-scroll flag and the FilteredJournal cache, and passes them by reference, so clearing
 * and filtering change them directly. On each frame the filtered view is refreshed and only the
 * visible rows are laid out. Whether the list ended at the bottom is kept in ImGui state storage
 * and decides the next frame's auto-scroll.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <string>

#include <fmt/format.h>

#include "model/journal_filter.hpp"
#include "ui/mod/mod.hpp"
#include "ui/tab_diagnostics/sections.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kTitleStyle{FontFace::bold, body_text_size, palette::light_blue};
constexpr TextStyle kCountStyle{FontFace::regular, 11.0f, palette::grey};
constexpr TextStyle kPlain{};
constexpr float kListBottomGap = 10.0f;
constexpr float kFilterWidth = 180.0f;

constexpr char kTitle[] = "📡 Moniteur Bus CI-V & Journal";
constexpr char kClearButton[] = "🧹 Vider";
constexpr char kClearHint[] = "Effacer le journal";
constexpr char kAutoScroll[] = "Auto-scroll";
constexpr char kFilterHint[] = "Recherche TX, RX, ACK, ERR...";

// Follows ImGui's checkbox layout: a square box as tall as a frame, the inner spacing, then the
// label.
float checkbox_width(const char* label) {
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(label).x;
}

void show_journal_toolbar(bool& journal_auto_scroll, std::vector<LogEntry>& journal, FilteredJournal& journal_view) {
    // Widgets are placed from the right edge leftward, so the clear button is rightmost and the
    // count leftmost. Each place() call takes the width of the widget drawn right after it.
    RightToLeftRow row;
    row.place(button_width(kClearButton));
    if (hint_button(kClearButton, true, kClearHint)) clear_journal(journal, journal_view);
    row.place(checkbox_width(kAutoScroll));
    ImGui::Checkbox(kAutoScroll, &journal_auto_scroll);
    // A 1-pixel slot for the vertical separator between the checkbox and the count.
    row.place(1.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    // The whole journal, whatever the filter shows.
    const std::string count = fmt::format("{} entrées", journal.size());
    row.place(styled_text_size(count, kCountStyle).x);
    ImGui::AlignTextToFramePadding();
    styled_label(count, kCountStyle);
}

void show_civ_monitor_heading(bool& journal_auto_scroll, std::vector<LogEntry>& journal,
                              FilteredJournal& journal_view) {
    ImGui::AlignTextToFramePadding();
    styled_label(kTitle, kTitleStyle);
    show_journal_toolbar(journal_auto_scroll, journal, journal_view);
}

void show_journal_filter_row(std::string& journal_filter) {
    ImGui::AlignTextToFramePadding();
    styled_label("Filtre :", kPlain);
    ImGui::SameLine();
    text_field("##journal_filter", journal_filter, kFilterWidth, kFilterHint);
    // The clear button is drawn only while there is filter text.
    if (journal_filter.empty()) return;
    ImGui::SameLine();
    if (ImGui::Button("✖")) journal_filter.clear();
}

// Whether the user (wheel, keys) asked the child area to scroll in this frame.
bool scroll_requested(const char* child_id) {
    ImGuiWindow* parent = ImGui::GetCurrentWindow();
    // Rebuilds the child's window name the way ImGui names child windows: parent name, child id,
    // and the ID in eight hex digits. This lets the child be found before BeginChild.
    const std::string name = fmt::format("{}/{}_{:08X}", parent->Name, child_id, ImGui::GetID(child_id));
    const ImGuiWindow* child = ImGui::FindWindowByName(name.c_str());
    // ImGui holds ScrollTarget.y at FLT_MAX while no scroll is pending. On the first frame the
    // child does not exist yet, which counts as no request.
    return child != nullptr && child->ScrollTarget.y != FLT_MAX;
}

// Only the rows in view are laid out. While following, a view that was at the newest entry in
// the last frame is moved to the end before the rows are laid out, so a new entry shows at once.
void show_journal_entries(const std::vector<LogEntry>& journal, const std::string& journal_filter,
                          bool journal_auto_scroll, FilteredJournal& journal_view) {
    // shown holds the entries that pass the filter; the whole journal is still passed on to draw
    // them.
    const auto shown = update_filtered_journal(journal_view, journal, journal_filter);
    // Leaves kListBottomGap of space below the list inside the monitor area.
    const float height = ImGui::GetContentRegionAvail().y - kListBottomGap;
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID at_bottom_key = ImGui::GetID("journal_at_bottom");
    // With nothing shown, neither a content size nor a scroll is set, and the child is drawn
    // empty.
    if (!shown.empty()) {
        // The content height covers every shown row, so the scrollbar spans all of them even
        // though only the visible rows are laid out.
        const float content_height = journal_list_height(shown.size());
        ImGui::SetNextWindowContentSize(ImVec2(0.0f, content_height));
        // The stored flag defaults to true, so the first frame starts at the end. A user scroll in
        // this frame takes priority over following.
        if (journal_auto_scroll && storage->GetBool(at_bottom_key, true) && !scroll_requested("journal_list")) {
            // -1 keeps the horizontal scroll as it is; a y at the full content height puts the
            // view at its end.
            ImGui::SetNextWindowScroll(ImVec2(-1.0f, content_height));
        }
    }
    // Scrolls sideways to the end of the longest line in view.
    if (ImGui::BeginChild("journal_list", ImVec2(0.0f, height), false,
                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_HorizontalScrollbar)) {
        show_journal_list(journal, shown);
        // Stored after the rows are laid out, for the next frame's check. Scrolling up clears the
        // flag and stops following until the view is back at the bottom.
        storage->SetBool(at_bottom_key, ImGui::GetScrollY() >= ImGui::GetScrollMaxY());
    }
    // EndChild is called whether BeginChild returned true or not, as ImGui requires.
    ImGui::EndChild();
}

}  // namespace

void show_civ_monitor_column(std::string& journal_filter, bool& journal_auto_scroll, std::vector<LogEntry>& journal,
                             FilteredJournal& journal_view) {
    // A bordered area is the group frame here: it fills the rest of the body.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(group_frame_margin, group_frame_margin));
    // A zero size fills the rest of the body. Scrolling is off here because the inner list does
    // its own scrolling.
    const bool open = ImGui::BeginChild("diagnostics_monitor", ImVec2(0.0f, 0.0f), true,
                                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                            ImGuiWindowFlags_NoSavedSettings);
    // Popped right after BeginChild, because the padding is taken when the child opens; the inner
    // list keeps the normal padding.
    ImGui::PopStyleVar();
    if (open) {
        show_civ_monitor_heading(journal_auto_scroll, journal, journal_view);
        add_space(4);
        show_journal_filter_row(journal_filter);
        add_space(4);
        show_journal_entries(journal, journal_filter, journal_auto_scroll, journal_view);
    }
    ImGui::EndChild();
}

}  // namespace varnolt
