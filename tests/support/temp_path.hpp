#pragma once
// Paths under the system's temporary folder that no other test program shares: test programs run
// side by side (ctest -j, the plain and sanitizer builds, Wine), and a fixed name or an object's
// address (the same in every process of a sanitizer build) would let two of them write one file.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace varnolt::testing {

inline std::filesystem::path unique_temp_path(std::string_view stem) {
    static const std::string run = [] {
        std::random_device device;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        return fmt::format("{:08x}{:08x}{:x}", device(), device(), static_cast<unsigned long long>(now));
    }();
    static std::atomic<unsigned> count{0};
    return std::filesystem::temp_directory_path() / fmt::format("{}_{}_{}", stem, run, count++);
}

// The file of the folder whose name ends with that extension (the last one listed, should there be
// several): what a replacement left beside its target.
inline std::optional<std::filesystem::path> file_ending_in(const std::filesystem::path& folder,
                                                           const char* extension) {
    std::optional<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == extension) found = entry.path();
    }
    return found;
}

}  // namespace varnolt::testing
