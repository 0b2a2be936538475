#include "civ/scope_edges.hpp"

#include <algorithm>

#include "civ/wire_digits.hpp"

namespace varnolt {
namespace {

std::uint8_t band_byte(std::uint8_t band) { return to_bcd(std::clamp<std::uint8_t>(band, 1, 13)); }
std::uint8_t edge_byte(std::uint8_t edge) { return std::clamp<std::uint8_t>(edge, 1, 4); }

}  // namespace

std::vector<std::uint8_t> build_scope_edge_read(std::uint8_t address, std::uint8_t band, std::uint8_t edge) {
    return make_frame(address, {0x27, 0x1E, band_byte(band), edge_byte(edge)});
}

std::vector<std::uint8_t> build_scope_edge_write(std::uint8_t address, std::uint8_t band, std::uint8_t edge,
                                                 const EdgePair& pair) {
    const auto lower = encode_frequency(pair.LowerHz);
    const auto upper = encode_frequency(pair.UpperHz);
    std::vector<std::uint8_t> limits(lower.begin(), lower.end());
    limits.insert(limits.end(), upper.begin(), upper.end());
    return make_frame(address, {0x27, 0x1E, band_byte(band), edge_byte(edge)}, limits);
}

Result<EdgePair> parse_scope_edge_reply(std::span<const std::uint8_t> reply) {
    static constexpr std::uint8_t kCommand[] = {0x27, 0x1E};
    const auto at = find_bytes(reply, kCommand);
    if (!at) return fail("Signature CI-V 27 1E introuvable dans la réponse Scope");
    if (reply.size() <= *at + 13) return fail("Trame de réponse Scope Edge trop courte");
    return EdgePair{decode_frequency_loose(reply.subspan(*at + 4, 5)), decode_frequency_loose(reply.subspan(*at + 9, 5))};
}

}  // namespace varnolt
