#pragma once
// How a fake port's read waits, as the real port's does: up to the port's read time-out for the
// next arrival, on the fake clock.

#include <chrono>

#include "fake_clock.hpp"
#include "serial_port/serial_port.hpp"

namespace varnolt::testing {

// True when the first of `pending` (in order of arrival, each with its `at`) is due within the
// read's time-out: the clock is moved on to it. Otherwise the whole time-out passes.
template <class Arrivals>
bool wait_for_arrival(FakeClock& clock, const Arrivals& pending) {
    const std::chrono::milliseconds timeout{kPortReadTimeoutMs};
    const auto now = clock.now();
    if (pending.empty() || pending.front().at > now + timeout) {
        clock.advance(timeout);
        return false;
    }
    if (pending.front().at > now) clock.advance(pending.front().at - now);
    return true;
}

}  // namespace varnolt::testing
