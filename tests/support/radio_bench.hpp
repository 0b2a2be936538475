#pragma once
// A FakePort on fake time, answered by the simulated radio or by scripted replies.

#include <cstdint>
#include <vector>

#include "fake_port.hpp"
#include "radio_simulator.hpp"

namespace varnolt::testing {

struct RadioBench {
    FakeTime time;
    RadioSimulator radio;
    FakePort port{time.clock};

    explicit RadioBench(bool simulated = true) {
        if (simulated) port.connect(radio);
    }

    // The command bytes of every frame written, from the command to the byte before FD.
    std::vector<std::vector<std::uint8_t>> bodies() const {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& frame : port.written())
            if (frame.bytes.size() >= 5) out.emplace_back(frame.bytes.begin() + 4, frame.bytes.end() - 1);
        return out;
    }
};

}  // namespace varnolt::testing
