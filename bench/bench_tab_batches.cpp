// Each batch of a tab's toolbar (band stacks, user band edges, bandscope edges, CW keyer memories,
// DSP widths, the Set Mode block; read and write), clicked in the whole window against the
// simulated radio behind a pseudo-terminal, answering every frame 30 ms late as an IC-7300 at 9600
// bauds does: its time against its floor, the pauses it takes plus one reply delay per exchange
// (goal: 1.05 times the floor). A batch whose journal tells of a failure fails instead of printing
// a time: an error line, or a warning that the same batch does not write against a radio that
// answers at once (that one warns only of what the radio cannot do, such as the SD recorder's
// settings).

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

#ifndef _WIN32

#include "frames_exchanged.hpp"
#include "pty_port.hpp"
#include "radio_floor.hpp"
#include "support/fake_port.hpp"
#include "support/pty_link.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr auto kReplyDelay = 30ms;

struct Batch {
    const char* name;
    Tab tab;
    const char* button;
};

constexpr Batch kBatches[] = {
    {"ReadBandStacks", Tab::BandStacking, "📥 Lire les 33 Registres (1A 01)"},
    {"WriteBandStacks", Tab::BandStacking, "📤 Écrire les 33 Registres"},
    {"ReadBandEdges", Tab::BandEdges, "📥 Lire 30 Band Edges (1E 03)"},
    {"WriteBandEdges", Tab::BandEdges, "📤 Écrire 30 Band Edges"},
    {"ReadScopeEdges", Tab::Bandscope, "📥 Lire les 39 Scope Edges (27 1E)"},
    {"WriteScopeEdges", Tab::Bandscope, "📤 Écrire les 39 Scope Edges"},
    {"ReadCwKeyerMemories", Tab::Messages, "📥 Lire mémoires CW"},
    {"WriteCwKeyerMemories", Tab::Messages, "📤 Écrire mémoires CW"},
    {"ReadDsp", Tab::DspFilters, "📥 Lire DSP (1A 03)"},
    {"WriteDsp", Tab::DspFilters, "📤 Écrire DSP"},
    {"ReadSetModeBlock", Tab::SetMode, "📥 Tout Lire Set Mode (1A 05)"},
    {"WriteSetModeBlock", Tab::SetMode, "📤 Tout Écrire Set Mode"},
};

struct Clicked {
    double seconds = 0.0;
    std::vector<LogEntry> lines;  // the journal lines the batch wrote
};

// The whole window on the batch's tab, its App holding `port`; the batch runs in the frame of the
// click.
Clicked click_batch(const Batch& batch, SerialPortHandle port) {
    UiDriver driver{{}, ImVec2(1280, 840)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    app.current_tab = batch.tab;
    app.port = std::move(port);
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);
    const std::size_t before = app.journal.size();
    const auto start = std::chrono::steady_clock::now();
    const bool clicked = driver.click(batch.button);
    Clicked result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!clicked) result.lines.push_back({"", std::string("bouton introuvable : ") + batch.button, LogKind::Err});
    result.lines.insert(result.lines.end(), app.journal.begin() + static_cast<std::ptrdiff_t>(before),
                        app.journal.end());
    use_ui_fonts(nullptr);
    return result;
}

std::vector<std::string> warnings_of(const std::vector<LogEntry>& lines) {
    std::vector<std::string> warnings;
    for (const LogEntry& line : lines) {
        if (line.kind == LogKind::Warn) warnings.push_back(line.message);
    }
    return warnings;
}

// The first line that tells of a failure, against the lines of the same batch on a radio that
// answers at once; none when the batch went through.
std::optional<std::string> failure_of(const std::vector<LogEntry>& lines, const std::vector<LogEntry>& at_once) {
    if (lines.empty()) return "the batch wrote no journal line";
    for (const LogEntry& line : lines) {
        if (line.kind == LogKind::Err) return line.message;
    }
    const auto warnings = warnings_of(lines);
    const auto expected = warnings_of(at_once);
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        if (i >= expected.size() || warnings[i] != expected[i]) return warnings[i];
    }
    return std::nullopt;
}

struct CleanRun {
    bench::Floor floor;
    std::vector<LogEntry> lines;  // what the batch writes when nothing goes wrong
};

// The same batch on fake time against a radio that answers at once.
CleanRun clean_run_of(const Batch& batch) {
    testing::FakeTime time;
    testing::RadioSimulator radio = bench::filled_radio(0ms);
    auto port = std::make_unique<testing::FakePort>(time.clock);
    port->connect(radio);
    Clicked clicked = click_batch(batch, std::move(port));
    return {bench::floor_of_run(time.clock, radio, kReplyDelay), std::move(clicked.lines)};
}

void time_batch(benchmark::State& state, const Batch& batch) {
    const CleanRun clean = clean_run_of(batch);
    if (const auto failure = failure_of(clean.lines, clean.lines)) {
        state.SkipWithError(("against a radio that answers at once: " + *failure).c_str());
        return;
    }
    if (bench::failed_without_frames(state, static_cast<std::size_t>(clean.floor.exchanges), batch.name)) return;
    testing::PtyLink link(bench::filled_radio(kReplyDelay));
    SerialPortHandle port = open_pty_port(state, link);
    if (!port) return;
    const auto frames_received = [&link] {
        return link.with_simulator([](testing::RadioSimulator& radio) { return radio.received().size(); });
    };
    for (auto _ : state) {
        const std::size_t frames_before = frames_received();
        const Clicked clicked = click_batch(batch, std::move(port));
        if (const auto failure = failure_of(clicked.lines, clean.lines)) {
            state.SkipWithError(failure->c_str());
            return;
        }
        if (bench::failed_without_frames(state, frames_received() - frames_before, batch.name)) return;
        state.SetIterationTime(clicked.seconds);
        state.counters["exchanges"] = static_cast<double>(frames_received());
        state.counters["floor_s"] = clean.floor.seconds;
        state.counters["measured_s"] = clicked.seconds;
        state.counters["ratio"] = clicked.seconds / clean.floor.seconds;
    }
}

const bool registered = [] {
    for (const Batch& batch : kBatches) {
        benchmark::RegisterBenchmark(batch.name, [batch](benchmark::State& state) { time_batch(state, batch); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
    return true;
}();

}  // namespace
}  // namespace varnolt

#endif
