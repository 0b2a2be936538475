#pragma once
// A job as a table of named blocks, walked in order; when the job's link stops, the same table
// tells what was never exchanged, and the closing line says it.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civ/jobs/worker_rules.hpp"

namespace varnolt {

struct JobBlock {
    std::string_view name;      // "Piles de bandes": how a closing line names the whole block
    std::string_view progress;  // sent when the block begins; empty: the block sends its own
    float fraction = 0.0f;
    std::function<void()> work;
    bool closing_pause = false;      // 30 ms once the work is done
    std::vector<std::string> items;  // in exchange order, when the job walks them itself
    // false: the radio has no command for this block, nothing of it goes on the wire; it is neither
    // done nor undone, and a stop does not name it.
    bool exchanges = true;
};

// The blocks in order, each announced to the tally; none starts once the job's link has stopped.
void run_blocks(WorkerSender& sender, ExchangeTally& tally, std::span<const JobBlock> blocks);

// What a job stopped in `block` never sent, from the item after `last_counted` (the last item
// counted in that block, whatever its outcome; empty when none was) to the end: "Canal 75 à P2 et 7
// blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres)". An item that went out
// unanswered, or was kept back, is counted: the closing line names it among the failures, not here.
// A block that does not list its items is "Set Mode après RF Power" when it was begun, and counted
// among the blocks when it was not. Blocks that exchange nothing are left out. Empty when nothing was
// left.
std::string undone_text(std::span<const JobBlock> blocks, std::size_t block, std::string_view last_counted);

}  // namespace varnolt
