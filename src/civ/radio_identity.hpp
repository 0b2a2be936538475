#pragma once
// The identity probe, command 19 00: the radio answers with its own CI-V address.

#include <cstdint>
#include <optional>
#include <string>

#include "serial_port/serial_port.hpp"

namespace varnolt {

// What the probe brought: the address the radio gives itself; for a reply that came whole but is
// not the eight-byte identity reply, why it was not taken; for a refusal, "NAK 0xFA | TX: [..] |
// RX: [..]". Silence and a link error leave all three empty.
struct RadioIdentity {
    std::optional<std::uint8_t> address;
    std::optional<std::string> corrupt;
    std::optional<std::string> refused;
};

// Sends FE FE radio E0 19 00 FD and waits 200 ms for the reply FE FE E0 radio 19 00 address FD.
RadioIdentity probe_radio_identity(SerialPort* port, std::uint8_t radio_address);

}  // namespace varnolt
