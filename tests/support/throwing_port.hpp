#pragma once
// A port whose driver throws on every write, for the guarantee that a worker still ends with one
// final message that carries the port.

#include <stdexcept>

#include "serial_port/serial_port.hpp"

namespace varnolt::testing {

class ThrowingPort final : public SerialPort {
public:
    Status purge_input() override { return {}; }
    Status purge_all() override { return {}; }
    Status write_all(std::span<const std::uint8_t>) override { throw std::runtime_error("panne simulée"); }
    Status flush() override { return {}; }
    Result<std::size_t> read(std::span<std::uint8_t>) override { return std::size_t{0}; }
    Status set_dtr(bool) override { return {}; }
    Status set_rts(bool) override { return {}; }
};

}  // namespace varnolt::testing
