#pragma once
// The thread of the App's background job. A new job's thread starts only once the previous one has
// ended: the previous job has already sent its final message by then, so the wait is only for its
// thread to finish leaving. Under Wine a thread created while a detached one was still exiting
// sometimes never ran at all, and its job never started. A running job is not waited for when the
// App ends: its thread is let go.

#include <thread>
#include <utility>

namespace varnolt {

class JobThread {
public:
    JobThread() = default;
    JobThread(JobThread&&) noexcept = default;
    JobThread& operator=(JobThread&& other) noexcept {
        let_go();
        thread_ = std::move(other.thread_);
        return *this;
    }
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;
    ~JobThread() { let_go(); }

    // Waits for the previous job's thread to end, then runs `body` on a new one. Throws
    // std::system_error when the thread cannot be created, as std::thread does.
    template <class Body>
    void start(Body&& body) {
        if (thread_.joinable()) thread_.join();
        thread_ = std::thread(std::forward<Body>(body));
    }

private:
    void let_go() {
        if (thread_.joinable()) thread_.detach();
    }

    std::thread thread_;
};

}  // namespace varnolt
