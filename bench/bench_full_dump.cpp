// The full dump through a pseudo-terminal against a radio that answers at once, on the real clock:
// the measured time next to its floor, the sum of the fixed pauses the dump takes.

#include <chrono>
#include <numeric>

#include <benchmark/benchmark.h>

#include "civ/full_dump.hpp"
#include "pty_port.hpp"
#include "support/fake_port.hpp"
#include "support/pty_link.hpp"
#include "support/radio_simulator.hpp"
#include "support/transfer_fixtures.hpp"

#ifndef _WIN32

namespace varnolt {
namespace {

using namespace std::chrono_literals;

testing::RadioSimulator instant_radio() {
    testing::RadioSimulator radio;
    testing::fill_radio(radio.state);
    radio.options.latency = 0ms;
    return radio;
}

// The same dump on fake time against the same radio: every pause it takes, and nothing else, since
// the fake port answers without time passing.
double floor_seconds() {
    testing::FakeTime time;
    testing::RadioSimulator radio = instant_radio();
    auto port = std::make_unique<testing::FakePort>(time.clock);
    port->connect(radio);
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run_full_dump_job(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
    const auto sleeps = time.clock.sleeps();
    const auto total = std::accumulate(sleeps.begin(), sleeps.end(), std::chrono::milliseconds{0});
    return std::chrono::duration<double>(total).count();
}

void BM_FullDumpThroughPty(benchmark::State& state) {
    const double floor = floor_seconds();
    testing::PtyLink link(instant_radio());
    SerialPortHandle port = open_pty_port(state, link);
    if (!port) return;
    double measured = 0.0;
    for (auto _ : state) {
        auto [sender, receiver] = make_channel<WorkerMessage>();
        const auto start = std::chrono::steady_clock::now();
        run_full_dump_job(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Take the port back from the final message for the next run.
        for (;;) {
            auto next = receiver.try_recv();
            auto* message = std::get_if<WorkerMessage>(&next);
            if (message == nullptr) break;
            if (auto* done = std::get_if<WorkerMessage::DumpComplete>(&message->content)) port = std::move(done->port);
        }
        if (!port) {
            state.SkipWithError("le dump n'a pas rendu le port");
            return;
        }
    }
    measured /= static_cast<double>(state.iterations());
    state.counters["measured_s"] = measured;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = measured / floor;
}

BENCHMARK(BM_FullDumpThroughPty)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace varnolt

#endif
