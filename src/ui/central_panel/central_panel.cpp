/*
 * Draws the central panel: an optional link warning, a wrapping row of tab selectors, the current
 * tab's title and description above a thin rule, and then that tab's own page. Headings come from
 * a fixed table indexed by the Tab value. Each case of the final switch hands the App to that
 * tab's show function. The memories tab is assembled here: toolbar, templates, then the rows
 * matching the search. Clicks collected while the rows are drawn are handed to
 * run_memory_row_requests_or_ask only after all rows are done.
 */
#include "ui/central_panel/central_panel.hpp"

#include <imgui.h>

#include <array>
#include <string>

#include <fmt/format.h>

#include "platform/fonts.hpp"
#include "ui/central_panel/row_requests.hpp"
#include "ui/mod/tab_page.hpp"
#include "ui/tab_band_edges/tab_band_edges.hpp"
#include "ui/tab_diagnostics/tab_diagnostics.hpp"
#include "ui/tab_dsp/tab_dsp.hpp"
#include "ui/tab_memories/tab_memories.hpp"
#include "ui/tab_messages/tab_messages.hpp"
#include "ui/tab_presets/tab_presets.hpp"
#include "ui/tab_scope/tab_scope.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"
#include "ui/tab_stacking/tab_stacking.hpp"

namespace varnolt {
namespace {

// Rows must follow the Tab enumeration's order, because tab_heading indexes this array by the
// tab's numeric value.
constexpr std::array<TabHeading, kTabCount> kTabHeadings{{
    {"Canaux Mémoires IC-7300 (1A 00)",
     "Gestion des 99 canaux standard et des 2 limites de balayage P1/P2 (Simplex, Split VFO et Duplex)"},
    {"Registres d'Empilement de Bandes - Band Stacking Registers (1A 01)",
     "Configuration des 3 mémoires de commutation rapide par bande (13 bandes x 3 piles de fréquences/modes)"},
    {"Limites de Bandes Utilisateur - User Band Edges (1E 03)",
     "Configuration des 30 plages de fréquences avec bips de bordure et autorisation d'émission TX"},
    {"Messages, Manipulateurs & Décodeur RTTY",
     "Mémoires CW (1A 02), RTTY (sans commande CI-V sur l'IC-7300), Décodeur RTTY (1A 05 / 16 4F) et Voice "
     "Keyer Phonie (28 00)"},
    {"Limites Fixes du Bandscope / Cascade (27 1E)",
     "Configuration des 39 mémoires d'affichage spectral (13 bandes x 3 présélections de balayage fixe)"},
    {"Profils & Presets FT8 / Modes Numériques",
     "Configuration rapide des sources de modulation audio USB/ACC, niveaux, filtres DSP et AGC pour WSJT-X, "
     "JS8Call, VARA HF"},
    {"Banques de Filtres DSP & Sélectivité (1A 03)",
     "Configuration des 3 filtres DSP par mode (SSB, CW, RTTY, AM, FM), facteurs de forme Sharp/Soft, PBT et "
     "Notch"},
    {"Réglages Avancés du Transceiver - Set Mode (1A 05)",
     "Configuration intégrale des paramètres audio signés (+/- 5 dB), interfaces USB/ACC, répéteurs FM, Split "
     "VFO, chaîne TX/RX et carte SD"},
    {"Diagnostic Matériel, Horloge RTC & Journal CI-V",
     "Informations système de l'IC-7300, synchro de l'heure temps réel et analyseur de trames CI-V"},
}};

// Null when no FontSet was loaded; the result goes straight to PushFont.
ImFont* strong_font(const FontSet* fonts) { return fonts != nullptr ? fonts->strong() : nullptr; }

void show_memories_tab(App& app) {
    show_memories_toolbar(app);
    add_space(4);
    show_memory_templates(app);
    add_space(6);
    // Positions in memories that match the search text. They and the radio's readiness are
    // computed once, before any row is drawn.
    const std::vector<std::size_t> visible = matching_memory_positions(app.memories, app.memory_search);
    const bool ready = radio_ready(app);
    MemoryRowRequests requests;
    // The row buttons only note clicks into requests; nothing is exchanged with the radio while
    // the rows are drawn.
    show_memory_rows(visible, app.memories, ready, requests);
    // Requests are carried out after every row has been drawn, so reads, writes and clears do not
    // change records that the rows are still showing.
    run_memory_row_requests_or_ask(app, requests);
}

}  // namespace

const TabHeading& tab_heading(Tab tab) {
    const auto index = static_cast<std::size_t>(tab);
    // A tab value outside the table falls back to the first heading instead of reading past the
    // array.
    return kTabHeadings[index < kTabHeadings.size() ? index : 0];
}

void show_warning_banner(std::string_view text) {
    styled_label("⚠️ AVERTISSEMENT :", TextStyle{FontFace::bold, body_text_size, palette::orange});
    ImGui::SameLine();
    styled_label(text, TextStyle{FontFace::regular, body_text_size, palette::near_white});
}

void show_tab_bar(Tab& current_tab, const FontSet* fonts) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
    ImGui::PushFont(strong_font(fonts));
    for (std::size_t i = 0; i < kTabTitles.size(); ++i) {
        const Tab tab = static_cast<Tab>(i);
        const bool selected = tab == current_tab;
        const std::string label(kTabTitles[i]);
        const ImVec2 size = ImGui::CalcTextSize(label.c_str());
        // The width passed is the text width plus frame padding on both sides. For example, text
        // 80 wide with padding 4 gives 88.
        if (i > 0) same_line_or_wrap(size.x + 2.0f * ImGui::GetStyle().FramePadding.x);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(selected ? palette::light_blue : palette::near_white));
        // selected was computed before the click, so the new highlight shows from the next draw.
        if (ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, size)) current_tab = tab;
        ImGui::PopStyleColor();
    }
    ImGui::PopFont();
    ImGui::PopStyleVar();
}

