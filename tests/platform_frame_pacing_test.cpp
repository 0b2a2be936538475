#include "platform/frame_pacing.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace varnolt {
namespace {

// Runs the pacing as the shell's loop does for `seconds` of simulated time, with the given
// events, and counts the frames it draws.
struct Loop {
    FramePacing pacing;
    double now = 0.0;
    double last_frame = -1.0;
    int frames = 0;
    bool job_asks = false;

    // One pass of the loop; `input_every` > 0 makes input arrive that often (seconds).
    void run(double seconds, bool settled, double input_every = 0.0, double message_every = 0.0,
             bool job = false) {
        const double end = now + seconds;
        double next_input = input_every > 0.0 ? now : end + 1.0;
        double next_message = message_every > 0.0 ? now : end + 1.0;
        while (now < end) {
            const FrameWait wait = pacing.next_wait(job_asks, false, 30.0, now - last_frame);
            double wake = now + wait.seconds;
            bool input = false, message = false;
            if (!wait.sleep_through_events) {
                // An event ends the wait early.
                const double first_event = std::min(next_input, next_message);
                if (first_event < wake) wake = std::max(now, first_event);
            }
            if (wake > end) {
                now = end;
                return;
            }
            now = std::max(now, wake);
            if (input_every > 0.0 && next_input <= now) {
                input = true;
                while (next_input <= now) next_input += input_every;
            }
            if (message_every > 0.0 && next_message <= now) {
                message = true;
                while (next_message <= now) next_message += message_every;
            }
            if (input) pacing.input_seen();
            if (message) pacing.message_arrived();
            if (!pacing.frame_due(job_asks, now - last_frame)) continue;
            if (frames > 100000) return;  // a loop that never waits
            last_frame = now;
            ++frames;
            pacing.drew(settled);
            if (std::exchange(job_asks, job) && !job) pacing.job_ended();
        }
    }
};

TEST(FramePacing, AfterInputDrawsUntilSettledThenWaitsIdle) {
    Loop loop;
    loop.pacing.input_seen();
    loop.run(1.0, true);
    EXPECT_EQ(loop.frames, fewest_frames_after_input);
    const FrameWait idle = loop.pacing.next_wait(false, false, 30.0, 1.0);
    EXPECT_EQ(idle.seconds, 30.0);
    EXPECT_FALSE(idle.sleep_through_events);
}

TEST(FramePacing, AFrameThatKeepsChangingAfterInputIsDrawnAtMostThirtyTimes) {
    Loop loop;
    loop.pacing.input_seen();
    loop.run(0.34, false);  // at 60 a second: 0.333 s after the first
    EXPECT_EQ(loop.frames, 21);
    loop.run(2.0, false);
    EXPECT_EQ(loop.frames, most_frames_after_input);
}

TEST(FramePacing, WhileAJobMovesOnScreenInputIsDrawnForAFewFramesOnly) {
    FramePacing pacing;
    pacing.input_seen();
    int frames = 0;
    while (pacing.frames_after_input > 0 && frames < 100) {
        pacing.drew(false, true);
        ++frames;
    }
    EXPECT_EQ(frames, frames_after_input_during_job);
}

TEST(FramePacing, ContinuousInputIsDrawnAtMostSixtyTimesASecond) {
    Loop loop;
    loop.run(2.0, false, 0.002);  // a mouse that moves at 500 events a second
    EXPECT_GE(loop.frames, 119);
    EXPECT_LE(loop.frames, 121);
}

TEST(FramePacing, AJobAloneIsDrawnAtMostFifteenTimesASecond) {
    // The job asking for frames alone, then with a worker that sends 40 messages a second.
    for (const double message_every : {0.0, 0.025}) {
        Loop loop;
        loop.pacing.frames_after_input = 0;
        loop.job_asks = true;
        loop.run(2.0, false, 0.0, message_every, true);
        EXPECT_LE(loop.frames, 31) << message_every;
        EXPECT_NEAR(loop.frames, 2.0 / job_frame_seconds + 1.0, 1.0) << message_every;
    }
}

TEST(FramePacing, TheFramesOfAJobThatEndsGoOnUntilSettled) {
    Loop loop;
    loop.pacing.frames_after_input = 0;
    loop.job_asks = true;
    loop.run(1.0, false, 0.0, 0.025, true);
    const int during_job = loop.frames;
    // Its last frame, then the frames that fit the window to it: at input rate, until settled.
    loop.run(1.0, true, 0.0, 0.0, false);
    EXPECT_EQ(loop.frames, during_job + 1 + fewest_frames_after_input);
    EXPECT_EQ(loop.pacing.next_wait(false, false, 30.0, 1.0).seconds, 30.0);
}

TEST(FramePacing, AWorkerMessageWhileIdleIsDrawnAndInputDuringAJobAtInputRate) {
    FramePacing pacing;
    pacing.frames_after_input = 0;
    EXPECT_TRUE(pacing.frame_due(false, 5.0));
    pacing.message_arrived();
    EXPECT_TRUE(pacing.frame_due(false, 1.0));
    EXPECT_FALSE(pacing.frame_due(false, 0.02));
    pacing.drew(true);
    EXPECT_FALSE(pacing.message_waiting);

    const FrameWait job = pacing.next_wait(true, false, 30.0, 0.02);
    EXPECT_FALSE(job.sleep_through_events);  // input may end it early
    EXPECT_NEAR(job.seconds, job_frame_seconds - 0.02, 1e-9);
    pacing.input_seen();
    EXPECT_TRUE(pacing.frame_due(true, 0.02));
    const FrameWait soon = pacing.next_wait(true, false, 30.0, 0.004);
    EXPECT_TRUE(soon.sleep_through_events);
    EXPECT_NEAR(soon.seconds, shortest_frame_seconds - 0.004, 1e-9);
}

TEST(FramePacing, TheTextCursorShortensTheIdleWait) {
    FramePacing pacing;
    pacing.frames_after_input = 0;
    const FrameWait blinking = pacing.next_wait(false, true, 30.0, 1.0);
    EXPECT_GT(blinking.seconds, 0.0);
    EXPECT_LT(blinking.seconds, 0.6);
    EXPECT_GE(pacing.next_wait(false, false, 0.0, 1.0).seconds, 1.0);
}

}  // namespace
}  // namespace varnolt
