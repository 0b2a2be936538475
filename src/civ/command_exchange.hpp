#pragma once
// A command that makes the radio act (key text, play or stop a track) and its acknowledgement.

#include <chrono>
#include <string_view>

#include "civ/frame.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// Sends the frame and waits for FB or FA. FA is a refusal, returned as
// "{refusal_head} | TX: [..] | RX: [..]"; link errors pass through.
Status send_command(SerialPort* port, const CivFrame& request, std::chrono::milliseconds time_limit,
                    std::string_view refusal_head);

}  // namespace varnolt
