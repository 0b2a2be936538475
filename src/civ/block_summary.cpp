#include "civ/block_summary.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "civ/transport.hpp"
#include "model/radio_limits.hpp"

namespace varnolt {
namespace {

constexpr std::size_t kNamedFailures = 10;

// "{heading}{item}, {item}…." over the failures sent (or never sent), the first ten named; empty
// when there are none.
std::string items_list(std::string_view heading, const std::vector<ItemFailure>& failures, bool unsent) {
    std::string text;
    std::size_t count = 0;
    for (const ItemFailure& failure : failures) {
        if (never_sent(failure.reason) != unsent) continue;
        ++count;
        if (count <= kNamedFailures) text += fmt::format("{}{}", count == 1 ? heading : ", ", failure.item);
    }
    if (count == 0) return text;
    if (count > kNamedFailures) {
        const std::size_t rest = count - kNamedFailures;
        return text + fmt::format(" … et {} {}.", rest, rest == 1 ? "autre" : "autres");
    }
    return text + ".";
}

}  // namespace

std::optional<std::string_view> held_back_value(std::string_view reason) {
    static const std::string suffix = out_of_range_reason({});
    if (reason.size() <= suffix.size() || !reason.ends_with(suffix)) return std::nullopt;
    return reason.substr(0, reason.size() - suffix.size());
}

bool never_sent(std::string_view reason) { return reason == kKeptBackText || held_back_value(reason); }

void count_exchange(BlockSummary& summary, std::string_view item, bool succeeded, bool refused,
                    std::string_view reason) {
    // A failure told by the radio's refusal is one, whatever the exchange made of it.
    refused = !succeeded && (refused || is_refusal(reason));
    ++summary.attempted;
    if (succeeded || refused) summary.last_answered = std::string(item);
    if (succeeded) return;
    ++(refused ? summary.refused : summary.failed);
    if (!refused && held_back_value(reason)) ++summary.held_back;
    if (!refused && reason == kKeptBackText) ++summary.kept_back;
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
    summary.kept_back += part.kept_back;
    summary.failures.insert(summary.failures.end(), part.failures.begin(), part.failures.end());
    if (!part.last_answered.empty()) summary.last_answered = part.last_answered;
}

std::string failure_text(std::string_view tag, const ItemFailure& failure) {
    return fmt::format("{} {} : {}", tag, failure.item, failure.reason);
}

std::string failed_items_text(const std::vector<ItemFailure>& failures) {
    return items_list(" Échecs : ", failures, false) + items_list(" Non envoyés : ", failures, true);
}

std::string not_sent_text(const BlockSummary& summary) {
    std::string text;
    const auto add = [&](unsigned count, std::string_view why) {
        if (count == 0) return;
        if (!text.empty()) text += ", ";
        text += fmt::format("{} {} : {}", count, count == 1 ? "non envoyé" : "non envoyés", why);
    };
    add(summary.held_back, "hors de la plage de l'IC-7300");
    add(summary.kept_back, "la radio ne répond plus");
    return text;
}

std::string first_refusal_text(const BlockSummary& summary, std::string_view seen) {
    const auto first = std::find_if(summary.failures.begin(), summary.failures.end(),
                                    [](const ItemFailure& failure) { return is_refusal(failure.reason); });
    if (first == summary.failures.end()) return std::string(seen);
    // From "NAK 0xFA" on: a journal line's mark before it is not part of the refusal.
    const std::string_view reason = std::string_view(first->reason).substr(first->reason.find("NAK 0xFA"));
    if (reason.find("| TX: [") != std::string_view::npos || seen.empty()) return std::string(reason);
    return std::string(seen);
}

std::string refusals_text(const BlockSummary& summary, std::string_view seen) {
    if (summary.refused == 0) return {};
    std::string text =
        fmt::format("{} {} par la radio", summary.refused, summary.refused == 1 ? "refusé" : "refusés");
    const std::string first = first_refusal_text(summary, seen);
    return first.empty() ? text : fmt::format("{} ({})", text, first);
}

std::string split_failure_counts(const BlockSummary& summary, std::string_view seen) {
    return summary.refused > 0 || summary.not_sent() > 0 ? failure_counts(summary, seen) : std::string();
}

std::string failure_counts(const BlockSummary& summary, std::string_view seen) {
    std::string parts;
    const auto add = [&](const std::string& part) {
        if (part.empty()) return;
        if (!parts.empty()) parts += ", ";
        parts += part;
    };
    add(refusals_text(summary, seen));
    if (summary.unanswered() > 0) add(fmt::format("{} sans réponse valable", summary.unanswered()));
    add(not_sent_text(summary));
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
