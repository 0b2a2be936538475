#pragma once
// A job as a table of named blocks, walked in order; when the job's link stops, the same table
// tells what was never exchanged, and the closing line says it.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civ/jobs/worker_rules.hpp"
#include "civ/transport.hpp"

namespace varnolt {

struct JobBlock {
    std::string_view name;      // "Piles de bandes": how a closing line names the whole block
    std::string_view progress;  // sent when the block begins; empty: the block sends its own
    float fraction = 0.0f;
    std::function<void()> work;
    bool closing_pause = false;      // 30 ms once the work is done
    std::vector<std::string> items;  // in exchange order, when the job walks them itself
};

// The blocks in order, each announced to the tally; none starts once the job's link has stopped.
void run_blocks(WorkerSender& sender, ExchangeTally& tally, std::span<const JobBlock> blocks);

// What a job stopped in `block` left undone, from the item after `last_answered` (answered in that
// block; empty when it answered none there) to the end: "Canal 75 à P2 et 11 blocs (Piles de bandes,
// Limites de bandes, …)". A block that does not list its items is "Set Mode après RF Power" when it
// was begun, and counted among the blocks when it was not. Empty when nothing was left.
std::string undone_text(std::span<const JobBlock> blocks, std::size_t block, std::string_view last_answered);

// How a job names itself in its closing lines.
struct JobTexts {
    std::string_view label;         // "Restore Intégral"
    std::string_view stopped;       // "Restore Intégral interrompu"
    std::string_view undone;        // "Non écrits"
    std::string_view nothing_sent;  // "aucun canal envoyé"; a job that reads holds nothing back
};

// How a job ends when it did not run its course: stopped by its link watch, or with not one item
// answered. `failed` (nothing was answered) ends it with Failed; otherwise `text` begins the job's
// closing line, an error when `stopped`.
struct EarlyEnd {
    std::string text;
    bool failed = false;
    bool stopped = false;
};
// Stopped: "{stopped} : {the watch's reason}. {undone} : {undone_text}."
// Not one item answered: "{label} : {nothing_sent} : {n} valeurs hors de la plage de l'IC-7300
// ({item} : {value})." when every item was held back, "{label} : la radio a refusé toutes les
// demandes ({first refusal})." or "{label} : aucune réponse de la radio ({first error of an item sent})."
std::optional<EarlyEnd> early_end(const JobTexts& texts, std::span<const JobBlock> blocks, const ExchangeTally& tally,
                                  const LinkWatch& watch);
// Failed with the early end's text and the failed items.
WorkerMessage failed_message(EarlyEnd end, const ExchangeTally& tally, SerialPortHandle port);

}  // namespace varnolt
