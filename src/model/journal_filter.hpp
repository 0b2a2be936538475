#pragma once
// Which journal entries a filter text shows.

#include <functional>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace varnolt {

// The entries whose message, lower-cased with the full Unicode mapping, contains the filter
// lower-cased the same way, in journal order; every entry for an empty filter. The time and the
// kind are not compared, and the filter is not trimmed.
std::vector<std::reference_wrapper<const LogEntry>> filter_journal(const std::vector<LogEntry>& journal,
                                                                   std::string_view filter);

}  // namespace varnolt
