#pragma once
// The program's version and the system it was built for, as the start-up record and the About
// window show them.

#include <string>
#include <string_view>

namespace varnolt {

inline constexpr std::string_view program_version = "10.0.0";

constexpr std::string_view build_architecture() {
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#else
    return "unknown";
#endif
}

constexpr std::string_view build_system() {
#if defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(__linux__)
    return "Linux";
#else
    return "unknown";
#endif
}

// "x86_64 Linux", "x86_64 Windows", ...
inline std::string build_target() {
    return std::string(build_architecture()) + " " + std::string(build_system());
}

}  // namespace varnolt
