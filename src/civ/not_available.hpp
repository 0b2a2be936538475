#pragma once
// Settings the IC-7300 has no CI-V command for: nothing is sent, and one warning says so.

#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace varnolt {

// The journal lines an operation appends when it is given a list.
using LogList = std::vector<LogEntry>;

std::string not_available_text(std::string_view setting);
LogEntry not_available_entry(std::string_view setting);  // kind WARN
// Appends the warning when there is a list.
void note_not_available(LogList* log, std::string_view setting);

}  // namespace varnolt
