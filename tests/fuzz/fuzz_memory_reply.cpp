// The memory-channel reply decoder over arbitrary replies: a failure leaves the record exactly as
// it was; a success took a reply of one of its exact lengths, leaves only values the radio can hold
// and is written back in a frame that reads as the same record.

#include <cstdlib>
#include <vector>

#include "civ/encoding.hpp"
#include "civ/memory_channels.hpp"
#include "model/radio_limits.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varnolt::MemoryChannel channel;
    channel.Channel = 17;
    channel.Name = "avant";
    channel.FrequencyHz = 7'100'000;
    channel.Duplex = varnolt::DuplexMode::Minus;
    channel.OffsetHz = 1;
    channel.Skip = true;
    const varnolt::MemoryChannel before = channel;
    const auto decoded = varnolt::decode_memory_reply(std::span<const std::uint8_t>(data, size), channel);
    if (!decoded.ok()) {
        if (!(channel == before)) std::abort();
        return 0;
    }
    if (channel.Channel != 17 || !channel.Skip) std::abort();
    // Only channel 17's own reply is decoded.
    if (size != 10 && size != 34 && size != 48) std::abort();
    if (data[6] != 0x00 || data[7] != 0x17) std::abort();
    if (channel.Name.size() > varnolt::kNameLength) std::abort();
    for (const char c : channel.Name) {
        if (c < 0x20 || c > 0x7E) std::abort();
    }
    if (!channel.Name.empty() && (channel.Name.front() == ' ' || channel.Name.back() == ' ')) std::abort();
    if (static_cast<int>(channel.Mode) > 7 || channel.Filter < 1 || channel.Filter > 3) std::abort();
    if (static_cast<int>(channel.ToneMode) > 2 || static_cast<int>(channel.Duplex) > 2) std::abort();
    if (!channel.Blank && varnolt::memory_channel_out_of_range(channel)) std::abort();
    if (channel.Blank && (channel.FrequencyHz != 0 || !channel.Name.empty())) std::abort();
    // The record came in as -DUP, so simplex can only come from a decoded or blank channel.
    if (channel.Duplex == varnolt::DuplexMode::Off && channel.OffsetHz != 0) std::abort();
    if (channel.Select > 3 || (channel.Blank && channel.Select != 0)) std::abort();
    // Only a split channel transmits shifted.
    if (!channel.Split && channel.Duplex != varnolt::DuplexMode::Off) std::abort();
    // What was read is written back as it was: the frame the writers send decodes to the same record.
    const auto frame = varnolt::memory_write_frame(0x94, channel);
    if (!frame.ok()) std::abort();
    std::vector<std::uint8_t> echoed = *frame;
    echoed[2] = 0xE0;
    echoed[3] = 0x94;
    varnolt::MemoryChannel again = before;
    if (!varnolt::decode_memory_reply(echoed, again).ok() || !(again == channel)) std::abort();
    return 0;
}
