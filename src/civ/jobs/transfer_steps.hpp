#pragma once
// The steps shared by the full dump and the full restore: block 1's progress over the channels, the
// pause that closes a block, and the walk over a block's items.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civ/jobs/worker_messages.hpp"
#include "civ/jobs/worker_rules.hpp"

namespace varnolt {

inline constexpr std::chrono::milliseconds kBlockPause{30};
inline constexpr std::string_view kChannelsBlock = "Canaux mémoires";

// The channels as the journal names them, in the job's order: the channel block's items.
std::vector<std::string> channel_items(std::span<const MemoryChannel> channels);
std::vector<std::string> channel_items(std::span<const std::uint16_t> numbers);

// "1/12 Canaux Mémoires : {channel}/101 ({percent}%)" at 0.4 x (i + 1) / N: block 1 spreads the bar
// from 0 to 0.4 whatever the number of channels.
void send_channel_progress(WorkerSender& sender, std::uint16_t channel, std::size_t index, std::size_t total);

// Writes one channel's contents (memory_channels.hpp) and counts it: a name the radio accepted cut or
// folded is noted as changed. The channel is not selected: a job leaves the radio on the VFO or
// channel it was found on.
void write_counted_channel(ExchangeTally& tally, SerialPort* port, std::uint8_t address, const MemoryChannel& channel);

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
