/*
 * Draws the main panel: an optional link warning, a wrapping row of tab selectors, the current
 * tab's title and description over a thin rule, and then the current tab's body. Headings come
 * from a fixed table indexed by the Tab value. Only the band-stacking, messages, bandscope and
 * memories tabs draw a body here; the other five draw only their heading. Bodies sit in one shared
 * scroll area. The memories tab collects its row buttons' clicks while drawing and carries them
 * out once the scroll area is closed.
 */
#include "ui/central_panel.hpp"

#include <imgui.h>

#include <array>
#include <string>

#include <fmt/format.h>

#include "platform/fonts.hpp"
#include "ui/row_requests.hpp"
#include "ui/tab_memories.hpp"

namespace varnolt {
namespace {

// Rows must follow the Tab enumeration's order, because tab_heading indexes this array by the
// tab's numeric value. Reordering one without the other shows the wrong heading.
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

// Grey at size 11, for the one-line hints in the messages sub-tabs.
constexpr TextStyle kHintStyle{FontFace::regular, 11.0f, palette::grey};
constexpr TextStyle kGroupTitleStyle{FontFace::bold, body_text_size, palette::light_blue};
// Sections open at first display; the toolkit remembers the user's choice by title afterwards.
constexpr std::size_t kSectionsOpenAtFirst = 4;

// Null when no FontSet was loaded; callers pass the result straight to PushFont.
ImFont* strong_font(const FontSet* fonts) { return fonts != nullptr ? fonts->strong() : nullptr; }

// One scroll area shared by every tab: the same identity keeps its offset across tab switches.
template <class Contents>
void tab_scroll_area(Contents&& contents) {
    // A size of (0, 0) fills the remaining space. EndChild runs whether or not BeginChild returned
    // true, since ImGui requires every BeginChild to be paired with it.
    if (ImGui::BeginChild("tab_scroll", ImVec2(0, 0), false, ImGuiWindowFlags_NoSavedSettings)) contents();
    ImGui::EndChild();
}

// A collapsing section whose title is drawn bold in near-white; true while it is open.
bool collapsing_section(const App& app, const std::string& title, std::size_t position) {
    // The font and colour are pushed around the header alone and popped in reverse order, so only
    // the title is styled.
    ImGui::PushFont(strong_font(app.fonts));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::near_white));
    // The default open state comes from the position: with kSectionsOpenAtFirst at 4, sections 0
    // to 3 start open and section 4 onward starts closed.
    const bool open = remembered_collapsing_header(app.sections.get(), title, position < kSectionsOpenAtFirst);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    return open;
}

void show_band_stacking_body(App& app) {
    tab_scroll_area([&app] {
        // One section per band stack, titled with the band code as two digits. For example, code 3
        // gives "Bande 03 : " followed by the band's name.
        for (std::size_t i = 0; i < app.band_stacks.size(); ++i) {
            const BandStack& band = app.band_stacks[i];
            collapsing_section(app, fmt::format("Bande {:02} : {}", band.BandCode, band.Name), i);
            add_space(4);
        }
    });
}

void show_bandscope_body(App& app) {
    tab_scroll_area([&app] {
        for (std::size_t j = 0; j < app.scope_bands.size(); ++j) {
            const ScopeBand& band = app.scope_bands[j];
            // Titles add the band's range text in parentheses; the index j sets the section's
            // default open state.
            collapsing_section(app, fmt::format("Bande {:02} : {} ({})", band.BandNumber, band.Name, band.RangeText),
                               j);
            add_space(4);
        }
    });
}

void show_memories_tab(App& app) {
    show_memories_toolbar(app);
    add_space(4);
    show_memory_templates(app);
    add_space(6);
    // visible holds the positions in memories that match the search text. It and the radio's
    // readiness are computed once, before any row is drawn.
    const std::vector<std::size_t> visible = matching_memory_positions(app.memories, app.memory_search);
    const bool ready = radio_ready(app);
    // Starts empty on every call; show_memory_rows fills it from the row buttons as they are
    // clicked.
    MemoryRowRequests requests;
    tab_scroll_area([&] {
        // The row range is computed inside the scroll area. Only the visible entries from
        // rows.first up to rows.end are drawn.
        const RowRange rows = memory_rows_in_view(visible.size());
        show_memory_rows(visible, app.memories, ready, requests, rows.first, rows.end);
    });
    // The requests run after the scroll area is closed, once the rows are done reading
    // app.memories. A read, write or clear changes the records those rows were drawn from.
    run_memory_row_requests(app, requests);
}

void hint_group(std::string_view hint) {
    // The hint is captured by value; it is a string_view over a literal.
    framed_group([hint] { styled_label(hint, kHintStyle); });
}

