#include "model/journal_filter.hpp"

#include <algorithm>

#include "util/lowercase.hpp"

namespace varnolt {
namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lower-cases the ASCII letters of the text into `out` in one pass; false when the text holds
// a byte outside ASCII (then `out` is not its full lower-case form).
bool lower_ascii(std::string_view text, std::string& out) {
    out.resize(text.size());
    // Plain pointers: writes through the string itself would make the compiler reload its
    // buffer after every byte.
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    char* to = out.data();
    unsigned seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned c = from[i];
        seen |= c;
        to[i] = static_cast<char>(c - 'A' < 26u ? c + ('a' - 'A') : c);
    }
    return seen < 0x80;
}

}  // namespace

std::vector<std::reference_wrapper<const LogEntry>> filter_journal(const std::vector<LogEntry>& journal,
                                                                   std::string_view filter) {
    const std::string lowered = to_lower_full(filter);
    std::vector<std::reference_wrapper<const LogEntry>> shown;
    if (lowered.empty()) {
        shown.assign(journal.begin(), journal.end());
        return shown;
    }
    // A long session's journal is walked every frame: an ASCII message (most of them) is
    // lower-cased into one reused buffer, the others through the full Unicode mapping.
    const bool ascii_filter = is_ascii(lowered);
    std::string lowered_message;
    for (const LogEntry& entry : journal) {
        bool contains = false;
        if (lower_ascii(entry.message, lowered_message)) {
            contains = ascii_filter && lowered_message.find(lowered) != std::string::npos;
        } else {
            contains = to_lower_full(entry.message).find(lowered) != std::string::npos;
        }
        if (contains) shown.emplace_back(entry);
    }
    return shown;
}

}  // namespace varnolt
