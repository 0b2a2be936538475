#include "civ/dsp_filters.hpp"

#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/frame.hpp"
#include "civ/item_names.hpp"
#include "civ/reply_checks.hpp"
#include "civ/settings.hpp"
#include "civ/transport.hpp"
#include "civ/write_exchange.hpp"
#include "model/labels.hpp"
#include "model/log_entry.hpp"
#include "model/mode_codes.hpp"
#include "model/radio_limits.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr auto kCommandLimit = 200ms;
constexpr std::string_view kNotedItem = "Mode et filtre en cours (04)";
constexpr std::string_view kRestoredItem = "Retour au mode et filtre en cours (06)";
// The read of the mode in use is asked again this many times when its answer was lost or damaged,
// and the selection back is sent up to this many times more when it is not confirmed.
constexpr int kAgain = 2;
constexpr std::string_view kVfoModeItem = "Mode VFO en cours (04)";
constexpr std::string_view kActiveFilterItem = "Filtre actif (1A 03)";

// The highest width index of each mode: AM 49 (10 000 Hz), RTTY 31 (2700 Hz), SSB and CW 40 (3600 Hz).
unsigned highest_index(DspMode mode) { return mode == DspMode::AM ? 49 : mode == DspMode::RTTY ? 31 : 40; }

// FE FE E0 radio 1A 03 index FD, and FE FE E0 radio 04 mode filter FD: eight bytes each.
constexpr std::size_t kReplySize = 8;
constexpr std::size_t kIndexAt = 6;
constexpr std::size_t kModeAt = 5, kFilterAt = 6;

template <class Set>
auto& width_of(Set& set, int filter) {
    return filter == 1 ? set.FIL1_Hz : filter == 2 ? set.FIL2_Hz : set.FIL3_Hz;
}

// The widths are exchanged only for the mode and filter the radio has accepted to select.
Status select_mode_and_filter(SerialPort* port, std::uint8_t address, std::uint8_t mode, std::uint8_t filter) {
    return send_write(port, make_frame(address, {0x06, mode, filter}), kCommandLimit, "NAK 0xFA 06");
}

// "USB FIL2".
std::string mode_and_filter_text(ModeAndFilter selection) {
    // Only a mode the radio has is ever noted or selected.
    const OperatingMode mode = mode_from_radio_code(selection.mode).value_or(OperatingMode::USB);
    return fmt::format("{} FIL{}", format_mode_label(mode), selection.filter);
}

// An answer lost or damaged on the line, from a radio that has answered in this job: the port is
// back in step before the next request, and asking again may get it. A refusal, a request kept back
// or a port error would only be met again.
bool worth_asking_again(const std::string& error) {
    return link_answered() && !link_stopped() && !is_refusal(error) && error != kKeptBackText &&
           link_fault(error) != LinkFault::PortLost;
}

// The mode and filter in use, asked again while worth_asking_again; counted once, with the failure
// of the last read that went out when none was answered.
Result<ModeAndFilter> note_mode_in_use(SerialPort* port, std::uint8_t address, BlockSummary& summary) {
    auto noted = read_mode_and_filter(port, address);
    for (int again = 0; !noted && again < kAgain && worth_asking_again(noted.error()); ++again) {
        auto asked = read_mode_and_filter(port, address);
        if (!asked && never_sent(asked.error())) break;
        noted = std::move(asked);
    }
    count_exchange(summary, kNotedItem, noted ? Status{} : Status{fail(noted.error())});
    return noted;
}

// The selections a walk makes: each one that may have reached the radio is where the radio may be.
struct ModeWalk {
    SerialPort* port;
    std::uint8_t address;
    std::optional<ModeAndFilter> last_sent;

    Status select(ModeAndFilter selection) {
        const Status selected = select_mode_and_filter(port, address, selection.mode, selection.filter);
        if (selected || selected.error() == kTimeoutText) last_sent = selection;
        return selected;
    }
};

// Sends the noted selection back, again while it is not confirmed and the link goes on; a refusal is
// not sent again. Its last outcome, or nothing once the link has stopped.
std::optional<Status> send_back(ModeWalk& walk, ModeAndFilter noted) {
    if (link_stopped()) return std::nullopt;
    for (int attempt = 0;; ++attempt) {
        Status restored = walk.select(noted);
        if (restored || is_refusal(restored.error()) || attempt == kAgain || link_stopped()) return restored;
    }
}

