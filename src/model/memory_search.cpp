/*
 * Matches memory channels against a search text that the caller has already lower-cased. It walks
 * a channel list one match at a time, and the state keeps the position to resume from between
 * calls.
 */
#include "model/memory_search.hpp"

#include <string>

#include "model/frequency_text.hpp"
#include "model/labels.hpp"
#include "util/lowercase.hpp"

namespace varnolt {

bool channel_matches_search(const MemoryChannel& channel, std::string_view lowered_search_text) {
    if (lowered_search_text.empty()) return true;
    const auto contains = [lowered_search_text](std::string_view text) {
        return to_lower_full(text).find(lowered_search_text) != std::string::npos;
    };
    // The frequency is tried both in dotted form and as plain digits, so "14.074" and "14074" both
    // find 14 074 000 Hz.
    return contains(format_channel_label(channel.Channel)) || contains(channel.Name) ||
           contains(format_mode_label(channel.Mode)) || contains(format_frequency_text(channel.FrequencyHz)) ||
           contains(std::to_string(channel.FrequencyHz));
}

std::optional<std::size_t> find_next_matching_channel(MemorySearchState& state) {
    while (state.next_position < state.channels.size()) {
        // The position advances before the test, so the next call resumes just after the match it
        // returned.
        const std::size_t position = state.next_position++;
        if (channel_matches_search(state.channels[position], state.search_text)) return position;
    }
    return std::nullopt;
}

}  // namespace varnolt
