// Processor time of one frame of each tab, drawn headless over the program's fonts, and of the
// start-up from the application's construction to its first drawn frame. Then, in the real window
// (under an X server: scripts/bench starts its own Xvfb), what the program spends during a full
// dump against the simulated radio and while the mouse moves over the window, on the memories tab
// and on the diagnostics tab filtering a journal of 100 000 entries (goal: the frame loop's thread
// under 5 % of a core during the dump); how many frames it draws in 30 s of doing nothing with a
// text field being edited (goal: none once the caret has stopped blinking); and how long the window
// takes to close after "❌ Quitter" and after the close button (goal: within one frame).

#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

#if defined(__linux__)
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "platform/window_shell.hpp"
#include "support/real_window.hpp"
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

using testing::clock_seconds;
using testing::monotonic_seconds;

enum class Scenario { FullDump, MouseMoves, IdleFieldEdited, QuitFromMenu, CloseButton };

struct Setup {
    Scenario scenario = Scenario::FullDump;
    bool journal_filtered = false;  // the diagnostics tab, filtering 100 000 entries
    std::string port;
};

// What the program measured of itself over the scenario.
struct CpuFigures {
    double wall_seconds = 0.0;
    double process_seconds = 0.0;  // every thread: the frame loop, the renderer's, the worker
    double loop_seconds = 0.0;     // the frame loop's own thread
    int frames = 0;
    int frames_after_blink = 0;  // a text field edited: frames once its caret has stopped blinking
    bool completed = false;
    double input_at = 0.0;  // monotonic time of the click or close request that ends the window
};

constexpr double kMouseSeconds = 4.0;
constexpr double kIdleSeconds = 30.0;
// The caret may blink this long after the last input (the click into the field).
constexpr double kBlinkSeconds = 5.0;
constexpr int kJournalEntries = 100'000;

void fill_journal(App& app) {
    for (int i = 0; i < kJournalEntries; ++i) {
        if (i % 10 == 0) {
            app.journal_line(LogKind::Err, fmt::format("[CI-V 1A 00] Erreur lecture canal {} : Timeout CI-V", i % 99));
        } else {
            app.journal_line(LogKind::Info, fmt::format("[CI-V READ 0021] Niveau du bip -> {}% (BCD 01 28) | TX: "
                                                        "[FE FE 94 E0 1A 05 00 21 FD] | RX: [FE FE E0 94 1A 05 "
                                                        "00 21 01 28 FD]",
                                                        i % 100));
        }
    }
}

// The real application in the real window. The scenarios with input play it from a thread of
// their own, as a user would, while the frame loop goes on.
class MeasuredApp final : public GuiApplication {
public:
    MeasuredApp(const CreationContext& context, Setup setup, int report)
        : app_(construct_app(context)), setup_(std::move(setup)), report_(report), loop_thread_(pthread_self()) {
        use_ui_fonts(app_.fonts);
        if (setup_.journal_filtered) {
            app_.current_tab = Tab::Diagnostics;
            fill_journal(app_);
            app_.journal_filter = "TIMEOUT";
        }
        if (setup_.scenario == Scenario::IdleFieldEdited || setup_.scenario == Scenario::QuitFromMenu) {
            install_item_recorder(*context.imgui, &locator_);
        }
    }
    ~MeasuredApp() override {
        if (player_.joinable()) player_.detach();
        use_ui_fonts(nullptr);
    }

    void run_frame(GuiContext& context) override {
        if (frames_ == 0) start();
        varnolt::run_frame(app_, context);
        ++frames_;
        const ImGuiContext& toolkit = *ImGui::GetCurrentContext();
        editing_ = toolkit.ActiveId != 0 && toolkit.ActiveId == toolkit.InputTextState.ID;
        if (reported_) return;
        const double wall = monotonic_seconds() - wall_start_;
        if (setup_.scenario == Scenario::FullDump && dump_started_ && !app_.busy) {
            // Only a dump that read everything counts: its closing line is not a warning or an error.
            const LogEntry& closing = app_.journal.back();
            report_cpu(wall, closing.kind == LogKind::Info && closing.message.find("Dump") != std::string::npos);
            context.request_close();
        } else if (setup_.scenario == Scenario::MouseMoves && wall >= kMouseSeconds) {
            report_cpu(wall, true);
            context.request_close();
        }
    }

private:
    void start() {
        GLFWwindow* window = glfwGetCurrentContext();
        glfwGetWindowPos(window, &window_x_, &window_y_);
        window_id_ = glfwGetX11Window(window);
        if (setup_.scenario == Scenario::FullDump) {
            app_.selected_port = setup_.port;
            connect_port(app_);
            start_full_dump(app_);
            dump_started_ = app_.busy;
        }
        wall_start_ = monotonic_seconds();
        process_start_ = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
        loop_start_ = testing::thread_cpu_seconds(loop_thread_);
        if (setup_.scenario != Scenario::FullDump) player_ = std::thread([this] { play(); });
    }

