#pragma once
// The program's operating-mode codes and the radio's own CI-V mode codes.

#include <array>
#include <cstdint>

#include "model/records.hpp"

namespace varnolt {

// Records hold 0-7; the code is taken modulo 8 so that any stored byte maps somewhere.
inline std::uint8_t mode_to_radio_code(OperatingMode mode) {
    static constexpr std::array<std::uint8_t, 8> kRadio{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08};
    return kRadio[static_cast<std::uint8_t>(mode) % 8];
}

// The radio's 06 has no code of its own and reads as USB, as does anything above 08.
inline OperatingMode mode_from_radio_code(std::uint8_t code) {
    static constexpr std::array<std::uint8_t, 9> kProgram{0, 1, 2, 3, 4, 5, 1, 6, 7};
    return static_cast<OperatingMode>(code < kProgram.size() ? kProgram[code] : 1);
}

}  // namespace varnolt
