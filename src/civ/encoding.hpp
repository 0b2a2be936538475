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

#include "model/radio_limits.hpp"
#include "model/records.hpp"

namespace varnolt {

// --- BCD bytes: tens digit in the high nibble ---------------------------------------------------
// The value modulo 100.
std::uint8_t to_bcd(unsigned value);
// Both nibbles 0-9.
bool is_valid_bcd(std::uint8_t byte);
// 10 x high nibble + low nibble; meaningful for a valid byte only.
unsigned bcd_value(std::uint8_t byte);

// --- frequencies: five BCD bytes, least significant pair first --------------------------------
using FrequencyBytes = std::array<std::uint8_t, 5>;
inline constexpr std::uint64_t kHighestFrequencyHz = 9'999'999'999;
// Writers send only frequencies the radio can tune (radio_limits.hpp); the ten digits hold them all.
FrequencyBytes encode_frequency(std::uint64_t hz);

// --- levels 0-255: hundreds digit, then the BCD of the rest --------------------------------------
std::array<std::uint8_t, 2> encode_level(unsigned level);

// --- tones in tenths of Hz: 00, BCD(tone / 100), BCD(tone % 100) -----------------------------
// Writers send only tones of the radio's list (radio_limits.hpp).
std::array<std::uint8_t, 3> encode_tone(std::uint16_t tenths);

// --- memory channel numbers: 1-99 as 00 nn, P1 (100) as 01 00, P2 (101) as 01 01 ---------------
// Writers and readers ask only for a channel the radio has (radio_limits.hpp).
std::array<std::uint8_t, 2> encode_channel_number(std::uint16_t channel);

// --- operating-parameter bytes of memory channels and band-stacking registers ------------------
// The mode byte is mode_to_radio_code / mode_from_radio_code (model/mode_codes.hpp).

struct ToneAndData {
    ToneMode tone = ToneMode::Off;
    bool data = false;
    bool operator==(const ToneAndData&) const = default;
};
// Data mode in the high nibble, tone type in the low nibble.
std::uint8_t encode_tone_data(ToneMode tone, bool data);

// --- text to and from the radio: one byte per character ------------------------------------------
// Names and keyer texts are never refused for their text: they go out cut and folded.
inline constexpr std::size_t kNameLength = kRadioNameLength;
// The first max_characters characters of the UTF-8 text, each as its radio byte: printable ASCII
// as it is, the French accented letters folded to their base letter, any other character (and a
// byte that starts no valid sequence) a space.
std::vector<std::uint8_t> encode_radio_text(std::string_view text, std::size_t max_characters);
// The same cut at 70 characters, before a keyer command's own character set.
std::vector<std::uint8_t> encode_keyer_text(std::string_view text);
// A channel name as every writer sends it: its first 10 characters, padded with spaces to 10 bytes.
std::array<std::uint8_t, kNameLength> encode_name(std::string_view text);
// The bytes an encoder gives (ASCII only), as text.
std::string sent_text(std::span<const std::uint8_t> bytes);
// What encode_name sends, without its padding: the name itself when it goes out unchanged.
std::string name_as_sent(std::string_view name);
// Bytes 20-7E kept in order, every other byte dropped, then trimmed at both ends.
std::string decode_name(std::span<const std::uint8_t> bytes);

}  // namespace varnolt
