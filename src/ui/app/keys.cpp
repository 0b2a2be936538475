/*
 * Reads or writes the key assignment block over the open CI-V port and reports the outcome in the
 * journal. Each action first checks that a port is open, then passes the block's summary to
 * journal_key_transfer, which picks one of three kinds of line.
 */
#include <string_view>

#include <fmt/format.h>

#include "civ/block_summary.hpp"
#include "civ/key_assignments.hpp"
#include "civ/not_available.hpp"
#include "civ/transport.hpp"
#include "ui/app/app.hpp"

namespace varnolt {

// Nothing attempted but some settings skipped means the block is unavailable; no failure, refusal
// or skip gives one info line; otherwise a warning with counts. For example, attempted 10, failed
// 1, refused 2 and skipped 3 give 7 accepted out of 13.
void journal_key_transfer(App& app, const BlockSummary& summary, std::string_view done) {
    const unsigned total = summary.attempted + summary.skipped;
    if (summary.attempted == 0 && summary.skipped > 0) {
        app.journal.push_back(not_available_entry(kKeyAssignmentsSetting));
    } else if (summary.failed == 0 && summary.refused == 0 && summary.skipped == 0) {
        app.journal_line(LogKind::Info, fmt::format("[CI-V 1A 05] Configuration des touches {}.", done));
    } else {
        app.journal_line(LogKind::Warn,
                         fmt::format("[CI-V] Configuration des touches {} en partie : {} réglage(s) sur {} "
                                     "acceptés, {} sans réponse, {} refusés (NAK), {} non disponibles en CI-V.",
                                     done, summary.attempted - summary.failed - summary.refused, total,
                                     summary.failed, summary.refused, summary.skipped));
    }
}

namespace {

bool port_required(App& app, std::string_view action) {
    if (app.port) return true;
    app.journal_line(LogKind::Err, fmt::format("[CI-V] {} de la configuration des touches impossible : {}",
                                               action, kNotConnectedText));
    return false;
}

}  // namespace

void pull_key_assignments(App& app) {
    if (!port_required(app, "Lecture")) return;
    journal_key_transfer(app, read_key_assignments(app.key_assignments), "lue");
}

void push_key_assignments(App& app) {
    if (!port_required(app, "Écriture")) return;
    journal_key_transfer(app, write_key_assignments(app.key_assignments), "écrite");
}

}  // namespace varnolt
