#pragma once
// The program's operating-mode codes and the radio's own CI-V mode codes.

#include <array>
#include <cstdint>
#include <optional>

#include "model/records.hpp"

namespace varnolt {

// Records hold 0-7; the code is taken modulo 8 so that any stored byte maps somewhere. Writers
// check radio_has_mode first, so that only a mode the record really holds is sent.
inline std::uint8_t mode_to_radio_code(OperatingMode mode) {
    static constexpr std::array<std::uint8_t, 8> kRadio{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08};
    return kRadio[static_cast<std::uint8_t>(mode) % 8];
}

// The radio's codes 00-05, 07 and 08; nothing for 06 and above 08, which the IC-7300 never sends.
inline std::optional<OperatingMode> mode_from_radio_code(std::uint8_t code) {
    if (code <= 0x05) return static_cast<OperatingMode>(code);
    if (code == 0x07 || code == 0x08) return static_cast<OperatingMode>(code - 1);
    return std::nullopt;
}

}  // namespace varnolt
