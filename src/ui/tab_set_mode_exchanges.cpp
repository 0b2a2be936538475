/*
 * Runs the Set Mode block read and write for the tab and resets its records, journalling each
 * step. A read or write runs the step table through read_set_mode_steps or write_set_mode_steps
 * into local line and outcome lists, then moves those lines into app.journal. It adds a count of
 * unanswered steps and the closing lines. After that the key assignments are pulled or pushed and
 * the SD recorder's not-available line is added, whether or not a port is open. The read summary
 * marks each field whose step this run did not read.
 */
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "civ/not_available.hpp"
#include "civ/set_mode_steps.hpp"
#include "model/factory.hpp"
#include "ui/app.hpp"
#include "ui/tab_set_mode.hpp"

namespace varnolt {
namespace {

constexpr std::string_view kReadWithoutPort = "Connexion série requise pour lire le Set Mode.";
constexpr std::string_view kWriteWithoutPort = "Connexion série requise pour écrire le Set Mode.";
constexpr std::string_view kReadStart = "[CI-V 1A 05] --- DÉMARRAGE LECTURE PAS-À-PAS DU SET MODE AVANCÉ ---";
constexpr std::string_view kReadEnd = "[CI-V 1A 05] --- FIN LECTURE DU SET MODE AVANCÉ ---";
constexpr std::string_view kWriteStart = "[CI-V 1A 05] --- DÉMARRAGE ÉCRITURE PAS-À-PAS DU SET MODE AVANCÉ ---";
constexpr std::string_view kWriteEnd = "[CI-V 1A 05] --- FIN ÉCRITURE DU SET MODE AVANCÉ ---";
constexpr std::string_view kResetDone = "Tous les paramètres Set Mode ont été réinitialisés aux valeurs usine.";
constexpr std::string_view kNotRead = " (non lu)";

using A = AdvancedSettings;

// Entries are moved, so `lines` keeps only moved-from entries and is not used afterwards.
void move_lines(App& app, LogList& lines) {
    for (LogEntry& line : lines) app.journal.push_back(std::move(line));
}

// Some steps got no answer: said once, so that a partial run never passes for a complete one.
// A refused write has an error line of its own; a refused read left its value unread.
void journal_unanswered(App& app, std::size_t unanswered, std::size_t attempted, LogKind kind) {
    // With every step answered, no line is added. Otherwise, for example, 3 unanswered of 40
    // attempted gives "3/40 éléments sans réponse".
    if (unanswered == 0) return;
    app.journal_line(kind, fmt::format("{}/{} éléments sans réponse", unanswered, attempted));
}

// Whether the run read the step that carries `field`.
bool was_read(std::span<const StepOutcome> outcomes, const AdvancedField& field) {
    // Walks the step table and the outcomes together, stopping at the shorter of the two, and the
    // first step carrying `field` decides. A field with no step, or whose step lies beyond the
    // outcomes given, counts as unread.
    for (std::size_t i = 0; i < kSetModeSteps.size() && i < outcomes.size(); ++i) {
        if (kSetModeSteps[i].field == field) return outcomes[i] == StepOutcome::Done;
    }
    return false;
}

// Any code other than Wide or Mid, unknown codes included, shows as NAR.
std::string_view tbw_text(std::uint8_t tbw) {
    if (tbw == TbwChoice::Wide) return "WIDE";
    if (tbw == TbwChoice::Mid) return "MID";
    return "NAR";
}

}  // namespace

std::string set_mode_read_summary(const AdvancedSettings& s, std::span<const StepOutcome> outcomes) {
    // Each value is followed by nothing when its step was Done, and by " (non lu)" otherwise.
    const auto mark = [&](const AdvancedField& field) { return was_read(outcomes, field) ? "" : kNotRead; };
    return fmt::format(
        "[RÉSUMÉ SET MODE] LCD: {}%{} | Saver: {}m{} | Peak Hold: {}{} | TBW: {}{} | RF: {}%{} | Mic: {}%{}",
        s.LCD_Backlight, mark(&A::LCD_Backlight), s.Screen_Saver_min, mark(&A::Screen_Saver_min),
        s.Meter_Peak_Hold ? "ON" : "OFF", mark(&A::Meter_Peak_Hold), tbw_text(s.TBW_Selected),
        mark(&A::TBW_Selected), s.RF_Power, mark(&A::RF_Power), s.Mic_Gain, mark(&A::Mic_Gain));
}

void read_set_mode_block(App& app) {
    // Without a port only the error line is written, but the key assignments and the SD recorder
    // line below still follow.
    if (!app.port) {
        app.journal_line(LogKind::Err, std::string(kReadWithoutPort));
    } else {
        app.journal_line(LogKind::Info, std::string(kReadStart));
        LogList lines;
        std::vector<StepOutcome> outcomes;
        const BlockSummary summary = read_set_mode_steps(app.port.get(), app.civ_address, app.advanced, &lines, &outcomes);
        move_lines(app, lines);
        // For reads, refused steps count as unanswered along with failed ones, and the line is a
        // warning.
        journal_unanswered(app, summary.failed + summary.refused, summary.attempted, LogKind::Warn);
        // The summary comes after the step lines, so it shows the values as this read left them.
        app.journal_line(LogKind::Info, set_mode_read_summary(app.advanced, outcomes));
        app.journal_line(LogKind::Info, std::string(kReadEnd));
    }
    pull_key_assignments(app);
    app.journal.push_back(not_available_entry(kSdRecorderSetting));
}

void write_set_mode_block(App& app) {
    if (!app.port) {
        app.journal_line(LogKind::Err, std::string(kWriteWithoutPort));
    } else {
        app.journal_line(LogKind::Info, std::string(kWriteStart));
        LogList lines;
        const BlockSummary summary = write_set_mode_steps(app.port.get(), app.civ_address, app.advanced, &lines);
        move_lines(app, lines);
        // For writes, only failed steps are counted, and the line is an error.
        journal_unanswered(app, summary.failed, summary.attempted, LogKind::Err);
        app.journal_line(LogKind::Info, std::string(kWriteEnd));
    }
    push_key_assignments(app);
    app.journal.push_back(not_available_entry(kSdRecorderSetting));
}

void reset_set_mode_defaults(App& app) {
    // All three records are replaced wholesale, with no confirmation asked and nothing sent to the
    // radio.
    app.advanced = make_default_advanced_settings();
    app.key_assignments = make_default_key_assignments();
    app.sd_recorder = make_default_sd_recorder();
    app.journal_line(LogKind::Info, std::string(kResetDone));
}

}  // namespace varnolt
