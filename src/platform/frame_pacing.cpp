#include "platform/frame_pacing.hpp"

#include <algorithm>

namespace varnolt {

namespace {
// The text cursor blinks with a period of 1.2 s; waking this often keeps it blinking.
constexpr double text_cursor_wait = 0.4;
}  // namespace

FrameWait FramePacing::next_wait(bool repaint_requested, bool text_cursor_shown, double autosave_seconds,
                                 double seconds_since_last_frame) const {
    if (repaint_requested || frames_left > 0) {
        return {std::max(0.0, shortest_frame_seconds - seconds_since_last_frame), false};
    }
    // The time-out lets the toolkit's timed ini save happen even when nothing else moves.
    const double idle = std::max(autosave_seconds, 1.0);
    return {text_cursor_shown ? std::min(text_cursor_wait, idle) : idle, true};
}

}  // namespace varnolt
