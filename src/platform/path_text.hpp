#pragma once
// A path as UTF-8 text, for log records and messages (path::string() may throw on Windows for
// names outside the ANSI code page).

#include <filesystem>
#include <string>

namespace varnolt {

inline std::string path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace varnolt
