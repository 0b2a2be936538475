#pragma once
// What the IC-7300 can hold: the frequencies it tunes, its tone list, its codes, the characters of
// its names and keyer texts, its bandscope ranges and DSP filter widths. The writers refuse a value
// outside these before framing it, the decoders refuse a reply that holds one, and the screens
// mark one in the field that shows it. Names and keyer texts are never refused: the writers send
// them in the radio's characters (civ/encoding.hpp).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/records.hpp"

namespace varnolt {

// --- single fields --------------------------------------------------------------------------------

// The receiver's coverage, 30 kHz to 74.8 MHz (its first and last bandscope ranges).
inline constexpr std::uint64_t kLowestTunableHz = 30'000;
inline constexpr std::uint64_t kHighestTunableHz = 74'800'000;
bool radio_can_tune(std::uint64_t hz);

// The fifty CTCSS tones, tenths of Hz, ascending; the radio keeps no other tone.
inline constexpr std::array<std::uint16_t, 50> kCtcssTones{
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035, 1072, 1109, 1148,
    1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799,
    1835, 1862, 1899, 1928, 1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541};
bool radio_has_tone(std::uint16_t tenths_hz);

// The records' code sets, as far as the radio has a code for them.
bool radio_has_mode(OperatingMode mode);
bool radio_has_filter(std::uint8_t filter);  // FIL1-FIL3
bool radio_has_tone_mode(ToneMode tone_mode);
bool radio_has_duplex(DuplexMode duplex);
// The select-memory group of a channel: 0 (none) or 1-3.
bool radio_has_select_group(std::uint8_t group);

// The byte the radio stores for one character of a name or text: printable ASCII as it is, the
// French accented letters folded to their base letter; nothing for any other character.
std::optional<std::uint8_t> radio_text_byte(char32_t c);
// A channel name holds at most 10 characters.
inline constexpr std::size_t kRadioNameLength = 10;
// The keyer's own characters: 0-9 A-Z space / ? , . @ ^ * (a lower-case or accented letter is
// typed for its upper-case base letter).
inline constexpr std::size_t kKeyerTextLength = 70;
std::optional<std::uint8_t> keyer_byte(char32_t c);
// A text the keyer holds as it is: at most 70 characters, each one of its own set.
bool radio_can_hold_keyer_text(std::string_view text);

// The transmit frequency a channel's duplex and offset give, computed without overflow; nothing
// when it would fall below 0 Hz or beyond 64 bits. Simplex (or a duplex with no offset) gives the
// receive frequency.
std::optional<std::uint64_t> transmit_frequency(const MemoryChannel& channel);

// The range of bandscope band 1-13; nothing for another number.
struct ScopeRange {
    std::uint64_t lower_hz = 0;
    std::uint64_t upper_hz = 0;
};
std::optional<ScopeRange> scope_range(std::uint8_t band_number);
// One limit inside the band's range.
bool scope_limit_fits(std::uint8_t band_number, std::uint64_t hz);
// Lower below upper, both inside the band's range.
bool scope_edge_fits(std::uint8_t band_number, const EdgePair& pair);
// Lower below upper, both tunable.
bool band_edge_fits(std::uint64_t lower_hz, std::uint64_t upper_hz);

// A width of the radio's 1A 03 grid for that mode: 50-500 Hz by 50 and 600-3600 Hz by 100 (RTTY up
// to 2700 Hz), AM 200-10 000 Hz by 200. FM's widths are fixed and none is settable.
bool radio_has_dsp_width(DspMode mode, std::uint32_t width_hz);
// The width of that grid nearest to `width_hz` (a half step goes up); FM, which has no settable
// width, gives it back unchanged.
std::uint32_t nearest_dsp_width(DspMode mode, std::uint32_t width_hz);

// Numbers the radio gives its items.
bool radio_has_channel(std::uint16_t channel);       // 1-99, P1 (100), P2 (101)
bool radio_has_band_edge_slot(std::uint8_t slot);    // 1-30
bool radio_has_keyer_memory(std::uint8_t slot);      // M1-M8
bool radio_has_stack_register(std::uint8_t index);   // 1-3

// --- whole records: the first value the radio cannot hold, as a journal text ----------------------
// Each returns nothing when everything the record sends is in range, otherwise the value named in
// French, ready for out_of_range_text: "fréquence 145 500 000 Hz", "tonalité 0.0 Hz", ...

// A blank channel (or one without a frequency) is sent as the blanking write and is always in range.
std::optional<std::string> memory_channel_out_of_range(const MemoryChannel& channel);
std::optional<std::string> stack_register_out_of_range(const StackRegister& stack_register);
// A free slot (is_empty_band_edge) is not out of range: it is never sent (civ/band_edges.hpp). An
// edge's limits are out of range each for itself; their order is no range, but limits_order_fault.
std::optional<std::string> band_edge_out_of_range(const BandEdge& edge);
std::optional<std::string> scope_edge_out_of_range(std::uint8_t band_number, const EdgePair& pair);
std::optional<std::string> cw_memory_out_of_range(const CwMemory& memory);
std::optional<std::string> dsp_width_out_of_range(DspMode mode, std::uint32_t width_hz);

// An edge whose lower limit is not below its upper one, which the writers refuse as well: "limite
// basse 7 200 000 Hz au-dessus de la limite haute 7 000 000 Hz", "limite basse 7 000 000 Hz égale à
// la limite haute"; nothing when the limits rise. A free band-edge slot is never sent: nothing.
std::optional<std::string> limits_order_fault(std::uint64_t lower_hz, std::uint64_t upper_hz);
std::optional<std::string> band_edge_order_fault(const BandEdge& edge);
// Why such an edge is not sent: "{fault}, non envoyé"; and the fault of such a reason, nothing for
// any other.
std::string order_fault_reason(std::string_view fault);
std::optional<std::string_view> order_fault_of(std::string_view reason);

// Why a value is not sent, for a caller that names the item: "{value} hors de la plage de l'IC-7300,
// non envoyé".
std::string out_of_range_reason(std::string_view value);
// The same with the item: "{item} : {value} hors de la plage de l'IC-7300, non envoyé".
std::string out_of_range_text(std::string_view item, std::string_view value);

// Digits grouped by three with spaces: 145500000 gives "145 500 000 Hz".
std::string format_hz_grouped(std::uint64_t hz);

}  // namespace varnolt
