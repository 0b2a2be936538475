#pragma once
// A clock whose time moves only when someone sleeps on it or the test advances it.

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "util/clock.hpp"

namespace varnolt::testing {

class FakeClock final : public Clock {
public:
    std::chrono::milliseconds now() override { return std::chrono::milliseconds(now_.load()); }

    // Every pause the code under test asks for is kept, in order.
    void sleep_for(std::chrono::milliseconds duration) override {
        {
            std::lock_guard lock(mutex_);
            sleeps_.push_back(duration);
        }
        advance(duration);
    }

    // Time passing without a pause of the code under test (a port waiting for bytes, say).
    void advance(std::chrono::milliseconds duration) { now_ += duration.count(); }

    std::vector<std::chrono::milliseconds> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    std::atomic<std::chrono::milliseconds::rep> now_{1'000'000};
    mutable std::mutex mutex_;
    std::vector<std::chrono::milliseconds> sleeps_;
};

// A fake clock installed as the program's clock for the lifetime of the object.
struct FakeTime {
    FakeClock clock;
    ScopedClock installed{clock};
};

}  // namespace varnolt::testing