void show_heading_texts(std::string_view title, std::string_view description) {
    styled_label(title, TextStyle{FontFace::bold, heading_font_size, palette::light_blue});
    // Without a description, the title stands alone with no dash.
    if (description.empty()) return;
    // Beside the title where it fits, else below it, broken into lines as wide as the panel.
    const TextStyle style{FontFace::regular, 12.0f, palette::grey};
    const std::string text = fmt::format("— {}", description);
    // The measured width is that of the dash-prefixed text in the grey size-12 style actually used
    // to draw it.
    same_line_or_wrap(styled_text_size(text, style).x);
    wrapped_label(text, style);
}

void show_tab_heading(std::string_view title, std::string_view description) {
    ImGui::BeginGroup();
    show_heading_texts(title, description);
    add_space(2);
    // The rule is a filled rectangle 2 high across the remaining width at the cursor.
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::GetWindowDrawList()->AddRectFilled(corner, ImVec2(corner.x + width, corner.y + 2),
                                              imgui_colour(palette::dark_rule), 1.0f);
    // Draw-list calls do not move the cursor, so Dummy reserves the rule's space for the following
    // widgets.
    ImGui::Dummy(ImVec2(width, 2));
    add_space(4);
    ImGui::EndGroup();
}

void show_central_panel(App& app) {
    // link_warning(app) is evaluated once into a local; the lambda reads that local by reference
    // while the banner is drawn.
    if (const std::optional<std::string> warning = link_warning(app)) {
        framed_group([&warning] { show_warning_banner(*warning); });
        add_space(4);
    }
    show_tab_bar(app.current_tab, app.fonts);
    add_space(8);

    const TabHeading& heading = tab_heading(app.current_tab);
    show_tab_heading(heading.title, heading.description);

    // Each case passes the whole App to the tab's own show function, which draws its toolbars and
    // body.
    switch (app.current_tab) {
        case Tab::Memories: show_memories_tab(app); break;
        case Tab::BandStacking: show_band_stacking_tab(app); break;
        case Tab::BandEdges: show_band_edges_tab(app); break;
        case Tab::Messages: show_messages_tab(app); break;
        case Tab::Bandscope: show_bandscope_tab(app); break;
        case Tab::DataPresets: show_data_presets_tab(app); break;
        case Tab::DspFilters: show_dsp_filters_tab(app); break;
        case Tab::SetMode: show_set_mode_tab(app); break;
        case Tab::Diagnostics: show_diagnostics_tab(app); break;
    }
}

}  // namespace varnolt