// Puts the noted selection back when a selection of the walk went out. When the radio may still be
// elsewhere, the summary says where and where it was.
void select_back(ModeWalk& walk, ModeAndFilter noted, DspBlockSummary& summary) {
    if (!walk.last_sent) return;
    const ModeAndFilter left = *walk.last_sent;
    const std::optional<Status> restored = send_back(walk, noted);
    if (restored) count_exchange(summary, kRestoredItem, *restored);
    if (restored && restored->ok()) {
        summary.restored = noted;
    } else if (left != noted) {
        summary.radio_left = fmt::format("la radio est peut-être restée en {} ; elle était en {}",
                                         mode_and_filter_text(left), mode_and_filter_text(noted));
    }
}

// Walks the fifteen widths in exchange order; FM's are fixed on the radio and counted as skipped.
// The walk changes the radio's mode only once it knows the one to put back: without it, every width
// but FM's fails unsent with `unknown_mode` and nothing is selected.
template <class Sets, class Step>
DspBlockSummary walk_widths(SerialPort* port, std::uint8_t address, Sets& sets, LogList* log,
                            std::string_view unknown_mode, Step step) {
    DspBlockSummary summary;
    if (port == nullptr) return summary;
    const auto noted = note_mode_in_use(port, address, summary);
    current_clock().sleep_for(50ms);
    ModeWalk walk{port, address, std::nullopt};
    for (const DspModeRow& row : kDspModeTable) {
        for (int filter = 1; filter <= 3 && !link_stopped(); ++filter) {
            if (row.fixed_widths) {
                ++summary.skipped;
                if (filter == 1) note_not_available(log, kFmWidthsSetting);
                continue;
            }
            if (!noted) {
                count_exchange(summary, dsp_width_item(row.name, filter), Status{fail(std::string(unknown_mode))});
                continue;
            }
            step(walk, row, sets[static_cast<std::size_t>(row.mode)], filter, summary);
        }
    }
    if (noted) select_back(walk, *noted, summary);
    return summary;
}

}  // namespace

std::optional<std::uint32_t> width_from_index(DspMode mode, std::uint8_t index_byte) {
    if (!is_valid_bcd(index_byte)) return std::nullopt;
    const unsigned index = bcd_value(index_byte);
    if (index > highest_index(mode) || mode == DspMode::FM) return std::nullopt;
    if (mode == DspMode::AM) return 200 + 200 * index;
    if (index <= 9) return 50 + 50 * index;
    return 600 + 100 * (index - 10);
}

std::optional<std::uint8_t> index_for_width(DspMode mode, std::uint32_t width_hz) {
    if (!radio_has_dsp_width(mode, width_hz)) return std::nullopt;
    if (mode == DspMode::AM) return to_bcd((width_hz - 200) / 200);
    if (width_hz <= 500) return to_bcd((width_hz - 50) / 50);
    return to_bcd(10 + (width_hz - 600) / 100);
}

Result<std::uint32_t> parse_width_reply(std::span<const std::uint8_t> reply, DspMode mode) {
    if (!echoes_command(reply, {0x1A, 0x03})) return fail("Réponse CI-V 1A 03 non trouvée");
    if (const Status length = check_reply_length(reply, {kReplySize}); !length) return fail(length.error());
    const std::uint8_t index = reply[kIndexAt];
    const auto width = width_from_index(mode, index);
    if (!width)
        return corrupt_reply(fmt::format("indice de largeur 0x{:02X}, hors des valeurs de l'IC-7300", index), reply);
    return *width;
}

Result<ModeAndFilter> parse_mode_and_filter_reply(std::span<const std::uint8_t> reply) {
    if (!echoes_command(reply, {0x04})) return fail("Réponse mode/filtre 04 non trouvée");
    if (const Status length = check_reply_length(reply, {kReplySize}); !length) return fail(length.error());
    ReplyFields fields(reply);
    // The mode is kept as the radio's own code, once known to be one of its codes.
    const std::uint8_t mode = reply[kModeAt];
    (void)fields.mode(kModeAt);
    const std::uint8_t filter = fields.filter(kFilterAt);
    if (!fields.sound()) return fields.error();
    return ModeAndFilter{mode, filter};
}

Result<ModeAndFilter> read_mode_and_filter(SerialPort* port, std::uint8_t address) {
    const CivFrame request = make_frame(address, {0x04});
    const auto reply = send_and_wait_reply(port, request, 150ms, ReplyKind::Data);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply)) return fail(refusal_text("NAK 0xFA 04", request, *reply));
    return parse_mode_and_filter_reply(*reply);
}

