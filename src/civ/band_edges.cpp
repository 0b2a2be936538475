/*
 * Builds, decodes and runs the CI-V 1E 03 exchanges that read and write the radio's user transmit
 * band edges. A single-slot read checks the slot, sends the frame from build_band_edge_read and
 * hands the reply to parse_band_edge_reply, which changes the record only once every field has
 * passed. A single-slot write sends only a frame that build_band_edge_write accepts. The list
 * functions call these in turn, count each outcome into a BlockSummary and pause on the shared
 * clock after each exchange.
 */
#include "civ/band_edges.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/frame.hpp"
#include "civ/item_names.hpp"
#include "civ/reply_checks.hpp"
#include "civ/transport.hpp"
#include "civ/write_exchange.hpp"
#include "model/log_entry.hpp"
#include "model/radio_limits.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Reply layout, counted from the first FE: header, 1E 03, slot, lower, 2D, upper, FD.
constexpr std::size_t kSlotAt = 6, kLowerAt = 7, kSeparatorAt = 12, kUpperAt = 13, kReplySize = 19;
// Worked layout for the constants above: FE FE and two address bytes (0-3), 1E 03 (4-5), slot at
// 6, lower limit 7-11, 2D at 12, upper limit 13-17, FD at 18, so 19 bytes.
constexpr std::uint8_t kSeparator = 0x2D;


// Used by read_band_edge, so a slot the radio lacks fails with "…, non lu" before any frame is
// sent.
Status check_slot(std::uint8_t slot, std::string_view verb) {
    if (radio_has_band_edge_slot(slot)) return {};
    return fail(fmt::format("numéro de slot hors de la plage de l'IC-7300, non {}", verb));
}

// A limit the radio keeps empty (five spaces or five FF) reads 0; any other field is five BCD pairs
// of 0 or a frequency the radio can tune.
std::uint64_t edge_limit(ReplyFields& fields, std::span<const std::uint8_t> reply, std::size_t at,
                         std::string_view what) {
    // The five bytes from `at`: all 0x20 or all 0xFF is an empty limit and reads 0 without the
    // range check.
    const auto field = reply.subspan(at, 5);
    for (const std::uint8_t blank : {std::uint8_t{0x20}, std::uint8_t{0xFF}})
        if (std::all_of(field.begin(), field.end(), [blank](std::uint8_t b) { return b == blank; })) return 0;
    const std::uint64_t hz = fields.frequency(at);
    fields.require(hz == 0 || radio_can_tune(hz),
                   fmt::format("{} {} hors de la plage de l'IC-7300", what, format_hz_grouped(hz)));
    // Once any check on this reply has failed, the limit reads 0, and parse_band_edge_reply
    // returns fields.error() instead of storing it.
    return fields.sound() ? hz : 0;
}

}  // namespace

CivFrame build_band_edge_read(std::uint8_t address, std::uint8_t slot) {
    // The slot goes out as BCD, so slot 12 becomes the byte 0x12.
    return make_frame(address, {0x1E, 0x03, to_bcd(slot)});
}

Result<CivFrame> build_band_edge_write(std::uint8_t address, const BandEdge& edge) {
    // The checks run in this order, so a limit out of range is reported before a misordered pair,
    // and both are reported before a free slot.
    if (const auto value = band_edge_out_of_range(edge)) return fail(out_of_range_reason(*value));
    if (const auto fault = band_edge_order_fault(edge)) return fail(order_fault_reason(*fault));
    if (is_empty_band_edge(edge)) return fail("slot vide, non envoyé");
    // Body layout: 1E 03 and the slot (0-2), lower limit at 3-7, separator at 8, upper limit at
    // 9-13.
    std::array<std::uint8_t, 14> body{0x1E, 0x03, to_bcd(edge.Slot)};
    const auto lower = encode_frequency(edge.LowerHz);
    const auto upper = encode_frequency(edge.UpperHz);
    std::copy(lower.begin(), lower.end(), body.begin() + 3);
    body[8] = kSeparator;
    std::copy(upper.begin(), upper.end(), body.begin() + 9);
    return make_frame(address, body);
}

std::optional<std::string> empty_slots_warning(std::span<const BandEdge> edges) {
    std::string slots;
    for (const BandEdge& edge : edges) {
        if (!is_empty_band_edge(edge)) continue;
        if (!slots.empty()) slots += ", ";
        // Free slots are named with two digits in list order, so slots 5 and 6 give "05, 06".
        slots += fmt::format("{:02}", edge.Slot);
    }
    if (slots.empty()) return std::nullopt;
    return fmt::format("[CI-V 1E 03] Slots vides non envoyés : {} (aucune commande CI-V ne vide un slot de "
                       "l'IC-7300 : la radio garde ce qu'elle y tient).",
                       slots);
}

