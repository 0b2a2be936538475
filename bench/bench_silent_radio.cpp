// Every job and every tab batch against a radio switched off, through a pseudo-terminal with the
// real port code, the real time limits and the real pauses: how long each takes to give up. The
// jobs also against a radio that falls silent after 20 good frames.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "frames_exchanged.hpp"
#include "pty_port.hpp"
#include "support/pty_link.hpp"
#include "support/radio_simulator.hpp"
#include "support/transfer_fixtures.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_band_edges/tab_band_edges.hpp"
#include "ui/tab_dsp/tab_dsp.hpp"
#include "ui/tab_memories/tab_memories.hpp"
#include "ui/tab_messages/tab_messages.hpp"
#include "ui/tab_scope/tab_scope.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"
#include "ui/tab_stacking/tab_stacking.hpp"

#ifndef _WIN32

namespace varnolt {
namespace {

constexpr std::size_t kGoodFrames = 20;

struct Operation {
    const char* name;
    void (*run)(App&);
    bool job;  // runs on its own thread until its final message
};

constexpr Operation kOperations[] = {
    {"MemoryRead", start_memory_read_all, true},
    {"MemoryWrite", start_memory_write_all, true},
    {"FullDump", start_full_dump, true},
    {"FullRestore", start_full_restore, true},
    {"BandStacksRead", read_all_band_stacks, false},
    {"BandStacksWrite", write_all_band_stacks, false},
    {"BandEdgesRead", read_all_band_edges, false},
    {"BandEdgesWrite", write_all_band_edges, false},
    {"ScopeEdgesRead", read_all_scope_edges, false},
    {"ScopeEdgesWrite", write_all_scope_edges, false},
    {"CwMemoriesRead", read_all_cw_memories, false},
    {"CwMemoriesWrite", write_all_cw_memories, false},
    {"RttyDecoderRead", read_rtty_decoder_from_radio, false},
    {"RttyDecoderWrite", write_rtty_decoder_to_radio, false},
    {"DspRead", read_dsp_from_radio, false},
    {"DspWrite", write_dsp_to_radio, false},
    {"SetModeRead", read_set_mode_block, false},
    {"SetModeWrite", write_set_mode_block, false},
};

void run_against_silence(benchmark::State& state, const Operation& operation, std::size_t good_frames) {
    testing::RadioSimulator radio;
    testing::fill_radio(radio.state);
    testing::PtyLink link(std::move(radio));
    SerialPortHandle port = open_pty_port(state, link);
    if (!port) return;
    link.silent_after(good_frames);
    const auto frames_received = [&link] {
        return link.with_simulator([](testing::RadioSimulator& r) { return r.received().size(); });
    };
    double seconds = 0.0;
    std::string closing;
    for (auto _ : state) {
        // Built as the program builds it: the factory configuration, marked saved.
        App app = construct_app({});
        app.port = std::move(port);
        const std::size_t frames_before = frames_received();
        const auto start = std::chrono::steady_clock::now();
        operation.run(app);
        while (operation.job && take_worker_messages(app)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The line that says why it gave up: the last error of the run.
        for (auto line = app.journal.rbegin(); line != app.journal.rend(); ++line) {
            if (line->kind != LogKind::Err) continue;
            closing = line->message;
            break;
        }
        port = std::move(app.port);
        if (bench::failed_without_frames(state, frames_received() - frames_before, operation.name)) return;
    }
    state.counters["measured_s"] = seconds / static_cast<double>(state.iterations());
    // Frames sent before giving up, the good ones included.
    const auto frames = frames_received();
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.SetLabel(closing);
}

const bool registered = [] {
    for (const Operation& operation : kOperations) {
        benchmark::RegisterBenchmark((std::string("BM_NeverAnswers/") + operation.name).c_str(),
                                     [&operation](benchmark::State& state) { run_against_silence(state, operation, 0); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
        if (!operation.job) continue;
        benchmark::RegisterBenchmark(
            (std::string("BM_FallsSilentAfter20Frames/") + operation.name).c_str(),
            [&operation](benchmark::State& state) { run_against_silence(state, operation, kGoodFrames); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace
}  // namespace varnolt

#endif
