#pragma once
// Small UTF-8 text helpers over utf8proc.

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace varnolt {

bool is_valid_utf8(std::string_view text);

// The characters with the Unicode White_Space property.
bool is_white_space(std::int32_t code_point);

// Removes White_Space characters at both ends. Invalid UTF-8 at an end stops the trimming
// there, so any byte sequence is safe to pass.
std::string_view trim_white_space(std::string_view text);

// Position of the first character at or after `pos` that is not White_Space (the text's
// size when there is none).
std::size_t skip_white_space(std::string_view text, std::size_t pos);

// Removes at both ends White_Space characters and those that show nothing at all: zero-width
// space, byte-order mark, joiners, direction marks (Unicode's default-ignorable characters).
std::string_view trim_blank_and_invisible(std::string_view text);

// The longest start of `text`, at most `limit` bytes, that ends between two characters: a text cut
// there never ends inside one.
std::size_t utf8_cut_size(std::string_view text, std::size_t limit);

// A text pasted into a one-line field: each line break (CR LF, CR or LF) and tab becomes a blank,
// so that the words stay apart ("CQ\nDE F4XYZ" gives "CQ DE F4XYZ"); line breaks at its end, as a
// copied line carries, are dropped.
std::string one_line_text(std::string_view text);

// The text with each blank that French typography puts before « : », « ; », « ? », « ! » and « »
// (and after « « ») made a no-break space, so that a wrapped line never starts with the mark.
std::string with_no_break_spaces(std::string_view text);

// A decimal integer of type T: one or more digits after an optional "+" (or "-" when T is
// signed), leading zeros allowed, value within T's range. Anything else gives nothing.
template <class T>
std::optional<T> parse_decimal(std::string_view text) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || (std::is_signed_v<T> && text.front() == '-'))) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_signed_v<T>) {
        if (negative) {
            const auto limit = static_cast<std::uint64_t>(-(std::numeric_limits<T>::min() + 1)) + 1;
            if (magnitude > limit) return std::nullopt;
            if (magnitude == 0) return T{0};
            return static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1);
        }
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(magnitude);
}

}  // namespace varnolt
