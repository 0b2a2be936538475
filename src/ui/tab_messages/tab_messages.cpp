/*
 * Draws the messages tab: a selector picks one of four sub-views, the toolbar then shows that
 * sub-view's read and write buttons or the voice stop button, and the scroll area below shows its
 * body. The choice lives in app.messages_sub_tab, which the selector writes and both the toolbar
 * and the body switch on. Because the selector runs first, a click changes the buttons and body in
 * the same frame. CW memories and the RTTY decoder move as whole blocks through the batch helpers,
 * using the port and CI-V address held by App, while the RTTY memory buttons only log a
 * not-available line.
 */
#include "ui/tab_messages/tab_messages.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <string>

#include <fmt/format.h>

#include "civ/keyer_memories.hpp"
#include "civ/not_available.hpp"
#include "civ/rtty_decoder.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/batch_lines.hpp"
#include "ui/mod/tab_page.hpp"

namespace varnolt {
namespace {

// Pairs a sub-view with its selector text. The order of kSubViews is the order on screen.
struct SubViewChoice {
    MessagesSubTab value;
    std::string_view label;
};

constexpr std::array<SubViewChoice, 4> kSubViews{{
    {MessagesSubTab::CwKeyer, "⚡ Manipulateur CW (M1-M8)"},
    {MessagesSubTab::RttyMemories, "📠 Mémoires RTTY (RT1-RT8)"},
    {MessagesSubTab::RttyDecoder, "🔍 Décodeur RTTY (1A 05 / 16 4F)"},
    {MessagesSubTab::VoiceKeyer, "🎙️ Voice Keyer Phonie (T1-T8)"},
}};

// The positional and designated forms fill the same BatchTexts fields: tag, opening line, closing
// line and the read flag. Writes also set nothing_sent.
constexpr BatchTexts kCwRead{"[CI-V 1A 02]", "[CI-V 1A 02] Lecture des 8 mémoires CW",
                             "[CI-V 1A 02] Lecture des 8 mémoires CW terminée.", true};
constexpr BatchTexts kCwWrite{.tag = "[CI-V 1A 02]",
                              .head = "[CI-V 1A 02] Écriture des 8 mémoires CW",
                              .done = "[CI-V 1A 02] Écriture des 8 mémoires CW terminée.",
                              .reads = false,
                              .nothing_sent = "aucune mémoire envoyée"};
constexpr BatchTexts kDecoderRead{"[CI-V 1A 05 / 16 4F]", "[CI-V 1A 05 / 16 4F] Lecture du Décodeur RTTY",
                                  "[CI-V 1A 05 / 16 4F] Décodeur RTTY synchronisé depuis le poste.", true};
constexpr BatchTexts kDecoderWrite{.tag = "[CI-V 1A 05 / 16 4F]",
                                   .head = "[CI-V 1A 05 / 16 4F] Écriture du Décodeur RTTY",
                                   .done = "[CI-V 1A 05 / 16 4F] Paramètres Décodeur RTTY écrits vers l'IC-7300.",
                                   .reads = false,
                                   .nothing_sent = "aucun réglage envoyé"};
// Labels are C strings because they go straight to ImGui; hints are views.
struct BatchButtons {
    const char* read_label;
    std::string_view read_hint;
    const char* write_label;
    std::string_view write_hint;
};

constexpr BatchButtons kCwButtons{"📥 Lire mémoires CW", "Interroge l'IC-7300 pour les 8 mémoires CW",
                                  "📤 Écrire mémoires CW", "Transmet les 8 mémoires CW vers l'IC-7300"};
constexpr BatchButtons kRttyButtons{"📥 Lire mémoires RTTY", "Interroge l'IC-7300 pour les 8 mémoires RTTY",
                                    "📤 Écrire mémoires RTTY", "Transmet les 8 mémoires RTTY vers l'IC-7300"};
constexpr BatchButtons kDecoderButtons{"📥 Lire Décodeur RTTY (1A 05 / 16 4F)",
                                       "Lit les fréquences Mark/Shift, USOS, TPF et logs SD", "📤 Écrire Décodeur RTTY",
                                       "Transmet les paramètres du décodeur RTTY vers l'IC-7300"};
constexpr std::string_view kStopLabel = "⏹ ARRÊT D'URGENCE ÉMISSION VOCALE";
constexpr std::string_view kStopHint = "Envoie la trame CI-V d'interruption immédiate (28 00 00)";
constexpr std::string_view kCwHint =
    "Macros CW autorisées : '*' pour le numéro de série de concours, '?' pour l'accusé de réception.";
constexpr std::string_view kRttyHint =
    "Mémoires RTTY FSK/AFSK (Baudot 45.45 bauds). Longueur maximale : 70 caractères.";
constexpr std::string_view kVoiceHint =
    "Pupitre de déclenchement instantané des messages audio enregistrés sur la carte SD (T1 à T8).";

// The IC-7300 has no command for its RTTY memories: one warning per click, nothing exchanged.
constexpr std::string_view kRttyMemoriesSetting = "Mémoires RTTY RT1-RT8";

constexpr TextStyle kHintStyle{FontFace::regular, 11.0f, palette::grey};
constexpr TextStyle kSectionTitleStyle{FontFace::bold, body_text_size, palette::light_blue};
constexpr GridStyle kMemoryGrid{10.0f, 8.0f, 60.0f, true};
constexpr GridStyle kVoiceGrid{12.0f, 8.0f, 70.0f, true};
constexpr GridStyle kDecoderGrid{20.0f, 8.0f, 0.0f, true};

// With no fonts loaded this yields null rather than dereferencing app.fonts.
ImFont* strong_font(const App& app) { return app.fonts != nullptr ? app.fonts->strong() : nullptr; }

// Each entry is sized to its own text. Every entry after the first is placed through
// same_line_or_wrap with its width, and a click stores the entry's value into `current`.
void show_sub_view_selector(MessagesSubTab& current) {
    for (std::size_t i = 0; i < kSubViews.size(); ++i) {
        const std::string label(kSubViews[i].label);
        const ImVec2 size = ImGui::CalcTextSize(label.c_str());
        if (i > 0) same_line_or_wrap(size.x);
        const bool selected = current == kSubViews[i].value;
        if (ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, size)) current = kSubViews[i].value;
    }
}

// The actions are plain function pointers, so only free functions and captureless lambdas fit.
// Each action runs on its own click flag in this frame.
void show_read_write_buttons(App& app, const BatchButtons& buttons, void (*read)(App&), void (*write)(App&)) {
    const ReadWriteClick click = separated_read_write_buttons({buttons.read_label, buttons.read_hint},
                                                    {buttons.write_label, buttons.write_hint}, radio_ready(app));
    if (click.read) read(app);
    if (click.write) write(app);
}

// Unlike the read and write buttons, the stop button is enabled whatever radio_ready says. It is
// drawn bold and red, and font and colour are popped in reverse order before the click is acted
// on.
void show_emergency_stop(App& app) {
    ImGui::PushFont(strong_font(app));
    const std::string label(kStopLabel);
    // Measured after the bold font is pushed, so the width passed on matches the button as drawn.
    separator_or_wrap(button_width(label));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::red));
    const bool clicked = hint_button(label.c_str(), true, kStopHint);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (clicked) stop_voice_transmission(app);
}

