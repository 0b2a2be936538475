/*
 * Checks values against the IC-7300's limits and turns the first value out of range into a French
 * journal text. Single-field predicates such as radio_can_tune, radio_has_tone and the code and
 * number checks are the base. Each whole-record check calls them in a fixed order and returns at
 * the first failure, named through frequency_value, tone_value or a code shown as a number.
 * Channels and band-stacking registers share their operating checks through
 * operating_values_out_of_range. order_fault_of reads the fault back out of a text built by
 * order_fault_reason.
 */
#include "model/radio_limits.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace varnolt {
namespace {

// radio_has_tone looks the list up by halves.
static_assert(std::is_sorted(kCtcssTones.begin(), kCtcssTones.end()));

// The thirteen bandscope ranges of the radio, in MHz: 0.03-1.6, 1.6-2, 2-6, 6-8, 8-11, 11-15, 15-20,
// 20-22, 22-26, 26-30, 30-45, 45-60, 60-74.8.
constexpr std::array<ScopeRange, 13> kScopeRanges{{
    {30'000, 1'600'000},
    {1'600'000, 2'000'000},
    {2'000'000, 6'000'000},
    {6'000'000, 8'000'000},
    {8'000'000, 11'000'000},
    {11'000'000, 15'000'000},
    {15'000'000, 20'000'000},
    {20'000'000, 22'000'000},
    {22'000'000, 26'000'000},
    {26'000'000, 30'000'000},
    {30'000'000, 45'000'000},
    {45'000'000, 60'000'000},
    {60'000'000, 74'800'000},
}};

std::string frequency_value(std::string_view what, std::uint64_t hz) {
    return fmt::format("{} {}", what, format_hz_grouped(hz));
}

// Tones are held in tenths of a hertz: 885 gives "tonalité 88.5 Hz".
std::string tone_value(std::string_view what, std::uint16_t tenths_hz) {
    return fmt::format("{} {:.1f} Hz", what, tenths_hz / 10.0);
}

// The checks a channel and a band-stacking register share.
std::optional<std::string> operating_values_out_of_range(std::uint64_t hz, OperatingMode mode, std::uint8_t filter,
                                                         ToneMode tone_mode, std::uint16_t tone,
                                                         std::uint16_t tsql) {
    // The checks run in this order: frequency, mode, filter, tone mode, repeater tone, then TSQL
    // tone. Only the first failure is named. Both tones are checked against the CTCSS list
    // whatever the tone mode.
    if (!radio_can_tune(hz)) return frequency_value("fréquence", hz);
    if (!radio_has_mode(mode)) return fmt::format("mode {}", static_cast<unsigned>(mode));
    if (!radio_has_filter(filter)) return fmt::format("filtre {}", static_cast<unsigned>(filter));
    if (!radio_has_tone_mode(tone_mode)) return fmt::format("type de tonalité {}", static_cast<unsigned>(tone_mode));
    if (!radio_has_tone(tone)) return tone_value("tonalité", tone);
    if (!radio_has_tone(tsql)) return tone_value("tonalité TSQL", tsql);
    return std::nullopt;
}

std::string pair_out_of_range(std::uint64_t lower_hz, std::uint64_t upper_hz) {
    return fmt::format("limites {} - {}", format_hz_grouped(lower_hz), format_hz_grouped(upper_hz));
}

}  // namespace

// Inclusive at both ends: 30 000 Hz and 74 800 000 Hz are tunable, while 29 999 Hz is not.
bool radio_can_tune(std::uint64_t hz) { return hz >= kLowestTunableHz && hz <= kHighestTunableHz; }

bool radio_has_tone(std::uint16_t tenths_hz) {
    return std::binary_search(kCtcssTones.begin(), kCtcssTones.end(), tenths_hz);
}

bool radio_has_mode(OperatingMode mode) { return static_cast<std::uint8_t>(mode) <= 7; }
bool radio_has_filter(std::uint8_t filter) { return filter >= 1 && filter <= 3; }
bool radio_has_tone_mode(ToneMode tone_mode) { return static_cast<std::uint8_t>(tone_mode) <= 2; }
bool radio_has_duplex(DuplexMode duplex) { return static_cast<std::uint8_t>(duplex) <= 2; }
bool radio_has_select_group(std::uint8_t group) { return group <= 3; }

// Space through tilde pass as their own byte. Control characters, DEL and every code point not
// listed below give nothing, such as a tab, 'ß' or 'œ'.
std::optional<std::uint8_t> radio_text_byte(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return static_cast<std::uint8_t>(c);
    switch (c) {
        // Folding keeps the case: 'É' gives 'E', and 'é' gives 'e'.
        case U'À': case U'Â': case U'Ä': return 'A';
        case U'Ç': return 'C';
        case U'È': case U'É': case U'Ê': case U'Ë': return 'E';
        case U'Î': case U'Ï': return 'I';
        case U'Ô': case U'Ö': return 'O';
        case U'Ù': case U'Û': case U'Ü': return 'U';
        case U'à': case U'â': case U'ä': return 'a';
        case U'ç': return 'c';
        case U'è': case U'é': case U'ê': case U'ë': return 'e';
        case U'î': case U'ï': return 'i';
        case U'ô': case U'ö': return 'o';
        case U'ù': case U'û': case U'ü': return 'u';
        default: return std::nullopt;
    }
}

// Folds as for names, upper-cases, then keeps only the keyer's set. For example, 'é' becomes 'e',
// then 'E', which is kept. '!' is printable but outside the set, so it gives nothing.
std::optional<std::uint8_t> keyer_byte(char32_t c) {
    static constexpr std::string_view kSigns = " /?,.@^*";
    auto byte = radio_text_byte(c);
    if (!byte) return std::nullopt;
    if (*byte >= 'a' && *byte <= 'z') *byte = static_cast<std::uint8_t>(*byte - 'a' + 'A');
    const bool allowed = (*byte >= '0' && *byte <= '9') || (*byte >= 'A' && *byte <= 'Z') ||
                         kSigns.find(static_cast<char>(*byte)) != std::string_view::npos;
    if (!allowed) return std::nullopt;
    return byte;
}

// Checked byte by byte, with the length counted in bytes: each byte, read as a code point, must
// map to itself through keyer_byte. "CQ DE" passes. "cq" fails because 'c' maps to 'C'. Any byte
// of a multi-byte UTF-8 character also fails, since it maps to another byte or to nothing.
bool radio_can_hold_keyer_text(std::string_view text) {
    return text.size() <= kKeyerTextLength && std::all_of(text.begin(), text.end(), [](char c) {
               const auto byte = static_cast<std::uint8_t>(c);
               return keyer_byte(byte) == byte;
           });
}

// Plus: 145 000 000 Hz with a 600 000 Hz offset gives 145 600 000 Hz, and the test before the
// addition stops an unsigned wrap. Minus: an offset equal to the frequency gives 0 Hz, which
// memory_channel_out_of_range then refuses as untunable. Every other code transmits on the receive
// frequency.
std::optional<std::uint64_t> transmit_frequency(const MemoryChannel& channel) {
    switch (channel.Duplex) {
        case DuplexMode::Plus:
            if (channel.OffsetHz > std::numeric_limits<std::uint64_t>::max() - channel.FrequencyHz)
                return std::nullopt;
            return channel.FrequencyHz + channel.OffsetHz;
        case DuplexMode::Minus:
            if (channel.OffsetHz > channel.FrequencyHz) return std::nullopt;
            return channel.FrequencyHz - channel.OffsetHz;
        default:
            return channel.FrequencyHz;
    }
}

// Band numbers start at 1 and index the table from 0: band 3 gives 2 000 000-6 000 000 Hz, while 0
// and 14 or above give nothing.
std::optional<ScopeRange> scope_range(std::uint8_t band_number) {
    if (band_number < 1 || band_number > kScopeRanges.size()) return std::nullopt;
    return kScopeRanges[band_number - 1u];
}

// Both ends are inclusive, so a shared border such as 1 600 000 Hz fits both band 1 and band 2. An
// unknown band fits nothing.
bool scope_limit_fits(std::uint8_t band_number, std::uint64_t hz) {
    const auto range = scope_range(band_number);
    return range && hz >= range->lower_hz && hz <= range->upper_hz;
}

bool scope_edge_fits(std::uint8_t band_number, const EdgePair& pair) {
    return pair.LowerHz < pair.UpperHz && scope_limit_fits(band_number, pair.LowerHz) &&
           scope_limit_fits(band_number, pair.UpperHz);
}

bool band_edge_fits(std::uint64_t lower_hz, std::uint64_t upper_hz) {
    return lower_hz < upper_hz && radio_can_tune(lower_hz) && radio_can_tune(upper_hz);
}

// AM takes 200-10 000 Hz in steps of 200, and FM takes nothing. The other modes share two grids:
// 50-500 Hz by 50, and 600 Hz up to 2 700 Hz (RTTY) or 3 600 Hz by 100. So 550 Hz is refused in
// all of them, and 3 000 Hz only in RTTY.
bool radio_has_dsp_width(DspMode mode, std::uint32_t width_hz) {
    switch (mode) {
        case DspMode::AM: return width_hz >= 200 && width_hz <= 10'000 && width_hz % 200 == 0;
        case DspMode::FM: return false;
        default: break;
    }
    if (width_hz >= 50 && width_hz <= 500) return width_hz % 50 == 0;
    const std::uint32_t widest = mode == DspMode::RTTY ? 2'700 : 3'600;
    return width_hz >= 600 && width_hz <= widest && width_hz % 100 == 0;
}

// on_grid clamps the width into the grid, then adds half a step before the whole division, so it
// rounds to the nearest step with halves going up. For a mode other than AM, FM and RTTY, 1 249 Hz
// gives 600 + (649 + 50) / 100 × 100 = 1 200 Hz, and 1 250 Hz gives 1 300 Hz. Each grid's top lies
// a whole number of steps above its bottom, so the result never leaves the grid.
std::uint32_t nearest_dsp_width(DspMode mode, std::uint32_t width_hz) {
    const auto on_grid = [&](std::uint32_t lowest, std::uint32_t highest, std::uint32_t step) {
        const std::uint32_t held = std::clamp(width_hz, lowest, highest);
        return lowest + (held - lowest + step / 2) / step * step;
    };
    switch (mode) {
        case DspMode::AM: return on_grid(200, 10'000, 200);
        case DspMode::FM: return width_hz;
        default: break;
    }
    // 550 Hz lies halfway between the two grids' steps: it goes up to 600.
    if (width_hz < 550) return on_grid(50, 500, 50);
    return on_grid(600, mode == DspMode::RTTY ? 2'700 : 3'600, 100);
}

bool radio_has_channel(std::uint16_t channel) { return channel >= 1 && channel <= 101; }
bool radio_has_band_edge_slot(std::uint8_t slot) { return slot >= 1 && slot <= 30; }
bool radio_has_keyer_memory(std::uint8_t slot) { return slot >= 1 && slot <= 8; }
bool radio_has_stack_register(std::uint8_t index) { return index >= 1 && index <= 3; }

// The channel number is checked even for a blank channel. After the operating values comes the
// duplex code, checked before transmit_frequency so that an unknown code is not treated as
// simplex. Then come the offset, the transmit frequency and the select group.
std::optional<std::string> memory_channel_out_of_range(const MemoryChannel& channel) {
    if (!radio_has_channel(channel.Channel)) return fmt::format("canal {}", channel.Channel);
    if (is_empty_channel(channel)) return std::nullopt;
    if (auto value = operating_values_out_of_range(channel.FrequencyHz, channel.Mode, channel.Filter,
                                                   channel.ToneMode, channel.ToneHz, channel.TSqlHz))
        return value;
    if (!radio_has_duplex(channel.Duplex)) return fmt::format("duplex {}", static_cast<unsigned>(channel.Duplex));
    const auto transmit = transmit_frequency(channel);
    // An offset that would wrap is named as the offset. A transmit frequency that exists but is
    // untunable is named itself: 70 000 000 Hz plus 5 000 000 Hz gives "fréquence d'émission 75
    // 000 000 Hz".
    if (!transmit) return frequency_value("décalage", channel.OffsetHz);
    if (!radio_can_tune(*transmit)) return frequency_value("fréquence d'émission", *transmit);
    if (!radio_has_select_group(channel.Select))
        return fmt::format("groupe de sélection {}", static_cast<unsigned>(channel.Select));
    return std::nullopt;
}

std::optional<std::string> stack_register_out_of_range(const StackRegister& stack_register) {
    if (!radio_has_stack_register(stack_register.StackIndex))
        return fmt::format("registre {}", static_cast<unsigned>(stack_register.StackIndex));
    return operating_values_out_of_range(stack_register.FrequencyHz, stack_register.Mode, stack_register.Filter,
                                         stack_register.ToneMode, stack_register.RepeaterToneHz,
                                         stack_register.TSqlHz);
}

// The slot number is checked even for a free slot. Limits that are both tunable pass whatever
// their order: 7 200 000 Hz over 7 000 000 Hz passes here and is left to band_edge_order_fault.
std::optional<std::string> band_edge_out_of_range(const BandEdge& edge) {
    if (!radio_has_band_edge_slot(edge.Slot)) return fmt::format("slot {}", static_cast<unsigned>(edge.Slot));
    if (is_empty_band_edge(edge) || (radio_can_tune(edge.LowerHz) && radio_can_tune(edge.UpperHz))) return std::nullopt;
    return pair_out_of_range(edge.LowerHz, edge.UpperHz);
}

std::optional<std::string> scope_edge_out_of_range(std::uint8_t band_number, const EdgePair& pair) {
    if (!scope_range(band_number)) return fmt::format("bande {}", static_cast<unsigned>(band_number));
    if (scope_limit_fits(band_number, pair.LowerHz) && scope_limit_fits(band_number, pair.UpperHz)) return std::nullopt;
    return pair_out_of_range(pair.LowerHz, pair.UpperHz);
}

// Both texts begin with "limite basse ", the start that order_fault_of looks for.
std::optional<std::string> limits_order_fault(std::uint64_t lower_hz, std::uint64_t upper_hz) {
    if (lower_hz < upper_hz) return std::nullopt;
    if (lower_hz == upper_hz)
        return fmt::format("limite basse {} égale à la limite haute", format_hz_grouped(lower_hz));
    return fmt::format("limite basse {} au-dessus de la limite haute {}", format_hz_grouped(lower_hz),
                       format_hz_grouped(upper_hz));
}

std::optional<std::string> band_edge_order_fault(const BandEdge& edge) {
    if (is_empty_band_edge(edge)) return std::nullopt;
    return limits_order_fault(edge.LowerHz, edge.UpperHz);
}

std::string order_fault_reason(std::string_view fault) { return fmt::format("{}, non envoyé", fault); }

// The suffix is built on the first call from an empty fault, so it matches exactly what
// order_fault_reason appends. A text counts as an order fault only if it has both the "limite
// basse " start and that end. The returned view points into `reason`.
std::optional<std::string_view> order_fault_of(std::string_view reason) {
    static const std::string suffix = order_fault_reason({});
    if (!reason.starts_with("limite basse ") || !reason.ends_with(suffix)) return std::nullopt;
    return reason.substr(0, reason.size() - suffix.size());
}

std::optional<std::string> cw_memory_out_of_range(const CwMemory& memory) {
    if (!radio_has_keyer_memory(memory.Slot)) return fmt::format("mémoire M{}", static_cast<unsigned>(memory.Slot));
    return std::nullopt;
}

std::optional<std::string> dsp_width_out_of_range(DspMode mode, std::uint32_t width_hz) {
    if (radio_has_dsp_width(mode, width_hz)) return std::nullopt;
    return fmt::format("largeur {} Hz", width_hz);
}

std::string out_of_range_reason(std::string_view value) {
    return fmt::format("{} hors de la plage de l'IC-7300, non envoyé", value);
}

std::string out_of_range_text(std::string_view item, std::string_view value) {
    return fmt::format("{} : {}", item, out_of_range_reason(value));
}

// A space goes before every digit except the first that leaves a multiple of three digits from it
// to the end. For 1234567, which has seven digits, spaces go before positions 1 and 4, giving "1
// 234 567 Hz". 0 gives "0 Hz".
std::string format_hz_grouped(std::uint64_t hz) {
    const std::string digits = std::to_string(hz);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(' ');
        grouped.push_back(digits[i]);
    }
    return grouped + " Hz";
}

}  // namespace varnolt
