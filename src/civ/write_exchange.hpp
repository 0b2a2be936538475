#pragma once
// A write or a command to the radio (store a value, key text, play a track) and its verdict.

#include <chrono>
#include <string_view>

#include "civ/frame.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

// Sends the frame and waits for its FB or FA. A reply holding FA anywhere is a refusal, returned as
// "{refusal_head} | TX: [..] | RX: [..]"; any other reply is an acceptance. Link errors pass through.
Status send_write(SerialPort* port, const CivFrame& request, std::chrono::milliseconds time_limit,
                  std::string_view refusal_head);

}  // namespace varnolt