void show_sub_view_buttons(App& app) {
    switch (app.messages_sub_tab) {
        case MessagesSubTab::CwKeyer:
            show_read_write_buttons(
                app, kCwButtons, read_all_cw_memories, write_all_cw_memories);
            break;
        case MessagesSubTab::RttyMemories:
            // Both captureless lambdas convert to the function pointers show_read_write_buttons
            // takes, and each logs the same not-available entry.
            show_read_write_buttons(
                app, kRttyButtons, [](App& a) { a.journal.push_back(not_available_entry(kRttyMemoriesSetting)); },
                [](App& a) { a.journal.push_back(not_available_entry(kRttyMemoriesSetting)); });
            break;
        case MessagesSubTab::RttyDecoder:
            show_read_write_buttons(app, kDecoderButtons, read_rtty_decoder_from_radio, write_rtty_decoder_to_radio);
            break;
        case MessagesSubTab::VoiceKeyer:
            show_emergency_stop(app);
            break;
    }
}

// A framed group holding a hint line and then a grid. When begin_grid returns false, the rows are
// skipped and end_grid is not called.
template <class Rows>
void show_memory_grid(const char* id, std::string_view hint, int columns, const GridStyle& style, Rows&& rows) {
    framed_group([&] {
        styled_label(hint, kHintStyle);
        add_space(4);
        if (!begin_grid(id, columns, style)) return;
        rows();
        end_grid();
    });
}

// Same shape as show_memory_grid, but with a title and a fixed three columns for the label,
// control and note cells.
template <class Section>
void show_decoder_section(std::string_view title, const char* grid_id, Section&& section) {
    framed_group([&] {
        styled_label(title, kSectionTitleStyle);
        add_space(4);
        if (!begin_grid(grid_id, 3, kDecoderGrid)) return;
        section();
        end_grid();
    });
}