    void report_cpu(double wall, bool completed) {
        figures_.wall_seconds = wall;
        figures_.process_seconds = clock_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_start_;
        figures_.loop_seconds = testing::thread_cpu_seconds(loop_thread_) - loop_start_;
        figures_.frames = frames_;
        figures_.completed = completed;
        testing::send_report(report_, figures_);
        reported_ = true;
    }

    // The user's side of the scenario, on its own thread.
    void play() {
        testing::FakeInput input;
        if (!input.ready()) return;
        // A user acts once the window is up and its first frames have settled.
        if (setup_.scenario != Scenario::MouseMoves) std::this_thread::sleep_for(std::chrono::seconds(1));
        switch (setup_.scenario) {
            case Scenario::MouseMoves: {
                // The pointer crosses the window back and forth at about 500 events a second.
                const int steps = static_cast<int>((kMouseSeconds + 1.0) * 500.0);
                for (int i = 0; i < steps; ++i) {
                    input.move_to(window_x_ + 100 + (i * 7) % 1000, window_y_ + 200 + i % 300);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                break;
            }
            case Scenario::IdleFieldEdited: {
                if (!click(input, "##memory_search")) return;
                for (int i = 0; i < 500 && !editing_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (!editing_) return;
                const double start = monotonic_seconds();
                const double process_start = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
                const double loop_start = testing::thread_cpu_seconds(loop_thread_);
                const int frames_at_start = frames_;
                std::this_thread::sleep_for(std::chrono::duration<double>(kBlinkSeconds + 0.5));
                const int frames_at_blink_end = frames_;
                std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                              std::chrono::duration<double>(kIdleSeconds - kBlinkSeconds - 0.5));
                figures_.wall_seconds = monotonic_seconds() - start;
                figures_.process_seconds = clock_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_start;
                figures_.loop_seconds = testing::thread_cpu_seconds(loop_thread_) - loop_start;
                figures_.frames = frames_ - frames_at_start;
                figures_.frames_after_blink = frames_ - frames_at_blink_end;
                figures_.completed = editing_;
                testing::send_report(report_, figures_);
                input.ask_to_close(window_id_);
                break;
            }
            case Scenario::QuitFromMenu: {
                if (!click(input, "📁 Fichier")) return;
                const auto quit = wait_for_item("❌ Quitter");
                if (!quit) return;
                std::this_thread::sleep_for(std::chrono::seconds(1));  // the window has gone idle
                input.click_at(window_x_ + static_cast<int>(quit->x), window_y_ + static_cast<int>(quit->y));
                report_input();
                break;
            }
            case Scenario::CloseButton:
                input.ask_to_close(window_id_);
                report_input();
                break;
            case Scenario::FullDump:
                break;
        }
    }

    std::optional<ImVec2> wait_for_item(const std::string& label) const {
        for (int i = 0; i < 500; ++i) {
            if (auto centre = locator_.centre(label)) return centre;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    bool click(testing::FakeInput& input, const std::string& label) {
        const auto centre = wait_for_item(label);
        if (!centre) return false;
        input.click_at(window_x_ + static_cast<int>(centre->x), window_y_ + static_cast<int>(centre->y));
        return true;
    }

    void report_input() {
        figures_.input_at = monotonic_seconds();
        figures_.completed = true;
        testing::send_report(report_, figures_);
    }

    App app_;
    Setup setup_;
    int report_;
    pthread_t loop_thread_;
    testing::ItemLocator locator_{"##memory_search", "📁 Fichier", "❌ Quitter"};
    std::thread player_;
    CpuFigures figures_;
    std::atomic<int> frames_{0};
    std::atomic<bool> editing_{false};
    bool dump_started_ = false;
    bool reported_ = false;
    int window_x_ = 0, window_y_ = 0;
    unsigned long window_id_ = 0;
    double wall_start_ = 0.0, process_start_ = 0.0, loop_start_ = 0.0;
};

struct Measured {
    CpuFigures figures;
    std::optional<double> ended_at;  // monotonic time of the program's end
};

// Runs the program in a child process (its shell ends the process at close) and reads what it
// measured.
std::optional<Measured> measure(const Setup& setup) {
    auto child = testing::start_child([&setup](int report) {
        run_gui(WindowOptions{}, [&](const CreationContext& context) {
            return std::make_unique<MeasuredApp>(context, setup, report);
        });
    });
    if (!child) return std::nullopt;
    const auto figures = child->read<CpuFigures>(120.0);
    Measured measured{figures.value_or(CpuFigures{}), child->wait_end(10.0)};
    if (!figures) return std::nullopt;
    return measured;
}

bool skipped_without_display(benchmark::State& state) {
    if (std::getenv("DISPLAY") != nullptr) return false;
    state.SkipWithError("no X display: scripts/bench runs these under its own Xvfb");
    return true;
}

void report_cpu(benchmark::State& state, const std::optional<Measured>& measured) {
    if (!measured || !measured->figures.completed || measured->figures.wall_seconds <= 0.0) {
        state.SkipWithError("the program did not report its figures, or its job failed");
        return;
    }
    const CpuFigures& figures = measured->figures;
    state.SetIterationTime(figures.wall_seconds);
    state.counters["process_cpu_%"] = 100.0 * figures.process_seconds / figures.wall_seconds;
    state.counters["loop_thread_cpu_%"] = 100.0 * figures.loop_seconds / figures.wall_seconds;
    state.counters["frames_per_s"] = figures.frames / figures.wall_seconds;
    state.counters["wall_s"] = figures.wall_seconds;
}

void cpu_during_full_dump(benchmark::State& state, bool journal_filtered) {
    if (skipped_without_display(state)) return;
    testing::PtyLink link;  // the simulated radio answers from this process, not the measured one
    if (!link.error().empty()) {
        state.SkipWithError(link.error().c_str());
        return;
    }
    for (auto _ : state) report_cpu(state, measure({Scenario::FullDump, journal_filtered, link.slave_path()}));
}

void BM_CpuDuringFullDump(benchmark::State& state) { cpu_during_full_dump(state, false); }
BENCHMARK(BM_CpuDuringFullDump)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CpuDuringFullDumpJournalFiltered(benchmark::State& state) { cpu_during_full_dump(state, true); }
BENCHMARK(BM_CpuDuringFullDumpJournalFiltered)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void cpu_while_the_mouse_moves(benchmark::State& state, bool journal_filtered) {
    if (skipped_without_display(state)) return;
    for (auto _ : state) report_cpu(state, measure({Scenario::MouseMoves, journal_filtered, ""}));
}

void BM_CpuWhileTheMouseMoves(benchmark::State& state) { cpu_while_the_mouse_moves(state, false); }
BENCHMARK(BM_CpuWhileTheMouseMoves)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CpuWhileTheMouseMovesJournalFiltered(benchmark::State& state) { cpu_while_the_mouse_moves(state, true); }
BENCHMARK(BM_CpuWhileTheMouseMovesJournalFiltered)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// 30 s without input after a click into the memories search field, which keeps the focus.
void BM_IdleWithATextFieldEdited(benchmark::State& state) {
    if (skipped_without_display(state)) return;
    for (auto _ : state) {
        const auto measured = measure({Scenario::IdleFieldEdited, false, ""});
        report_cpu(state, measured);
        if (measured) {
            state.counters["frames"] = measured->figures.frames;
            state.counters["frames_after_blink"] = measured->figures.frames_after_blink;
        }
    }
}
BENCHMARK(BM_IdleWithATextFieldEdited)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// From the click (or the close request) to the end of the program, its process's end included.
void time_to_close(benchmark::State& state, Scenario scenario) {
    if (skipped_without_display(state)) return;
    for (auto _ : state) {
        const auto measured = measure({scenario, false, ""});
        if (!measured || !measured->figures.completed || !measured->ended_at) {
            state.SkipWithError("the window did not close within 10 s");
            return;
        }
        const double seconds = *measured->ended_at - measured->figures.input_at;
        state.SetIterationTime(seconds);
        state.counters["close_ms"] = 1000.0 * seconds;
    }
}

void BM_CloseAfterQuitFromTheMenu(benchmark::State& state) { time_to_close(state, Scenario::QuitFromMenu); }
BENCHMARK(BM_CloseAfterQuitFromTheMenu)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CloseAfterTheCloseButton(benchmark::State& state) { time_to_close(state, Scenario::CloseButton); }
BENCHMARK(BM_CloseAfterTheCloseButton)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#endif

}  // namespace
}  // namespace varnolt
