#include "civ/block_summary.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "model/radio_limits.hpp"

namespace varnolt {
namespace {

constexpr std::size_t kNamedFailures = 10;

}  // namespace

std::optional<std::string_view> held_back_value(std::string_view reason) {
    static const std::string suffix = out_of_range_reason({});
    if (reason.size() <= suffix.size() || !reason.ends_with(suffix)) return std::nullopt;
    return reason.substr(0, reason.size() - suffix.size());
}

void count_exchange(BlockSummary& summary, std::string_view item, bool succeeded, bool refused,
                    std::string_view reason) {
    ++summary.attempted;
    if (succeeded || refused) summary.last_answered = std::string(item);
    if (succeeded) return;
    ++(refused ? summary.refused : summary.failed);
    if (!refused && held_back_value(reason)) ++summary.held_back;
    summary.failures.push_back({std::string(item), std::string(reason)});
}

void count_exchange(BlockSummary& summary, std::string_view item, const Status& outcome) {
    const bool refused = !outcome.ok() && is_refusal(outcome.error());
    count_exchange(summary, item, outcome.ok(), refused, outcome.ok() ? std::string_view{} : outcome.error());
}

void add_summary(BlockSummary& summary, const BlockSummary& part) {
    summary.attempted += part.attempted;
    summary.failed += part.failed;
    summary.refused += part.refused;
    summary.skipped += part.skipped;
    summary.held_back += part.held_back;
    summary.failures.insert(summary.failures.end(), part.failures.begin(), part.failures.end());
    if (!part.last_answered.empty()) summary.last_answered = part.last_answered;
}

std::string failure_text(std::string_view tag, const ItemFailure& failure) {
    return fmt::format("{} {} : {}", tag, failure.item, failure.reason);
}

std::string failed_items_text(const std::vector<ItemFailure>& failures) {
    if (failures.empty()) return {};
    const std::size_t named = std::min(failures.size(), kNamedFailures);
    std::string text = " Échecs : ";
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) text += ", ";
        text += failures[i].item;
    }
    if (const std::size_t rest = failures.size() - named; rest > 0)
        return text + fmt::format(" … et {} {}.", rest, rest == 1 ? "autre" : "autres");
    return text + ".";
}

std::string held_back_text(const BlockSummary& summary) {
    if (summary.held_back == 0) return {};
    return fmt::format("{} {} : hors de la plage de l'IC-7300", summary.held_back,
                       summary.held_back == 1 ? "non envoyé" : "non envoyés");
}

std::string failure_counts(const BlockSummary& summary) {
    const unsigned unanswered = summary.failed_exchanges();
    std::string parts;
    if (unanswered > 0) parts = fmt::format("{} {} ou sans réponse", unanswered, unanswered == 1 ? "refusé" : "refusés");
    if (summary.held_back > 0) {
        if (!parts.empty()) parts += ", ";
        parts += held_back_text(summary);
    }
    return parts.empty() ? parts : fmt::format(" ({})", parts);
}

bool nothing_sent(const BlockSummary& summary) {
    return summary.attempted > 0 && summary.held_back == summary.attempted;
}

std::string nothing_sent_text(std::string_view nothing_sent, const BlockSummary& summary) {
    const auto first = std::find_if(summary.failures.begin(), summary.failures.end(),
                                    [](const ItemFailure& failure) { return held_back_value(failure.reason); });
    std::string text = fmt::format("{} : {} {} hors de la plage de l'IC-7300", nothing_sent, summary.held_back,
                                   summary.held_back == 1 ? "valeur" : "valeurs");
    if (first == summary.failures.end()) return text;
    return text + fmt::format(" ({} : {})", first->item, *held_back_value(first->reason));
}

}  // namespace varnolt