Status parse_band_edge_reply(std::span<const std::uint8_t> reply, BandEdge& edge) {
    if (!echoes_command(reply, {0x1E, 0x03})) return fail("Signature CI-V 1E 03 non trouvée dans la réponse");
    if (const Status length = check_reply_length(reply, {kReplySize}); !length) return length;
    // Checked before decoding, so a reply for another slot never fills this record.
    if (reply[kSlotAt] != to_bcd(edge.Slot))
        return fail(fmt::format("Réponse CI-V 1E 03 d'un autre slot que le {:02}", edge.Slot));
    ReplyFields fields(reply);
    const std::uint64_t lower = edge_limit(fields, reply, kLowerAt, "limite basse");
    fields.require(reply[kSeparatorAt] == kSeparator,
                   fmt::format("séparateur 0x{:02X} au lieu de 2D", reply[kSeparatorAt]));
    const std::uint64_t upper = edge_limit(fields, reply, kUpperAt, "limite haute");
    // The record stays untouched until both limits and the separator have passed.
    if (!fields.sound()) return fields.error();
    edge.LowerHz = lower;
    edge.UpperHz = upper;
    // A slot counts as enabled only when its lower limit is non-empty and below the upper one:
    // 14000000 to 14350000 gives ON, and an empty lower limit (0) gives OFF.
    edge.Enabled = edge.LowerHz != 0 && edge.LowerHz < edge.UpperHz;
    return {};
}

Status read_band_edge(SerialPort* port, std::uint8_t address, BandEdge& edge) {
    if (const Status slot = check_slot(edge.Slot, "lu"); !slot) return slot;
    const CivFrame request = build_band_edge_read(address, edge.Slot);
    const auto reply = send_and_wait_reply(port, request, 200ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    // The refusal is tested before decoding, so an FA reply fails with the NAK text built from the
    // request and the reply rather than with a signature or length error.
    if (is_refused(*reply))
        return fail(refusal_text(fmt::format("NAK 0xFA lecture Slot {:02}", edge.Slot), request, *reply));
    return parse_band_edge_reply(*reply, edge);
}

Status write_band_edge(SerialPort* port, std::uint8_t address, const BandEdge& edge) {
    const auto frame = build_band_edge_write(address, edge);
    if (!frame) return fail(frame.error());
    return send_write(port, *frame, 300ms, fmt::format("NAK 0xFA écriture Slot {:02}", edge.Slot));
}

BlockSummary read_band_edges(SerialPort* port, std::uint8_t address, std::span<BandEdge> edges, LogList* log) {
    BlockSummary summary;
    for (BandEdge& edge : edges) {
        // The stop is checked before each slot, so the slots left after it are neither exchanged
        // nor counted.
        if (link_stopped()) break;
        const Status read = read_band_edge(port, address, edge);
        count_exchange(summary, band_edge_item(edge.Slot), read);
        if (log != nullptr) {
            log->push_back(read ? make_log_entry(LogKind::Info,
                                                 fmt::format("[CI-V 1E 03] Slot {:02} : {} ({} -> {} Hz) [Actif: {}]",
                                                             edge.Slot, edge.Description, edge.LowerHz, edge.UpperHz,
                                                             edge.Enabled ? "ON" : "OFF"))
                                : make_log_entry(LogKind::Warn,
                                                 fmt::format("[CI-V 1E 03] Slot {:02} : {}", edge.Slot, read.error())));
        }
        // The pause follows failed exchanges as well as successful ones.
        current_clock().sleep_for(25ms);
    }
    return summary;
}

BlockSummary write_band_edges(SerialPort* port, std::uint8_t address, std::span<const BandEdge> edges,
                              LogList* log) {
    BlockSummary summary;
    for (const BandEdge& edge : edges) {
        if (link_stopped()) break;
        // A free slot is counted as skipped, not as attempted, and gets no pause and no journal
        // line.
        if (is_empty_band_edge(edge)) {
            ++summary.skipped;
            continue;
        }
        const Status written = write_band_edge(port, address, edge);
        count_write(summary, band_edge_item(edge.Slot), written);
        if (log != nullptr) {
            log->push_back(written ? make_log_entry(LogKind::Info,
                                                    fmt::format("[CI-V 1E 03] Slot {:02} ({}) -> 🟢 ACK 0xFB (ACCEPTÉ) | "
                                                                "{} -> {} Hz",
                                                                edge.Slot, edge.Description, edge.LowerHz, edge.UpperHz))
                                   : make_log_entry(LogKind::Err, fmt::format("[CI-V 1E 03] Slot {:02} ({}) -> 🔴 {}",
                                                                              edge.Slot, edge.Description,
                                                                              written.error())));
        }
        current_clock().sleep_for(30ms);
    }
    return summary;
}

}  // namespace varnolt
