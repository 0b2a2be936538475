#include "platform/frame_pacing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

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
            const FrameWait wait = pacing.next_wait(job_asks, now - last_frame);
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
    const FrameWait idle = loop.pacing.next_wait(false, 1.0);
    EXPECT_TRUE(std::isinf(idle.seconds));  // until an event comes
    EXPECT_FALSE(idle.sleep_through_events);
    // A wait ended by anything but input, a message or the caret draws nothing.
    EXPECT_FALSE(loop.pacing.frame_due(false, 3600.0));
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
    EXPECT_TRUE(std::isinf(loop.pacing.next_wait(false, 1.0).seconds));
}

TEST(FramePacing, AWorkerMessageWhileIdleIsDrawnAndInputDuringAJobAtInputRate) {
    FramePacing pacing;
    pacing.frames_after_input = 0;
    EXPECT_FALSE(pacing.frame_due(false, 5.0));
    pacing.message_arrived();
    EXPECT_TRUE(pacing.frame_due(false, 1.0));
    EXPECT_FALSE(pacing.frame_due(false, 0.02));
    pacing.drew(true);
    EXPECT_FALSE(pacing.message_waiting);

    const FrameWait job = pacing.next_wait(true, 0.02);
    EXPECT_FALSE(job.sleep_through_events);  // input may end it early
    EXPECT_NEAR(job.seconds, job_frame_seconds - 0.02, 1e-9);
    pacing.input_seen();
    EXPECT_TRUE(pacing.frame_due(true, 0.02));
    const FrameWait soon = pacing.next_wait(true, 0.004);
    EXPECT_TRUE(soon.sleep_through_events);
    EXPECT_NEAR(soon.seconds, shortest_frame_seconds - 0.004, 1e-9);
}

TEST(CaretBlink, NextChangeFollowsTheToolkitsBlinkUntilItStops) {
    struct Case {
        double cursor_anim;
        double since_input;
        std::optional<double> change;  // without the frame's small margin
    };
    const std::vector<Case> cases = {
        {-0.3, 0.0, 1.1},  // just typed: shown a while longer, then hidden at 0.8
        {0.0, 0.5, 0.8},
        {0.5, 1.0, 0.3},   // shown, hides at 0.8
        {0.9, 1.0, 0.3},   // hidden, shows again at 1.2
        {1.3, 1.0, 0.7},   // second period
        {0.5, 4.9, std::nullopt},  // the blink ends first and leaves it shown
        {0.9, 4.9, 0.1},   // hidden when the blink ends: shown then
        {0.9, 5.0, std::nullopt},  // over: shown for good
        {0.9, 60.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto change = next_caret_change(c.cursor_anim, c.since_input);
        ASSERT_EQ(change.has_value(), c.change.has_value()) << c.cursor_anim << " " << c.since_input;
        if (change) {
            EXPECT_GT(*change, *c.change) << c.cursor_anim << " " << c.since_input;
            EXPECT_LT(*change, *c.change + 0.05) << c.cursor_anim << " " << c.since_input;
        }
    }
}

// A field being edited, drawn as the shell draws it: one input (the click that focused it) and
// nothing else for 30 s. The toolkit's blink clock moves on by each frame's time and shows the
// caret while it is not above 0, then 0.8 s of each 1.2 s; the shell switches the blink off
// 5 s after the input.
TEST(CaretBlink, AFocusedFieldIsRedrawnOnlyWhenItsCaretChangesThenNotAtAll) {
    FramePacing pacing;
    double now = 0.0, last_frame = -1.0, anim = 0.0;
    bool on_screen = true;
    const auto blink_on = [&](double t) { return t < caret_blink_seconds; };
    const auto shown = [&](double clock, double t) {
        return !blink_on(t) || clock <= 0.0 || std::fmod(clock, caret_blink_period) <= caret_shown_part;
    };
    std::vector<double> frames;
    pacing.input_seen();
    anim = -0.3 - shortest_frame_seconds;  // the click resets the clock; the next frame moves it on
    double wrong_since = -1.0, longest_wrong = 0.0;
    const double step = 0.001;
    for (now = 0.0; now < 30.0; now += step) {
        const FrameWait wait = pacing.next_wait(false, now - last_frame);
        ASSERT_GE(wait.seconds, 0.0);
        if (pacing.frame_due(false, now - last_frame)) {
            anim += last_frame < 0.0 ? shortest_frame_seconds : now - last_frame;
            last_frame = now;
            frames.push_back(now);
            on_screen = shown(anim, now);
            pacing.drew(frames.size() >= 2);
            pacing.caret_change = blink_on(now) ? next_caret_change(anim, now) : std::nullopt;
        }
        // What a frame drawn now would show, against what the screen shows.
        const bool should_show = shown(anim + (now - last_frame), now);
        if (should_show != on_screen) {
            if (wrong_since < 0.0) wrong_since = now;
            longest_wrong = std::max(longest_wrong, now - wrong_since);
        } else {
            wrong_since = -1.0;
        }
    }
    EXPECT_LT(longest_wrong, 0.03) << "a caret change was drawn late or not at all";
    int after_blink = 0;
    for (const double t : frames) after_blink += t > caret_blink_seconds + 0.05 ? 1 : 0;
    EXPECT_EQ(after_blink, 0);
    // The two frames of the click, then one per change: at most two a second.
    EXPECT_LE(frames.size(), static_cast<std::size_t>(fewest_frames_after_input + 2 * caret_blink_seconds));
    EXPECT_GE(frames.size(), 6u);
}

}  // namespace
}  // namespace varnolt
