#pragma once
// Unicode lower-casing for searches that ignore letter case.

#include <string>
#include <string_view>

namespace varnolt {

// Each character is replaced by its full Unicode lower-case mapping (one character may
// become two: U+0130 gives "i" and U+0307). Bytes that are not valid UTF-8 are copied
// unchanged, one at a time, so that nothing of the text is lost.
std::string to_lower_full(std::string_view text);

}  // namespace varnolt
