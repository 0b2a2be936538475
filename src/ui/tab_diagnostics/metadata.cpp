/*
 * Draws the configuration metadata section of the diagnostics tab: a title, then a two-column grid
 * that puts a label beside each value. The call sign, profile name and notes rows are editable,
 * and the last-save stamp is shown read-only. Each editable row copies its string, lets an ImGui
 * field edit the copy, and writes it back only when the field reports a change. The call sign
 * field upper-cases its text while the user types, through an input callback that also grows the
 * buffer when ImGui asks. show_metadata_section takes these strings from a ConfigMetadata and
 * passes them to show_metadata_grid.
 */
#include <imgui.h>

#include <string>
#include <string_view>

#include "ui/mod/mod.hpp"
#include "ui/tab_diagnostics/sections.hpp"
#include "util/lowercase.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kSectionTitle{FontFace::bold, body_text_size, palette::light_blue};
constexpr TextStyle kPlain{};
constexpr TextStyle kStamp{FontFace::regular, body_text_size, palette::grey};

constexpr char kTitle[] = "📋 Métadonnées de Configuration";
constexpr float kCallsignWidth = 120.0f;
constexpr float kWideFieldWidth = 180.0f;
constexpr int kNotesLines = 2;

// Aligns the label to frame padding so it sits level with the widget the caller draws next, and
// leaves the second column current for that widget.
void begin_row(std::string_view label) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(label, kPlain);
    ImGui::TableNextColumn();
}

// Upper-cases the field's text as it is typed, so the field shows what is stored; the cursor
// stays after the same characters.
int upper_case_while_typing(ImGuiInputTextCallbackData* data) {
    // Resize events go to grow_text. Any other event is an edit, and its text is compared with its
    // upper-case form.
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) return grow_text(data);
    const std::string_view typed(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    const std::string upper = to_upper_full(typed);
    // When the text is already in capitals, the buffer is left alone, so there is no delete and
    // reinsert on every keystroke.
    if (upper == typed) return 0;
    // The cursor is found by upper-casing only the text before it, because that prefix's
    // upper-case form may have a different byte length. For example, if the two bytes before the
    // cursor become three, the cursor moves to 3.
    const auto cursor = to_upper_full(typed.substr(0, static_cast<std::size_t>(data->CursorPos))).size();
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, upper.data(), upper.data() + upper.size());
    // The selection collapses onto the cursor, so no old selection range points into the replaced
    // text.
    data->CursorPos = data->SelectionStart = data->SelectionEnd = static_cast<int>(cursor);
    return 0;
}

// Each field edits a copy taken this frame; the stored text changes only when the user typed.
void show_callsign_row(std::string& callsign) {
    begin_row("Indicatif Radio (Callsign) :");
    std::string edited = callsign;
    ImGui::SetNextItemWidth(kCallsignWidth);
    // The size passed is capacity + 1 so that the terminator fits. With CallbackResize set,
    // &edited is the user data that the resize path works on.
    if (ImGui::InputText("##meta_callsign", edited.data(), edited.capacity() + 1,
                         ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackEdit,
                         upper_case_while_typing, &edited)) {
        // The text is upper-cased again when it is stored, so the kept call sign is in capitals
        // whatever the callback did.
        callsign = to_upper_full(edited);
    }
}

void show_profile_row(std::string& profile_name) {
    begin_row("Description / Profil :");
    std::string edited = profile_name;
    if (text_field("##meta_profile", edited, kWideFieldWidth)) profile_name = std::move(edited);
}

void show_last_saved_row(const std::string& last_saved) {
    begin_row("Dernière sauvegarde :");
    styled_label(last_saved, kStamp);
}

void show_notes_row(std::string& notes) {
    begin_row("Notes d'ingénierie :");
    std::string edited = notes;
    if (multiline_text_field("##meta_notes", edited, kWideFieldWidth, kNotesLines)) notes = std::move(edited);
}

}  // namespace

void show_metadata_grid(std::string& callsign, std::string& profile_name, std::string& notes,
                        const std::string& last_saved) {
    // When begin_grid returns false, no row is drawn and end_grid is not called.
    if (!begin_grid("metadata_grid", 2, GridStyle{12.0f, 6.0f, 0.0f, true})) return;
    show_callsign_row(callsign);
    show_profile_row(profile_name);
    show_last_saved_row(last_saved);
    show_notes_row(notes);
    end_grid();
}

void show_metadata_section(ConfigMetadata& metadata) {
    styled_label(kTitle, kSectionTitle);
    add_space(4);
    // The fields are passed by reference, so edits made in the grid land directly in the metadata.
    show_metadata_grid(metadata.Callsign, metadata.ProfileName, metadata.Notes, metadata.LastSaved);
}

}  // namespace varnolt
