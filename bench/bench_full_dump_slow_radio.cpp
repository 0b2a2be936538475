// The full dump through a pseudo-terminal against a radio that answers every frame 30 ms late, as an
// IC-7300 does at 9600 bauds: the time per exchange, next to the floor of the radio's delay plus the
// dump's own pauses shared out over its exchanges.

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

constexpr auto kReplyDelay = 30ms;

testing::RadioSimulator slow_radio() {
    testing::RadioSimulator radio;
    testing::fill_radio(radio.state);
    radio.options.latency = kReplyDelay;
    return radio;
}

struct Floor {
    double exchanges = 0;
    double seconds = 0;  // every pause plus one reply delay per exchange
};

// The same dump on fake time: how many frames it sends and how long it pauses.
Floor floor_of_dump() {
    testing::FakeTime time;
    testing::RadioSimulator radio = slow_radio();
    radio.options.latency = 0ms;
    auto port = std::make_unique<testing::FakePort>(time.clock);
    port->connect(radio);
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run_full_dump_job(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
    const auto sleeps = time.clock.sleeps();
    const auto pauses = std::accumulate(sleeps.begin(), sleeps.end(), std::chrono::milliseconds{0});
    const auto exchanges = static_cast<double>(radio.received().size());
    return {exchanges, std::chrono::duration<double>(pauses).count() +
                           exchanges * std::chrono::duration<double>(kReplyDelay).count()};
}

void BM_FullDumpThroughPtyAt30MsReplyDelay(benchmark::State& state) {
    const Floor floor = floor_of_dump();
    testing::PtyLink link(slow_radio());
    SerialPortHandle port = open_pty_port(state, link);
    if (!port) return;
    double seconds = 0.0;
    for (auto _ : state) {
        auto [sender, receiver] = make_channel<WorkerMessage>();
        const auto start = std::chrono::steady_clock::now();
        run_full_dump_job(
            TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    seconds /= static_cast<double>(state.iterations());
    state.counters["exchanges"] = floor.exchanges;
    state.counters["measured_s"] = seconds;
    state.counters["ms_per_exchange"] = 1000.0 * seconds / floor.exchanges;
    state.counters["floor_ms_per_exchange"] = 1000.0 * floor.seconds / floor.exchanges;
}

// One run: a dump lasts about half a minute at this delay.
BENCHMARK(BM_FullDumpThroughPtyAt30MsReplyDelay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace varnolt

#endif
