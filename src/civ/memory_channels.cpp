#include "civ/memory_channels.hpp"

#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "model/mode_codes.hpp"
#include "serial_port/client.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kBlankMark = 0xFF;
// The select that follows a write waits as long as the write.
constexpr auto kMemoryWriteLimit = 500ms;
// Data bytes are counted from the one that follows 1A 00 and the two channel bytes.
constexpr std::size_t kDataOffset = 4;

void append(CivFrame& body, std::span<const std::uint8_t> bytes) { body.insert(body.end(), bytes.begin(), bytes.end()); }

std::uint64_t transmit_frequency(const MemoryChannel& channel) {
    switch (channel.Duplex) {
        case DuplexMode::Plus: return channel.FrequencyHz + channel.OffsetHz;
        case DuplexMode::Minus:
            return channel.OffsetHz > channel.FrequencyHz ? 0 : channel.FrequencyHz - channel.OffsetHz;
        default: return channel.FrequencyHz;
    }
}

// Frequency, mode, filter, tone/data byte and both tones: the receive half, repeated as the transmit half.
void append_operating_half(CivFrame& body, const MemoryChannel& channel, std::uint64_t hz) {
    append(body, encode_frequency(hz));
    body.push_back(mode_to_radio_code(channel.Mode));
    body.push_back(channel.Filter);
    body.push_back(encode_tone_data(channel.ToneMode, channel.DataMode));
    append(body, encode_tone(channel.ToneHz));
    append(body, encode_tone(channel.TSqlHz));
}

}  // namespace

CivFrame memory_read_request(std::uint8_t radio_address, std::uint16_t channel) {
    const auto number = encode_channel_number(channel);
    return make_frame(radio_address, {0x1A, 0x00, number[0], number[1]});
}

CivFrame memory_select_frame(std::uint8_t radio_address, std::uint16_t channel) {
    const auto number = encode_channel_number(channel);
    return make_frame(radio_address, {0x08, number[0], number[1]});
}

CivFrame memory_write_frame(std::uint8_t radio_address, const MemoryChannel& channel) {
    const auto number = encode_channel_number(channel.Channel);
    CivFrame body{0x1A, 0x00, number[0], number[1]};
    if (channel.Blank || channel.FrequencyHz == 0) {
        body.push_back(kBlankMark);
        return make_frame(radio_address, body);
    }
    const bool shifted = (channel.Duplex == DuplexMode::Minus || channel.Duplex == DuplexMode::Plus) &&
                         channel.OffsetHz != 0;
    body.push_back(shifted ? 0x10 : 0x00);
    append_operating_half(body, channel, channel.FrequencyHz);
    append_operating_half(body, channel, transmit_frequency(channel));
    append(body, encode_name(channel.Name));
    return make_frame(radio_address, body);
}

Status decode_memory_reply(std::span<const std::uint8_t> reply, MemoryChannel& channel) {
    const auto command = find_bytes(reply, {0x1A, 0x00});
    if (!command) return fail("En-tête CI-V 1A 00 non trouvé");
    const std::size_t first = *command + kDataOffset;
    // Positions count the final FD like any other byte.
    const auto present = [&](std::size_t n) { return first + n < reply.size(); };
    const auto data = [&](std::size_t n) { return reply[first + n]; };
    if (!present(0)) return fail("Trame trop courte");
    const auto asked = encode_channel_number(channel.Channel);
    if (reply[*command + 2] != asked[0] || reply[*command + 3] != asked[1])
        return fail(fmt::format("Réponse CI-V 1A 00 d'un autre canal que le {:02}", channel.Channel));

    MemoryChannel decoded = channel;
    if (data(0) == kBlankMark) {
        decoded.Blank = true;
        decoded.Name.clear();
        decoded.FrequencyHz = 0;
        decoded.OffsetHz = 0;
        decoded.Duplex = DuplexMode::Off;
        channel = decoded;
        return {};
    }
    if (!present(18)) return fail("Données de mémoire incomplètes");

    decoded.Blank = false;
    decoded.FrequencyHz = read_frequency(reply.subspan(first + 1).first<5>());
    decoded.Mode = mode_from_radio_code(data(6));
    decoded.Filter = decode_filter(data(7));
    const auto tone_data = decode_tone_data(data(8));
    decoded.ToneMode = tone_data.tone;
    decoded.DataMode = tone_data.data;
    decoded.ToneHz = decode_tone(data(10), data(11));
    decoded.TSqlHz = decode_tone(data(13), data(14));
    // The final FD is no frequency digit: a reply that ends there has no transmit side.
    if (first + 19 < reply.size() - 1) {
        const std::uint64_t transmit = read_frequency(reply.subspan(first + 15).first<5>());
        if (transmit == 0 || transmit == decoded.FrequencyHz) {
            decoded.Duplex = DuplexMode::Off;
            decoded.OffsetHz = 0;
        } else if (transmit < decoded.FrequencyHz) {
            decoded.Duplex = DuplexMode::Minus;
            decoded.OffsetHz = decoded.FrequencyHz - transmit;
        } else {
            decoded.Duplex = DuplexMode::Plus;
            decoded.OffsetHz = transmit - decoded.FrequencyHz;
        }
    }
    // The name is the 10 bytes before the final FD, wherever that falls.
    const std::size_t end_mark = reply.size() - 1;
    const std::size_t name_start = end_mark >= kNameLength ? end_mark - kNameLength : 0;
    decoded.Name = decode_name(reply.subspan(name_start, end_mark - name_start));
    channel = decoded;
    return {};
}

Status read_memory_channel(SerialPort* port, std::uint8_t radio_address, MemoryChannel& channel) {
    const CivFrame request = memory_read_request(radio_address, channel.Channel);
    const auto reply = send_and_wait_reply(port, request, 400ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply)) return fail(refusal_text("NAK 0xFA", request, *reply));
    return decode_memory_reply(*reply, channel);
}

Status write_memory_channel(SerialPort* port, std::uint8_t radio_address, const MemoryChannel& channel) {
    const CivFrame frame = memory_write_frame(radio_address, channel);
    const auto reply = send_and_wait_reply(port, frame, kMemoryWriteLimit, ReplyKind::Acknowledgement);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply)) return fail(refusal_text("NAK 0xFA", frame, *reply));
    current_clock().sleep_for(20ms);
    return select_memory_channel(port, radio_address, channel.Channel);
}

Status select_memory_channel(SerialPort* port, std::uint8_t radio_address, std::uint16_t channel) {
    const CivFrame frame = memory_select_frame(radio_address, channel);
    const auto reply = send_and_wait_reply(port, frame, kMemoryWriteLimit, ReplyKind::Acknowledgement);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply)) return fail(refusal_text("NAK 0xFA", frame, *reply));
    return {};
}

}  // namespace varnolt
