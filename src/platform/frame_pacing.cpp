#include "platform/frame_pacing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnolt {

namespace {
// A wait that ends this close to its time counts as on time.
constexpr double timer_slack = 0.001;
// The caret's frame comes this long after its change, so that the toolkit's blink clock has
// passed it when the frame is drawn.
constexpr double caret_margin = 0.01;
}  // namespace

std::optional<double> next_caret_change(double cursor_anim, double seconds_since_input) {
    const double blink_ends = caret_blink_seconds - seconds_since_input;
    if (blink_ends <= 0.0) return std::nullopt;  // the blink is over: shown for good
    bool shown = true;
    double toggle = caret_shown_part - cursor_anim;
    if (cursor_anim > 0.0) {
        const double phase = std::fmod(cursor_anim, caret_blink_period);
        shown = phase <= caret_shown_part;
        toggle = shown ? caret_shown_part - phase : caret_blink_period - phase;
    }
    // Once the blink ends the caret is shown for good: a hidden caret comes back then.
    if (blink_ends <= toggle) {
        if (shown) return std::nullopt;
        return blink_ends + caret_margin;
    }
    return toggle + caret_margin;
}

FrameWait FramePacing::next_wait(bool job_asks, double seconds_since_last_frame) const {
    if (frames_after_input > 0) {
        return {std::max(0.0, shortest_frame_seconds - seconds_since_last_frame), true};
    }
    // Input during this wait ends it early and is then drawn at input rate.
    if (job_asks || message_waiting) return {std::max(0.0, job_frame_seconds - seconds_since_last_frame), false};
    if (caret_change) return {std::max(0.0, *caret_change - seconds_since_last_frame), false};
    return {std::numeric_limits<double>::infinity(), false};
}

bool FramePacing::frame_due(bool job_asks, double seconds_since_last_frame) const {
    if (frames_after_input > 0) return seconds_since_last_frame + timer_slack >= shortest_frame_seconds;
    if (job_asks || message_waiting) return seconds_since_last_frame + timer_slack >= job_frame_seconds;
    // Otherwise only the caret needs a frame; a wait that ended for anything else draws nothing.
    return caret_change && seconds_since_last_frame + timer_slack >= *caret_change;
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
