/*
 * Draws the band-edge grid: a header row, then one table row per edge. Each row edits its BandEdge
 * in place through a checkbox, a description field and two frequency fields. The width and
 * coherence cells are recomputed from the edge on every frame. The row buttons never talk to the
 * radio: they only record a slot or row in the shared BandEdgeRowRequests, which the caller acts
 * on after drawing. Every widget ID includes the row's position under a pushed per-row ID, so rows
 * with equal slots or text stay distinct.
 */
#include <imgui.h>

#include <array>
#include <string>

#include <fmt/format.h>

#include "model/radio_limits.hpp"
#include "ui/mod/edge_ranges.hpp"
#include "ui/mod/mod.hpp"
#include "ui/mod/tab_page.hpp"
#include "ui/tab_band_edges/tab_band_edges.hpp"

namespace varnolt {
namespace {

// kHeaders and the cells each row fills must both match this count, and the tab opens its table
// with eight columns.
constexpr int kColumns = 8;
constexpr std::array<std::string_view, kColumns> kHeaders{
    "#", "Actif", "Bande / Description", "Fréquence Basse (Lower)", "Fréquence Haute (Upper)",
    "Largeur", "Cohérence", "Actions CI-V"};
constexpr TextStyle kSlotStyle{FontFace::bold, body_text_size, palette::near_white};
constexpr TextStyle kWidthStyle{FontFace::regular, 12.0f, palette::grey};
constexpr float kCoherenceSize = 11.0f;
constexpr Rgba kBrickRed{180, 70, 70, 255};

void show_edge_row(BandEdge& edge, std::size_t position, bool radio_ready, BandEdgeRowRequests& requests) {
    ImGui::TableNextRow();
    // The row position scopes the IDs, not the slot number, so two rows that share a slot still
    // get separate widgets.
    ImGui::PushID(fmt::format("edge_row_{}", position).c_str());

    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    // Slot shown with two digits, so slot 7 reads "07".
    styled_label(fmt::format("{:02}", edge.Slot), kSlotStyle);
    ImGui::TableNextColumn();
    ImGui::Checkbox(fmt::format("##edge_on_{}", position).c_str(), &edge.Enabled);
    ImGui::TableNextColumn();
    text_field(fmt::format("##edge_desc_{}", position).c_str(), edge.Description, 140.0f);
    ImGui::TableNextColumn();
    // A free slot (both limits 0) is never sent, so it is not out of range.
    const bool free = is_empty_band_edge(edge);
    // A limit is flagged only when it is set and the radio cannot tune it. The lower and upper
    // limits are checked separately.
    out_of_range_marked(!free && !radio_can_tune(edge.LowerHz), [&] {
        frequency_text_field(fmt::format("##edge_lower_{}", position).c_str(), edge.LowerHz, 120.0f);
    });
    ImGui::TableNextColumn();
    out_of_range_marked(!free && !radio_can_tune(edge.UpperHz), [&] {
        frequency_text_field(fmt::format("##edge_upper_{}", position).c_str(), edge.UpperHz, 120.0f);
    });
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    styled_label(band_edge_width_text(edge), kWidthStyle);
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    const ColouredText coherence = band_edge_coherence(edge);
    styled_label(coherence.text, TextStyle{FontFace::regular, kCoherenceSize, coherence.colour});
    ImGui::TableNextColumn();
    // The slot goes into read and write requests; the position is used for widget IDs and for the
    // reset request.
    show_band_edge_row_actions(radio_ready, edge.Slot, requests, position);

    ImGui::PopID();
}

}  // namespace

void show_band_edge_rows(bool radio_ready, std::vector<BandEdge>& band_edges, BandEdgeRowRequests& requests) {
    show_grid_header_row(kHeaders);
    // Rows are walked by index so each row's position is its index in band_edges.
    for (std::size_t r = 0; r < band_edges.size(); ++r) show_edge_row(band_edges[r], r, radio_ready, requests);
}

void show_band_edge_row_actions(bool radio_ready, std::uint8_t slot, BandEdgeRowRequests& requests,
                                std::size_t position) {
    // Narrow spacing between the row's buttons. It is popped at the end, so it covers all three
    // buttons.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3.0f, 0.0f));
    const std::string read = fmt::format("📥##edge_read_{}", position);
    const std::string read_hint = fmt::format("Lire la limite #{} depuis l'IC-7300", slot);
    const std::string write = fmt::format("📤##edge_write_{}", position);
    const std::string write_hint = fmt::format("Écrire la limite #{} vers l'IC-7300", slot);
    const ReadWriteClick click = row_read_write_buttons({read, read_hint}, {write, write_hint}, radio_ready);
    // All rows share one requests object, so a later row's click in the same frame would overwrite
    // an earlier one.
    if (click.read) requests.read_slot = slot;
    if (click.write) requests.write_slot = slot;
    ImGui::SameLine();
    // The red text colour is pushed around the reset button alone, so it does not spill into other
    // cells.
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(kBrickRed));
    const std::string reset = fmt::format("🗑##edge_reset_{}", position);
    const bool reset_clicked = hint_button(reset.c_str(), true, "Réinitialiser ce slot");
    ImGui::PopStyleColor();
    // Reset is requested by row position, while read and write are requested by slot number.
    if (reset_clicked) requests.reset_row = position;
    ImGui::PopStyleVar();
}

}  // namespace varnolt
