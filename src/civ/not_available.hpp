#pragma once
// Settings the IC-7300 has no CI-V command for: nothing is sent, and one sentence says so.

#include <string>
#include <string_view>

namespace varnolt {

std::string not_available_text(std::string_view setting);

}  // namespace varnolt
