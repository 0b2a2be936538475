/*
 * Serves a RadioSimulator behind an already opened serial port from its own thread. The
 * constructor starts a loop that reads what arrives, feeds it to the simulator under the mutex
 * that with_simulator also takes, and writes each resulting transmission back at its delay. The
 * destructor sets the stop flag and joins, so it can wait up to one read.
 */
#include "port_link.hpp"

#include <array>
#include <chrono>
#include <vector>

namespace varnolt::testing {

PortLink::PortLink(SerialPortHandle port, RadioSimulator simulator)
    : port_(std::move(port)), simulator_(std::move(simulator)) {
    thread_ = std::thread([this] { run(); });
}

PortLink::~PortLink() {
    stop_ = true;
    thread_.join();
}

void PortLink::run() {
    std::array<std::uint8_t, 256> buffer{};
    while (!stop_) {
        // Each read waits at most the port's read time-out, so that the stop request is seen.
        const auto n = port_->read(buffer);
        // A failed read pauses 5 ms so that a port that keeps failing does not spin the loop.
        if (!n.ok()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!n.ok() || *n == 0) continue;
        std::vector<Transmission> sent;
        {
            std::lock_guard lock(mutex_);
            sent = simulator_.receive(std::span<const std::uint8_t>(buffer.data(), *n));
        }
        // Every delay counts from this one moment, so pieces keep the spacing the simulator gave
        // them.
        const auto start = std::chrono::steady_clock::now();
        for (const auto& piece : sent) {
            std::this_thread::sleep_until(start + piece.delay);
            (void)port_->write_all(piece.bytes);
        }
    }
}

}  // namespace varnolt::testing
