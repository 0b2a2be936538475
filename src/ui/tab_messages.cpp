/*
 * Draws the messages tab: a selector between four sub-views, then the read and write buttons of
 * the chosen one, then its body inside the tab's scroll area. CW memories and the RTTY decoder are
 * exchanged with the radio synchronously within the click, one CI-V exchange after another through
 * app.port. Each batch ends with one journal line that batch_outcome_entry builds from the count
 * of successful exchanges. The RTTY memory buttons only journal a not-available entry, and the
 * voice keyer view offers an emergency stop instead of read and write.
 */
#include "ui/tab_messages.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <chrono>
#include <string>

#include <fmt/format.h>

#include "civ/keyer_memories.hpp"
#include "civ/not_available.hpp"
#include "civ/rtty_decoder.hpp"
#include "model/log_entry.hpp"
#include "ui/app.hpp"
#include "ui/tab_memories.hpp"
#include "ui/tab_page.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Links a sub-view value to its selector label; kSubViews lists them in display order.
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

// Two journal texts per batch, and batch_outcome_entry picks one by the count of successful
// exchanges.
struct BatchTexts {
    std::string_view done;          // INFO when every exchange succeeded
    std::string_view partial_head;  // before " : {ok}/{n} échanges réussis."
};

constexpr BatchTexts kCwRead{"[CI-V 1A 02] Lecture des 8 mémoires CW terminée.",
                             "[CI-V 1A 02] Lecture des 8 mémoires CW terminée"};
constexpr BatchTexts kCwWrite{"[CI-V 1A 02] Écriture des 8 mémoires CW terminée.",
                              "[CI-V 1A 02] Écriture des 8 mémoires CW terminée"};
constexpr BatchTexts kDecoderRead{"[CI-V 1A 05 / 16 4F] Décodeur RTTY synchronisé depuis le poste.",
                                  "[CI-V 1A 05 / 16 4F] Lecture du Décodeur RTTY terminée"};
constexpr BatchTexts kDecoderWrite{"[CI-V 1A 05 / 16 4F] Paramètres Décodeur RTTY écrits vers l'IC-7300.",
                                   "[CI-V 1A 05 / 16 4F] Écriture du Décodeur RTTY terminée"};
// Labels and hints of one sub-view's read and write buttons; the labels are const char* so they
// can go straight to ImGui.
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

// Null when no font set is loaded.
ImFont* strong_font(const App& app) { return app.fonts != nullptr ? app.fonts->strong() : nullptr; }

void journal_batch(App& app, const BatchTexts& texts, unsigned succeeded, unsigned exchanges) {
    app.journal.push_back(batch_outcome_entry(texts.done, texts.partial_head, succeeded, exchanges));
}

// Runs exchange on every CW memory in storage order and counts the successes; without an open port
// nothing is exchanged and nothing is journaled.
template <class Exchange>
void exchange_all_cw(App& app, Exchange exchange, std::chrono::milliseconds pause, const BatchTexts& texts) {
    if (!app.port) return;
    unsigned succeeded = 0;
    for (CwMemory& memory : app.cw_memories) {
        if (exchange(app.port.get(), app.civ_address, memory).ok()) ++succeeded;
        // The pause follows every exchange, the last one included, so eight memories at 25 ms add
        // 200 ms of waiting.
        current_clock().sleep_for(pause);
    }
    journal_batch(app, texts, succeeded, static_cast<unsigned>(app.cw_memories.size()));
}

// The memories that give up the contest number '*' go first, and two that both hold one are sent
// after a warning that the radio keeps it in one memory only.
void write_all_cw(App& app) {
    if (!app.port) return;
    // The contest-number warning is journaled before any write, so it comes ahead of the batch
    // line.
    if (const auto warning = contest_number_warning(app.cw_memories)) app.journal_line(LogKind::Warn, *warning);
    unsigned succeeded = 0;
    // Positions come from cw_write_order rather than storage order, while the total below is still
    // the number of memories.
    for (const std::size_t position : cw_write_order(app.cw_memories)) {
        if (write_cw_memory(app.port.get(), app.civ_address, app.cw_memories[position]).ok()) ++succeeded;
        current_clock().sleep_for(30ms);
    }
    journal_batch(app, kCwWrite, succeeded, static_cast<unsigned>(app.cw_memories.size()));
}

void journal_decoder_block(App& app, const BatchTexts& texts, const BlockSummary& summary, LogList& lines) {
    // The decoder's own lines are moved into the journal before the summary line.
    for (LogEntry& line : lines) app.journal.push_back(std::move(line));
    // Successes are the attempts that neither failed nor were refused; for example, 10 attempted,
    // 1 failed and 2 refused gives 7/10.
    journal_batch(app, texts, summary.attempted - summary.failed - summary.refused, summary.attempted);
}

