/*
 * Reads typed frequencies into a stored value in hertz. A refused text is noted with its reason
 * and the text shown before, and the stored value stays untouched.
 */
#include <imgui.h>

#include <string>

#include "ui/mod/mod.hpp"

namespace varnolt {

bool store_entered_frequency(std::string_view typed, std::uint64_t& hz, std::string_view shown, bool zero_refused) {
    const auto read = read_typed_frequency(typed, zero_refused);
    if (!read) {
        note_refused_entry(typed, read.error(), shown);
        return false;
    }
    // Re-entering the frequency already stored reports no edit.
    if (*read == hz) return false;
    hz = *read;
    return true;
}

bool frequency_text_field(const char* id, std::uint64_t& hz, float width) {
    const std::string shown = format_frequency_text(hz);
    // While typing, the entry takes only text parse_frequency_mhz can read; this field lets a zero
    // through, unlike the drag field.
    const auto typed =
        entered_text(id, shown, width, [](std::string_view text) { return parse_frequency_mhz(text).ok(); });
    return typed && store_entered_frequency(*typed, hz, shown, false);
}

}  // namespace varnolt
