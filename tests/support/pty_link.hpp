#pragma once
// The simulator behind a pseudo-terminal (POSIX only): a thread reads the master side and answers
// through it, so that a test opens slave_path() with the real serial port code and transport.

#ifndef _WIN32

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "radio_simulator.hpp"

namespace varnolt::testing {

class PtyLink {
public:
    explicit PtyLink(RadioSimulator simulator = {});
    ~PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    // Empty when the pseudo-terminal is up.
    const std::string& error() const { return error_; }
    const std::string& slave_path() const { return slave_path_; }

    // Runs f on the simulator while the link thread keeps off it.
    template <class F>
    decltype(auto) with_simulator(F&& f) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(f)(simulator_);
    }

    // The cable pulled: once the simulator has received that many frames in all, the link closes
    // its side of the pseudo-terminal without answering the last one.
    void hang_up_after(std::size_t frames) {
        std::lock_guard lock(mutex_);
        hang_up_after_ = frames;
    }

    // The radio switched off: once the simulator has received that many frames in all, it answers
    // nothing more, the last one included; the line stays up.
    void silent_after(std::size_t frames) {
        std::lock_guard lock(mutex_);
        silent_after_ = frames;
    }

    // Waits (for real) until the simulator has received at least that many frames.
    bool wait_for_frames(std::size_t count, std::chrono::milliseconds limit);
    // Waits (for real) until the replies to at least that many received frames have been written
    // out, so that a late answer cannot fall into the next exchange.
    bool wait_for_replies(std::size_t count, std::chrono::milliseconds limit);

private:
    void run();

    RadioSimulator simulator_;
    std::mutex mutex_;
    std::condition_variable frames_arrived_;
    std::condition_variable replies_written_;
    std::size_t answered_frames_ = 0;
    std::optional<std::size_t> hang_up_after_;
    std::optional<std::size_t> silent_after_;
    std::string error_;
    std::string slave_path_;
    int master_ = -1;
    int slave_ = -1;  // held open so that the master never sees a hang-up between two openings
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace varnolt::testing

#endif
