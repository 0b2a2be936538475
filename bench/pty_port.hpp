#pragma once
// The benchmarks' way onto the simulated radio: the real serial port code on a pseudo-terminal.

#include <benchmark/benchmark.h>

#include "serial_port/serial_port.hpp"
#include "support/pty_link.hpp"

#ifndef _WIN32

namespace varnolt {

// The open port, or none once the benchmark has been marked skipped with the reason.
inline SerialPortHandle open_pty_port(benchmark::State& state, const testing::PtyLink& link) {
    if (!link.error().empty()) {
        state.SkipWithError(link.error().c_str());
        return nullptr;
    }
    auto opened = open_serial_port(link.slave_path(), 115200);
    if (!opened.ok()) {
        state.SkipWithError(opened.error().c_str());
        return nullptr;
    }
    return std::move(*opened);
}

}  // namespace varnolt

#endif
