#include "model/journal_filter.hpp"

#include <algorithm>

#include "util/lowercase.hpp"

namespace varnolt {
namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The journal can hold a long session: an ASCII message (most of them) is compared as it
// stands, letter case aside, without building its lower-cased copy.
bool message_contains(std::string_view message, std::string_view lowered_filter) {
    if (!is_ascii(message)) return to_lower_full(message).find(lowered_filter) != std::string::npos;
    const auto found = std::search(message.begin(), message.end(), lowered_filter.begin(), lowered_filter.end(),
                                   [](char m, char f) { return ascii_lower(m) == f; });
    return found != message.end();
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
    for (const LogEntry& entry : journal) {
        if (message_contains(entry.message, lowered)) shown.emplace_back(entry);
    }
    return shown;
}

}  // namespace varnolt
