#include "civ/encoding.hpp"

#include <algorithm>

#include <utf8proc.h>

namespace varnolt {

std::uint8_t to_bcd(unsigned value) {
    value %= 100;
    return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}

bool is_valid_bcd(std::uint8_t byte) { return byte < 0xA0 && (byte & 0x0F) < 0x0A; }

unsigned bcd_value(std::uint8_t byte) { return 10u * (byte >> 4) + (byte & 0x0Fu); }

unsigned bcd_value_or_zero(std::uint8_t byte) { return is_valid_bcd(byte) ? bcd_value(byte) : 0; }

FrequencyBytes encode_frequency(std::uint64_t hz) {
    hz = std::min<std::uint64_t>(hz, kHighestFrequencyHz);
    FrequencyBytes bytes{};
    for (auto& byte : bytes) {
        byte = to_bcd(static_cast<unsigned>(hz % 100));
        hz /= 100;
    }
    return bytes;
}

std::uint64_t read_frequency(std::span<const std::uint8_t, 5> bytes) {
    std::uint64_t hz = 0;
    for (std::size_t k = bytes.size(); k-- > 0;) hz = hz * 100 + bcd_value(bytes[k]);
    return hz;
}

std::uint64_t decode_bcd_frequency(std::span<const std::uint8_t, 5> bytes) {
    // Five spaces count as an empty field although 20 is valid BCD.
    const auto all = [&](std::uint8_t b) { return std::all_of(bytes.begin(), bytes.end(), [b](auto x) { return x == b; }); };
    if (all(0x20) || all(0xFF) || !std::all_of(bytes.begin(), bytes.end(), is_valid_bcd)) return 0;
    return read_frequency(bytes);
}

std::array<std::uint8_t, 2> encode_level(unsigned level) {
    level = std::min(level, 255u);
    return {static_cast<std::uint8_t>(level / 100), to_bcd(level % 100)};
}

unsigned decode_level(std::uint8_t hundreds, std::uint8_t rest) {
    return std::min(100u * bcd_value_or_zero(hundreds) + bcd_value_or_zero(rest), 255u);
}

namespace {
bool tone_in_range(unsigned tenths) { return tenths >= kLowestToneTenths && tenths <= kHighestToneTenths; }
}  // namespace

std::array<std::uint8_t, 3> encode_tone(std::uint16_t tenths) {
    const unsigned tone = tone_in_range(tenths) ? tenths : kDefaultToneTenths;
    return {0x00, to_bcd(tone / 100), to_bcd(tone % 100)};
}

std::uint16_t decode_tone(std::uint8_t hundreds, std::uint8_t rest) {
    const unsigned tone = 100u * bcd_value(hundreds) + bcd_value(rest);
    return static_cast<std::uint16_t>(tone_in_range(tone) ? tone : kDefaultToneTenths);
}

std::array<std::uint8_t, 2> encode_channel_number(std::uint16_t channel) {
    if (channel == 100) return {0x01, 0x00};
    if (channel == 101) return {0x01, 0x01};
    if (channel > 101) return {0x00, 0x99};
    return {0x00, to_bcd(channel)};
}

std::uint8_t decode_filter(std::uint8_t byte) { return (byte == 2 || byte == 3) ? byte : 1; }

std::uint8_t encode_tone_data(ToneMode tone, bool data) {
    return static_cast<std::uint8_t>((data ? 0x10 : 0x00) | (static_cast<std::uint8_t>(tone) & 0x0F));
}

ToneAndData decode_tone_data(std::uint8_t byte) {
    ToneAndData result;
    result.data = (byte >> 4) != 0;
    const std::uint8_t tone = byte & 0x0F;
    result.tone = tone == 1 ? ToneMode::Tone : tone == 2 ? ToneMode::TSql : ToneMode::Off;
    return result;
}

namespace {

// The radio's byte for one character of the text.
std::uint8_t radio_byte(utf8proc_int32_t c) {
    if (c >= 0x20 && c <= 0x7E) return static_cast<std::uint8_t>(c);
    switch (c) {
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
        default: return ' ';
    }
}

}  // namespace

std::vector<std::uint8_t> encode_radio_text(std::string_view text, std::size_t max_characters) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::min(text.size(), max_characters));
    const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t left = text.size();
    while (left > 0 && bytes.size() < max_characters) {
        utf8proc_int32_t c = -1;
        const utf8proc_ssize_t used = utf8proc_iterate(at, static_cast<utf8proc_ssize_t>(left), &c);
        // A byte that starts no valid sequence counts as one character of its own.
        const std::size_t step = used > 0 ? static_cast<std::size_t>(used) : 1;
        bytes.push_back(used > 0 ? radio_byte(c) : static_cast<std::uint8_t>(' '));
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
    field.fill(' ');
    const auto bytes = encode_radio_text(text, kNameLength);
    std::copy(bytes.begin(), bytes.end(), field.begin());
    return field;
}

std::string decode_name(std::span<const std::uint8_t> bytes) {
    std::string name;
    for (const std::uint8_t byte : bytes) {
        if (byte >= 0x20 && byte <= 0x7E) name.push_back(static_cast<char>(byte));
    }
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace varnolt
