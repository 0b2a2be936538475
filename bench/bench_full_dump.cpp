// The full dump and the full restore through a pseudo-terminal against a radio that answers at once,
// on the real clock: the measured time next to its floor, the sum of the fixed pauses the job takes,
// and the frames the radio received. A job that reports a failure prints it instead of a time.

#include <chrono>

#include <benchmark/benchmark.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "job_outcome.hpp"
#include "pty_port.hpp"
#include "radio_floor.hpp"
#include "support/fake_port.hpp"
#include "support/pty_link.hpp"

#ifndef _WIN32

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using RunJob = void (*)(TransferJob);

// The same job on fake time against the same radio: every pause it takes, and nothing else, since
// the fake port answers without time passing.
double floor_seconds(RunJob run) {
    testing::FakeTime time;
    testing::RadioSimulator radio = bench::filled_radio(0ms);
    auto port = std::make_unique<testing::FakePort>(time.clock);
    port->connect(radio);
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
    return bench::floor_of_run(time.clock, radio, 0ms).seconds;
}

void run_through_pty(benchmark::State& state, RunJob run) {
    const double floor = floor_seconds(run);
    testing::PtyLink link(bench::filled_radio(0ms));
    SerialPortHandle port = open_pty_port(state, link);
    if (!port) return;
    double measured = 0.0;
    for (auto _ : state) {
        auto [sender, receiver] = make_channel<WorkerMessage>();
        const auto start = std::chrono::steady_clock::now();
        run(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The port comes back in the final message, for the next run.
        bench::JobOutcome outcome = bench::take_job_outcome(receiver);
        if (outcome.failure) {
            state.SkipWithError(outcome.failure->c_str());
            return;
        }
        port = std::move(outcome.port);
        if (!port) {
            state.SkipWithError("the job did not hand the port back");
            return;
        }
    }
    measured /= static_cast<double>(state.iterations());
    // Frames the radio received a run, so that a change of the transport can be seen to send no more.
    const auto frames = link.with_simulator([](testing::RadioSimulator& r) { return r.received().size(); });
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["measured_s"] = measured;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = measured / floor;
}

void BM_FullDumpThroughPty(benchmark::State& state) { run_through_pty(state, run_full_dump_job); }
void BM_FullRestoreThroughPty(benchmark::State& state) { run_through_pty(state, run_full_restore_job); }

BENCHMARK(BM_FullDumpThroughPty)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FullRestoreThroughPty)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace varnolt

#endif
