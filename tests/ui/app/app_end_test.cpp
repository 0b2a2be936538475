// The App's end and the job thread: a job that has sent its final message is waited for, so that
// nothing it touches on its way out (the frame loop's waker) is gone before it; a running job is
// let go.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "support/throwing_port.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// What the job's body reports, shared with it so that a body outliving the test touches nothing gone.
struct JobTrace {
    std::promise<void> final_sent;
    std::promise<void> release;  // a running job goes on until this
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> left{false};  // the body has done everything after its final message
};

// Starts a job whose body sends its final message (once released when `running`), then takes a
// while to leave, as a real job does when it drops its job and wakes the frame loop once more.
void start_traced_job(App& app, const std::shared_ptr<JobTrace>& trace, bool running) {
    start_job(app, TransferDirection::Reads, "refusé", "en cours", {}, [trace, running](WorkerSender sender, SerialPortHandle port) {
        if (running) trace->released.wait_for(10s);
        (void)sender.send(WorkerMessage{WorkerMessage::Finished{"fini", std::move(port)}});
        trace->final_sent.set_value();
        std::this_thread::sleep_for(100ms);
        trace->left = true;
    });
}

TEST(AppEnd, AJobThatHasSentItsFinalMessageIsWaitedFor) {
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "final message taken by the frame loop" : "final message still in the channel");
        auto trace = std::make_shared<JobTrace>();
        {
            App app;
            app.port = std::make_unique<testing::ThrowingPort>();
            start_traced_job(app, trace, false);
            ASSERT_TRUE(app.busy);
            trace->final_sent.get_future().wait();
            if (taken) {
                EXPECT_FALSE(take_worker_messages(app));
                EXPECT_EQ(app.journal.back().message, "fini");
            }
        }
        EXPECT_TRUE(trace->left);
    }
}

TEST(AppEnd, ARunningJobIsLetGo) {
    auto trace = std::make_shared<JobTrace>();
    std::future<void> sent = trace->final_sent.get_future();
    {
        App app;
        app.port = std::make_unique<testing::ThrowingPort>();
        start_traced_job(app, trace, true);
        ASSERT_TRUE(app.busy);
    }
    EXPECT_FALSE(trace->left);  // the App went without waiting for it
    trace->release.set_value();
    ASSERT_EQ(sent.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace varnolt
