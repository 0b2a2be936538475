#pragma once
// When the shell draws. After input, frame after frame until the toolkit has settled (an
// auto-resizing window at its size, a pop-up closed), at most 60 frames a second whatever the
// display's vertical sync does. While only a job asks (its repaint requests, its worker's
// messages), at most 12 frames a second. While a text field is edited, one frame each time its
// caret shows or hides, for a few seconds after the last input. Otherwise not at all, so that an
// idle program uses no processor time.

#include <optional>

namespace varnolt {

inline constexpr double shortest_frame_seconds = 1.0 / 60.0;
// A job's progress needs no more than 15 frames a second; 12 keep a software renderer (about 20 ms
// of processor time a frame) under a third of a core during a long transfer.
inline constexpr double job_frame_seconds = 1.0 / 12.0;
// Frames drawn after input whatever they show: the one that takes the input and the one that
// tells whether it changed anything.
inline constexpr int fewest_frames_after_input = 2;
// An animation that never settles stops being drawn at input rate after this many.
inline constexpr int most_frames_after_input = 30;
// While a job's progress moves on screen the frames never look alike: after input, the toolkit
// has settled once it has drawn this many and measures no window.
inline constexpr int frames_after_input_during_job = 4;

// The toolkit's text caret blinks with this period, shown for the first part of it.
inline constexpr double caret_blink_period = 1.2;
inline constexpr double caret_shown_part = 0.8;
// As on the user's desktop, the caret stops blinking (and stays shown) this long after the last
// input.
inline constexpr double caret_blink_seconds = 5.0;

// Seconds from now until the caret of the text field being edited next shows or hides, given the
// toolkit's blink clock (`cursor_anim`: shown while not above 0, then blinking) and the seconds
// since the last input; none when it will stay as it is.
std::optional<double> next_caret_change(double cursor_anim, double seconds_since_input);

struct FrameWait {
    double seconds = 0.0;  // infinite: until an event comes
    // Sleep through events (a frame is due at the end anyway), rather than wait for them.
    bool sleep_through_events = false;
};

struct FramePacing {
    int frames_after_input = most_frames_after_input;  // frames still to draw at input rate
    int frames_since_input = 0;
    bool message_waiting = false;  // a worker's message arrived since the last frame
    // Seconds after the last frame when the caret of the edited text field next changes.
    std::optional<double> caret_change;

    // How the loop waits before its next frame: `job_asks` when the last frame asked for another.
    FrameWait next_wait(bool job_asks, double seconds_since_last_frame) const;
    // Whether a frame is due now that the wait has ended.
    bool frame_due(bool job_asks, double seconds_since_last_frame) const;

    void input_seen() {
        frames_after_input = most_frames_after_input;
        frames_since_input = 0;
    }
    void message_arrived() { message_waiting = true; }
    // The frames that a job asked for have stopped: its last frame changed the window's layout
    // (its progress gone), which the toolkit fits in the frames after, drawn as after input.
    void job_ended() { input_seen(); }
    // After a frame: `settled` when it showed what the one before showed and the toolkit is not
    // measuring a window; `job_moves` when a job asks for frames and no window is being measured.
    void drew(bool settled, bool job_moves = false);
};

}  // namespace varnolt
