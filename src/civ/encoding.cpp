/*
 * Converts numbers into the radio's BCD byte forms and text into one byte per character, and turns
 * received name bytes back into text. Frequencies, levels, tones and channel numbers are all built
 * on to_bcd. Names and keyer texts go through encode_radio_text, which walks the UTF-8 with
 * utf8proc and maps each character through radio_text_byte.
 */
#include "civ/encoding.hpp"

#include <algorithm>

#include <utf8proc.h>

namespace varnolt {

std::uint8_t to_bcd(unsigned value) {
    // Reducing first keeps both nibbles within 0-9: 123 becomes 23, which is sent as 0x23.
    value %= 100;
    return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}

// 0x9A fails on its low nibble and 0xA0 on its high nibble, since neither nibble may exceed 9.
bool is_valid_bcd(std::uint8_t byte) { return byte < 0xA0 && (byte & 0x0F) < 0x0A; }

unsigned bcd_value(std::uint8_t byte) { return 10u * (byte >> 4) + (byte & 0x0Fu); }

FrequencyBytes encode_frequency(std::uint64_t hz) {
    // Clamping keeps the loop within the five bytes; any larger value comes out as five 0x99
    // bytes.
    hz = std::min<std::uint64_t>(hz, kHighestFrequencyHz);
    FrequencyBytes bytes{};
    // Worked example, 14,074,000 Hz: the pairs taken are 00, 40, 07, 14, 00, so the bytes are 00
    // 40 07 14 00, lowest pair first.
    for (auto& byte : bytes) {
        byte = to_bcd(static_cast<unsigned>(hz % 100));
        hz /= 100;
    }
    return bytes;
}

std::array<std::uint8_t, 2> encode_level(unsigned level) {
    level = std::min(level, 255u);
    // Worked example, 255: the hundreds digit goes raw as 0x02, then to_bcd(55) gives 0x55;
    // anything above 255 is sent as 255.
    return {static_cast<std::uint8_t>(level / 100), to_bcd(level % 100)};
}

std::array<std::uint8_t, 3> encode_tone(std::uint16_t tenths) {
    // Worked example, 885 tenths (88.5 Hz): this gives 00, to_bcd(8) = 0x08 and to_bcd(85) = 0x85.
    return {0x00, to_bcd(tenths / 100u), to_bcd(tenths % 100u)};
}

std::array<std::uint8_t, 2> encode_channel_number(std::uint16_t channel) {
    if (channel == 100) return {0x01, 0x00};
    if (channel == 101) return {0x01, 0x01};
    // Any number above P2 is sent as channel 99; 0 passes to the last line and gives 00 00.
    if (channel > 101) return {0x00, 0x99};
    return {0x00, to_bcd(channel)};
}

std::uint8_t encode_tone_data(ToneMode tone, bool data) {
    // Only the tone's low four bits are kept, so the data flag in bit 4 cannot be overwritten.
    return static_cast<std::uint8_t>((data ? 0x10 : 0x00) | (static_cast<std::uint8_t>(tone) & 0x0F));
}

std::vector<std::uint8_t> encode_radio_text(std::string_view text, std::size_t max_characters) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::min(text.size(), max_characters));
    const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t left = text.size();
    // Each pass pushes exactly one byte, so the output never exceeds max_characters even if text
    // remains.
    while (left > 0 && bytes.size() < max_characters) {
        utf8proc_int32_t c = -1;
        // utf8proc_iterate returns the number of bytes it decoded, or a value of zero or less when
        // no valid sequence starts here.
        const utf8proc_ssize_t used = utf8proc_iterate(at, static_cast<utf8proc_ssize_t>(left), &c);
        // A byte that starts no valid sequence counts as one character of its own.
        const std::size_t step = used > 0 ? static_cast<std::size_t>(used) : 1;
        // A valid character with no radio byte becomes a space, the same as an invalid byte.
        bytes.push_back(used > 0 ? radio_text_byte(static_cast<char32_t>(c)).value_or(' ') : static_cast<std::uint8_t>(' '));
        at += step;
        left -= step;
    }
    return bytes;
}

std::vector<std::uint8_t> encode_keyer_text(std::string_view text) {
    return encode_radio_text(text, kKeyerTextLength);
}

std::array<std::uint8_t, kNameLength> encode_name(std::string_view text) {
    std::array<std::uint8_t, kNameLength> field{};
    // The spaces pre-filled here pad short names; the encoded bytes never exceed kNameLength, so
    // the copy fits.
    field.fill(' ');
    const auto bytes = encode_radio_text(text, kNameLength);
    std::copy(bytes.begin(), bytes.end(), field.begin());
    return field;
}

std::string sent_text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string name_as_sent(std::string_view name) { return sent_text(encode_radio_text(name, kNameLength)); }

std::string decode_name(std::span<const std::uint8_t> bytes) {
    std::string name;
    for (const std::uint8_t byte : bytes) {
        if (byte >= 0x20 && byte <= 0x7E) name.push_back(static_cast<char>(byte));
    }
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Spaces inside the name stay; only the leading and trailing runs are cut.
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace varnolt
