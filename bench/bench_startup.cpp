// The real program started as the user starts it, under an X server (scripts/bench starts its own
// Xvfb): the time from its launch to its first frame on the screen, and how that time divides
// into the start-up's phases, as the program logs them at debug level. Goal: 150 ms.

#include <benchmark/benchmark.h>

#if defined(__linux__) && defined(VARNOLT_PROGRAM)

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace varnolt {
namespace {

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr char kFirstFramePhase[] = "premier frame affiché";

// The counters' short names of the phases the program logs; another phase keeps its own name.
const std::map<std::string, std::string> kPhaseCounters = {
    {"journal installé", "logger_ms"},
    {"GLFW initialisé", "glfw_ms"},
    {"état de l'interface chargé", "ini_ms"},
    {"fenêtre et contexte OpenGL créés", "window_gl_ms"},
    {"polices préparées pendant la création de la fenêtre", "fonts_beside_window_ms"},
    {"attente des polices", "fonts_wait_ms"},
    {"rendu OpenGL préparé", "renderer_ms"},
    {"application construite", "app_ms"},
    {kFirstFramePhase, "first_frame_ms"},
};

struct Launch {
    double first_frame_ms = 0.0;    // from before the launch to the first frame's record
    double since_process_ms = 0.0;  // the same as the program counts it, from its own start
    std::vector<std::pair<std::string, double>> phases;
};

// One launch in a settings folder of its own, read until the first frame is drawn, then ended.
std::optional<Launch> launch_once(std::string& error) {
    std::string folder = "/tmp/varnolt_bench_startup_XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return std::nullopt;
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    const double launched = monotonic_seconds();
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("VARNOLT_LOG", "debug", 1);
        setenv("VARNOLT_LOG_STYLE", "never", 1);
        execl(VARNOLT_PROGRAM, VARNOLT_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    static const std::regex phase_line(R"(Phase de démarrage « (.*) » : ([0-9.]+) ms \(à ([0-9.]+) ms du lancement\))");
    FILE* records = fdopen(ends[0], "r");
    Launch launch;
    bool drawn = false;
    char line[4096];
    std::string output;
    while (!drawn && std::fgets(line, sizeof line, records) != nullptr) {
        const double now = monotonic_seconds();
        output += line;
        std::cmatch match;
        if (!std::regex_search(line, match, phase_line)) continue;
        launch.phases.emplace_back(match[1].str(), std::stod(match[2].str()));
        if (match[1].str() == kFirstFramePhase) {
            launch.first_frame_ms = 1000.0 * (now - launched);
            launch.since_process_ms = std::stod(match[3].str());
            drawn = true;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::fclose(records);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!drawn) {
        error = "the program drew no first frame: " + output.substr(0, 300);
        return std::nullopt;
    }
    return launch;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display: scripts/bench runs this under its own Xvfb");
        return;
    }
    for (auto _ : state) {
        std::string error;
        const auto launch = launch_once(error);
        if (!launch) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(launch->first_frame_ms / 1000.0);
        // The system's loading of the program and its libraries, before the program's own clock.
        state.counters["before_main_ms"] = launch->first_frame_ms - launch->since_process_ms;
        for (const auto& [name, ms] : launch->phases) {
            const auto counter = kPhaseCounters.find(name);
            state.counters[counter != kPhaseCounters.end() ? counter->second : name] = ms;
        }
    }
}
BENCHMARK(BM_LaunchToFirstFrame)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolt

#endif
