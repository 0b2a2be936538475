/*
 * UTF-8 helpers for validating, cutting and trimming text, plus two that rewrite text for display
 * on one line or with French spacing. The trimming functions decode one character at a time from
 * either end through decode_at and decode_last. Trimming stops at the first character the
 * predicate rejects or at any invalid sequence, so invalid bytes are never trimmed away.
 */
#include "util/text.hpp"

#include <algorithm>

#include <utf8proc.h>

namespace varnolt {

namespace {

struct Decoded {
    std::int32_t code_point = -1;
    std::size_t length = 0;  // 0: the bytes are not valid UTF-8
};

// pos must be below text.size(). A length of 0 marks invalid or truncated bytes, and callers treat
// it as a stop.
Decoded decode_at(std::string_view text, std::size_t pos) {
    // Most text is ASCII: one byte, one character, no call into the library.
    const auto first = static_cast<unsigned char>(text[pos]);
    if (first < 0x80) return {first, 1};
    utf8proc_int32_t code_point = -1;
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                                         static_cast<utf8proc_ssize_t>(text.size() - pos), &code_point);
    if (length <= 0) return {};
    return {code_point, static_cast<std::size_t>(length)};
}

// The last character of a non-empty text, found by stepping back over continuation bytes.
Decoded decode_last(std::string_view text, std::size_t& start) {
    // At most three continuation bytes are stepped over, since a UTF-8 character is at most four
    // bytes long. If the character found does not end exactly at the text's end, as with a stray
    // continuation byte after a complete character, the result is invalid and trimming stops.
    std::size_t pos = text.size() - 1;
    for (int steps = 0; steps < 3 && pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80; ++steps) --pos;
    const Decoded decoded = decode_at(text, pos);
    if (decoded.length != text.size() - pos) return {};
    start = pos;
    return decoded;
}

template <class Trimmed>
std::size_t skip_while(std::string_view text, std::size_t pos, Trimmed trimmed) {
    while (pos < text.size()) {
        const Decoded decoded = decode_at(text, pos);
        if (decoded.length == 0 || !trimmed(decoded.code_point)) break;
        pos += decoded.length;
    }
    return pos;
}

template <class Trimmed>
std::string_view trim_while(std::string_view text, Trimmed trimmed) {
    // The front is trimmed first; an all-blank text ends up empty before the back loop runs.
    text.remove_prefix(skip_while(text, 0, trimmed));
    while (!text.empty()) {
        std::size_t start = 0;
        const Decoded decoded = decode_last(text, start);
        if (decoded.length == 0 || !trimmed(decoded.code_point)) break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Decoded decoded = decode_at(text, pos);
        if (decoded.length == 0) return false;
        pos += decoded.length;
    }
    return true;
}

// The set matches Unicode's White_Space property. Ignorable format characters are not in it, and
// trim_blank_and_invisible tests for them separately.
bool is_white_space(std::int32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::size_t utf8_cut_size(std::string_view text, std::size_t limit) {
    // Backs off while the byte at the cut is a continuation byte, so no character is split: for
    // "aé" (three bytes) and limit 2, size steps back to 1 and only "a" is kept.
    std::size_t size = std::min(limit, text.size());
    while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return size;
}

std::size_t skip_white_space(std::string_view text, std::size_t pos) {
    return skip_while(text, pos, is_white_space);
}

std::string_view trim_white_space(std::string_view text) { return trim_while(text, is_white_space); }

std::string_view trim_blank_and_invisible(std::string_view text) {
    return trim_while(text, [](std::int32_t c) { return is_white_space(c) || utf8proc_get_property(c)->ignorable; });
}

// Trailing CR and LF are stripped before the mapping, so "a\r\n" gives "a", while each inner break
// or tab becomes one space.
std::string one_line_text(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CR LF is one break
        line.push_back(c == '\r' || c == '\n' || c == '\t' ? ' ' : c);
    }
    return line;
}

std::string with_no_break_spaces(std::string_view text) {
    static constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    static constexpr std::string_view kOpeningQuote = "\xC2\xAB";
    static constexpr std::string_view kClosingQuote = "\xC2\xBB";
    const auto closing_mark_at = [&](std::size_t pos) {
        if (pos >= text.size()) return false;
        const char c = text[pos];
        return c == ':' || c == ';' || c == '?' || c == '!' || text.substr(pos).starts_with(kClosingQuote);
    };
    std::string result;
    result.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A space directly after an opening quote, or directly before a colon, semicolon, question
        // mark, exclamation mark or closing quote, becomes a no-break space, so the mark stays on
        // the same line as its word. Each replacement adds one byte, which the reserve's margin of
        // 8 covers for a few.
        const bool after_opening = i >= kOpeningQuote.size() && text.substr(i - kOpeningQuote.size(), kOpeningQuote.size()) == kOpeningQuote;
        if (text[i] == ' ' && (closing_mark_at(i + 1) || after_opening)) {
            result.append(kNoBreakSpace);
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

}  // namespace varnolt
