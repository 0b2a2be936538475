#pragma once
// The way into the real window for benchmarks and tests (Linux, under an X server such as Xvfb):
// the program's shell runs in a child process of its own (its close ends that process), the
// user's input comes through the X server's test extension, as from a mouse, and the items to
// click are found through the toolkit's item hooks.

#if defined(__linux__)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include <imgui.h>
#include <imgui_internal.h>

#include "support/x11_close_request.hpp"
#include "ui/mod/test_engine_hooks.hpp"

namespace varnolt::testing {

inline double clock_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Monotonic and the same in every process: a child's time stamps can be compared with the parent's.
inline double monotonic_seconds() { return clock_seconds(CLOCK_MONOTONIC); }

// Processor time of another thread of this process.
inline double thread_cpu_seconds(pthread_t thread) {
    clockid_t clock{};
    if (pthread_getcpuclockid(thread, &clock) != 0) return 0.0;
    return clock_seconds(clock);
}

// Where the items with the wanted labels were last drawn, in the toolkit's coordinates (the
// window's inner area). Installed on the toolkit's context, it switches the item hooks on.
class ItemLocator final : public ItemRecorder {
public:
    explicit ItemLocator(std::initializer_list<std::string> labels) {
        for (const std::string& label : labels) wanted_[label];
    }

    std::optional<ImVec2> centre(const std::string& label) const {
        std::lock_guard lock(mutex_);
        const auto found = wanted_.find(label);
        if (found == wanted_.end() || !found->second) return std::nullopt;
        return found->second->bounds.GetCenter();
    }

    // Whether the item was drawn in the toolkit's frame of that number (its FrameCount).
    bool drawn_in_frame(const std::string& label, int frame) const {
        std::lock_guard lock(mutex_);
        const auto found = wanted_.find(label);
        return found != wanted_.end() && found->second && found->second->frame == frame;
    }

    void item_added(ImGuiContext&, const ImRect& bounds, ImGuiID id) override { bounds_[id] = bounds; }
    void item_info(ImGuiContext& context, ImGuiID id, const char* label, ImGuiItemStatusFlags) override {
        const auto bounds = bounds_.find(id);
        if (bounds == bounds_.end() || label == nullptr) return;
        std::lock_guard lock(mutex_);
        const auto found = wanted_.find(label);
        if (found != wanted_.end()) found->second = Sighting{bounds->second, context.FrameCount};
    }
    void log(ImGuiContext&, const char*) override {}
    const char* debug_label(ImGuiContext&, ImGuiID) override { return nullptr; }

private:
    struct Sighting {
        ImRect bounds;
        int frame = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::string, std::optional<Sighting>> wanted_;
    std::unordered_map<ImGuiID, ImRect> bounds_;  // the GUI thread's own
};

// The mouse and the window manager's close button, through a display connection of its own (use
// it from one thread only).
class FakeInput {
public:
    FakeInput() : display_(XOpenDisplay(nullptr)) {}
    ~FakeInput() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool ready() const { return display_ != nullptr; }

    void move_to(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XFlush(display_);
    }
    void click_at(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }
    // What a window manager sends when the window's close button is pressed.
    void ask_to_close(unsigned long window) {
        XEvent event = testing::close_request_event(window, XInternAtom(display_, "WM_PROTOCOLS", False),
                                                    XInternAtom(display_, "WM_DELETE_WINDOW", False));
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    Display* display_;
};

// A child process that runs `body` and ends; its report comes back through a pipe.
struct Child {
    pid_t pid = -1;
    int report = -1;  // the reading end
    std::string settings_folder;

    // Reads exactly one T, waiting up to `seconds`.
    template <class T>
    std::optional<T> read(double seconds) {
        T value{};
        pollfd wait_for{report, POLLIN, 0};
        if (poll(&wait_for, 1, static_cast<int>(seconds * 1000.0)) != 1) return std::nullopt;
        if (::read(report, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) return std::nullopt;
        return value;
    }

    // Waits for the child's end; killed after `seconds`. The monotonic time of its end, when it
    // ended by itself.
    std::optional<double> wait_end(double seconds) {
        const double give_up = monotonic_seconds() + seconds;
        for (;;) {
            int status = 0;
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            if (ended == pid) {
                const double at = monotonic_seconds();
                forget();
                return at;
            }
            if (monotonic_seconds() > give_up) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                forget();
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

private:
    void forget() {
        close(report);
        std::error_code ignored;
        std::filesystem::remove_all(settings_folder, ignored);
    }
};

// Forks; the child gets a settings folder of its own (so nothing comes from an earlier run) and
// the writing end of the report pipe.
inline std::optional<Child> start_child(const std::function<void(int report)>& body) {
    std::string folder = (std::filesystem::temp_directory_path() / "varnolt_window_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return std::nullopt;
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        close(ends[0]);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("VARNOLT_LOG", "error", 1);
        body(ends[1]);
        _exit(1);
    }
    close(ends[1]);
    return Child{pid, ends[0], folder};
}

template <class T>
void send_report(int report, const T& value) {
    if (write(report, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(3);
}

}  // namespace varnolt::testing

#endif
