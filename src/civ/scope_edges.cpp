#include "civ/scope_edges.hpp"

#include <algorithm>
#include <array>

#include "civ/encoding.hpp"

namespace varnolt {
namespace {

std::uint8_t band_byte(std::uint8_t band) { return to_bcd(std::clamp<std::uint8_t>(band, 1, 13)); }
std::uint8_t edge_byte(std::uint8_t edge) { return std::clamp<std::uint8_t>(edge, 1, 4); }

}  // namespace

CivFrame build_scope_edge_read(std::uint8_t address, std::uint8_t band, std::uint8_t edge) {
    return make_frame(address, {0x27, 0x1E, band_byte(band), edge_byte(edge)});
}

CivFrame build_scope_edge_write(std::uint8_t address, std::uint8_t band, std::uint8_t edge, const EdgePair& pair) {
    std::array<std::uint8_t, 14> body{0x27, 0x1E, band_byte(band), edge_byte(edge)};
    const auto lower = encode_frequency(pair.LowerHz);
    const auto upper = encode_frequency(pair.UpperHz);
    std::copy(lower.begin(), lower.end(), body.begin() + 4);
    std::copy(upper.begin(), upper.end(), body.begin() + 9);
    return make_frame(address, body);
}

Result<EdgePair> parse_scope_edge_reply(std::span<const std::uint8_t> reply) {
    const auto at = find_bytes(reply, {0x27, 0x1E});
    if (!at) return fail("Signature CI-V 27 1E introuvable dans la réponse Scope");
    if (reply.size() <= *at + 13) return fail("Trame de réponse Scope Edge trop courte");
    return EdgePair{read_frequency(reply.subspan(*at + 4).first<5>()), read_frequency(reply.subspan(*at + 9).first<5>())};
}

}  // namespace varnolt
