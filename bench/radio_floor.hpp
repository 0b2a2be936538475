#pragma once
// The simulated radio the transfer benchmarks run against, and the floor of a run: the pauses the
// program takes plus one reply delay per exchange, which no program talking to that radio can
// beat. The floor comes from the same run on fake time against a radio that answers at once.

#include <chrono>
#include <numeric>

#include "support/fake_clock.hpp"
#include "support/radio_simulator.hpp"
#include "support/transfer_fixtures.hpp"

namespace varnolt::bench {

// A radio holding a configuration worth reading, answering every frame `reply_delay` late.
inline testing::RadioSimulator filled_radio(std::chrono::milliseconds reply_delay) {
    testing::RadioSimulator radio;
    testing::fill_radio(radio.state);
    radio.options.latency = reply_delay;
    return radio;
}

struct Floor {
    double exchanges = 0;
    double seconds = 0;
};

// After a run on `clock` against `radio` (answering at once): its floor at `reply_delay`.
inline Floor floor_of_run(const testing::FakeClock& clock, const testing::RadioSimulator& radio,
                          std::chrono::milliseconds reply_delay) {
    const auto sleeps = clock.sleeps();
    const auto pauses = std::accumulate(sleeps.begin(), sleeps.end(), std::chrono::milliseconds{0});
    const auto exchanges = static_cast<double>(radio.received().size());
    return {exchanges, std::chrono::duration<double>(pauses).count() +
                           exchanges * std::chrono::duration<double>(reply_delay).count()};
}

}  // namespace varnolt::bench
