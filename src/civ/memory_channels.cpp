/*
 * Memory channels over CI-V: 1A 00 reads or writes a channel's whole record, and 08 selects a
 * channel. A write frame carries the split/select byte, a receive half, a transmit half built from
 * the channel's transmit frequency, and the name. A blank channel is sent as a single FF. A reply
 * is accepted at one of three lengths and checked field by field through ReplyFields before the
 * caller's record changes. The transmit frequency of a split reply becomes Duplex and OffsetHz.
 * write_memory_channel chains a contents write, a 20 ms pause and a select.
 */
#include "civ/memory_channels.hpp"

#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/item_names.hpp"
#include "civ/reply_checks.hpp"
#include "civ/transport.hpp"
#include "model/labels.hpp"
#include "model/mode_codes.hpp"
#include "model/radio_limits.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Marks a blank channel, both as the one byte a write sends after the number and in the split
// position of a reply.
constexpr std::uint8_t kBlankMark = 0xFF;
// The select that follows a write waits as long as the write.
constexpr auto kMemoryWriteLimit = 500ms;

// Reply layout, counted from the first FE: header, 1A 00, the channel, then the record.
constexpr std::size_t kChannelAt = 6;
constexpr std::size_t kSplitAt = 8;
constexpr std::size_t kReceiveAt = 9;
constexpr std::size_t kTransmitAt = 23;
constexpr std::size_t kHalfSize = 14;
constexpr std::size_t kNameSize = 10;
// A blank channel (FF), a record without its transmit half, and the whole record.
constexpr std::size_t kBlankReplySize = 10;
// Reply sizes: 8 bytes up to and including the channel, then FF and FD, make 10. A simplex record
// is 9 + 14 + 10 + 1 = 34, and a full one is 9 + 28 + 10 + 1 = 48.
constexpr std::size_t kSimplexReplySize = kReceiveAt + kHalfSize + kNameSize + 1;
constexpr std::size_t kFullReplySize = kReceiveAt + 2 * kHalfSize + kNameSize + 1;

void append(CivFrame& body, std::span<const std::uint8_t> bytes) { body.insert(body.end(), bytes.begin(), bytes.end()); }