void show_decoder_body(RttyDecoderSettings& decoder) {
    show_decoder_section("🎛️ Paramètres de Démodulation & Tonalités RTTY", "rtty_tones",
                         [&] { show_rtty_tone_settings(decoder); });
    add_space(8);
    show_decoder_section("📜 Fonctions de Décodage & Filtre DSP TPF", "rtty_decode", [&] {
        show_rtty_decode_settings(decoder.DecodeUsos, decoder.AutoCrLf, decoder.TwinPeakFilter);
    });
    add_space(8);
    show_decoder_section("💾 Horodatage & Enregistrement Journal sur Carte SD", "rtty_log", [&] {
        show_rtty_log_settings(decoder.TimeStampMode, decoder.SdLogging, decoder.LogFormat);
    });
}

// The right end of the rows, from which the memory text fields take their width.
float row_right_edge() { return ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x; }

// `ready` is used only by the voice rows; the CW and RTTY rows check radio_ready themselves.
void show_sub_view_body(App& app, bool ready) {
    switch (app.messages_sub_tab) {
        case MessagesSubTab::CwKeyer: {
            // The right edge is measured here, before framed_group opens, and the rows size their
            // text fields from it.
            const float right = row_right_edge();
            show_memory_grid("cw_memories", kCwHint, 5, kMemoryGrid, [&] { show_cw_memory_rows(app, right); });
            break;
        }
        case MessagesSubTab::RttyMemories: {
            const float right = row_right_edge();
            show_memory_grid("rtty_memories", kRttyHint, 4, kMemoryGrid, [&] { show_rtty_memory_rows(app, right); });
            break;
        }
        case MessagesSubTab::RttyDecoder:
            show_decoder_body(app.rtty_decoder);
            break;
        case MessagesSubTab::VoiceKeyer:
            framed_group([&] {
                styled_label(kVoiceHint, kHintStyle);
                add_space(6);
                if (!begin_grid("voice_memories", 4, kVoiceGrid)) return;
                show_voice_memory_rows(app, ready);
                end_grid();
            });
            break;
    }
}

}  // namespace

// Does nothing without a port. Otherwise read_batch_or_ask gets the warning text, the cw_memories
// block, the batch texts and the reader, which fills target.cw_memories in one call.
void read_all_cw_memories(App& app) {
    if (!app.port) return;
    read_batch_or_ask(app, "La lecture des mémoires CW remplace celles de leurs textes.",
                      block_part(&TransferBlocks::cw_memories), kCwRead, [](App& target, LogList&) {
                          return read_cw_memories(target.port.get(), target.civ_address, target.cw_memories);
                      });
}

// The memories that give up the contest number '*' go first, and two that both hold one are sent
// after a warning that the radio keeps it in one memory only.
void write_all_cw_memories(App& app) {
    if (!app.port) return;
    // Any warning from contest_number_warning is logged before the batch starts, so it comes
    // before the batch's own lines.
    if (const auto warning = contest_number_warning(app.cw_memories)) app.journal_line(LogKind::Warn, *warning);
    write_batch_and_mark(app, block_part(&TransferBlocks::cw_memories), kCwWrite, [](App& target, LogList&) {
        return write_cw_memories(target.port.get(), target.civ_address, target.cw_memories);
    });
}

void read_rtty_decoder_from_radio(App& app) {
    if (!app.port) return;
    read_batch_or_ask(app, "La lecture du décodeur RTTY remplace celles de ses réglages.",
                      block_part(&TransferBlocks::rtty_decoder), kDecoderRead, [](App& target, LogList& lines) {
                          // The batch's line list goes to read_rtty_decoder, so it can add its own
                          // lines to the batch.
                          return read_rtty_decoder(target.port.get(), target.civ_address, target.rtty_decoder, &lines);
                      });
}

void write_rtty_decoder_to_radio(App& app) {
    if (!app.port) return;
    write_batch_and_mark(app, block_part(&TransferBlocks::rtty_decoder), kDecoderWrite,
                         [](App& target, LogList& lines) {
                             // As with the read, the batch's line list is passed on to
                             // write_rtty_decoder.
                             return write_rtty_decoder(target.port.get(), target.civ_address, target.rtty_decoder,
                                                       &lines);
                         });
}

// The selector runs first, so a newly chosen sub-view shows its buttons in the same frame.
void show_messages_toolbar(App& app) {
    show_sub_view_selector(app.messages_sub_tab);
    show_sub_view_buttons(app);
}

void show_messages_tab(App& app) {
    show_messages_toolbar(app);
    add_space(8);
    // Readiness is taken once, before the scroll area, and handed to the body.
    const bool ready = radio_ready(app);
    tab_scroll_area([&] { show_sub_view_body(app, ready); });
}

}  // namespace varnolt
