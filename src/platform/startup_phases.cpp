#include "platform/startup_phases.hpp"

#include "platform/logger.hpp"

namespace varnolt {
namespace {

// Set while the program's static objects are made, before main: the nearest the program itself
// comes to its launch (what precedes it is the system loading the program and its libraries).
const std::chrono::steady_clock::time_point process_start = std::chrono::steady_clock::now();

double milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void log_phase(std::string_view phase, std::chrono::steady_clock::time_point start,
               std::chrono::steady_clock::time_point end) {
    log_target("varnolt")->debug("Phase de démarrage « {} » : {:.1f} ms (à {:.1f} ms du lancement)", phase,
                                 milliseconds(end - start), milliseconds(end - process_start));
}

}  // namespace

StartupPhases::StartupPhases() : phase_start_(process_start) {}

void StartupPhases::done(std::string_view phase) {
    const auto now = std::chrono::steady_clock::now();
    log_phase(phase, phase_start_, now);
    phase_start_ = now;
}

void StartupPhases::done_elsewhere(std::string_view phase, std::chrono::steady_clock::time_point start) const {
    log_phase(phase, start, std::chrono::steady_clock::now());
}

}  // namespace varnolt
