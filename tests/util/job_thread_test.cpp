// The job thread: a new job's body starts only once the previous one has finished, and a thread
// still running when its holder goes is let go, not waited for.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "util/job_thread.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Shared with the bodies, so that a body outliving the test touches nothing gone.
struct Bodies {
    std::promise<void> next_started;
    std::shared_future<void> next_started_seen = next_started.get_future().share();
    std::atomic<bool> first_finished{false};
    std::atomic<bool> first_finished_when_next_began{false};
};

TEST(JobThread, ThePreviousBodyHasFinishedBeforeTheNextOneStarts) {
    auto bodies = std::make_shared<Bodies>();
    JobThread thread;
    thread.start([bodies] {
        // Holds on until the next body runs; a next body that waits for this one cannot run
        // first, and the wait ends on its own.
        bodies->next_started_seen.wait_for(300ms);
        bodies->first_finished = true;
    });
    thread.start([bodies] {
        bodies->first_finished_when_next_began = bodies->first_finished.load();
        bodies->next_started.set_value();
    });
    thread.join();
    EXPECT_TRUE(bodies->first_finished_when_next_began);
}

TEST(JobThread, ARunningBodyIsLetGoWhenItsHolderEnds) {
    auto bodies = std::make_shared<Bodies>();
    std::promise<void> ended;
    std::future<void> ended_seen = ended.get_future();
    {
        JobThread thread;
        thread.start([bodies, ended = std::move(ended)]() mutable {
            bodies->next_started_seen.wait_for(10s);
            bodies->first_finished = true;
            ended.set_value();
        });
    }
    EXPECT_FALSE(bodies->first_finished);  // the holder went without waiting for it
    bodies->next_started.set_value();
    ASSERT_EQ(ended_seen.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace varnolt
