#pragma once
// Real time for the port and the time limits, but the jobs' fixed pauses cost nothing, so that a
// job through a pseudo-terminal ends within seconds. A stretch above 1 makes the program's time run
// that many times slower than the machine's: every time limit lasts that much longer, so that a
// test whose point is not timing does not see a loaded machine's pauses as a silent radio.

#include <atomic>
#include <chrono>

#include "util/clock.hpp"

namespace varnolt::testing {

class PauselessClock final : public Clock {
public:
    explicit PauselessClock(int stretch = 1) : stretch_(stretch) {}

    std::chrono::milliseconds now() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_) /
                   stretch_ +
               std::chrono::milliseconds(skipped_.load());
    }
    void sleep_for(std::chrono::milliseconds duration) override { skipped_ += duration.count(); }

private:
    int stretch_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<std::chrono::milliseconds::rep> skipped_{0};
};

}  // namespace varnolt::testing
