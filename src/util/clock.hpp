#pragma once
// The one monotonic clock and sleeper behind every time limit and pause of the radio link.
// Tests install a fake through ScopedClock so that waits cost no real time.

#include <chrono>

namespace varnolt {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time since an arbitrary origin.
    virtual std::chrono::milliseconds now() = 0;
    virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

// The clock in use: the system's steady clock unless a ScopedClock is alive.
Clock& current_clock();

// Installs another clock for its lifetime and puts the previous one back afterwards.
class ScopedClock {
public:
    explicit ScopedClock(Clock& replacement);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace varnolt