// Frequency, mode, filter, tone/data byte and both tones: the receive half, repeated as the transmit half.
void append_operating_half(CivFrame& body, const MemoryChannel& channel, std::uint64_t hz) {
    // The fields go in the order decode_memory_reply reads them within a half: frequency at 0,
    // mode at 5, filter at 6, tone/data at 7, tone at 8, TSQL tone at 11, 14 bytes in all.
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

Result<CivFrame> memory_write_frame(std::uint8_t radio_address, const MemoryChannel& channel) {
    if (const auto value = memory_channel_out_of_range(channel))
        return fail(out_of_range_reason(*value));
    const auto number = encode_channel_number(channel.Channel);
    CivFrame body{0x1A, 0x00, number[0], number[1]};
    // A blank channel is written as 1A 00, the two number bytes and FF, with no record.
    if (is_empty_channel(channel)) {
        body.push_back(kBlankMark);
        return make_frame(radio_address, body);
    }
    // Split in the high nibble, the select-memory group in the low one. An offset needs split on:
    // with split off the radio would transmit on the receive frequency.
    const bool split = channel.Split || transmits_shifted(channel);
    body.push_back(static_cast<std::uint8_t>((split ? 0x10 : 0x00) | channel.Select));
    append_operating_half(body, channel, channel.FrequencyHz);
    // The transmit half repeats the receive settings with only the frequency changed.
    append_operating_half(body, channel, *transmit_frequency(channel));
    append(body, encode_name(channel.Name));
    return make_frame(radio_address, body);
}

std::optional<TextChange> name_change(const MemoryChannel& channel) {
    // A blank channel sends no name, so it never reports a name change.
    if (is_empty_channel(channel)) return std::nullopt;
    return text_change(channel_item(channel.Channel), channel.Name, name_as_sent(channel.Name));
}

Status decode_memory_reply(std::span<const std::uint8_t> reply, MemoryChannel& channel) {
    if (!echoes_command(reply, {0x1A, 0x00})) return fail("En-tête CI-V 1A 00 non trouvé");
    if (const Status length = check_reply_length(reply, {kBlankReplySize, kSimplexReplySize, kFullReplySize}); !length)
        return length;
    const auto asked = encode_channel_number(channel.Channel);
    // A reply for another channel is rejected even though its header and length are right.
    if (reply[kChannelAt] != asked[0] || reply[kChannelAt + 1] != asked[1])
        return fail(fmt::format("Réponse CI-V 1A 00 d'un autre canal que le {:02}", channel.Channel));

    // The reply is decoded into a copy, which is assigned to channel only after every check. A
    // rejected reply leaves the caller's record as it was.
    MemoryChannel decoded = channel;
    ReplyFields fields(reply);
    // In a blank reply only the fields listed below are cleared; Mode, Filter and the tones keep
    // what the record had.
    if (reply.size() == kBlankReplySize) {
        fields.require(reply[kSplitAt] == kBlankMark,
                       fmt::format("canal vide marqué 0x{:02X} au lieu de FF", reply[kSplitAt]));
        if (!fields.sound()) return fields.error();
        decoded.Blank = true;
        decoded.Name.clear();
        decoded.FrequencyHz = 0;
        decoded.OffsetHz = 0;
        decoded.Duplex = DuplexMode::Off;
        decoded.Select = 0;
        decoded.Split = false;
        channel = decoded;
        return {};
    }
    const bool has_transmit_half = reply.size() == kFullReplySize;
    const std::uint8_t split = fields.byte(kSplitAt);
    // The split nibble must be 0 or 1 and the group 0 to 3: 0x13 passes, while 0x14 and 0x20 fail.
    fields.require((split >> 4) <= 1 && (split & 0x0F) <= 3,
                   fmt::format("octet split / sélection 0x{:02X}, hors des valeurs de l'IC-7300", split));
    // A 34-byte reply that claims split is rejected, since it has no frequency to transmit on.
    fields.require(has_transmit_half || (split >> 4) == 0, "split sans fréquence d'émission");
    decoded.Blank = false;
    decoded.Select = static_cast<std::uint8_t>(split & 0x0F);
    decoded.Split = (split >> 4) == 1;
    decoded.FrequencyHz = fields.tunable_frequency(kReceiveAt);
    decoded.Mode = fields.mode(kReceiveAt + 5);
    decoded.Filter = fields.filter(kReceiveAt + 6);
    const ToneAndData tone_data = fields.tone_data(kReceiveAt + 7);
    decoded.ToneMode = tone_data.tone;
    decoded.DataMode = tone_data.data;
    decoded.ToneHz = fields.tone(kReceiveAt + 8);
    decoded.TSqlHz = fields.tone(kReceiveAt + 11, "tonalité TSQL");
    // Only the transmit frequency of the transmit half is kept: it gives the duplex and offset of a
    // split channel. 0 is a transmit half left empty. It is checked whatever the split: a garbled
    // digit there is a garbled reply.
    std::uint64_t transmit = 0;
    if (has_transmit_half) {
        // Read with frequency rather than tunable_frequency because 0, an empty transmit half,
        // must pass; any other value must be tunable.
        transmit = fields.frequency(kTransmitAt);
        fields.require(transmit == 0 || radio_can_tune(transmit),
                       fmt::format("fréquence d'émission {} hors de la plage de l'IC-7300", format_hz_grouped(transmit)));
    }
    // The name is always the last 10 bytes before FD: from byte 23 in a 34-byte reply, from byte
    // 37 in a 48-byte one.
    const std::size_t name_at = reply.size() - 1 - kNameSize;
    for (std::size_t i = name_at; i < name_at + kNameSize; ++i)
        fields.require(reply[i] >= 0x20 && reply[i] <= 0x7E,
                       fmt::format("caractère 0x{:02X} dans le nom, à l'octet {}", reply[i], i + 1));
    if (!fields.sound()) return fields.error();

    // Without split the radio transmits on the receive frequency, whatever the other half holds.
    if (!decoded.Split || transmit == 0 || transmit == decoded.FrequencyHz) {
        decoded.Duplex = DuplexMode::Off;
        decoded.OffsetHz = 0;
    } else if (transmit < decoded.FrequencyHz) {
        decoded.Duplex = DuplexMode::Minus;
        decoded.OffsetHz = decoded.FrequencyHz - transmit;
    } else {
        decoded.Duplex = DuplexMode::Plus;
        decoded.OffsetHz = transmit - decoded.FrequencyHz;
    }
    decoded.Name = decode_name(reply.subspan(name_at, kNameSize));
    channel = decoded;
    return {};
}

Status read_memory_channel(SerialPort* port, std::uint8_t radio_address, MemoryChannel& channel) {
    if (!radio_has_channel(channel.Channel))
        return fail("numéro de canal hors de la plage de l'IC-7300, non lu");
    const CivFrame request = memory_read_request(radio_address, channel.Channel);
    // The read waits up to 400 ms for a data reply.
    const auto reply = send_and_wait_reply(port, request, 400ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply)) return fail(refusal_text("NAK 0xFA", request, *reply));
    return decode_memory_reply(*reply, channel);
}

Status write_memory_contents(SerialPort* port, std::uint8_t radio_address, const MemoryChannel& channel) {
    const auto frame = memory_write_frame(radio_address, channel);
    if (!frame) return fail(frame.error());
    // A write expects only an acknowledgement, and a refusal is reported with the frame that was
    // sent.
    const auto reply = send_and_wait_reply(port, *frame, kMemoryWriteLimit, ReplyKind::Acknowledgement);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply)) return fail(refusal_text("NAK 0xFA", *frame, *reply));
    return {};
}

Status write_memory_channel(SerialPort* port, std::uint8_t radio_address, const MemoryChannel& channel) {
    // If the contents write fails, no select is sent and its status is returned.
    if (const Status written = write_memory_contents(port, radio_address, channel); !written) return written;
    // The 20 ms pause separates the write's acknowledgement from the select that follows.
    current_clock().sleep_for(20ms);
    return select_memory_channel(port, radio_address, channel.Channel);
}

Status select_memory_channel(SerialPort* port, std::uint8_t radio_address, std::uint16_t channel) {
    if (!radio_has_channel(channel))
        return fail("numéro de canal hors de la plage de l'IC-7300, non sélectionné");
    const CivFrame frame = memory_select_frame(radio_address, channel);
    const auto reply = send_and_wait_reply(port, frame, kMemoryWriteLimit, ReplyKind::Acknowledgement);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply)) return fail(refusal_text("NAK 0xFA", frame, *reply));
    return {};
}

}  // namespace varnolt
