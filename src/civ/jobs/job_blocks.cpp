#include "civ/jobs/job_blocks.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "civ/jobs/transfer_steps.hpp"

namespace varnolt {
namespace {

// Blocks named in full up to this many; past it the first two, then "…".
constexpr std::size_t kNamedBlocks = 3;

// "Canal 75 à P2": the words both names begin with are said once.
std::string item_range(std::string_view first, std::string_view last) {
    if (first == last) return std::string(first);
    std::size_t shared = 0;
    for (std::size_t i = 0; i < std::min(first.size(), last.size()) && first[i] == last[i]; ++i) {
        if (first[i] == ' ') shared = i + 1;
    }
    return fmt::format("{} à {}", first, last.substr(shared));
}

std::string whole_blocks(std::span<const JobBlock> blocks) {
    const std::size_t named = blocks.size() <= kNamedBlocks ? blocks.size() : 2;
    std::string names;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) names += ", ";
        names += blocks[i].name;
    }
    if (named < blocks.size()) names += ", …";
    return fmt::format("{} {} ({})", blocks.size(), blocks.size() == 1 ? "bloc" : "blocs", names);
}

}  // namespace

void run_blocks(WorkerSender& sender, ExchangeTally& tally, std::span<const JobBlock> blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (link_stopped()) return;
        const JobBlock& block = blocks[i];
        tally.begin_block(i);
        if (!block.progress.empty()) send_progress(sender, std::string(block.progress), block.fraction);
        block.work();
        if (block.closing_pause) pause(kBlockPause);
    }
}

std::string undone_text(std::span<const JobBlock> blocks, std::size_t block, std::string_view last_answered) {
    if (block >= blocks.size()) return {};
    std::vector<std::string> parts;
    std::size_t untouched = block + 1;
    const JobBlock& current = blocks[block];
    const auto& items = current.items;
    if (!items.empty()) {
        const auto answered = last_answered.empty() ? items.end() : std::find(items.begin(), items.end(), last_answered);
        const auto rest = answered == items.end() ? items.begin() : answered + 1;
        if (!last_answered.empty() && answered == items.end()) {
            parts.push_back(fmt::format("{} après {}", current.name, last_answered));
        } else if (rest != items.end()) {
            parts.push_back(item_range(*rest, items.back()));
        }
    } else if (!last_answered.empty()) {
        parts.push_back(fmt::format("{} après {}", current.name, last_answered));
    } else {
        untouched = block;
    }
    if (untouched < blocks.size()) parts.push_back(whole_blocks(blocks.subspan(untouched)));
    if (parts.size() == 2) return parts[0] + " et " + parts[1];
    return parts.empty() ? std::string() : parts[0];
}

std::optional<EarlyEnd> early_end(const JobTexts& texts, std::span<const JobBlock> blocks, const ExchangeTally& tally,
                                  const LinkWatch& watch) {
    const BlockSummary& summary = tally.summary();
    if (auto reason = watch.stop_reason(summary.last_answered)) {
        const std::string undone = undone_text(blocks, tally.block(), tally.last_answered_in_block());
        std::string text = fmt::format("{} : {}.", texts.stopped, *reason);
        if (!undone.empty()) text += fmt::format(" {} : {}.", texts.undone, undone);
        return EarlyEnd{std::move(text), tally.none_answered(), true};
    }
    if (!tally.none_answered()) return std::nullopt;
    if (nothing_sent(summary))
        return EarlyEnd{fmt::format("{} : {}.", texts.label, nothing_sent_text(texts.nothing_sent, summary)), true};
    if (watch.all_refused())
        return EarlyEnd{
            fmt::format("{} : la radio a refusé toutes les demandes ({}).", texts.label, watch.first_refusal()), true};
    // Held-back items never reached the radio: the error told is that of an item sent.
    const auto sent = std::find_if(summary.failures.begin(), summary.failures.end(),
                                   [](const ItemFailure& failure) { return !held_back_value(failure.reason); });
    const std::string& error = sent != summary.failures.end() ? sent->reason : summary.failures.front().reason;
    return EarlyEnd{fmt::format("{} : aucune réponse de la radio ({}).", texts.label, error), true};
}

WorkerMessage failed_message(EarlyEnd end, const ExchangeTally& tally, SerialPortHandle port) {
    return WorkerMessage{WorkerMessage::Failed{end.text + tally.failed_items(), std::move(port)}};
}

}  // namespace varnolt
