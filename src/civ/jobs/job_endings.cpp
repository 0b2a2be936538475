#include "civ/jobs/job_endings.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

namespace varnolt {
namespace {

// " 2 non envoyés : hors de la plage de l'IC-7300.", a sentence of its own after an early end.
std::string held_back_sentence(const BlockSummary& summary) {
    const std::string held = held_back_text(summary);
    return held.empty() ? held : fmt::format(" {}.", held);
}

}  // namespace

JobOutcome job_outcome(const ExchangeTally& tally, const LinkWatch& watch) {
    JobOutcome outcome{tally.summary(), tally.block(), std::string(tally.last_answered_in_block()),
                       watch.stop_reason(tally.summary().last_answered), std::nullopt};
    if (watch.all_refused()) outcome.refusal = watch.first_refusal();
    return outcome;
}

std::optional<JobEnding> early_end(const JobTexts& texts, std::span<const JobBlock> blocks, const JobOutcome& outcome) {
    const BlockSummary& summary = outcome.summary;
    const bool failed = none_answered(summary);
    if (outcome.stop) {
        const std::string undone = undone_text(blocks, outcome.block, outcome.last_answered_in_block);
        std::string text = fmt::format("{} : {}.", texts.stopped, *outcome.stop);
        if (!undone.empty()) text += fmt::format(" {} : {}.", texts.undone, undone);
        // A stop that was answered says its counts in the job's own words after this.
        if (failed) text += held_back_sentence(summary);
        return JobEnding{std::move(text), failed, true};
    }
    if (!failed) return std::nullopt;
    if (nothing_sent(summary))
        return JobEnding{fmt::format("{} : {}.", texts.label, nothing_sent_text(texts.nothing_sent, summary)), true};
    if (outcome.refusal)
        return JobEnding{fmt::format("{} : la radio a refusé toutes les demandes ({}).{}", texts.label, *outcome.refusal,
                                     held_back_sentence(summary)),
                         true};
    // Held-back items never reached the radio: the error told is that of an item sent.
    const auto sent = std::find_if(summary.failures.begin(), summary.failures.end(),
                                   [](const ItemFailure& failure) { return !held_back_value(failure.reason); });
    const std::string& error = sent != summary.failures.end() ? sent->reason : summary.failures.front().reason;
    return JobEnding{
        fmt::format("{} : aucune réponse de la radio ({}).{}", texts.label, error, held_back_sentence(summary)), true};
}

JobEnding transfer_ending(const JobTexts& texts, std::span<const JobBlock> blocks, const JobOutcome& outcome) {
    const BlockSummary& summary = outcome.summary;
    const std::string items = failed_items_text(summary.failures);
    if (auto end = early_end(texts, blocks, outcome)) {
        if (!end->failed) end->text += held_back_sentence(summary) + std::string(texts.stopped_tail);
        end->text += items;
        return std::move(*end);
    }
    if (summary.failed == 0 && summary.refused == 0) return JobEnding{std::string(texts.succeeded)};
    const std::string held = held_back_text(summary);
    return JobEnding{fmt::format("{} achevé avec {} échec(s) sur {} échanges{}{}.{}", texts.label,
                                 summary.failed_exchanges(), summary.exchanged(), texts.exchanges_tail,
                                 held.empty() ? held : fmt::format(" ({})", held), items)};
}

WorkerMessage failed_message(const JobEnding& end, const JobOutcome& outcome, SerialPortHandle port) {
    return WorkerMessage{WorkerMessage::Failed{end.text + failed_items_text(outcome.summary.failures), std::move(port)}};
}

}  // namespace varnolt
