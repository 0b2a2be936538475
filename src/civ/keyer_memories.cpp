/*
 * CW keyer memories over 1A 02. A write checks the range, encodes the text into the keyer's set
 * and pads an empty text to one space. A read checks the echoed command and slot, the reply length
 * and every text byte before it decodes. The block functions walk the memories with a clock pause
 * after each exchange, and they stop when the link does. Writes follow cw_write_order, so the '*'
 * holders go last. RTTY memories only produce a journal entry.
 */
#include "civ/keyer_memories.hpp"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <utf8proc.h>

#include "civ/encoding.hpp"
#include "civ/item_names.hpp"
#include "civ/not_available.hpp"
#include "civ/reply_checks.hpp"
#include "civ/transport.hpp"
#include "civ/write_exchange.hpp"
#include "model/radio_limits.hpp"
#include "util/clock.hpp"
#include "util/text.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Reply layout, counted from the first FE: header, 1A 02, memory number, the 70 text bytes
// (space-padded), FD.
constexpr std::size_t kTextAt = 7;
constexpr std::uint8_t kContestNumber = '*';

// As sent: a '*' beyond the 70th character never reaches the radio.
bool holds_contest_number(const CwMemory& memory) {
    const std::vector<std::uint8_t> sent = encode_cw_keyer_text(memory.Text);
    return std::find(sent.begin(), sent.end(), kContestNumber) != sent.end();
}

}  // namespace

std::vector<std::uint8_t> encode_cw_keyer_text(std::string_view text) {
    std::vector<std::uint8_t> bytes = encode_keyer_text(text);
    // Each byte from encode_keyer_text goes through keyer_byte. A byte with no keyer value becomes
    // a space, so the result holds only bytes the keyer takes, and no text is refused for its
    // characters.
    std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                   [](std::uint8_t b) { return keyer_byte(b).value_or(static_cast<std::uint8_t>(' ')); });
    return bytes;
}

std::string cw_keyer_text_as_sent(std::string_view text) { return sent_text(encode_cw_keyer_text(text)); }

std::optional<TextChange> cw_text_change(const CwMemory& memory) {
    return text_change(cw_memory_item(memory.Slot), memory.Text, cw_keyer_text_as_sent(memory.Text));
}

std::string decode_keyer_text(std::span<const std::uint8_t> bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    std::string text;
    const auto* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        utf8proc_int32_t c = -1;
        // utf8proc_iterate returns the byte count of one valid character, or a negative error. On
        // error one byte is skipped and U+FFFD appended, so a lone 0xC3 yields one replacement and
        // the walk resumes at the next byte. The step is never 0, so the loop always ends.
        const utf8proc_ssize_t used = utf8proc_iterate(at, static_cast<utf8proc_ssize_t>(left), &c);
        const std::size_t step = used > 0 ? static_cast<std::size_t>(used) : 1;
        if (used > 0)
            text.append(reinterpret_cast<const char*>(at), step);
        else
            text.append(kReplacement);
        at += step;
        left -= step;
    }
    // Trimming removes the radio's space padding: "CQ TEST" followed by 63 spaces comes back as
    // "CQ TEST".
    return std::string(trim_white_space(text));
}

CivFrame build_cw_memory_read(std::uint8_t address, std::uint8_t slot) {
    return make_frame(address, {0x1A, 0x02, slot});
}

Result<CivFrame> build_cw_memory_write(std::uint8_t address, const CwMemory& memory) {
    // An out-of-range memory builds no frame, so nothing is sent for it.
    if (const auto value = cw_memory_out_of_range(memory)) return fail(out_of_range_reason(*value));
    auto text = encode_cw_keyer_text(memory.Text);
    // Without a text byte the frame would be a read: an empty memory is written as one space.
    if (text.empty()) text.push_back(' ');
    // The body is 1A 02, the slot and the text bytes: "cq" is encoded as "CQ" and gives a 5-byte
    // body.
    CivFrame body(3 + text.size());
    body[0] = 0x1A;
    body[1] = 0x02;
    body[2] = memory.Slot;
    std::copy(text.begin(), text.end(), body.begin() + 3);
    return make_frame(address, body);
}

