/*
 * Runs the Set Mode read, write and factory reset for the App, and formats the summary line
 * written after a read. Reading and writing hand a callback to read_or_ask or write_and_mark, and
 * that callback runs run_batch with kRead or kWrite and the step function over the port, the CI-V
 * address and the advanced record. After the batch, the callback pulls or pushes the key
 * assignments and appends the not-available entry for the SD recorder. The callback returns true
 * only when the batch ran to completion. was_read looks up a field's step in kSetModeSteps and
 * reads the outcome at the same index.
 */
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "civ/not_available.hpp"
#include "civ/set_mode_steps.hpp"
#include "model/factory.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/batch_lines.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt {
namespace {

// Closing lines, journaled only when the batch ran; kNotRead is appended after each summary value
// whose step did not end Done.
constexpr std::string_view kReadEnd = "[CI-V 1A 05] --- FIN LECTURE DU SET MODE AVANCÉ ---";
constexpr std::string_view kWriteEnd = "[CI-V 1A 05] --- FIN ÉCRITURE DU SET MODE AVANCÉ ---";
constexpr std::string_view kResetDone = "Tous les paramètres Set Mode ont été réinitialisés aux valeurs usine.";
constexpr std::string_view kNotRead = " (non lu)";
// Every step has its own line, a failure's included; the closing line counts them when one failed.
constexpr BatchTexts kRead{"[CI-V 1A 05]",
                           "[CI-V 1A 05] Lecture du Set Mode",
                           "",
                           true,
                           true,
                           "[CI-V 1A 05] --- DÉMARRAGE LECTURE PAS-À-PAS DU SET MODE AVANCÉ ---",
                           "Connexion série requise pour lire le Set Mode."};
// Same fields as kRead, written with their names: reads is false, and nothing_sent is given a text
// that kRead leaves at its default.
constexpr BatchTexts kWrite{.tag = "[CI-V 1A 05]",
                            .head = "[CI-V 1A 05] Écriture du Set Mode",
                            .done = "",
                            .reads = false,
                            .own_lines = true,
                            .start = "[CI-V 1A 05] --- DÉMARRAGE ÉCRITURE PAS-À-PAS DU SET MODE AVANCÉ ---",
                            .without_port = "Connexion série requise pour écrire le Set Mode.",
                            .nothing_sent = "aucun réglage envoyé"};

using A = AdvancedSettings;

// Whether the run read the step that carries `field`.
bool was_read(std::span<const StepOutcome> outcomes, const AdvancedField& field) {
    // outcomes is indexed in step with kSetModeSteps, and the loop stops at the shorter list, so a
    // field that no step carries, or whose step lies beyond the recorded outcomes, counts as not
    // read.
    for (std::size_t i = 0; i < kSetModeSteps.size() && i < outcomes.size(); ++i) {
        if (kSetModeSteps[i].field == field) return outcomes[i] == StepOutcome::Done;
    }
    return false;
}

// Any code other than Wide or Mid prints NAR, including an out-of-range code.
std::string_view tbw_text(std::uint8_t tbw) {
    if (tbw == TbwChoice::Wide) return "WIDE";
    if (tbw == TbwChoice::Mid) return "MID";
    return "NAR";
}

}  // namespace

// Example: LCD_Backlight 80 gives "LCD: 80%" when its step is Done, and "LCD: 80% (non lu)" when
// the step failed or was never reached.
std::string set_mode_read_summary(const AdvancedSettings& s, std::span<const StepOutcome> outcomes) {
    const auto mark = [&](const AdvancedField& field) { return was_read(outcomes, field) ? "" : kNotRead; };
    return fmt::format(
        "[RÉSUMÉ SET MODE] LCD: {}%{} | Saver: {}m{} | Peak Hold: {}{} | TBW: {}{} | RF: {}%{} | Mic: {}%{}",
        s.LCD_Backlight, mark(&A::LCD_Backlight), s.Screen_Saver_min, mark(&A::Screen_Saver_min),
        s.Meter_Peak_Hold ? "ON" : "OFF", mark(&A::Meter_Peak_Hold), tbw_text(s.TBW_Selected),
        mark(&A::TBW_Selected), s.RF_Power, mark(&A::RF_Power), s.Mic_Gain, mark(&A::Mic_Gain));
}

void read_set_mode_block(App& app) {
    read_or_ask(app, "La lecture du Set Mode remplace celles de ses réglages.", block_part(&TransferBlocks::advanced),
                [](App& target) {
                    // read_set_mode_steps fills this through the pointer, and the summary below
                    // reads it.
                    std::vector<StepOutcome> outcomes;
                    const BatchRun run = run_batch(target, kRead, [&](LogList& lines) {
                        return read_set_mode_steps(target.port.get(), target.civ_address, target.advanced, &lines,
                                                   &outcomes);
                    });
                    // The summary and the closing line are written only when the batch actually
                    // ran.
                    if (run != BatchRun::NotRun) {
                        target.journal_line(LogKind::Info, set_mode_read_summary(target.advanced, outcomes));
                        target.journal_line(LogKind::Info, std::string(kReadEnd));
                    }
                    // The key assignments and the SD recorder note follow whatever the batch did,
                    // even when it did not run.
                    pull_key_assignments(target);
                    target.journal.push_back(not_available_entry(kSdRecorderSetting));
                    // Only a complete run returns true; a partial run reports false.
                    return run == BatchRun::Complete;
                });
}

void write_set_mode_block(App& app) {
    write_and_mark(app, block_part(&TransferBlocks::advanced), [](App& target) {
        const BatchRun run = run_batch(target, kWrite, [&](LogList& lines) {
            return write_set_mode_steps(target.port.get(), target.civ_address, target.advanced, &lines);
        });
        if (run != BatchRun::NotRun) target.journal_line(LogKind::Info, std::string(kWriteEnd));
        // As in the read, the keys are pushed and the recorder note is appended even when the
        // batch did not run.
        push_key_assignments(target);
        target.journal.push_back(not_available_entry(kSdRecorderSetting));
        return run == BatchRun::Complete;
    });
}

// Restores all three records to factory values through change_or_ask, with no exchange with the
// radio.
void reset_set_mode_defaults(App& app) {
    change_or_ask(app, "Réinitialiser usine remplace celles du Set Mode.", [](App& target) {
        target.advanced = make_default_advanced_settings();
        target.key_assignments = make_default_key_assignments();
        target.sd_recorder = make_default_sd_recorder();
        target.journal_line(LogKind::Info, std::string(kResetDone));
    });
}

}  // namespace varnolt
