#include "civ/jobs/job_endings.hpp"

#include <utility>

#include <fmt/format.h>

namespace varnolt {
namespace {

// " 2 non envoyés : hors de la plage de l'IC-7300.", a sentence of its own after an early end.
std::string not_sent_sentence(const BlockSummary& summary) {
    const std::string not_sent = not_sent_text(summary);
    return not_sent.empty() ? not_sent : fmt::format(" {}.", not_sent);
}

// " 2 refusés par la radio (NAK 0xFA | TX: [..] | RX: [..]).", a sentence of its own after a stop.
std::string refusals_sentence(const JobOutcome& outcome) {
    const std::string refusals = refusals_text(outcome.summary, outcome.first_refusal);
    return refusals.empty() ? refusals : fmt::format(" {}.", refusals);
}

// The reason of the first failure that went on the wire and was not refused, else nothing.
std::optional<std::string> first_unanswered_reason(const BlockSummary& summary) {
    for (const ItemFailure& failure : summary.failures) {
        if (!never_sent(failure.reason) && !is_refusal(failure.reason)) return failure.reason;
    }
    return std::nullopt;
}

// Why not one item went through, for a job that ran to its end: refusals named as such with the
// first refused frames, silence with the first error of a request that went out.
std::string none_answered_text(const JobOutcome& outcome) {
    const BlockSummary& summary = outcome.summary;
    if (outcome.refusal) return fmt::format("la radio a refusé toutes les demandes ({})", *outcome.refusal);
    const std::optional<std::string> silence = first_unanswered_reason(summary);
    if (summary.refused == 0) {
        return fmt::format("aucune réponse de la radio ({})", silence ? *silence : summary.failures.front().reason);
    }
    const std::string refusal = first_refusal_text(summary, outcome.first_refusal);
    return fmt::format("la radio a refusé {} {} ({}) et laissé {} sans réponse valable ({})", summary.refused,
                       summary.refused == 1 ? "demande" : "demandes", refusal, summary.unanswered(),
                       silence.value_or(""));
}

}  // namespace

JobOutcome job_outcome(const ExchangeTally& tally, const LinkWatch& watch) {
    JobOutcome outcome{tally.summary(), tally.block(), std::string(tally.last_counted_in_block()),
                       watch.stop_reason(tally.summary().last_answered), std::nullopt, watch.first_refusal()};
    if (watch.all_refused()) outcome.refusal = watch.first_refusal();
    return outcome;
}

std::optional<JobEnding> early_end(const JobTexts& texts, std::span<const JobBlock> blocks, const JobOutcome& outcome) {
    const BlockSummary& summary = outcome.summary;
    const bool failed = none_answered(summary);
    if (outcome.stop) {
        const std::string undone = undone_text(blocks, outcome.block, outcome.last_counted_in_block);
        std::string text = fmt::format("{}{} : {}.", radio_left_sentence(texts.label, summary), texts.stopped, *outcome.stop);
        if (!undone.empty()) text += fmt::format(" {} : {}.", texts.undone, undone);
        // A stop that was answered says its counts in the job's own words after this.
        if (failed) text += refusals_sentence(outcome) + not_sent_sentence(summary);
        return JobEnding{std::move(text), failed, true};
    }
    if (!failed) return std::nullopt;
    const std::string left = radio_left_sentence(texts.label, summary);
    if (nothing_sent(summary))
        return JobEnding{fmt::format("{}{} : {}.", left, texts.label, nothing_sent_text(texts.nothing_sent, summary)), true};
    return JobEnding{
        fmt::format("{}{} : {}.{}", left, texts.label, none_answered_text(outcome), not_sent_sentence(summary)), true};
}

JobEnding transfer_ending(const JobTexts& texts, std::span<const JobBlock> blocks, const JobOutcome& outcome) {
    const BlockSummary& summary = outcome.summary;
    const std::string items = failed_items_text(summary.failures);
    const std::string changes = text_changes_sentence(summary.changed.size());
    if (auto end = early_end(texts, blocks, outcome)) {
        if (!end->failed)
            end->text += refusals_sentence(outcome) + not_sent_sentence(summary) + std::string(texts.stopped_tail);
        end->text += items + changes;
        return std::move(*end);
    }
    if (summary.failed == 0 && summary.refused == 0) {
        // Every exchange went through, yet the radio holds some texts otherwise than given: no success.
        if (summary.changed.empty()) return JobEnding{std::string(texts.succeeded)};
        return JobEnding{fmt::format("{} achevé{}.{}", texts.label, texts.exchanges_tail, changes)};
    }
    const std::string not_sent = not_sent_text(summary);
    const std::string refusals = refusals_text(summary, outcome.first_refusal);
    return JobEnding{fmt::format("{}{} achevé avec {} échec(s){} sur {} échanges{}{}.{}{}",
                                 radio_left_sentence(texts.label, summary), texts.label,
                                 summary.failed_exchanges(), refusals.empty() ? refusals : " dont " + refusals,
                                 summary.exchanged(), texts.exchanges_tail,
                                 not_sent.empty() ? not_sent : fmt::format(" ({})", not_sent), items, changes)};
}

WorkerMessage failed_message(const JobEnding& end, const JobOutcome& outcome, SerialPortHandle port) {
    return WorkerMessage{WorkerMessage::Failed{end.text + failed_items_text(outcome.summary.failures), std::move(port)}};
}

}  // namespace varnolt
