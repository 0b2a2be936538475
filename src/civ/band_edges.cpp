#include "civ/band_edges.hpp"

#include <algorithm>

#include "civ/wire_digits.hpp"

namespace varnolt {
namespace {

std::uint8_t slot_byte(std::uint8_t slot) { return to_bcd(std::clamp<std::uint8_t>(slot, 1, 30)); }

}  // namespace

std::vector<std::uint8_t> build_band_edge_read(std::uint8_t address, std::uint8_t slot) {
    return make_frame(address, {0x1E, 0x03, slot_byte(slot)});
}

std::vector<std::uint8_t> build_band_edge_write(std::uint8_t address, const BandEdge& edge) {
    std::vector<std::uint8_t> limits;
    const auto lower = encode_frequency(edge.LowerHz);
    const auto upper = encode_frequency(edge.UpperHz);
    limits.insert(limits.end(), lower.begin(), lower.end());
    limits.push_back(0x2D);
    limits.insert(limits.end(), upper.begin(), upper.end());
    return make_frame(address, {0x1E, 0x03, slot_byte(edge.Slot)}, limits);
}

Status parse_band_edge_reply(std::span<const std::uint8_t> reply, BandEdge& edge) {
    static constexpr std::uint8_t kCommand[] = {0x1E, 0x03};
    const auto at = find_bytes(reply, kCommand);
    if (!at) return fail("Signature CI-V 1E 03 non trouvée dans la réponse");
    if (reply.size() <= *at + 13) return fail("Trame de réponse Band Edge trop courte");
    edge.LowerHz = decode_bcd_frequency(reply.subspan(*at + 3, 5));
    edge.UpperHz = decode_bcd_frequency(reply.subspan(*at + 9, 5));
    edge.Enabled = edge.LowerHz != 0 && edge.LowerHz < edge.UpperHz;
    return {};
}

}  // namespace varnolt
