#pragma once
// The CI-V transport: send one frame, or send one and wait for the reply frame addressed to the
// controller; close the port. It keeps no state between calls and never retries.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "civ/frame.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

inline constexpr char kNotConnectedText[] = "Port série non connecté";
inline constexpr char kTimeoutText[] = "Timeout CI-V";

// Purges the input, writes the frame and flushes. A null port is "Port série non connecté".
Status send_frame(SerialPort* port, std::span<const std::uint8_t> frame);

// What the reply to a request must be:
// - Acknowledgement: a write or a command, answered FB (accepted) or FA (refused);
// - Data: a read, answered FA or by a frame that repeats the request's bytes after the two
//   addresses (command, sub-command and any channel, register, band, edge or item number),
//   followed by the data.
// - Any: the first frame to the controller, whatever it holds (being retired).
enum class ReplyKind : std::uint8_t { Acknowledgement, Data, Any };

// Sends the frame and returns the first complete frame that begins FE FE E0, fits the request
// as `kind` says and arrives within the time limit (the echo of the request, noise and replies
// meant for earlier requests are skipped), or "Timeout CI-V".
Result<CivFrame> send_and_wait_reply(SerialPort* port, std::span<const std::uint8_t> frame,
                                     std::chrono::milliseconds time_limit, ReplyKind kind = ReplyKind::Any);

// Takes the port out of the slot, lowers DTR then RTS (failures ignored) and releases it.
void close_port(SerialPortHandle& slot);

// Takes the first reply frame out of the received bytes: the bytes from the first FE FE E0 of a
// segment to that segment's FD. Segments ending in FD without FE FE E0 are dropped; an unfinished
// segment stays in the buffer for the next read.
std::optional<CivFrame> extract_reply(std::vector<std::uint8_t>& buffer);

}  // namespace varnolt
