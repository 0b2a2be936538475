#pragma once
// The frame shared by the full dump and the full restore: block 1's progress over the channels,
// then blocks 2 to 12, each opened by its progress and closed by its pause.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "civ/jobs/worker_messages.hpp"
#include "civ/jobs/worker_rules.hpp"

namespace varnolt {

inline constexpr std::chrono::milliseconds kBlockPause{30};

// "1/12 Canaux Mémoires : {channel}/101 ({percent}%)" at 0.4 x (i + 1) / N: block 1 spreads the bar
// from 0 to 0.4 whatever the number of channels.
void send_channel_progress(WorkerSender& sender, std::uint16_t channel, std::size_t index, std::size_t total);

struct TransferBlock {
    std::string_view text;
    float fraction;
    std::function<void()> work;
    bool closing_pause;  // 30 ms once the work is done
};

// The blocks in order; none starts once the job's link has stopped.
void run_blocks(WorkerSender& sender, std::span<const TransferBlock> blocks);

// Each item exchanged in turn, with the pause after each, until the job's link stops.
template <class Items, class Exchange>
void for_each_item(Items& items, std::chrono::milliseconds pause_after, Exchange exchange) {
    for (auto& item : items) {
        if (link_stopped()) return;
        exchange(item);
        pause(pause_after);
    }
}

}  // namespace varnolt
