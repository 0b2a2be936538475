#pragma once
// The simulator behind any open serial port: a thread reads the port and answers through it. On
// Windows the test program serves one COM port this way while the code under test opens the COM
// port wired to it (two pseudo-terminals joined by socat under Wine).

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>

#include "radio_simulator.hpp"
#include "serial_port/serial_port.hpp"

namespace varnolt::testing {

class PortLink {
public:
    PortLink(SerialPortHandle port, RadioSimulator simulator = {});
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    template <class F>
    decltype(auto) with_simulator(F&& f) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(f)(simulator_);
    }

private:
    void run();

    SerialPortHandle port_;
    RadioSimulator simulator_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace varnolt::testing
