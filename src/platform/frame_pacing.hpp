#pragma once
// When the shell draws: after input, for a few frames so that the toolkit settles (hover, pop-ups
// placed on their second frame); continuously while the application asks for it, at most at the
// display's usual 60 frames a second; otherwise not at all, so that an idle program uses no
// processor time.

namespace varnolt {

inline constexpr int frames_after_input = 3;
inline constexpr double shortest_frame_seconds = 1.0 / 60.0;

struct FrameWait {
    double seconds = 0.0;  // how long the loop may wait for events; 0: do not wait
    bool idle = false;     // nothing asked for a frame: whatever ends the wait is worth drawing for
};

struct FramePacing {
    int frames_left = frames_after_input;  // frames still to draw without waiting for input

    FrameWait next_wait(bool repaint_requested, bool text_cursor_shown, double autosave_seconds,
                        double seconds_since_last_frame) const;

    void input_seen() { frames_left = frames_after_input; }
    void drew() {
        if (frames_left > 0) --frames_left;
    }
};

}  // namespace varnolt
