#pragma once
// Unicode upper-casing for texts stored in capitals (the call sign).

#include <string>
#include <string_view>

namespace varnolt {

// Each character is replaced by its full Unicode upper-case mapping (one character may become
// several: ß gives SS). Bytes that are not valid UTF-8 are copied unchanged, one at a time.
std::string to_upper_full(std::string_view text);

}  // namespace varnolt
