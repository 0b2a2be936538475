#pragma once
// A batch of exchanges run from a tab's toolbar: its link watch, the line of each failure and the
// one closing line, the same rule for every tab.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "civ/block_summary.hpp"
#include "civ/jobs/worker_messages.hpp"
#include "civ/not_available.hpp"
#include "model/records.hpp"

namespace varnolt {

struct App;

struct BatchTexts {
    std::string_view tag;   // "[CI-V 1A 01]": begins the line of each failure
    std::string_view head;  // "[CI-V 1A 01] Lecture des 33 registres d'empilement"
    std::string_view done;  // the closing line when every exchange succeeded; empty: no line then
    bool reads = true;      // a read keeps what it did not read; its failures are warnings
    bool own_lines = false;  // the batch journals each exchange itself: no failure line is added
    std::string_view start = {};         // an INFO line before the exchanges; empty: none
    std::string_view without_port = {};  // the ERR line when no port is open; empty: "{head} : Port série non connecté"
    // A write whose every item the range check held back: what it is made of, sent by none.
    std::string_view nothing_sent = "aucune valeur envoyée";
};

// The closing line of a batch, or nothing when every exchange succeeded and `done` is empty:
// - `done` as INFO when every exchange succeeded;
// - "{head} terminée : {ok}/{n} échanges réussis.{ Valeurs non lues conservées.}{ Échecs : …}" as
//   WARN, or ERR when none succeeded; {n} counts only what went on the wire, and a batch with
//   refusals or items never sent counts them apart: "{ok}/{n} échanges réussis ({r} refusés par la
//   radio ({first refusal}), {u} sans réponse valable, {h} non envoyés : hors de la plage de
//   l'IC-7300, {k} non envoyés : la radio ne répond plus).", the failed items under " Échecs : …"
//   and those never sent under " Non envoyés : …";
// - ERR "{head} : {nothing_sent} : {n} valeurs hors de la plage de l'IC-7300 ({item} : {value}).{…}"
//   when every item was held back;
// - ERR "{head} interrompue : {stop}. {ok}/{n} échanges réussis.{…}{ Échecs : …}" when the link
//   watch stopped the batch, `stop` saying why and after which item.
// A batch that may have left the radio in another mode begins the line with "{head} : {radio_left}. "
// (the rest then without its tag). Texts the radio accepted changed end the line with " {c} textes
// adaptés à la radio.", and a batch
// whose every exchange succeeded is then a WARN "{head} terminée : {ok}/{n} échanges réussis. …".
// `first_refusal`: the first refusal the batch's link watch saw, for the refusals whose own reason
// carries no frames.
std::optional<LogEntry> batch_closing_entry(const BatchTexts& texts, const BlockSummary& summary,
                                            const std::optional<std::string>& stop,
                                            std::string_view first_refusal = {});

// What ends a batch in the journal: one line per failure ("{tag} {item} : {reason}", WARN for a
// read, ERR for a write) unless the batch wrote its own, the WARN line of the texts the radio
// accepted changed (text_changes_text), then the closing line.
LogList batch_end_lines(const BatchTexts& texts, const BlockSummary& summary, const std::optional<std::string>& stop,
                        std::string_view first_refusal = {});

// Runs a tab's batch under a link watch of its own, so that a silent radio or a lost port ends it
// within seconds: the start line, the exchanges, then the lines they wrote into `lines` and the end
// lines above; a port that failed is dropped. The exchanges return what they counted. Without a
// port nothing is exchanged: the line without a port, and NotRun. Complete when every exchange went
// through: a text the radio accepted changed still went through.
enum class BatchRun : std::uint8_t { NotRun, Incomplete, Complete };
BatchRun run_batch(App& app, const BatchTexts& texts, const std::function<BlockSummary(LogList& lines)>& exchanges);

// The exchanges of a batch, against the App they are run for.
using BatchExchanges = std::function<BlockSummary(App& app, LogList& lines)>;
using BlocksPart = std::function<void(TransferBlocks& into, const TransferBlocks& from)>;

// A tab's read of `part`: asks first when it would replace a value holding an unsaved edit (the
// question says `replaces`), then runs the batch and marks what it read. `texts` must outlive the
// question.
void read_batch_or_ask(App& app, std::string replaces, BlocksPart part, const BatchTexts& texts,
                       BatchExchanges exchanges);
// A tab's write of `part`: runs the batch and, when every exchange succeeded, marks what it sent.
void write_batch_and_mark(App& app, const BlocksPart& part, const BatchTexts& texts, const BatchExchanges& exchanges);

}  // namespace varnolt
