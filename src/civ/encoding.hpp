#pragma once
// The numbers and texts as the radio carries them: BCD bytes, frequencies, levels, tones, channel
// numbers, the operating-parameter bytes and the one-byte-per-character text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace varnolt {

// --- BCD bytes: tens digit in the high nibble ---------------------------------------------------
// The value modulo 100.
std::uint8_t to_bcd(unsigned value);
// Both nibbles 0-9.
bool is_valid_bcd(std::uint8_t byte);
// 10 x high nibble + low nibble without validation (a nibble A-F counts 10-15).
unsigned bcd_value(std::uint8_t byte);
// The value of a valid BCD byte, 0 for any other.
unsigned bcd_value_or_zero(std::uint8_t byte);

// --- frequencies: five BCD bytes, least significant pair first --------------------------------
using FrequencyBytes = std::array<std::uint8_t, 5>;
inline constexpr std::uint64_t kHighestFrequencyHz = 9'999'999'999;
// A frequency the ten digits cannot hold is sent as the highest they carry, never wrapped.
FrequencyBytes encode_frequency(std::uint64_t hz);
// Without validation.
std::uint64_t read_frequency(std::span<const std::uint8_t, 5> bytes);
// Validating: blank fields (all 20 or all FF) and any byte that is not BCD give 0.
std::uint64_t decode_bcd_frequency(std::span<const std::uint8_t, 5> bytes);

// --- levels 0-255: hundreds digit, then the BCD of the rest --------------------------------------
std::array<std::uint8_t, 2> encode_level(unsigned level);
// A byte that is not BCD counts 0; the sum is capped at 255.
unsigned decode_level(std::uint8_t hundreds, std::uint8_t rest);

// --- tones in tenths of Hz: 00, BCD(tone / 100), BCD(tone % 100) -----------------------------
inline constexpr std::uint16_t kDefaultToneTenths = 885;
inline constexpr std::uint16_t kLowestToneTenths = 670;
inline constexpr std::uint16_t kHighestToneTenths = 2541;
// A tone outside 67.0-254.1 Hz is sent as 88.5 Hz.
std::array<std::uint8_t, 3> encode_tone(std::uint16_t tenths);
// From the second and third byte of the field, without validation; out of range gives 88.5 Hz.
std::uint16_t decode_tone(std::uint8_t hundreds, std::uint8_t rest);

// --- memory channel numbers: 1-99 as 00 nn, P1 (100) as 01 00, P2 (101) as 01 01 ---------------
std::array<std::uint8_t, 2> encode_channel_number(std::uint16_t channel);

// --- operating-parameter bytes of memory channels and band-stacking registers ------------------
// The mode byte is mode_to_radio_code / mode_from_radio_code (model/mode_codes.hpp).
// 02 and 03 are themselves; anything else is filter 1.
std::uint8_t decode_filter(std::uint8_t byte);

struct ToneAndData {
    ToneMode tone = ToneMode::Off;
    bool data = false;
    bool operator==(const ToneAndData&) const = default;
};
// Data mode in the high nibble, tone type in the low nibble.
std::uint8_t encode_tone_data(ToneMode tone, bool data);
// High nibble not 0: data on; low nibble 1 TONE, 2 TSQL, anything else OFF.
ToneAndData decode_tone_data(std::uint8_t byte);

// --- text to and from the radio: one byte per character --------------------------------------
inline constexpr std::size_t kNameLength = 10;
inline constexpr std::size_t kKeyerTextLength = 70;
// Printable ASCII as is, the French accented letters folded to their base letter, anything else a
// space; at most max_characters characters of the UTF-8 text are taken.
std::vector<std::uint8_t> encode_radio_text(std::string_view text, std::size_t max_characters);
std::vector<std::uint8_t> encode_keyer_text(std::string_view text);
// Cut at 10 characters and padded with spaces to exactly 10 bytes.
std::array<std::uint8_t, kNameLength> encode_name(std::string_view text);
// Bytes 20-7E kept in order, every other byte dropped, then trimmed at both ends.
std::string decode_name(std::span<const std::uint8_t> bytes);

}  // namespace varnolt
