#pragma once
// The thread of the App's background job. A new job's thread starts only once the previous one has
// ended: the previous job has already sent its final message by then, so the wait is only for its
// thread to finish leaving. Under Wine a thread created while a detached one was still exiting
// sometimes never ran at all, and its job never started. When the App ends, the thread of a job
// that has sent its final message is waited for the same way; a running job is let go.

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
        join();
        thread_ = std::thread(std::forward<Body>(body));
    }

    // A job's thread is held, running or ended but not yet waited for.
    bool holds_thread() const { return thread_.joinable(); }

    // Waits for the thread to end. Only for a job that has sent its final message: what is left of
    // it then is dropping its job and leaving.
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    void let_go() {
        if (thread_.joinable()) thread_.detach();
    }

    std::thread thread_;
};

}  // namespace varnolt
