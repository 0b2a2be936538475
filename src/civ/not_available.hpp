#pragma once
// Settings the IC-7300 has no CI-V command for: nothing is sent, and one warning says so.

#include <string>
#include <string_view>

#include "model/records.hpp"

namespace varnolt {

std::string not_available_text(std::string_view setting);
LogEntry not_available_entry(std::string_view setting);  // kind WARN

}  // namespace varnolt
