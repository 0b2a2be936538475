/*
 * Reads and writes the bandscope's fixed edges with 27 1E: the band as BCD, the edge byte, then
 * lower and upper limits of five bytes each. A read checks the numbers, sends, rejects a NAK,
 * checks the reply against the band and edge asked, and stores the pair in the first ScopeBand
 * record with that band number. A write takes the pair from that same record, checks its range and
 * order, then waits for the acknowledgement. The block walks cover edges 1-3, pause after each
 * one, count into a BlockSummary and stop exchanging once the link is stopped.
 */
#include "civ/scope_edges.hpp"

#include <algorithm>
#include <array>

#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/item_names.hpp"
#include "civ/reply_checks.hpp"
#include "civ/transport.hpp"
#include "civ/write_exchange.hpp"
#include "model/radio_limits.hpp"
#include "model/record_lookup.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kScopeBandCount = 13;

// Reply layout, counted from the first FE: header, 27 1E, band, edge, lower, upper, FD.
constexpr std::size_t kBandAt = 6, kEdgeAt = 7, kLowerAt = 8, kUpperAt = 13, kReplySize = 19;

// Edge 0 is both sent and checked as 1, so a request for edge 0 matches a reply that names edge
// 01.
std::uint8_t edge_byte(std::uint8_t edge) { return std::max<std::uint8_t>(edge, 1); }

// Bands 1-13 and edges 1-4 (0 counts as 1): the radio's own numbers.
Status check_numbers(std::uint8_t band, std::uint8_t edge, std::string_view verb) {
    // scope_range decides the band, and the edge must be 1-4 once 0 becomes 1. The verb ends the
    // message: "lu" for a read, "envoyé" for a write.
    if (scope_range(band) && edge_byte(edge) <= 4) return {};
    return fail(fmt::format("numéro de bande ou de limite hors de la plage de l'IC-7300, non {}", verb));
}

// The position of edge 1-3 (0 counts as 1) among a band's pairs; nothing for edge 4 and above.
std::optional<std::size_t> edge_position(std::uint8_t edge) {
    // Edge 0 or 1 gives index 0 and edge 3 gives index 2 into ScopeBand::edges; edge 4 has no
    // slot.
    const std::uint8_t number = std::max<std::uint8_t>(edge, 1);
    if (number > 3) return std::nullopt;
    return number - 1u;
}

}  // namespace

CivFrame build_scope_edge_read(std::uint8_t address, std::uint8_t band, std::uint8_t edge) {
    return make_frame(address, {0x27, 0x1E, to_bcd(band), edge_byte(edge)});
}

Result<CivFrame> build_scope_edge_write(std::uint8_t address, std::uint8_t band, std::uint8_t edge,
                                        const EdgePair& pair) {
    // The checks run in order and the first failure is returned: the radio's numbers, then each
    // limit against the band's range, then lower below upper.
    if (const Status numbers = check_numbers(band, edge, "envoyé"); !numbers) return fail(numbers.error());
    if (const auto value = scope_edge_out_of_range(band, pair))
        return fail(out_of_range_reason(*value));
    if (const auto fault = limits_order_fault(pair.LowerHz, pair.UpperHz)) return fail(order_fault_reason(*fault));
    std::array<std::uint8_t, 14> body{0x27, 0x1E, to_bcd(band), edge_byte(edge)};
    const auto lower = encode_frequency(pair.LowerHz);
    const auto upper = encode_frequency(pair.UpperHz);
    // The 14-byte body is 27 1E, band, edge, then the lower limit in bytes 4-8 and the upper in
    // 9-13. This is the same order the reply carries after its header.
    std::copy(lower.begin(), lower.end(), body.begin() + 4);
    std::copy(upper.begin(), upper.end(), body.begin() + 9);
    return make_frame(address, body);
}

