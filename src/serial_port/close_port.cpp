/*
 * Empties the slot before touching the port, then lowers DTR and RTS, ignoring either failure.
 */
#include "serial_port/serial_port.hpp"

namespace varnolt {

void close_port(SerialPortHandle& slot) {
    SerialPortHandle port = std::move(slot);
    slot.reset();
    if (!port) return;
    (void)port->set_dtr(false);
    (void)port->set_rts(false);
}

}  // namespace varnolt