void read_decoder(App& app) {
    if (!app.port) return;
    LogList lines;
    const BlockSummary summary = read_rtty_decoder(app.port.get(), app.civ_address, app.rtty_decoder, &lines);
    journal_decoder_block(app, kDecoderRead, summary, lines);
}

void write_decoder(App& app) {
    if (!app.port) return;
    LogList lines;
    const BlockSummary summary = write_rtty_decoder(app.port.get(), app.civ_address, app.rtty_decoder, &lines);
    journal_decoder_block(app, kDecoderWrite, summary, lines);
}

void show_sub_view_selector(MessagesSubTab& current) {
    for (std::size_t i = 0; i < kSubViews.size(); ++i) {
        const std::string label(kSubViews[i].label);
        const ImVec2 size = ImGui::CalcTextSize(label.c_str());
        // The first label starts the row, and each later one joins it or wraps when its width
        // doesn't fit.
        if (i > 0) same_line_or_wrap(size.x);
        const bool selected = current == kSubViews[i].value;
        // The selectable is sized to its text so several fit on one line; a click sets the
        // sub-view, which the buttons and the body read in this same frame.
        if (ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, size)) current = kSubViews[i].value;
    }
}

// read and write are plain function pointers, so only captureless lambdas can be passed, as
// show_sub_view_buttons does.
void show_read_write_buttons(App& app, const BatchButtons& buttons, void (*read)(App&), void (*write)(App&)) {
    const ReadWriteClick click = separated_read_write_buttons({buttons.read_label, buttons.read_hint},
                                                    {buttons.write_label, buttons.write_hint}, radio_ready(app));
    if (click.read) read(app);
    if (click.write) write(app);
}

void show_emergency_stop(App& app) {
    // The bold font is pushed before the width is measured, so the separator's space matches the
    // button as drawn.
    ImGui::PushFont(strong_font(app));
    const std::string label(kStopLabel);
    separator_or_wrap(button_width(label));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::red));
    const bool clicked = hint_button(label.c_str(), true, kStopHint);
    // Colour and font are popped in the reverse order of pushing, and the stop request runs only
    // after the style stack is restored.
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (clicked) stop_voice_transmission(app);
}

void show_sub_view_buttons(App& app) {
    switch (app.messages_sub_tab) {
        case MessagesSubTab::CwKeyer:
            show_read_write_buttons(
                app, kCwButtons, [](App& a) { exchange_all_cw(a, read_cw_memory, 25ms, kCwRead); },
                write_all_cw);
            break;
        case MessagesSubTab::RttyMemories:
            show_read_write_buttons(
                app, kRttyButtons, [](App& a) { a.journal.push_back(not_available_entry(kRttyMemoriesSetting)); },
                [](App& a) { a.journal.push_back(not_available_entry(kRttyMemoriesSetting)); });
            break;
        case MessagesSubTab::RttyDecoder:
            show_read_write_buttons(app, kDecoderButtons, read_decoder, write_decoder);
            break;
        case MessagesSubTab::VoiceKeyer:
            // The voice keyer has no read or write, so its toolbar holds only the stop button.
            show_emergency_stop(app);
            break;
    }
}

template <class Rows>
void show_memory_grid(const char* id, std::string_view hint, int columns, const GridStyle& style, Rows&& rows) {
    framed_group([&] {
        styled_label(hint, kHintStyle);
        add_space(4);
        // When begin_grid returns false, the rows and end_grid are both skipped, so end_grid is
        // only called for a grid that began.
        if (!begin_grid(id, columns, style)) return;
        rows();
        end_grid();
    });
}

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
    // Each section is its own three-column grid with its own id, so ImGui keeps their layouts
    // apart.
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

void show_sub_view_body(App& app, bool ready) {
    switch (app.messages_sub_tab) {
        case MessagesSubTab::CwKeyer: {
            // The edge is taken before entering the framed group, so it is the tab's content edge
            // rather than a grid cell's.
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

LogEntry batch_outcome_entry(std::string_view done, std::string_view partial_head, unsigned succeeded,
                             unsigned exchanges) {
    // All exchanges succeeding, or a batch of zero, gives the done text as Info. None succeeding
    // gives Err, and anything else gives Warn; for example, 5 of 8 becomes the head followed by "
    // : 5/8 échanges réussis.".
    if (succeeded >= exchanges) return make_log_entry(LogKind::Info, std::string(done));
    return make_log_entry(succeeded == 0 ? LogKind::Err : LogKind::Warn,
                          fmt::format("{} : {}/{} échanges réussis.", partial_head, succeeded, exchanges));
}

void show_messages_toolbar(App& app) {
    show_sub_view_selector(app.messages_sub_tab);
    show_sub_view_buttons(app);
}

void show_messages_tab(App& app) {
    show_messages_toolbar(app);
    add_space(8);
    // Readiness is checked once per frame, before the scroll area, and shared with the body.
    const bool ready = radio_ready(app);
    tab_scroll_area([&] { show_sub_view_body(app, ready); });
}

}  // namespace varnolt
