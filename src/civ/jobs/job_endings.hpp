#pragma once
// How a job's closing line is told from what its exchanges came to: run to its end, stopped by its
// link watch, or ended without one item answered. Items held back by the range check, or kept back
// by the transport once the radio stopped answering, never went on the wire: every ending counts
// them apart from the exchanges.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "civ/block_summary.hpp"
#include "civ/jobs/job_blocks.hpp"
#include "civ/jobs/worker_messages.hpp"
#include "civ/jobs/worker_rules.hpp"
#include "civ/transport.hpp"

namespace varnolt {

// How a job names itself in its closing lines.
struct JobTexts {
    std::string_view label;         // "Restore Intégral"
    std::string_view stopped;       // "Restore Intégral interrompu"
    std::string_view undone;        // "Non écrits"
    std::string_view nothing_sent;  // "aucune valeur envoyée"; a job that reads holds nothing back
    // The full transfers' own lines: the whole line when every exchange succeeded, what follows
    // "{n} échec(s) sur {m} échanges" otherwise, and what follows a stop.
    std::string_view succeeded = {};       // "Restore Intégral achevé avec succès vers l'IC-7300."
    std::string_view exchanges_tail = {};  // " vers l'IC-7300"
    std::string_view stopped_tail = {};    // " Valeurs non lues conservées."
};

// What a job's exchanges and its link watch came to when it ended.
struct JobOutcome {
    BlockSummary summary;
    std::size_t block = 0;               // the block the job was in
    std::string last_counted_in_block;   // empty when nothing was counted there
    std::optional<std::string> stop;     // why the link watch stopped the job; nothing when it did not
    std::optional<std::string> refusal;  // every request sent was refused: the first refusal
    std::string first_refusal;           // the first refusal with its frames; empty when there was none
};
JobOutcome job_outcome(const ExchangeTally& tally, const LinkWatch& watch);

struct JobEnding {
    std::string text;
    bool failed = false;   // not one item answered: the job ends with Failed
    bool stopped = false;  // the link watch stopped it before its end
};

// How a job ends when it did not run its course, or nothing when it did; the text without the list
// of failed items, which the caller adds after its own counts. It begins with radio_left_sentence
// when the radio may not be as the job found it ("{label} : la radio est peut-être restée en … ;
// elle était en …. "), then:
// - stopped: "{stopped} : {the watch's reason}. {undone} : {undone_text}." (then, when not one item
//   was answered, " {refusals_text}." for the refusals and " {not_sent_text}." for the items that
//   never went out);
// - every item held back: "{label} : {nothing_sent} : {n} valeurs hors de la plage de l'IC-7300
//   ({item} : {value}).";
// - every request sent refused: "{label} : la radio a refusé toutes les demandes ({first refusal}).";
//   some refused, the others not answered as they should: "{label} : la radio a refusé {r} demandes
//   ({first refusal}) et laissé {u} sans réponse valable ({first error of those}).", or none
//   answered: "{label} : aucune réponse de la radio ({first error of an item sent})."; each then
//   " {not_sent_text}." when items never went out.
std::optional<JobEnding> early_end(const JobTexts& texts, std::span<const JobBlock> blocks, const JobOutcome& outcome);

// The whole closing line of a full dump or restore, its failed items included: an early end (a stop
// that was answered adds the refusals and the items never sent, then `stopped_tail`), `succeeded`,
// or "{label} achevé avec {f} échec(s){ dont {refusals_text}} sur {m} échanges{exchanges_tail}{
// ({not_sent_text})}." after radio_left_sentence, f and m counting only what went on the wire. Texts the radio accepted
// changed end the line with text_changes_sentence, and a job that succeeded otherwise then says
// "{label} achevé{exchanges_tail}." instead of `succeeded`.
JobEnding transfer_ending(const JobTexts& texts, std::span<const JobBlock> blocks, const JobOutcome& outcome);

// Failed with the early end's text and the failed items.
WorkerMessage failed_message(const JobEnding& end, const JobOutcome& outcome, SerialPortHandle port);

}  // namespace varnolt