Result<EdgePair> parse_scope_edge_reply(std::span<const std::uint8_t> reply, std::uint8_t band, std::uint8_t edge) {
    if (!echoes_command(reply, {0x27, 0x1E})) return fail("Signature CI-V 27 1E introuvable dans la réponse Scope");
    // 19 bytes: four of header, 27 1E, band, edge, two five-byte limits and FD. That puts the
    // lower limit at 8 and the upper at 13.
    if (const Status length = check_reply_length(reply, {kReplySize}); !length) return fail(length.error());
    if (reply[kBandAt] != to_bcd(band) || reply[kEdgeAt] != edge_byte(edge))
        return fail(
            fmt::format("Réponse CI-V 27 1E d'une autre bande ou d'un autre bord que Band {} Edge {}", band, edge));
    ReplyFields fields(reply);
    const EdgePair pair{fields.frequency(kLowerAt), fields.frequency(kUpperAt)};
    // A bad BCD digit returns here, before the range check could judge the neutral values that
    // later reads gave.
    if (!fields.sound()) return fields.error();
    fields.require(scope_limit_fits(band, pair.LowerHz) && scope_limit_fits(band, pair.UpperHz),
                   fmt::format("limites {} - {} hors de la bande {} de l'IC-7300", format_hz_grouped(pair.LowerHz),
                               format_hz_grouped(pair.UpperHz), band));
    // require keeps the first reason, so an order fault is reported only when both limits fit the
    // band.
    if (const auto fault = limits_order_fault(pair.LowerHz, pair.UpperHz)) fields.require(false, *fault);
    if (!fields.sound()) return fields.error();
    return pair;
}

Status read_scope_edge(SerialPort* port, std::uint8_t address, std::span<ScopeBand> bands, std::uint8_t band,
                       std::uint8_t edge) {
    if (const Status numbers = check_numbers(band, edge, "lu"); !numbers) return numbers;
    const CivFrame request = build_scope_edge_read(address, band, edge);
    const auto reply = send_and_wait_reply(port, request, 150ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply))
        return fail(refusal_text(fmt::format("NAK 0xFA Scope Band {} Edge {}", band, edge), request, *reply));
    const auto pair = parse_scope_edge_reply(*reply, band, edge);
    if (!pair) return fail(pair.error());
    ScopeBand* target = first_record_with(bands, &ScopeBand::BandNumber, band);
    const auto position = edge_position(edge);
    // Edge 4, or a band number no record carries, still exchanges and parses, then stores nothing
    // and returns success.
    if (target != nullptr && position) target->edges[*position] = *pair;
    return {};
}

Status write_scope_edge(SerialPort* port, std::uint8_t address, std::span<const ScopeBand> bands, std::uint8_t band,
                        std::uint8_t edge) {
    const ScopeBand* source = first_record_with(bands, &ScopeBand::BandNumber, band);
    const auto position = edge_position(edge);
    // With no record for this band number, or with edge 4, this succeeds without any exchange.
    if (source == nullptr || !position) return {};
    const auto frame = build_scope_edge_write(address, band, edge, source->edges[*position]);
    if (!frame) return fail(frame.error());
    return send_write(port, *frame, 200ms, fmt::format("NAK 0xFA Scope Band {} Edge {}", band, edge));
}

BlockSummary read_scope_edges(SerialPort* port, std::uint8_t address, std::span<ScopeBand> bands) {
    BlockSummary summary;
    if (port == nullptr) return summary;
    for (std::uint8_t band = 1; band <= kScopeBandCount; ++band) {
        // link_stopped is tested only in this inner condition, so after a stop the outer loop runs
        // on through its bands without exchanging. 13 bands by 3 edges make 39 reads, each
        // followed by 25 ms.
        for (std::uint8_t edge = 1; edge <= 3 && !link_stopped(); ++edge) {
            count_exchange(summary, scope_edge_item(band, edge), read_scope_edge(port, address, bands, band, edge));
            current_clock().sleep_for(25ms);
        }
    }
    return summary;
}

BlockSummary write_scope_edges(SerialPort* port, std::uint8_t address, std::span<const ScopeBand> bands) {
    BlockSummary summary;
    if (port == nullptr) return summary;
    // The walk follows the records, not band numbers. A record whose number the radio lacks fails
    // in build_scope_edge_write, and two records with the same number both send the first record's
    // pairs.
    for (const ScopeBand& band : bands) {
        for (std::uint8_t edge = 1; edge <= 3 && !link_stopped(); ++edge) {
            count_write(summary, scope_edge_item(band.BandNumber, edge),
                        write_scope_edge(port, address, bands, band.BandNumber, edge));
            current_clock().sleep_for(30ms);
        }
    }
    return summary;
}

}  // namespace varnolt
