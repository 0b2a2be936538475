// Memory channels: 1A 00 (read, write, clear) and 08 (select).

#include "radio_simulator_commands.hpp"

namespace varnolt::testing {
namespace {

// The write record is one byte of split and group, the receive half and the transmit half (14
// bytes each), then a 10-character name: 1 + 14 + 14 + 10 = 39.
constexpr std::size_t kRecordLength = 39;
// A read of an empty channel replies with this byte alone after the echoed four bytes, and a write
// whose only data byte is this clears the channel.
constexpr std::uint8_t kEmptyMark = 0xFF;

}  // namespace

// Code 06 and any code above 08 are refused, so a record or mode selection carrying one is
// answered NG.
bool sim_known_mode(std::uint8_t code) { return code <= 0x05 || code == 0x07 || code == 0x08; }

// Needs at least 14 bytes, read at fixed offsets: frequency 0-4, mode 5, filter 6, data/tone 7,
// tone 8-10, TSQL 11-13. Any bad field yields nothing rather than a partly filled half.
std::optional<SimMemoryHalf> sim_read_half(std::span<const std::uint8_t> bytes) {
    SimMemoryHalf half;
    const auto hz = sim_read_frequency(bytes.subspan(0, 5));
    const auto tone = sim_read_tone(bytes.subspan(8, 3));
    const auto tsql = sim_read_tone(bytes.subspan(11, 3));
    if (!hz || !tone || !tsql) return std::nullopt;
    half.frequency_hz = *hz;
    half.mode = bytes[5];
    half.filter = bytes[6];
    half.data_tone = bytes[7];
    half.tone = *tone;
    half.tsql = *tsql;
    // High nibble 0 or 1 and low nibble 0 to 2: 0x12 passes, while 0x03 and 0x20 fail.
    const bool data_ok = (half.data_tone >> 4) <= 1 && (half.data_tone & 0x0F) <= 2;
    if (!sim_known_mode(half.mode) || half.filter < 1 || half.filter > 3 || !data_ok) return std::nullopt;
    return half;
}

void sim_put_half(SimBytes& out, const SimMemoryHalf& half) {
    sim_put_frequency(out, half.frequency_hz);
    out.push_back(half.mode);
    out.push_back(half.filter);
    out.push_back(half.data_tone);
    sim_put_tone(out, half.tone);
    sim_put_tone(out, half.tsql);
}

namespace {

// Expects the full 39 bytes, which memory_contents checks before calling.
std::optional<SimMemoryChannel> read_record(std::span<const std::uint8_t> record) {
    SimMemoryChannel channel;
    channel.empty = false;
    // Byte 0: split OFF (0) or ON (1) in the high nibble, the select-memory group 0-3 in the low one.
    const std::uint8_t split = record[0] >> 4;
    const std::uint8_t group = record[0] & 0x0F;
    if (split > 1 || group > 3) return std::nullopt;
    channel.split = split == 1;
    channel.select_group = group;
    const auto receive = sim_read_half(record.subspan(1, 14));
    const auto transmit = sim_read_half(record.subspan(15, 14));
    if (!receive || !transmit) return std::nullopt;
    channel.receive = *receive;
    channel.transmit = *transmit;
    channel.name.clear();
    // The name is exactly the 10 bytes given, spaces kept, each printable ASCII (0x20-0x7E); one
    // control or high byte refuses the whole record.
    for (const std::uint8_t byte : record.subspan(29, 10)) {
        if (byte < 0x20 || byte > 0x7E) return std::nullopt;
        channel.name.push_back(static_cast<char>(byte));
    }
    return channel;
}

// 1A 00 channel: read; 1A 00 channel FF: clear; 1A 00 channel + 39 bytes: write.
SimBytes memory_contents(RadioState& state, std::span<const std::uint8_t> body) {
    // Needs the two command bytes and the two channel bytes, which a read reply then echoes.
    if (body.size() < 4) return sim_ng();
    const auto number = sim_read_channel(body.subspan(2, 2));
    if (!number) return sim_ng();
    SimMemoryChannel& channel = state.memory(*number);
    const auto data = body.subspan(4);
    if (data.empty()) {
        SimBytes reply(body.begin(), body.begin() + 4);
        if (channel.empty) {
            reply.push_back(kEmptyMark);
            return reply;
        }
        // Split on in group 2 gives 0x12; the full reply is 4 + 1 + 14 + 14 bytes plus the name.
        reply.push_back(static_cast<std::uint8_t>((channel.split ? 0x10 : 0x00) | channel.select_group));
        sim_put_half(reply, channel.receive);
        sim_put_half(reply, channel.transmit);
        reply.insert(reply.end(), channel.name.begin(), channel.name.end());
        return reply;
    }
    if (data.size() == 1 && data[0] == kEmptyMark) {
        channel = SimMemoryChannel{};
        return sim_ok();
    }
    if (data.size() != kRecordLength) return sim_ng();
    // The record is checked in full before it is assigned, so a refused write leaves the stored
    // channel as it was.
    const auto record = read_record(data);
    if (!record) return sim_ng();
    channel = *record;
    return sim_ok();
}

// 08 alone: memory mode; 08 channel: select that channel, whose mode and filter the radio then
// works in when it holds any.
SimBytes select_memory(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() == 1) {
        state.memory_mode = true;
        return sim_ok();
    }
    // Exactly two channel bytes must follow: 08 00 01 selects channel 1, 08 01 00 selects P1.
    const auto number = sim_read_channel(body.subspan(1));
    if (!number) return sim_ng();
    state.memory_mode = true;
    state.selected_memory = *number;
    // Only the receive half's mode and filter are taken; an empty channel leaves the current mode
    // and filter in place.
    if (const SimMemoryChannel& channel = state.memory(*number); !channel.empty) {
        state.filters.mode = channel.receive.mode;
        state.filters.filter = channel.receive.filter;
    }
    return sim_ok();
}

}  // namespace

void add_memory_commands(SimCommandTable& table) {
    table.push_back({{0x1A, 0x00}, memory_contents});
    table.push_back({{0x08}, select_memory});
}

}  // namespace varnolt::testing
