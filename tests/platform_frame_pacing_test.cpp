#include "platform/frame_pacing.hpp"

#include <gtest/gtest.h>

namespace varnolt {
namespace {

TEST(FramePacing, DrawsAFewFramesAfterEachWakeThenWaits) {
    FramePacing pacing;
    int frames_without_waiting = 0;
    while (pacing.wait_seconds(false, false, 30.0) == 0.0) {
        pacing.drew();
        ASSERT_LT(++frames_without_waiting, 100);
    }
    EXPECT_EQ(frames_without_waiting, frames_after_wake);
    EXPECT_EQ(pacing.wait_seconds(false, false, 30.0), 30.0);
    pacing.woke();
    EXPECT_EQ(pacing.wait_seconds(false, false, 30.0), 0.0);
}

TEST(FramePacing, RepaintRequestsAndTheTextCursorShortenTheWait) {
    FramePacing idle;
    idle.frames_left = 0;
    EXPECT_EQ(idle.wait_seconds(true, false, 30.0), 0.0);
    EXPECT_GT(idle.wait_seconds(false, true, 30.0), 0.0);
    EXPECT_LT(idle.wait_seconds(false, true, 30.0), 0.6);
    EXPECT_GE(idle.wait_seconds(false, false, 0.0), 1.0);
}

}  // namespace
}  // namespace varnolt
