#include "platform/frame_pacing.hpp"

#include <algorithm>

namespace varnolt {

namespace {
// The text cursor blinks with a period of 1.2 s; waking this often keeps it blinking.
constexpr double text_cursor_wait = 0.4;
// A wait that ends this close to its time counts as on time.
constexpr double timer_slack = 0.001;
}  // namespace

FrameWait FramePacing::next_wait(bool job_asks, bool text_cursor_shown, double autosave_seconds,
                                 double seconds_since_last_frame) const {
    if (frames_after_input > 0) {
        return {std::max(0.0, shortest_frame_seconds - seconds_since_last_frame), true};
    }
    // Input during this wait ends it early and is then drawn at input rate.
    if (job_asks || message_waiting) return {std::max(0.0, job_frame_seconds - seconds_since_last_frame), false};
    // The time-out lets the toolkit's timed ini save happen even when nothing else moves.
    const double idle = std::max(autosave_seconds, 1.0);
    return {text_cursor_shown ? std::min(text_cursor_wait, idle) : idle, false};
}

bool FramePacing::frame_due(bool job_asks, double seconds_since_last_frame) const {
    if (frames_after_input > 0) return seconds_since_last_frame + timer_slack >= shortest_frame_seconds;
    if (job_asks || message_waiting) return seconds_since_last_frame + timer_slack >= job_frame_seconds;
    return true;  // an idle wait ended by its time-out: the cursor blinks, the ini is saved
}

void FramePacing::drew(bool settled, bool job_moves) {
    message_waiting = false;
    if (frames_after_input == 0) return;
    ++frames_since_input;
    --frames_after_input;
    if (settled && frames_since_input >= fewest_frames_after_input) frames_after_input = 0;
    if (job_moves && frames_since_input >= frames_after_input_during_job) frames_after_input = 0;
}

}  // namespace varnolt
