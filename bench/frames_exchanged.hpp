#pragma once
// A benchmark of exchanges with the radio measures nothing when no frame reached the radio: such a
// case fails, naming itself, instead of reporting a time.

#include <cstddef>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

namespace varnolt::bench {

// True, with the benchmark marked failed, when `frames` (those the radio received in the measured
// run) is none.
inline bool failed_without_frames(benchmark::State& state, std::size_t frames, std::string_view what) {
    if (frames > 0) return false;
    state.SkipWithError((std::string(what) + ": no frame reached the radio, nothing was measured").c_str());
    return true;
}

}  // namespace varnolt::bench
