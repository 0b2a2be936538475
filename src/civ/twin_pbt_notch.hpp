#pragma once
// The twin PBT shifts and the notch settings, sent on request from the DSP tab. Each chain writes
// its settings one after the other through the level and function rows and stops at the first
// one the radio did not take.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "serial_port/serial_port.hpp"

namespace varnolt {

inline constexpr std::int16_t kPbtShiftLimitHz = 1275;
// One level is 10 Hz: level L stands for (L - 128) x 10 Hz, so that the shifts a user can set,
// -1270 ... +1270 Hz in steps of 10, each go out as exactly the level they stand for.
inline constexpr std::int16_t kPbtStepHz = 10;
inline constexpr std::int16_t kPbtSettableHz = 1270;

// The level 0-255 of a shift in Hz, 0 Hz on the radio's centre (128), to the nearest step.
std::uint8_t pbt_level(std::int32_t shift_hz);

// The setting whose frame was not written or not accepted, and why.
struct ChainFailure {
    std::string_view setting;
    std::string error;
    bool operator==(const ChainFailure&) const = default;
};
// None when every frame of the chain was written and accepted.
using ChainOutcome = std::optional<ChainFailure>;

// 14 07 then 14 08, 20 ms apart.
ChainOutcome send_twin_pbt(SerialPort* port, std::uint8_t address, std::int16_t inside_hz, std::int16_t outside_hz);
// 16 41 (auto), 16 48 (manual), then 14 0D (position), 20 ms apart.
ChainOutcome send_notch(SerialPort* port, std::uint8_t address, bool auto_notch, bool manual_notch,
                        std::uint8_t position);

}  // namespace varnolt
