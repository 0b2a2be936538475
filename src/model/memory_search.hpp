#pragma once
// The memories tab's search: which channels a lower-cased search text finds.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "model/records.hpp"

namespace varnolt {

struct MemorySearchState {
    std::span<const MemoryChannel> channels;
    std::size_t next_position = 0;
    std::string_view search_text;  // lower-cased by the caller with to_lower_full
};

// True when the text is empty or is contained in the lower-cased channel label, name,
// mode label, frequency text or frequency digits of the channel.
bool channel_matches_search(const MemoryChannel& channel, std::string_view lowered_search_text);

// Advances from next_position and returns the first matching position, or nothing once
// the end of the list is reached.
std::optional<std::size_t> find_next_matching_channel(MemorySearchState& state);

}  // namespace varnolt
