// The full dump through a pseudo-terminal against a radio that answers every frame 30 ms late, as an
// IC-7300 does at 9600 bauds: the time per exchange, next to the floor of the radio's delay plus the
// dump's own pauses shared out over its exchanges. A dump that reports a failure prints it instead
// of a time.

#include <chrono>

#include <benchmark/benchmark.h>

#include "civ/jobs/full_dump.hpp"
#include "job_outcome.hpp"
#include "pty_port.hpp"
#include "radio_floor.hpp"
#include "support/fake_port.hpp"
#include "support/pty_link.hpp"

#ifndef _WIN32

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr auto kReplyDelay = 30ms;

// The same dump on fake time: how many frames it sends and how long it pauses.
bench::Floor floor_of_dump() {
    testing::FakeTime time;
    testing::RadioSimulator radio = bench::filled_radio(0ms);
    auto port = std::make_unique<testing::FakePort>(time.clock);
    port->connect(radio);
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run_full_dump_job(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
    return bench::floor_of_run(time.clock, radio, kReplyDelay);
}

void BM_FullDumpThroughPtyAt30MsReplyDelay(benchmark::State& state) {
    const bench::Floor floor = floor_of_dump();
    testing::PtyLink link(bench::filled_radio(kReplyDelay));
    SerialPortHandle port = open_pty_port(state, link);
    if (!port) return;
    double seconds = 0.0;
    for (auto _ : state) {
        auto [sender, receiver] = make_channel<WorkerMessage>();
        const auto start = std::chrono::steady_clock::now();
        run_full_dump_job(
            TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bench::JobOutcome outcome = bench::take_job_outcome(receiver);
        if (outcome.failure) {
            state.SkipWithError(outcome.failure->c_str());
            return;
        }
        port = std::move(outcome.port);
    }
    seconds /= static_cast<double>(state.iterations());
    state.counters["exchanges"] = floor.exchanges;
    state.counters["measured_s"] = seconds;
    state.counters["ms_per_exchange"] = 1000.0 * seconds / floor.exchanges;
    state.counters["floor_ms_per_exchange"] = 1000.0 * floor.seconds / floor.exchanges;
    state.counters["ratio"] = seconds / floor.seconds;
}

// One run: a dump lasts about half a minute at this delay.
BENCHMARK(BM_FullDumpThroughPtyAt30MsReplyDelay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace varnolt

#endif
