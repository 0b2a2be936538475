#include "civ/scope_edges.hpp"

#include <algorithm>
#include <array>

#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/item_names.hpp"
#include "civ/write_exchange.hpp"
#include "serial_port/client.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

std::uint8_t band_byte(std::uint8_t band) { return to_bcd(std::clamp<std::uint8_t>(band, 1, 13)); }
std::uint8_t edge_byte(std::uint8_t edge) { return std::clamp<std::uint8_t>(edge, 1, 4); }

template <class Band>
Band* find_band(std::span<Band> bands, std::uint8_t number) {
    const auto found = std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return b.BandNumber == number; });
    return found == bands.end() ? nullptr : &*found;
}

// The position of edge 1-3 (0 counts as 1) among a band's pairs; nothing for edge 4 and above.
std::optional<std::size_t> edge_position(std::uint8_t edge) {
    const std::uint8_t number = std::max<std::uint8_t>(edge, 1);
    if (number > 3) return std::nullopt;
    return number - 1u;
}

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

Result<EdgePair> parse_scope_edge_reply(std::span<const std::uint8_t> reply, std::uint8_t band, std::uint8_t edge) {
    const auto at = find_bytes(reply, {0x27, 0x1E});
    if (!at) return fail("Signature CI-V 27 1E introuvable dans la réponse Scope");
    if (reply.size() <= *at + 13) return fail("Trame de réponse Scope Edge trop courte");
    if (reply[*at + 2] != band_byte(band) || reply[*at + 3] != edge_byte(edge))
        return fail(
            fmt::format("Réponse CI-V 27 1E d'une autre bande ou d'un autre bord que Band {} Edge {}", band, edge));
    return EdgePair{read_frequency(reply.subspan(*at + 4).first<5>()),
                    read_frequency(reply.subspan(*at + 9).first<5>())};
}

Status read_scope_edge(SerialPort* port, std::uint8_t address, std::span<ScopeBand> bands, std::uint8_t band,
                       std::uint8_t edge) {
    const CivFrame request = build_scope_edge_read(address, band, edge);
    const auto reply = send_and_wait_reply(port, request, 150ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply))
        return fail(refusal_text(fmt::format("NAK 0xFA Scope Band {} Edge {}", band, edge), request, *reply));
    const auto pair = parse_scope_edge_reply(*reply, band, edge);
    if (!pair) return fail(pair.error());
    ScopeBand* target = find_band(bands, band);
    const auto position = edge_position(edge);
    if (target != nullptr && position) target->edges[*position] = *pair;
    return {};
}

Status write_scope_edge(SerialPort* port, std::uint8_t address, std::span<const ScopeBand> bands, std::uint8_t band,
                        std::uint8_t edge) {
    const ScopeBand* source = find_band(bands, band);
    const auto position = edge_position(edge);
    if (source == nullptr || !position) return {};
    return send_write(port, build_scope_edge_write(address, band, edge, source->edges[*position]), 200ms,
                      fmt::format("NAK 0xFA Scope Band {} Edge {}", band, edge));
}

BlockSummary write_scope_edges(SerialPort* port, std::uint8_t address, std::span<const ScopeBand> bands) {
    BlockSummary summary;
    if (port == nullptr) return summary;
    for (const ScopeBand& band : bands) {
        for (std::uint8_t edge = 1; edge <= 3 && !link_stopped(); ++edge) {
            count_exchange(summary, scope_edge_item(band.BandNumber, edge),
                           write_scope_edge(port, address, bands, band.BandNumber, edge));
            current_clock().sleep_for(30ms);
        }
    }
    return summary;
}

}  // namespace varnolt
