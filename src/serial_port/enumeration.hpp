#pragma once
// The system's serial ports as libserialport describes them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace varnolt {

// libserialport tells USB and Bluetooth ports apart; on-board and PCI ports are both Other.
enum class PortType : std::uint8_t { Usb, Bluetooth, Other };

struct PortDescription {
    std::string name;  // COM3, /dev/ttyUSB0 …
    PortType type = PortType::Other;
    // USB ports only.
    std::optional<std::uint16_t> vendor_id;
    std::optional<std::uint16_t> product_id;
    std::optional<std::string> serial_number;
    std::optional<std::string> manufacturer;
    std::optional<std::string> product;
    bool operator==(const PortDescription&) const = default;
};

// In the order the system gives them; the error text is the library's.
Result<std::vector<PortDescription>> list_serial_ports();

}  // namespace varnolt
