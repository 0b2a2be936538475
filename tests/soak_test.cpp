// A thousand jobs in a row on fake time: full dumps and full restores alternating through the App,
// each restore carrying a value that the next dump must read back. Run under the sanitizers it
// shows that nothing leaks or piles up: the journal grows by the same lines for every job.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/transfer_fixtures.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr int kCycles = 500;  // one dump and one restore each

// The frame loop's wake-up, as the window shell gives it: the loop sleeps until a worker sends.
struct Wakeups {
    std::mutex mutex;
    std::condition_variable sent;
    std::size_t count = 0;

    Waker waker() {
        return [this] {
            {
                std::lock_guard lock(mutex);
                ++count;
            }
            sent.notify_one();
        };
    }
    bool wait_past(std::size_t seen) {
        std::unique_lock lock(mutex);
        return sent.wait_for(lock, 30s, [&] { return count != seen; });
    }
    std::size_t now() {
        std::lock_guard lock(mutex);
        return count;
    }
};

bool run_to_end(App& app, Wakeups& wakeups) {
    for (;;) {
        const std::size_t seen = wakeups.now();
        if (!take_worker_messages(app)) return true;
        if (!wakeups.wait_past(seen)) return false;
    }
}

TEST(Soak, AThousandAlternatingDumpsAndRestores) {
    // The wake-up outlives the App, which waits for the last job's thread on its way out: that
    // thread still calls it as it leaves.
    Wakeups wakeups;
    App app;
    load_factory_configuration(app);
    app.wake_frame_loop = wakeups.waker();
    testing::RadioState radio_state;
    testing::fill_radio(radio_state);
    std::size_t lines_per_cycle = 0;

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // A fresh clock, port and radio model every cycle (the radio's memory carried over), so that
        // what the harness records does not grow with the run.
        testing::FakeTime time;
        testing::RadioSimulator radio;
        radio.state = radio_state;
        auto port = std::make_unique<testing::FakePort>(time.clock);
        port->connect(radio);
        app.port = std::move(port);
        const std::size_t journal_before = app.journal.size();

        start_full_dump(app);
        ASSERT_TRUE(run_to_end(app, wakeups)) << "dump " << cycle << " did not end";
        ASSERT_EQ(app.journal.back().kind, LogKind::Info) << cycle << ": " << app.journal.back().message;
        if (cycle > 0) {
            ASSERT_EQ(app.memories[9].FrequencyHz, 14'000'000u + static_cast<unsigned>(cycle - 1));
        }

        app.memories[9].Blank = false;
        app.memories[9].FrequencyHz = 14'000'000u + static_cast<unsigned>(cycle);
        start_full_restore(app);
        ASSERT_TRUE(run_to_end(app, wakeups)) << "restore " << cycle << " did not end";
        ASSERT_EQ(app.journal.back().kind, LogKind::Info) << cycle << ": " << app.journal.back().message;

        const std::size_t added = app.journal.size() - journal_before;
        if (cycle == 0) lines_per_cycle = added;
        ASSERT_EQ(added, lines_per_cycle) << "cycle " << cycle;
        radio_state = radio.state;
        app.port.reset();  // before the clock it was built on
    }
}

}  // namespace
}  // namespace varnolt
