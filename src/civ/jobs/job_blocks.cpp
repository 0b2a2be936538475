/*
 * Walks a job's table of blocks and, when a job stops, puts into words what it never exchanged.
 * run_blocks announces each block to the tally before running it, so the tally's block index and
 * last counted item point at where a stop came. undone_text reads these back against the same
 * table. It names the rest of the current block with item_range and the later blocks with
 * whole_blocks.
 */
#include "civ/jobs/job_blocks.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "civ/jobs/transfer_steps.hpp"

namespace varnolt {
namespace {

// Blocks named in full up to this many; past it, the count of the others.
constexpr std::size_t kNamedBlocks = 3;

// "Canal 75 à P2": the words both names begin with are said once.
std::string item_range(std::string_view first, std::string_view last) {
    // Identical names are said once, so "Canal 4" to "Canal 4" gives "Canal 4".
    if (first == last) return std::string(first);
    std::size_t shared = 0;
    // shared moves only at a space, so only whole words are dropped. "Canal 75" and "Canal 79"
    // share "Canal " (6 characters) and give "Canal 75 à 79"; "Canal 75" and "P2" share nothing.
    for (std::size_t i = 0; i < std::min(first.size(), last.size()) && first[i] == last[i]; ++i) {
        if (first[i] == ' ') shared = i + 1;
    }
    return fmt::format("{} à {}", first, last.substr(shared));
}

// "4 blocs (Décodeur RTTY, Limites du Bandscope, Filtres DSP et 1 autre)"; empty without blocks.
std::string whole_blocks(const std::vector<std::string_view>& names) {
    if (names.empty()) return {};
    // With two names the list is "A, B", with no "et"; with five, three are named and " et 2
    // autres" follows.
    const std::size_t named = std::min(names.size(), kNamedBlocks);
    std::string list;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) list += ", ";
        list += names[i];
    }
    if (const std::size_t others = names.size() - named; others > 0)
        list += fmt::format(" et {} {}", others, others == 1 ? "autre" : "autres");
    return fmt::format("{} {} ({})", names.size(), names.size() == 1 ? "bloc" : "blocs", list);
}

}  // namespace

void run_blocks(WorkerSender& sender, ExchangeTally& tally, std::span<const JobBlock> blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Checked only between blocks: a running block.work() is never cut short here, so each
        // block's own loop has to check the stop itself.
        if (link_stopped()) return;
        const JobBlock& block = blocks[i];
        // Announced before any progress or work, so the tally's block index is the one a stop
        // finds.
        tally.begin_block(i);
        if (!block.progress.empty()) send_progress(sender, std::string(block.progress), block.fraction);
        block.work();
        if (block.closing_pause) pause(kBlockPause);
    }
}

std::string undone_text(std::span<const JobBlock> blocks, std::size_t block, std::string_view last_counted) {
    if (block >= blocks.size()) return {};
    std::string begun;
    // Whole blocks start after the current one; the current block's undone part, if any, goes into
    // begun.
    std::size_t untouched = block + 1;
    const JobBlock& current = blocks[block];
    const auto& items = current.items;
    if (!current.exchanges) {
        // A block that exchanges nothing has no undone part; starting the list at it adds nothing,
        // because the loop below skips it.
        untouched = block;
    } else if (!items.empty()) {
        const auto counted = last_counted.empty() ? items.end() : std::find(items.begin(), items.end(), last_counted);
        // When nothing has been counted yet, the rest starts at the first item; otherwise it
        // starts at the item after the last one counted.
        const auto rest = counted == items.end() ? items.begin() : counted + 1;
        // A counted name that is not in the list cannot place the rest, so the block is named with
        // that item.
        if (!last_counted.empty() && counted == items.end()) {
            begun = fmt::format("{} après {}", current.name, last_counted);
        } else if (rest != items.end()) {
            begun = item_range(*rest, items.back());
        }
    } else if (!last_counted.empty()) {
        begun = fmt::format("{} après {}", current.name, last_counted);
    } else {
        // A block without listed items and with nothing counted was never begun, so it joins the
        // whole blocks.
        untouched = block;
    }
    std::vector<std::string_view> names;
    for (std::size_t i = untouched; i < blocks.size(); ++i) {
        if (blocks[i].exchanges) names.push_back(blocks[i].name);
    }
    const std::string rest = whole_blocks(names);
    // The rest of the current block comes first, then the whole blocks, joined by " et ".
    if (!begun.empty() && !rest.empty()) return begun + " et " + rest;
    return begun.empty() ? rest : begun;
}

}  // namespace varnolt
