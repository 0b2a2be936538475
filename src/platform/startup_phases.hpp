#pragma once
// How long each phase of the start-up takes, up to the first frame on the screen: one debug record
// a phase, with its own time and the time since the process began.

#include <chrono>
#include <string_view>

namespace varnolt {

class StartupPhases {
public:
    // The first phase begins with the process.
    StartupPhases();
    // Logs "Phase de démarrage « {phase} » : {ms} ms (à {ms} ms du lancement)" and starts the next.
    void done(std::string_view phase);
    // Logs a phase that ran beside the others, from `start` to now; safe from another thread.
    void done_elsewhere(std::string_view phase, std::chrono::steady_clock::time_point start) const;

private:
    std::chrono::steady_clock::time_point phase_start_;
};

}  // namespace varnolt