void show_messages_body(App& app) {
    tab_scroll_area([&app] {
        // Each sub-tab draws only framed hints or group titles inside the shared scroll area.
        switch (app.messages_sub_tab) {
            case MessagesSubTab::CwKeyer:
                hint_group("Macros CW autorisées : '*' pour le numéro de série de concours, '?' pour l'accusé de "
                           "réception.");
                break;
            case MessagesSubTab::RttyMemories:
                hint_group("Mémoires RTTY FSK/AFSK (Baudot 45.45 bauds). Longueur maximale : 70 caractères.");
                break;
            case MessagesSubTab::RttyDecoder: {
                constexpr std::array<std::string_view, 3> titles{
                    "🎛️ Paramètres de Démodulation & Tonalités RTTY",
                    "📜 Fonctions de Décodage & Filtre DSP TPF",
                    "💾 Horodatage & Enregistrement Journal sur Carte SD",
                };
                for (std::size_t i = 0; i < titles.size(); ++i) {
                    framed_group([&] { styled_label(titles[i], kGroupTitleStyle); });
                    // Gaps go only between groups, so the three titles get two gaps of 8.
                    if (i + 1 < titles.size()) add_space(8);
                }
                break;
            }
            case MessagesSubTab::VoiceKeyer:
                hint_group("Pupitre de déclenchement instantané des messages audio enregistrés sur la carte SD "
                           "(T1 à T8).");
                break;
        }
    });
}

}  // namespace

const TabHeading& tab_heading(Tab tab) {
    const auto index = static_cast<std::size_t>(tab);
    // A tab value outside the table falls back to the first heading instead of reading past the
    // array.
    return kTabHeadings[index < kTabHeadings.size() ? index : 0];
}

void show_warning_banner(std::string_view text) {
    // An orange bold prefix, then the text in near-white on the same line.
    styled_label("⚠️ AVERTISSEMENT :", TextStyle{FontFace::bold, body_text_size, palette::orange});
    ImGui::SameLine();
    styled_label(text, TextStyle{FontFace::regular, body_text_size, palette::near_white});
}

void show_tab_bar(Tab& current_tab, const FontSet* fonts) {
    // The 4×4 item spacing and the strong font are pushed once for the whole bar and popped after
    // the last tab.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 4));
    ImGui::PushFont(strong_font(fonts));
    for (std::size_t i = 0; i < kTabTitles.size(); ++i) {
        const Tab tab = static_cast<Tab>(i);
        const bool selected = tab == current_tab;
        const std::string label(kTabTitles[i]);
        const ImVec2 size = ImGui::CalcTextSize(label.c_str());
        // Each tab after the first passes same_line_or_wrap the width its selectable will take:
        // the text width plus frame padding on both sides. For example, text 80 wide with padding
        // 4 gives 88.
        if (i > 0) same_line_or_wrap(size.x + 2.0f * ImGui::GetStyle().FramePadding.x);
        ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(selected ? palette::light_blue : palette::near_white));
        // A click updates current_tab through the reference. Because selected was computed before
        // the click, the new highlight shows from the next draw.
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
    ImGui::SameLine();
    // The description follows the title on the same line, prefixed by an em dash, in grey at size
    // 12.
    styled_label(fmt::format("— {}", description), TextStyle{FontFace::regular, 12.0f, palette::grey});
}

void show_tab_heading(std::string_view title, std::string_view description) {
    // The group makes the title, the rule and the spacing act as one item.
    ImGui::BeginGroup();
    show_heading_texts(title, description);
    add_space(2);
    // The rule is a filled rectangle 2 high across the remaining width at the cursor. Draw-list
    // calls do not move the cursor, so Dummy reserves the same space afterwards.
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::GetWindowDrawList()->AddRectFilled(corner, ImVec2(corner.x + width, corner.y + 2),
                                              imgui_colour(palette::dark_rule), 1.0f);
    ImGui::Dummy(ImVec2(width, 2));
    add_space(4);
    ImGui::EndGroup();
}

void show_central_panel(App& app) {
    // The banner appears only while link_warning holds a value.
    if (app.link_warning) {
        framed_group([&app] { show_warning_banner(*app.link_warning); });
        add_space(4);
    }
    show_tab_bar(app.current_tab, app.fonts);
    add_space(8);

    const TabHeading& heading = tab_heading(app.current_tab);
    show_tab_heading(heading.title, heading.description);

    // Each tab's toolbars and grids are its editor's; the panel draws the containers it owns.
    switch (app.current_tab) {
        case Tab::BandStacking: show_band_stacking_body(app); break;
        case Tab::Messages: show_messages_body(app); break;
        case Tab::Bandscope: show_bandscope_body(app); break;
        case Tab::Memories: show_memories_tab(app); break;
        case Tab::BandEdges:
        case Tab::DataPresets:
        case Tab::DspFilters:
        case Tab::SetMode:
        // These five tabs draw only their heading here.
        case Tab::Diagnostics: break;
    }
}

}  // namespace varnolt
