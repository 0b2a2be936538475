#include "civ/block_summary.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace varnolt {
namespace {

constexpr std::size_t kNamedFailures = 10;

}  // namespace

void count_exchange(BlockSummary& summary, std::string_view item, bool succeeded, bool refused,
                    std::string_view reason) {
    ++summary.attempted;
    if (succeeded || refused) summary.last_answered = std::string(item);
    if (succeeded) return;
    ++(refused ? summary.refused : summary.failed);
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
    if (failures.size() > named) return text + fmt::format(" … et {} autres.", failures.size() - named);
    return text + ".";
}

}  // namespace varnolt
