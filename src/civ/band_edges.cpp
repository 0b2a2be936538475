#include "civ/band_edges.hpp"

#include <algorithm>
#include <array>

#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/write_exchange.hpp"
#include "serial_port/client.hpp"
#include "civ/frame.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

std::uint8_t slot_byte(std::uint8_t slot) { return to_bcd(std::clamp<std::uint8_t>(slot, 1, 30)); }

}  // namespace

CivFrame build_band_edge_read(std::uint8_t address, std::uint8_t slot) {
    return make_frame(address, {0x1E, 0x03, slot_byte(slot)});
}

CivFrame build_band_edge_write(std::uint8_t address, const BandEdge& edge) {
    std::array<std::uint8_t, 14> body{0x1E, 0x03, slot_byte(edge.Slot)};
    const auto lower = encode_frequency(edge.LowerHz);
    const auto upper = encode_frequency(edge.UpperHz);
    std::copy(lower.begin(), lower.end(), body.begin() + 3);
    body[8] = 0x2D;
    std::copy(upper.begin(), upper.end(), body.begin() + 9);
    return make_frame(address, body);
}

Status parse_band_edge_reply(std::span<const std::uint8_t> reply, BandEdge& edge) {
    const auto at = find_bytes(reply, {0x1E, 0x03});
    if (!at) return fail("Signature CI-V 1E 03 non trouvée dans la réponse");
    if (reply.size() <= *at + 13) return fail("Trame de réponse Band Edge trop courte");
    if (reply[*at + 2] != slot_byte(edge.Slot))
        return fail(fmt::format("Réponse CI-V 1E 03 d'un autre slot que le {:02}", edge.Slot));
    edge.LowerHz = decode_bcd_frequency(reply.subspan(*at + 3).first<5>());
    edge.UpperHz = decode_bcd_frequency(reply.subspan(*at + 9).first<5>());
    edge.Enabled = edge.LowerHz != 0 && edge.LowerHz < edge.UpperHz;
    return {};
}

Status read_band_edge(SerialPort* port, std::uint8_t address, BandEdge& edge) {
    const CivFrame request = build_band_edge_read(address, edge.Slot);
    const auto reply = send_and_wait_reply(port, request, 200ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply))
        return fail(refusal_text(fmt::format("NAK 0xFA lecture Slot {:02}", edge.Slot), request, *reply));
    return parse_band_edge_reply(*reply, edge);
}

Status write_band_edge(SerialPort* port, std::uint8_t address, const BandEdge& edge) {
    return send_write(port, build_band_edge_write(address, edge), 300ms,
                      fmt::format("NAK 0xFA écriture Slot {:02}", edge.Slot));
}

}  // namespace varnolt
