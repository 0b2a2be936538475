#pragma once
// The program's time runs a given number of times slower than the machine's: every time limit and
// every pause lasts that much longer in real time. A radio simulated behind a pseudo-terminal with
// its delays stretched alike behaves, to the program, as at its nominal delays, while a loaded
// machine's pauses weigh that much less against the limits.

#include <chrono>
#include <thread>

#include "util/clock.hpp"

namespace varnolt::testing {

class StretchedClock final : public Clock {
public:
    explicit StretchedClock(int stretch) : stretch_(stretch) {}

    std::chrono::milliseconds now() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_) /
               stretch_;
    }
    void sleep_for(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration * stretch_); }

private:
    int stretch_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace varnolt::testing
