#include "civ/keyer_memories.hpp"

#include <algorithm>
#include <chrono>
#include <string_view>

#include <fmt/format.h>
#include <utf8proc.h>

#include "civ/encoding.hpp"
#include "civ/not_available.hpp"
#include "civ/write_exchange.hpp"
#include "serial_port/client.hpp"
#include "util/text.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

std::uint8_t memory_number(std::uint8_t slot) { return std::clamp<std::uint8_t>(slot, 1, 8); }

std::uint8_t keyer_byte(std::uint8_t byte) {
    static constexpr std::string_view kSigns = " /?,.@^*";
    if (byte >= 'a' && byte <= 'z') return static_cast<std::uint8_t>(byte - 'a' + 'A');
    const bool allowed = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                         kSigns.find(static_cast<char>(byte)) != std::string_view::npos;
    return allowed ? byte : static_cast<std::uint8_t>(' ');
}

}  // namespace

std::vector<std::uint8_t> encode_cw_keyer_text(std::string_view text) {
    std::vector<std::uint8_t> bytes = encode_keyer_text(text);
    std::transform(bytes.begin(), bytes.end(), bytes.begin(), keyer_byte);
    return bytes;
}

std::string decode_keyer_text(std::span<const std::uint8_t> bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    std::string text;
    const auto* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        utf8proc_int32_t c = -1;
        const utf8proc_ssize_t used = utf8proc_iterate(at, static_cast<utf8proc_ssize_t>(left), &c);
        const std::size_t step = used > 0 ? static_cast<std::size_t>(used) : 1;
        if (used > 0)
            text.append(reinterpret_cast<const char*>(at), step);
        else
            text.append(kReplacement);
        at += step;
        left -= step;
    }
    return std::string(trim_white_space(text));
}

CivFrame build_cw_memory_read(std::uint8_t address, std::uint8_t slot) {
    return make_frame(address, {0x1A, 0x02, memory_number(slot)});
}

CivFrame build_cw_memory_write(std::uint8_t address, const CwMemory& memory) {
    auto text = encode_cw_keyer_text(memory.Text);
    // Without a text byte the frame would be a read: an empty memory is written as one space.
    if (text.empty()) text.push_back(' ');
    CivFrame body(3 + text.size());
    body[0] = 0x1A;
    body[1] = 0x02;
    body[2] = memory_number(memory.Slot);
    std::copy(text.begin(), text.end(), body.begin() + 3);
    return make_frame(address, body);
}

Result<std::string> parse_cw_memory_reply(std::span<const std::uint8_t> reply, std::uint8_t slot) {
    const std::uint8_t number = memory_number(slot);
    const auto at = find_bytes(reply, {0x1A, 0x02, number});
    if (!at) return fail(fmt::format("Réponse CI-V pour mémoire CW M{} non trouvée", number));
    const std::size_t first = *at + 3;
    // The closing byte is never text.
    const std::size_t end = std::max(first, reply.size() - 1);
    return decode_keyer_text(reply.subspan(first, end - first));
}

Status read_cw_memory(SerialPort* port, std::uint8_t address, CwMemory& memory) {
    const CivFrame request = build_cw_memory_read(address, memory.Slot);
    const auto reply = send_and_wait_reply(port, request, 200ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply))
        return fail(refusal_text(fmt::format("NAK 0xFA lecture CW M{}", memory.Slot), request, *reply));
    auto text = parse_cw_memory_reply(*reply, memory.Slot);
    if (!text) return fail(text.error());
    memory.Text = std::move(*text);
    return {};
}

Status write_cw_memory(SerialPort* port, std::uint8_t address, const CwMemory& memory) {
    return send_write(port, build_cw_memory_write(address, memory), 250ms,
                      fmt::format("NAK 0xFA écriture CW M{}", memory.Slot));
}

LogEntry read_rtty_memory(const RttyMemory& memory) {
    return not_available_entry(fmt::format("Mémoire RTTY RT{}", memory.Slot));
}

LogEntry write_rtty_memory(const RttyMemory& memory) { return read_rtty_memory(memory); }

}  // namespace varnolt