Result<std::string> parse_cw_memory_reply(std::span<const std::uint8_t> reply, std::uint8_t slot) {
    if (!echoes_command(reply, {0x1A, 0x02, slot}))
        return fail(fmt::format("Réponse CI-V pour mémoire CW M{} non trouvée", slot));
    // Only a full-length reply passes: 7 bytes before the text, 70 text bytes and FD, 78 in all.
    if (const Status length = check_reply_length(reply, {kTextAt + kKeyerTextLength + 1}); !length)
        return fail(length.error());
    // The text runs from byte 7 up to, but not including, the closing FD.
    const auto text = reply.subspan(kTextAt, reply.size() - 1 - kTextAt);
    ReplyFields fields(reply);
    // Every byte is checked, not just the first bad one. The position counts from 1, so the first
    // text byte is reported as byte 8.
    for (std::size_t i = 0; i < text.size(); ++i)
        fields.require(keyer_byte(text[i]) == text[i],
                       fmt::format("caractère 0x{:02X} hors du jeu du manipulateur, à l'octet {}", text[i],
                                   kTextAt + i + 1));
    if (!fields.sound()) return fields.error();
    return decode_keyer_text(text);
}

Status read_cw_memory(SerialPort* port, std::uint8_t address, CwMemory& memory) {
    if (!radio_has_keyer_memory(memory.Slot))
        return fail("numéro de mémoire hors de la plage de l'IC-7300, non lu");
    const CivFrame request = build_cw_memory_read(address, memory.Slot);
    const auto reply = send_and_wait_reply(port, request, 200ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    // A refusal is reported with the request and the reply before any parsing is tried.
    if (is_refused(*reply))
        return fail(refusal_text(fmt::format("NAK 0xFA lecture CW M{}", memory.Slot), request, *reply));
    auto text = parse_cw_memory_reply(*reply, memory.Slot);
    if (!text) return fail(text.error());
    // The text is replaced only after the reply parsed. Slot and Name stay untouched, and every
    // earlier return keeps the old text.
    memory.Text = std::move(*text);
    return {};
}

Status write_cw_memory(SerialPort* port, std::uint8_t address, const CwMemory& memory) {
    const auto frame = build_cw_memory_write(address, memory);
    if (!frame) return fail(frame.error());
    return send_write(port, *frame, 250ms, fmt::format("NAK 0xFA écriture CW M{}", memory.Slot));
}

std::vector<std::size_t> cw_write_order(std::span<const CwMemory> memories) {
    std::vector<std::size_t> order(memories.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Example: M1 "CQ *", M2 "TEST" and M3 "5NN *" give positions 1, 0, 2, that is M2 first, then
    // M1 and M3 in list order.
    std::stable_partition(order.begin(), order.end(),
                          [&](std::size_t i) { return !holds_contest_number(memories[i]); });
    return order;
}

BlockSummary read_cw_memories(SerialPort* port, std::uint8_t address, std::span<CwMemory> memories) {
    BlockSummary summary;
    for (CwMemory& memory : memories) {
        // The stop is checked before each exchange, so the summary counts only exchanges that went
        // out.
        if (link_stopped()) break;
        count_exchange(summary, cw_memory_item(memory.Slot), read_cw_memory(port, address, memory));
        // The pause follows every read, including the last one.
        current_clock().sleep_for(25ms);
    }
    return summary;
}

BlockSummary write_cw_memories(SerialPort* port, std::uint8_t address, std::span<const CwMemory> memories) {
    BlockSummary summary;
    for (const std::size_t position : cw_write_order(memories)) {
        if (link_stopped()) break;
        const CwMemory& memory = memories[position];
        const Status written = write_cw_memory(port, address, memory);
        count_write(summary, cw_memory_item(memory.Slot), written);
        // The write's status goes along with the change, so whether the radio accepted the text
        // decides if the change is kept.
        note_text_change(summary, written, cw_text_change(memory));
        current_clock().sleep_for(30ms);
    }
    return summary;
}

std::optional<std::string> contest_number_warning(std::span<const CwMemory> memories) {
    std::vector<std::string> holders;
    for (const CwMemory& memory : memories)
        if (holds_contest_number(memory)) holders.push_back(fmt::format("M{}", memory.Slot));
    // A single '*' holder is what the radio accepts, so no warning is given for it.
    if (holders.size() < 2) return std::nullopt;
    return fmt::format(
        "[CI-V 1A 02] Numéro de concours '*' dans plusieurs mémoires CW ({}) : l'IC-7300 ne l'accepte que dans "
        "une seule mémoire, toutes sont envoyées et la radio peut en refuser.",
        fmt::join(holders, ", "));
}

LogEntry rtty_memory_not_available(const RttyMemory& memory) {
    return not_available_entry(fmt::format("Mémoire RTTY RT{}", memory.Slot));
}

}  // namespace varnolt
