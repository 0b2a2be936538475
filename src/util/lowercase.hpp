#pragma once
// Unicode letter case: lower-casing for searches that ignore it, upper-casing for texts kept in
// capitals (the call sign).

#include <string>
#include <string_view>

namespace varnolt {

// Each character is replaced by its full Unicode lower-case mapping (one character may
// become two: U+0130 gives "i" and U+0307). Bytes that are not valid UTF-8 are copied
// unchanged, one at a time, so that nothing of the text is lost.
std::string to_lower_full(std::string_view text);

// Each character is replaced by its full Unicode upper-case mapping (one character may become
// several: ß gives SS). Bytes that are not valid UTF-8 are copied unchanged, one at a time.
std::string to_upper_full(std::string_view text);

}  // namespace varnolt
