#include "civ/jobs/transfer_steps.hpp"

#include <fmt/format.h>

namespace varnolt {

void send_channel_progress(WorkerSender& sender, std::uint16_t channel, std::size_t index, std::size_t total) {
    const float done = fraction_of(index + 1, total);
    send_progress(sender, fmt::format("1/12 Canaux Mémoires : {}/101 ({}%)", channel, percent_text(done)),
                  0.4f * done);
}

void run_blocks(WorkerSender& sender, std::span<const TransferBlock> blocks) {
    for (const TransferBlock& block : blocks) {
        if (link_stopped()) return;
        send_progress(sender, std::string(block.text), block.fraction);
        block.work();
        if (block.closing_pause) pause(kBlockPause);
    }
}

}  // namespace varnolt
