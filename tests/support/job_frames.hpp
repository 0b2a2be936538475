#pragma once
// The window's loop while a job runs: frames until the App's job has ended (at most 20 s of the
// machine's time, so that a job that never ends fails the test instead of hanging it).

#include <chrono>
#include <thread>

#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt::testing {

inline void run_frames_until_job_ends(UiDriver& driver, const App& app) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (app.busy && std::chrono::steady_clock::now() < limit) {
        driver.run_frame();
        std::this_thread::yield();
    }
}

}  // namespace varnolt::testing
