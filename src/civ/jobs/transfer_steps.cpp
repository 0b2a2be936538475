/*
 * Block 1 of a full dump or restore: the progress line sent for each channel, a channel write
 * counted together with any change the radio made to its name, and the channel item names used by
 * the tally and the journal.
 */
#include "civ/jobs/transfer_steps.hpp"

#include <fmt/format.h>

#include "civ/item_names.hpp"
#include "civ/memory_channels.hpp"

namespace varnolt {

void send_channel_progress(WorkerSender& sender, std::uint16_t channel, std::size_t index, std::size_t total) {
    // index counts from 0, so the first of 101 channels gives 1/101 and the last gives 1.0, which
    // puts the bar at 0.4.
    const float done = fraction_of(index + 1, total);
    send_progress(sender, fmt::format("1/12 Canaux Mémoires : {}/101 ({}%)", channel, percent_text(done)),
                  0.4f * done);
}

void write_counted_channel(ExchangeTally& tally, SerialPort* port, std::uint8_t address, const MemoryChannel& channel) {
    const Status written = write_memory_contents(port, address, channel);
    tally.count_write(channel_item(channel.Channel), written);
    tally.note_change(written, name_change(channel));
}

std::vector<std::string> channel_items(std::span<const MemoryChannel> channels) {
    std::vector<std::string> items;
    items.reserve(channels.size());
    for (const MemoryChannel& channel : channels) items.push_back(channel_item(channel.Channel));
    return items;
}

std::vector<std::string> channel_items(std::span<const std::uint16_t> numbers) {
    std::vector<std::string> items;
    items.reserve(numbers.size());
    for (const std::uint16_t number : numbers) items.push_back(channel_item(number));
    return items;
}

}  // namespace varnolt
