#pragma once
// The process's peak resident memory, started again from its present size before a measure
// (Linux; elsewhere nothing is measured and the figure reads 0).

#include <fstream>
#include <string>

namespace varnolt::bench {

// Starts the kernel's high-water mark of resident memory again from the present size.
inline void reset_peak_memory() {
#ifdef __linux__
    std::ofstream("/proc/self/clear_refs") << "5";
#endif
}

inline double peak_memory_mib() {
#ifdef __linux__
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    }
#endif
    return 0.0;
}

}  // namespace varnolt::bench
