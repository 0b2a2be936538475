#include "civ/dsp_filters.hpp"

#include <algorithm>
#include <chrono>

#include "civ/encoding.hpp"
#include "civ/frame.hpp"
#include "civ/item_names.hpp"
#include "civ/write_exchange.hpp"
#include "serial_port/client.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr auto kCommandLimit = 200ms;
constexpr std::string_view kNotedItem = "Sélection du VFO à rétablir (04)";
constexpr std::string_view kRestoredItem = "Restauration du VFO (06)";

std::uint8_t normalised_filter(std::uint8_t filter) { return std::clamp<std::uint8_t>(filter, 1, 3); }

// The radio's RTTY filters stop at index 31 (2700 Hz); SSB and CW go on to 40 (3600 Hz).
std::uint32_t widest(DspMode mode) { return mode == DspMode::RTTY ? 2700 : 3600; }

template <class Set>
auto& width_of(Set& set, int filter) {
    return filter == 1 ? set.FIL1_Hz : filter == 2 ? set.FIL2_Hz : set.FIL3_Hz;
}

// The widths are exchanged only for the mode and filter the radio has accepted to select.
Status select_mode_and_filter(SerialPort* port, std::uint8_t address, std::uint8_t mode, std::uint8_t filter) {
    return send_write(port, make_frame(address, {0x06, mode, filter}), kCommandLimit, "NAK 0xFA 06");
}

// Walks the fifteen widths in exchange order; FM's are fixed on the radio and counted as skipped.
template <class Sets, class Step>
DspBlockSummary walk_widths(SerialPort* port, std::uint8_t address, Sets& sets, LogList* log, Step step) {
    DspBlockSummary summary;
    if (port == nullptr) return summary;
    const auto noted = read_mode_and_filter(port, address);
    count_exchange(summary, kNotedItem, noted ? Status{} : Status{fail(noted.error())});
    current_clock().sleep_for(50ms);
    for (const DspModeRow& row : kDspModeTable) {
        for (int filter = 1; filter <= 3 && !link_stopped(); ++filter) {
            if (row.fixed_widths) {
                ++summary.skipped;
                if (filter == 1) note_not_available(log, kFmWidthsSetting);
                continue;
            }
            step(row, sets[static_cast<std::size_t>(row.mode)], filter, summary);
        }
    }
    if (noted && !link_stopped()) {
        const Status restored = select_mode_and_filter(port, address, noted->mode, noted->filter);
        if (restored.ok()) summary.restored = *noted;
        count_exchange(summary, kRestoredItem, restored);
    }
    return summary;
}

}  // namespace

std::uint32_t width_from_index(DspMode mode, std::uint8_t index_byte) {
    const unsigned index = bcd_value_or_zero(index_byte);
    if (mode == DspMode::AM) return 200 + 200 * std::min(index, 49u);
    if (index <= 9) return 50 + 50 * index;
    return 600 + 100 * (std::min(index, 40u) - 10);
}

std::uint8_t index_for_width(DspMode mode, std::uint32_t width_hz) {
    if (mode == DspMode::AM) return to_bcd((std::clamp<std::uint32_t>(width_hz, 200, 10000) - 200) / 200);
    if (width_hz <= 500) return to_bcd((std::max<std::uint32_t>(width_hz, 50) - 50) / 50);
    return to_bcd(10 + (std::clamp<std::uint32_t>(width_hz, 600, widest(mode)) - 600) / 100);
}

Result<ModeAndFilter> parse_mode_and_filter_reply(std::span<const std::uint8_t> reply) {
    const auto command = std::find(reply.begin(), reply.end(), std::uint8_t{0x04});
    if (command == reply.end()) return fail("Réponse mode/filtre 04 non trouvée");
    if (reply.end() - command < 3) return fail("Trame 04 incomplète");
    return ModeAndFilter{command[1], normalised_filter(command[2])};
}

Result<ModeAndFilter> read_mode_and_filter(SerialPort* port, std::uint8_t address) {
    const CivFrame request = make_frame(address, {0x04});
    const auto reply = send_and_wait_reply(port, request, 150ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply)) return fail(refusal_text("NAK 0xFA 04", request, *reply));
    return parse_mode_and_filter_reply(*reply);
}

DspBlockSummary read_dsp_filters(SerialPort* port, std::uint8_t address, DspFilterSets& sets, LogList* log) {
    const auto read_width = [&](const DspModeRow& row, DspFilterSet& set, int filter, BlockSummary& summary) {
        const Status selected =
            select_mode_and_filter(port, address, row.radio_code, static_cast<std::uint8_t>(filter));
        const std::string item = dsp_width_item(row.name, filter);
        if (!selected) {
            count_exchange(summary, item, selected);
            current_clock().sleep_for(30ms);
            return;
        }
        current_clock().sleep_for(60ms);
        const CivFrame request = make_frame(address, {0x1A, 0x03});
        const auto reply = send_and_wait_reply(port, request, 150ms, ReplyKind::Data);
        const auto at = reply ? find_bytes(*reply, {0x1A, 0x03}) : std::nullopt;
        if (!reply) {
            count_exchange(summary, item, Status{fail(reply.error())});
        } else if (is_refused(*reply)) {
            count_exchange(summary, item, false, true, refusal_text("NAK 0xFA 1A 03", request, *reply));
        } else if (at && *at + 3 < reply->size()) {
            // The index byte must stand between 1A 03 and the closing FD.
            width_of(set, filter) = width_from_index(row.mode, (*reply)[*at + 2]);
            count_exchange(summary, item, Status{});
        } else {
            count_exchange(summary, item, false, false, "Trame de réponse 1A 03 sans largeur");
        }
        current_clock().sleep_for(30ms);
    };
    return walk_widths(port, address, sets, log, read_width);
}

DspBlockSummary write_dsp_filters(SerialPort* port, std::uint8_t address, const DspFilterSets& sets,
                                  LogList* log) {
    const auto write_width = [&](const DspModeRow& row, const DspFilterSet& set, int filter, BlockSummary& summary) {
        const Status selected =
            select_mode_and_filter(port, address, row.radio_code, static_cast<std::uint8_t>(filter));
        const std::string item = dsp_width_item(row.name, filter);
        if (selected) {
            current_clock().sleep_for(50ms);
            const std::uint8_t index = index_for_width(row.mode, width_of(set, filter));
            count_exchange(summary, item,
                           send_write(port, make_frame(address, {0x1A, 0x03, index}), kCommandLimit, "NAK 0xFA 1A 03"));
        } else {
            count_exchange(summary, item, selected);
        }
        current_clock().sleep_for(50ms);
    };
    return walk_widths(port, address, sets, log, write_width);
}

}  // namespace varnolt
