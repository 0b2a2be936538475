#pragma once
// When the shell draws: on input, for a few frames after it so that the toolkit settles (hover,
// pop-ups placed on their second frame), continuously while the application asks for it, and
// otherwise not at all, so that an idle program uses no processor time.

namespace varnolt {

inline constexpr int frames_after_wake = 3;

struct FramePacing {
    int frames_left = frames_after_wake;  // frames still to draw without waiting

    // How long the loop may wait for events before the next frame; 0: do not wait.
    double wait_seconds(bool repaint_requested, bool text_cursor_shown, double autosave_seconds) const;

    // After the loop waited (woken by an event, a worker or the time-out) or polled.
    void woke() { frames_left = frames_after_wake; }
    void drew() {
        if (frames_left > 0) --frames_left;
    }
};

}  // namespace varnolt
