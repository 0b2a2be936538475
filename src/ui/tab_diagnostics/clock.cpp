/*
 * Draws the radio-clock section of the diagnostics tab and reads the transceiver's clock on
 * request. A read stores its outcome in the App as either radio_clock_text or radio_clock_failure,
 * resetting the other. show_clock_section draws whichever of the two is set, checking the failure
 * first. Each read also writes to the journal: an error for a failed transport and for each
 * corrupt reply, a warning when nothing or only part of the clock was read, and info for a
 * complete read.
 */
#include <imgui.h>

#include <string>

#include <fmt/format.h>

#include "civ/radio_clock.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_diagnostics/sections.hpp"
#include "ui/tab_diagnostics/tab_diagnostics.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kSectionTitle{FontFace::bold, body_text_size, palette::light_blue};
constexpr TextStyle kDescription{FontFace::regular, 11.0f, palette::grey};
constexpr TextStyle kClockText{FontFace::bold, body_text_size, palette::yellow};
constexpr Rgba kSyncFill{0, 114, 188, 255};
constexpr Rgba kSyncFillHovered{20, 140, 220, 255};

constexpr char kTitle[] = "🕒 Horloge Interne RTC IC-7300";
constexpr char kDescriptionText[] =
    "Permet de maintenir l'horodatage précis des QSO et enregistrements audio SD.";
constexpr char kSyncButton[] = "🕒 SYNCHRONISER AVEC L'HEURE DU PC";
constexpr char kSyncHint[] = "Envoie la commande CI-V 1A 05 pour ajuster la date et l'heure courante";
constexpr char kReadButton[] = "📥 Lire l'heure du poste";

bool sync_button(const App& app, bool radio_ready) {
    // Pushing null selects the default font, so the push always happens and the PopFont below
    // always has a match.
    ImGui::PushFont(app.fonts != nullptr ? app.fonts->strong() : nullptr);
    ImGui::PushStyleColor(ImGuiCol_Button, imgui_colour(kSyncFill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, imgui_colour(kSyncFillHovered));
    const bool clicked = hint_button(kSyncButton, radio_ready, kSyncHint);
    // Pops both colours pushed above, the normal fill and the hovered fill.
    ImGui::PopStyleColor(2);
    ImGui::PopFont();
    return clicked;
}

constexpr TextStyle kClockFailureText{FontFace::bold, body_text_size, palette::orange};

// Why a reading brought neither part: the request left without reply, else the reply that did not
// decode, else the radio's refusal.
std::string unread_reason(const RadioClockReading& reading) {
    if (reading.unanswered) return *reading.unanswered;
    if (!reading.corrupt.empty()) return reading.corrupt.front();
    return "lecture refusée par la radio (NAK 0xFA)";
}

void keep_clock_failure(App& app, std::string reason) {
    // The two outcomes exclude each other: clearing the text keeps an old reading from showing
    // next to the new failure.
    app.radio_clock_text.reset();
    app.radio_clock_failure = std::move(reason);
}

}  // namespace

void read_radio_clock(App& app) {
    // Without a port the function returns at once: no journal line is written and the previous
    // outcome stays on screen.
    if (!app.port) return;
    const Result<RadioClockReading> reading = read_clock_from_radio(app.port.get(), app.civ_address);
    if (!reading) {
        app.journal_line(LogKind::Err, fmt::format("Lecture RTC échouée : {}", reading.error()));
        keep_clock_failure(app, reading.error());
        return;
    }
    // Corrupt replies are logged even when the other part decoded and the reading is shown.
    for (const std::string& corrupt : reading->corrupt)
        app.journal_line(LogKind::Err, fmt::format("Lecture RTC : {}", corrupt));
    // Nothing read is no reading: placeholders alone are never shown as one.
    if (!reading->date && !reading->time) {
        std::string reason = unread_reason(*reading);
        app.journal_line(LogKind::Warn, fmt::format("Heure radio non lue : {}", reason));
        keep_clock_failure(app, std::move(reason));
        return;
    }
    std::string text = reading->text();
    // A refused, unanswered or unreadable part leaves its placeholder: not a success, but said.
    app.journal_line(reading->complete() ? LogKind::Info : LogKind::Warn, fmt::format("Heure radio : {}", text));
    // A success clears any earlier failure, so the section switches to the new reading.
    app.radio_clock_text = std::move(text);
    app.radio_clock_failure.reset();
}

void show_rtc_section(App& app, bool radio_ready) {
    if (sync_button(app, radio_ready)) sync_radio_clock(app);
    ImGui::SameLine();
    // The read button is disabled while the radio is not ready. The sync button gets the same flag
    // through hint_button.
    ImGui::BeginDisabled(!radio_ready);
    const bool read = ImGui::Button(kReadButton);
    ImGui::EndDisabled();
    if (read) read_radio_clock(app);
}

void show_clock_section(App& app, bool radio_ready) {
    styled_label(kTitle, kSectionTitle);
    styled_label(kDescriptionText, kDescription);
    add_space(4);
    show_rtc_section(app, radio_ready);
    // After the buttons: a new reading shows in the frame of the click.
    if (app.radio_clock_failure) {
        add_space(4);
        styled_label(fmt::format("Heure radio non lue : {}", *app.radio_clock_failure), kClockFailureText);
        return;
    }
    if (!app.radio_clock_text) return;
    add_space(4);
    styled_label(fmt::format("Heure radio lue : {}", *app.radio_clock_text), kClockText);
}

}  // namespace varnolt
