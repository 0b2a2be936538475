/*
 * Converts UTF-8 text to full Unicode lower or upper case. Both directions share one loop,
 * map_characters, which maps ASCII bytes directly, decodes other characters with utf8proc and
 * hands each code point to a callback that appends its UTF-8 result. Upper-casing first looks the
 * code point up in a sorted table of multi-character mappings and falls back to utf8proc's
 * one-to-one mapping; lower-casing handles one character the same way. The output may be longer
 * than the input.
 */
#include "util/lowercase.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>

namespace varnolt {

namespace {

// Three places suffice because no entry in the table maps to more than three characters.
struct LongUpperCase {
    utf8proc_int32_t code_point;
    std::array<utf8proc_int32_t, 3> upper;  // unused places are 0
};

// The unconditional full mappings of Unicode's SpecialCasing (14.0) that give more than one
// character; utf8proc knows the simple one-to-one mappings only. Sorted by code point.
constexpr LongUpperCase kLongUpperCases[] = {
    {0x00DF, {0x0053, 0x0053}},
    {0x0149, {0x02BC, 0x004E}},
    {0x01F0, {0x004A, 0x030C}},
    {0x0390, {0x0399, 0x0308, 0x0301}},
    {0x03B0, {0x03A5, 0x0308, 0x0301}},
    {0x0587, {0x0535, 0x0552}},
    {0x1E96, {0x0048, 0x0331}},
    {0x1E97, {0x0054, 0x0308}},
    {0x1E98, {0x0057, 0x030A}},
    {0x1E99, {0x0059, 0x030A}},
    {0x1E9A, {0x0041, 0x02BE}},
    {0x1F50, {0x03A5, 0x0313}},
    {0x1F52, {0x03A5, 0x0313, 0x0300}},
    {0x1F54, {0x03A5, 0x0313, 0x0301}},
    {0x1F56, {0x03A5, 0x0313, 0x0342}},
    {0x1F80, {0x1F08, 0x0399}},
    {0x1F81, {0x1F09, 0x0399}},
    {0x1F82, {0x1F0A, 0x0399}},
    {0x1F83, {0x1F0B, 0x0399}},
    {0x1F84, {0x1F0C, 0x0399}},
    {0x1F85, {0x1F0D, 0x0399}},
    {0x1F86, {0x1F0E, 0x0399}},
    {0x1F87, {0x1F0F, 0x0399}},
    {0x1F88, {0x1F08, 0x0399}},
    {0x1F89, {0x1F09, 0x0399}},
    {0x1F8A, {0x1F0A, 0x0399}},
    {0x1F8B, {0x1F0B, 0x0399}},
    {0x1F8C, {0x1F0C, 0x0399}},
    {0x1F8D, {0x1F0D, 0x0399}},
    {0x1F8E, {0x1F0E, 0x0399}},
    {0x1F8F, {0x1F0F, 0x0399}},
    {0x1F90, {0x1F28, 0x0399}},
    {0x1F91, {0x1F29, 0x0399}},
    {0x1F92, {0x1F2A, 0x0399}},
    {0x1F93, {0x1F2B, 0x0399}},
    {0x1F94, {0x1F2C, 0x0399}},
    {0x1F95, {0x1F2D, 0x0399}},
    {0x1F96, {0x1F2E, 0x0399}},
    {0x1F97, {0x1F2F, 0x0399}},
    {0x1F98, {0x1F28, 0x0399}},
    {0x1F99, {0x1F29, 0x0399}},
    {0x1F9A, {0x1F2A, 0x0399}},
    {0x1F9B, {0x1F2B, 0x0399}},
    {0x1F9C, {0x1F2C, 0x0399}},
    {0x1F9D, {0x1F2D, 0x0399}},
    {0x1F9E, {0x1F2E, 0x0399}},
    {0x1F9F, {0x1F2F, 0x0399}},
    {0x1FA0, {0x1F68, 0x0399}},
    {0x1FA1, {0x1F69, 0x0399}},
    {0x1FA2, {0x1F6A, 0x0399}},
    {0x1FA3, {0x1F6B, 0x0399}},
    {0x1FA4, {0x1F6C, 0x0399}},
    {0x1FA5, {0x1F6D, 0x0399}},
    {0x1FA6, {0x1F6E, 0x0399}},
    {0x1FA7, {0x1F6F, 0x0399}},
    {0x1FA8, {0x1F68, 0x0399}},
    {0x1FA9, {0x1F69, 0x0399}},
    {0x1FAA, {0x1F6A, 0x0399}},
    {0x1FAB, {0x1F6B, 0x0399}},
    {0x1FAC, {0x1F6C, 0x0399}},
    {0x1FAD, {0x1F6D, 0x0399}},
    {0x1FAE, {0x1F6E, 0x0399}},
    {0x1FAF, {0x1F6F, 0x0399}},
    {0x1FB2, {0x1FBA, 0x0399}},
    {0x1FB3, {0x0391, 0x0399}},
    {0x1FB4, {0x0386, 0x0399}},
    {0x1FB6, {0x0391, 0x0342}},
    {0x1FB7, {0x0391, 0x0342, 0x0399}},
    {0x1FBC, {0x0391, 0x0399}},
    {0x1FC2, {0x1FCA, 0x0399}},
    {0x1FC3, {0x0397, 0x0399}},
    {0x1FC4, {0x0389, 0x0399}},
    {0x1FC6, {0x0397, 0x0342}},
    {0x1FC7, {0x0397, 0x0342, 0x0399}},
    {0x1FCC, {0x0397, 0x0399}},
    {0x1FD2, {0x0399, 0x0308, 0x0300}},
    {0x1FD3, {0x0399, 0x0308, 0x0301}},
    {0x1FD6, {0x0399, 0x0342}},
    {0x1FD7, {0x0399, 0x0308, 0x0342}},
    {0x1FE2, {0x03A5, 0x0308, 0x0300}},
    {0x1FE3, {0x03A5, 0x0308, 0x0301}},
    {0x1FE4, {0x03A1, 0x0313}},
    {0x1FE6, {0x03A5, 0x0342}},
    {0x1FE7, {0x03A5, 0x0308, 0x0342}},
    {0x1FF2, {0x1FFA, 0x0399}},
    {0x1FF3, {0x03A9, 0x0399}},
    {0x1FF4, {0x038F, 0x0399}},
    {0x1FF6, {0x03A9, 0x0342}},
    {0x1FF7, {0x03A9, 0x0342, 0x0399}},
    {0x1FFC, {0x03A9, 0x0399}},
    {0xFB00, {0x0046, 0x0046}},
    {0xFB01, {0x0046, 0x0049}},
    {0xFB02, {0x0046, 0x004C}},
    {0xFB03, {0x0046, 0x0046, 0x0049}},
    {0xFB04, {0x0046, 0x0046, 0x004C}},
    {0xFB05, {0x0053, 0x0054}},
    {0xFB06, {0x0053, 0x0054}},
    {0xFB13, {0x0544, 0x0546}},
    {0xFB14, {0x0544, 0x0535}},
    {0xFB15, {0x0544, 0x053B}},
    {0xFB16, {0x054E, 0x0546}},
    {0xFB17, {0x0544, 0x053D}},
};

// utf8proc_encode_char writes at most four bytes into the buffer and returns how many it wrote, so
// only that many are appended.
void append_code_point(std::string& out, utf8proc_int32_t code_point) {
    utf8proc_uint8_t bytes[4];
    const auto length = utf8proc_encode_char(code_point, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

// Binary search, which is why kLongUpperCases has to stay sorted by code point. lower_bound gives
// the first entry not below the code point, and only an exact match counts, so a code point that
// falls between two entries returns null.
const LongUpperCase* long_upper_case(utf8proc_int32_t code_point) {
    const auto* end = std::end(kLongUpperCases);
    const auto* found = std::lower_bound(std::begin(kLongUpperCases), end, code_point,
                                         [](const LongUpperCase& entry, utf8proc_int32_t value) {
                                             return entry.code_point < value;
                                         });
    return found != end && found->code_point == code_point ? found : nullptr;
}

// Plain ASCII ranges that do not depend on the C locale; map_characters passes them bytes below
// 0x80 only.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Each character's mapping appended in turn; bytes that are not UTF-8 are copied unchanged.
// ASCII characters, most of any text here, map to one ASCII character and skip the decoding.
template <class AsciiMapping, class AppendMapping>
std::string map_characters(std::string_view text, AsciiMapping ascii_mapping, AppendMapping append_mapping) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t position = 0;
    while (position < text.size()) {
        // A byte below 0x80 is a whole character in UTF-8, so it is mapped in place without
        // decoding.
        if (bytes[position] < 0x80) {
            out.push_back(ascii_mapping(text[position]));
            ++position;
            continue;
        }
        utf8proc_int32_t code_point = 0;
        // The remaining length bounds the read, so a sequence cut off at the end of the text is
        // rejected rather than read past; the result is the byte count or a negative error.
        const auto consumed = utf8proc_iterate(bytes + position,
                                               static_cast<utf8proc_ssize_t>(text.size() - position), &code_point);
        // Only the first byte of an invalid sequence is copied and the scan resumes at the next
        // byte, so a lone continuation byte survives untouched and a valid character right after
        // it is still mapped.
        if (consumed <= 0) {
            out.push_back(text[position]);
            ++position;
            continue;
        }
        position += static_cast<std::size_t>(consumed);
        append_mapping(out, code_point);
    }
    return out;
}

}  // namespace

std::string to_lower_full(std::string_view text) {
    // utf8proc knows the simple mappings only; U+0130 is the one character whose full
    // lower-case mapping (outside language- and context-dependent rules) is longer.
    constexpr utf8proc_int32_t kCapitalIWithDotAbove = 0x0130;
    constexpr utf8proc_int32_t kCombiningDotAbove = 0x0307;
    // For U+0130 the callback appends 'i' and then the encoded combining dot, three bytes in place
    // of the input's two. Every other non-ASCII code point gets utf8proc's simple lower-case
    // mapping.
    return map_characters(text, ascii_lower, [](std::string& out, utf8proc_int32_t code_point) {
        if (code_point == kCapitalIWithDotAbove) {
            out.push_back('i');
            append_code_point(out, kCombiningDotAbove);
        } else {
            append_code_point(out, utf8proc_tolower(code_point));
        }
    });
}

std::string to_upper_full(std::string_view text) {
    return map_characters(text, ascii_upper, [](std::string& out, utf8proc_int32_t code_point) {
        // A table hit replaces the character with up to three characters. Otherwise utf8proc's
        // simple mapping is used, which returns the code point itself when it has no upper case.
        if (const LongUpperCase* entry = long_upper_case(code_point)) {
            // Zero places are skipped, so an entry that holds two mappings appends exactly two
            // characters.
            for (const utf8proc_int32_t upper : entry->upper) {
                if (upper != 0) append_code_point(out, upper);
            }
        } else {
            append_code_point(out, utf8proc_toupper(code_point));
        }
    });
}

}  // namespace varnolt