DspBlockSummary read_dsp_filters(SerialPort* port, std::uint8_t address, DspFilterSets& sets, LogList* log) {
    const auto read_width = [&](ModeWalk& walk, const DspModeRow& row, DspFilterSet& set, int filter,
                                BlockSummary& summary) {
        const Status selected = walk.select({row.radio_code, static_cast<std::uint8_t>(filter)});
        const std::string item = dsp_width_item(row.name, filter);
        if (!selected) {
            count_exchange(summary, item, selected);
            current_clock().sleep_for(30ms);
            return;
        }
        current_clock().sleep_for(60ms);
        const CivFrame request = make_frame(address, {0x1A, 0x03});
        const auto reply = send_and_wait_reply(port, request, 150ms, ReplyKind::Data);
        if (!reply) {
            count_exchange(summary, item, Status{fail(reply.error())});
        } else if (is_refused(*reply)) {
            count_exchange(summary, item, false, true, refusal_text("NAK 0xFA 1A 03", request, *reply));
        } else if (const auto width = parse_width_reply(*reply, row.mode)) {
            width_of(set, filter) = *width;
            count_exchange(summary, item, Status{});
        } else {
            count_exchange(summary, item, Status{fail(width.error())});
        }
        current_clock().sleep_for(30ms);
    };
    return walk_widths(port, address, sets, log, kModeUnknownRead, read_width);
}

namespace {

// The width of the radio's selected filter, shown as exchanged.
void query_active_filter(SerialPort* port, std::uint8_t address, BlockSummary& summary, LogList& lines) {
    const CivFrame query = make_frame(address, {0x1A, 0x03});
    const auto reply = send_and_wait_reply(port, query, kCommandLimit, ReplyKind::Data);
    if (!reply) {
        count_exchange(summary, kActiveFilterItem, Status{fail(reply.error())});
    } else if (is_refused(*reply)) {
        count_exchange(summary, kActiveFilterItem, false, true, refusal_text("NAK 0xFA", query, *reply));
    } else {
        count_exchange(summary, kActiveFilterItem, Status{});
        lines.push_back(make_log_entry(LogKind::Info, fmt::format("[CI-V 1A 03] Query Filtre Actif | TX: [{}] | RX ({}b): [{}]",
                                                                  hex_dump(query), reply->size(), hex_dump(*reply))));
    }
}

}  // namespace

BlockSummary read_dsp_filters_shown(SerialPort* port, std::uint8_t address, DspFilterSets& sets, LogList& lines) {
    BlockSummary summary;
    const auto current = read_mode_and_filter(port, address);
    count_exchange(summary, kVfoModeItem, current ? Status{} : Status{fail(current.error())});
    if (current) {
        lines.push_back(make_log_entry(LogKind::Info, fmt::format("[CI-V 04] VFO en cours : Mode 0x{:02X}, Filtre actif FIL{}",
                                                                  current->mode, current->filter)));
    }
    if (!link_stopped()) query_active_filter(port, address, summary, lines);
    if (link_stopped()) return summary;
    const DspBlockSummary widths = read_dsp_filters(port, address, sets, &lines);
    if (widths.restored) {
        lines.push_back(make_log_entry(LogKind::Info, fmt::format("[CI-V 06] Restauration VFO : Mode 0x{:02X}, FIL{}",
                                                                  widths.restored->mode, widths.restored->filter)));
    }
    add_summary(summary, widths);
    return summary;
}

DspBlockSummary write_dsp_filters(SerialPort* port, std::uint8_t address, const DspFilterSets& sets,
                                  LogList* log) {
    const auto write_width = [&](ModeWalk& walk, const DspModeRow& row, const DspFilterSet& set, int filter,
                                 BlockSummary& summary) {
        // A width off the radio's grid is neither rounded nor sent, and its mode is not selected for it.
        const std::uint32_t width = width_of(set, filter);
        const auto index = index_for_width(row.mode, width);
        const std::string item = dsp_width_item(row.name, filter);
        if (!index) {
            count_exchange(summary, item, Status{fail(out_of_range_reason(*dsp_width_out_of_range(row.mode, width)))});
            return;
        }
        const Status selected = walk.select({row.radio_code, static_cast<std::uint8_t>(filter)});
        if (selected) {
            current_clock().sleep_for(50ms);
            count_write(summary, item,
                        send_write(port, make_frame(address, {0x1A, 0x03, *index}), kCommandLimit, "NAK 0xFA 1A 03"));
        } else {
            count_exchange(summary, item, selected);
        }
        current_clock().sleep_for(50ms);
    };
    return walk_widths(port, address, sets, log, kModeUnknownWrite, write_width);
}

}  // namespace varnolt
