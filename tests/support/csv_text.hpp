#pragma once
// A configuration file's text cut into its lines, for tests that look at or edit some of them.

#include <string>
#include <vector>

namespace varnolt::testing {

// The lines without their LF; none after a final LF.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace varnolt::testing
