#include "platform/frame_pacing.hpp"

#include <gtest/gtest.h>

namespace varnolt {
namespace {

TEST(FramePacing, DrawsAFewFramesAfterInputThenWaitsIdle) {
    FramePacing pacing;
    int frames = 0;
    while (!pacing.next_wait(false, false, 30.0, 1.0).idle) {
        pacing.drew();
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(frames, frames_after_input);
    EXPECT_EQ(pacing.next_wait(false, false, 30.0, 1.0).seconds, 30.0);
    pacing.input_seen();
    EXPECT_FALSE(pacing.next_wait(false, false, 30.0, 1.0).idle);
}

TEST(FramePacing, ContinuousFramesAreCappedAtSixtyASecond) {
    FramePacing pacing;
    pacing.frames_left = 0;
    const FrameWait soon = pacing.next_wait(true, false, 30.0, 0.004);
    EXPECT_FALSE(soon.idle);
    EXPECT_NEAR(soon.seconds, 1.0 / 60.0 - 0.004, 1e-9);
    EXPECT_EQ(pacing.next_wait(true, false, 30.0, 0.5).seconds, 0.0);
}

TEST(FramePacing, TheTextCursorShortensTheIdleWait) {
    FramePacing pacing;
    pacing.frames_left = 0;
    const FrameWait blinking = pacing.next_wait(false, true, 30.0, 1.0);
    EXPECT_TRUE(blinking.idle);
    EXPECT_GT(blinking.seconds, 0.0);
    EXPECT_LT(blinking.seconds, 0.6);
    EXPECT_GE(pacing.next_wait(false, false, 0.0, 1.0).seconds, 1.0);
}

}  // namespace
}  // namespace varnolt
