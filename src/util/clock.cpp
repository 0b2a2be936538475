/*
 * Holds the program-wide clock as an atomic pointer that starts at a steady-clock implementation;
 * ScopedClock swaps in a replacement and restores the previous pointer on destruction.
 */
#include "util/clock.hpp"

#include <atomic>
#include <thread>

namespace varnolt {
namespace {

class SteadyClock final : public Clock {
public:
    std::chrono::milliseconds now() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void sleep_for(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

SteadyClock steady;
std::atomic<Clock*> current{&steady};

}  // namespace

Clock& current_clock() { return *current.load(); }

// Nested scopes must end in reverse order, or the wrong clock is restored.
ScopedClock::ScopedClock(Clock& replacement) : previous_(current.exchange(&replacement)) {}

ScopedClock::~ScopedClock() { current.store(previous_); }

}  // namespace varnolt
