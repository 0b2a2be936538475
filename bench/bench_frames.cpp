// Processor time of one frame of each tab, drawn headless over the program's fonts, and of the
// start-up from the application's construction to its first drawn frame. Then, in the real window
// (run under an X server, such as Xvfb), the processor time that the program spends during a
// full dump against the simulated radio and while the mouse moves over the window.

#include <benchmark/benchmark.h>

#include "support/ui_driver.hpp"
#include "ui/app.hpp"

#if defined(__linux__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/window_shell.hpp"
#include "support/pty_link.hpp"
#endif

namespace varnolt {
namespace {

void BM_FrameOfTab(benchmark::State& state) {
    UiDriver driver;
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    app.current_tab = static_cast<Tab>(state.range(0));
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);  // windows placed, fonts warm
    for (auto _ : state) driver.run_frame();
    state.SetLabel(std::string(kTabTitles[static_cast<std::size_t>(state.range(0))]));
    use_ui_fonts(nullptr);
}
BENCHMARK(BM_FrameOfTab)->DenseRange(0, static_cast<int>(kTabCount) - 1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_StartUpToFirstFrame(benchmark::State& state) {
    shared_test_fonts();  // the atlas is the shell's, built before the application exists
    for (auto _ : state) {
        UiDriver driver;
        App app = construct_app(driver.creation_context());
        use_ui_fonts(app.fonts);
        driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
        driver.run_frame();
        use_ui_fonts(nullptr);
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

#if defined(__linux__)

// What the program measured of itself over the scenario.
struct CpuFigures {
    double wall_seconds = 0.0;
    double process_seconds = 0.0;  // every thread: the frame loop, the renderer's, the worker
    double loop_seconds = 0.0;     // the frame loop's own thread
    int frames = 0;
    bool completed = false;
};

double clock_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

enum class Scenario { FullDump, MouseMoves };
constexpr double kMouseSeconds = 4.0;

// The real application in the real window, measured from its first frame to the scenario's end;
// the figures go to `report`, then the window closes.
class MeasuredApp final : public GuiApplication {
public:
    MeasuredApp(const CreationContext& context, Scenario scenario, std::string port, int report)
        : app_(construct_app(context)), scenario_(scenario), port_(std::move(port)), report_(report) {
        use_ui_fonts(app_.fonts);
    }
    ~MeasuredApp() override { use_ui_fonts(nullptr); }

    void run_frame(GuiContext& context) override {
        if (figures_.frames == 0) start();
        varnolt::run_frame(app_, context);
        ++figures_.frames;
        const double wall = clock_seconds(CLOCK_MONOTONIC) - wall_start_;
        const bool done = scenario_ == Scenario::FullDump ? dump_started_ && !app_.busy : wall >= kMouseSeconds;
        if (done && !reported_) {
            figures_.wall_seconds = wall;
            figures_.process_seconds = clock_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_start_;
            figures_.loop_seconds = clock_seconds(CLOCK_THREAD_CPUTIME_ID) - loop_start_;
            figures_.completed = scenario_ == Scenario::MouseMoves ||
                                 app_.journal.back().message.find("Dump Intégral") != std::string::npos;
            if (write(report_, &figures_, sizeof figures_) != static_cast<ssize_t>(sizeof figures_)) std::abort();
            reported_ = true;
            context.request_close();
        }
    }

private:
    void start() {
        if (scenario_ == Scenario::FullDump) {
            app_.selected_port = port_;
            connect_port(app_);
            start_full_dump(app_);
            dump_started_ = app_.busy;
        }
        wall_start_ = clock_seconds(CLOCK_MONOTONIC);
        process_start_ = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
        loop_start_ = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
    }

    App app_;
    Scenario scenario_;
    std::string port_;
    int report_;
    CpuFigures figures_;
    bool dump_started_ = false;
    bool reported_ = false;
    double wall_start_ = 0.0, process_start_ = 0.0, loop_start_ = 0.0;
};

// xdotool, in a process of its own: the pointer crosses the window back and forth at about 500
// events a second for a little longer than the measure.
void move_the_mouse() {
    std::string command = "xdotool";
    const int steps = static_cast<int>((kMouseSeconds + 1.0) * 500.0);
    for (int i = 0; i < steps; ++i) {
        const int x = 100 + (i * 7) % 1000;
        command += " mousemove " + std::to_string(x) + " " + std::to_string(200 + (i % 300)) + " sleep 0.002";
    }
    command += " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) std::fputs("xdotool a échoué\n", stderr);
}

// Runs the program in a child process (so that its shell may end the process at close) and
// reads what it measured.
std::optional<CpuFigures> measure(Scenario scenario, const std::string& port) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        const std::filesystem::path config = std::filesystem::temp_directory_path() / "varnolt_bench_cpu";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("VARNOLT_LOG", "error", 1);
        const int report = pipe_ends[1];
        run_gui(WindowOptions{}, [&](const CreationContext& context) {
            return std::make_unique<MeasuredApp>(context, scenario, port, report);
        });
        _exit(1);
    }
    close(pipe_ends[1]);
    std::thread mouse;
    if (scenario == Scenario::MouseMoves) {
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the window is up
        mouse = std::thread(move_the_mouse);
    }
    CpuFigures figures;
    pollfd wait_for{pipe_ends[0], POLLIN, 0};
    const bool answered = poll(&wait_for, 1, 120'000) == 1 &&
                          read(pipe_ends[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(pipe_ends[0]);
    if (!answered) kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (mouse.joinable()) mouse.join();
    if (!answered) return std::nullopt;
    return figures;
}

void report(benchmark::State& state, const std::optional<CpuFigures>& figures) {
    if (!figures || !figures->completed || figures->wall_seconds <= 0.0) {
        state.SkipWithError("the program did not report its figures");
        return;
    }
    state.SetIterationTime(figures->wall_seconds);
    state.counters["process_cpu_%"] = 100.0 * figures->process_seconds / figures->wall_seconds;
    state.counters["loop_thread_cpu_%"] = 100.0 * figures->loop_seconds / figures->wall_seconds;
    state.counters["frames_per_s"] = figures->frames / figures->wall_seconds;
    state.counters["wall_s"] = figures->wall_seconds;
}

void BM_CpuDuringFullDump(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    testing::PtyLink link;  // the simulated radio answers from this process, not the measured one
    if (!link.error().empty()) {
        state.SkipWithError(link.error().c_str());
        return;
    }
    for (auto _ : state) report(state, measure(Scenario::FullDump, link.slave_path()));
}
BENCHMARK(BM_CpuDuringFullDump)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CpuWhileTheMouseMoves(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    for (auto _ : state) report(state, measure(Scenario::MouseMoves, ""));
}
BENCHMARK(BM_CpuWhileTheMouseMoves)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

#endif

}  // namespace
}  // namespace varnolt
