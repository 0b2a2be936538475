#include "util/lowercase.hpp"

#include <utf8proc.h>

namespace varnolt {

namespace {

void append_code_point(std::string& out, utf8proc_int32_t code_point) {
    utf8proc_uint8_t bytes[4];
    const auto length = utf8proc_encode_char(code_point, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

}  // namespace

std::string to_lower_full(std::string_view text) {
    // utf8proc knows the simple mappings only; U+0130 is the one character whose full
    // lower-case mapping (outside language- and context-dependent rules) is longer.
    constexpr utf8proc_int32_t kCapitalIWithDotAbove = 0x0130;
    constexpr utf8proc_int32_t kCombiningDotAbove = 0x0307;

    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t position = 0;
    while (position < text.size()) {
        utf8proc_int32_t code_point = 0;
        const auto consumed = utf8proc_iterate(bytes + position,
                                               static_cast<utf8proc_ssize_t>(text.size() - position), &code_point);
        if (consumed <= 0) {
            out.push_back(text[position]);
            ++position;
            continue;
        }
        position += static_cast<std::size_t>(consumed);
        if (code_point == kCapitalIWithDotAbove) {
            out.push_back('i');
            append_code_point(out, kCombiningDotAbove);
        } else {
            append_code_point(out, utf8proc_tolower(code_point));
        }
    }
    return out;
}

}  // namespace varnolt
