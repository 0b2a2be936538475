/*
 * Writes the twin PBT shifts and the notch settings as chains: each step pairs a setting's row
 * name with a deferred write, and run_chain calls the steps in the order listed, 20 ms apart,
 * stopping at the first write that fails.
 */
#include "civ/twin_pbt_notch.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>

#include "civ/settings.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// This pause goes only between two writes, never before the first or after the last.
constexpr auto kPauseBetweenFrames = 20ms;

struct ChainStep {
    std::string_view setting;
    std::function<Status()> write;
};

// Returns the failing step's setting and error, and calls no step after it; returns none when the
// list is empty or every write succeeded.
ChainOutcome run_chain(std::initializer_list<ChainStep> steps) {
    bool first = true;
    for (const ChainStep& step : steps) {
        if (!first) current_clock().sleep_for(kPauseBetweenFrames);
        first = false;
        const Status written = step.write();
        if (!written.ok()) return ChainFailure{step.setting, written.error()};
    }
    return std::nullopt;
}

ChainStep level_step(SerialPort* port, std::uint8_t address, Level id, std::uint32_t level) {
    const LevelRow& row = level_row(id);
    return {row.name, [=] { return write_level(port, address, row.sub, row.name, level, nullptr); }};
}

// On is written as 01 and off as 00; a failure reports the row's name as the setting.
ChainStep switch_step(SerialPort* port, std::uint8_t address, Function id, bool on) {
    const FunctionRow& row = function_row(id);
    const std::uint8_t value = on ? 0x01 : 0x00;
    return {row.name, [=] { return write_function(port, address, row.sub, row.name, value, nullptr); }};
}

}  // namespace

// Clamps the shift to ±1275 Hz, moves it to 0..2550 and scales that span onto 0..255 with
// nearest_ratio: +2000 Hz clamps to 1275, giving 2550 and level 255; -5000 Hz gives 0 and level 0.
std::uint8_t pbt_level(std::int32_t shift_hz) {
    const auto from_lowest = static_cast<std::uint64_t>(std::clamp<std::int32_t>(shift_hz, -kPbtShiftLimitHz,
                                                                                 kPbtShiftLimitHz) +
                                                        kPbtShiftLimitHz);
    return static_cast<std::uint8_t>(nearest_ratio(from_lowest, 255, 2 * kPbtShiftLimitHz));
}

ChainOutcome send_twin_pbt(SerialPort* port, std::uint8_t address, std::int16_t inside_hz, std::int16_t outside_hz) {
    return run_chain({level_step(port, address, Level::TwinPbtInside, pbt_level(inside_hz)),
                      level_step(port, address, Level::TwinPbtOutside, pbt_level(outside_hz))});
}

ChainOutcome send_notch(SerialPort* port, std::uint8_t address, bool auto_notch, bool manual_notch,
                        std::uint8_t position) {
    // The order matters: a failed auto notch write leaves the manual notch and the position
    // unsent, and the position goes out as a raw level.
    return run_chain({switch_step(port, address, Function::AutoNotch, auto_notch),
                      switch_step(port, address, Function::ManualNotch, manual_notch),
                      level_step(port, address, Level::NotchPosition, position)});
}

}  // namespace varnolt
