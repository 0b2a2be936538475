/*
 * Sends CI-V frames over a serial port and picks the reply out of what comes back.
 * send_and_wait_reply sends through send_frame, then adds each non-empty read to a buffer local to
 * the call and asks extract_reply for a frame, until one addressed to the controller appears, a
 * read fails or the time limit passes.
 */
#include "serial_port/client.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "util/clock.hpp"

namespace varnolt {
namespace {

constexpr std::size_t kReadChunk = 64;
constexpr std::size_t kReplyCapacity = 256;
constexpr std::chrono::milliseconds kEmptyReadPause{2};

}  // namespace

Status send_frame(SerialPort* port, std::span<const std::uint8_t> frame) {
    if (port == nullptr) return fail(kNotConnectedText);
    (void)port->purge_input();
    if (const auto written = port->write_all(frame); !written) {
        return fail(fmt::format("Erreur d'écriture : {}", written.error()));
    }
    if (const auto flushed = port->flush(); !flushed) {
        return fail(fmt::format("Erreur de flush : {}", flushed.error()));
    }
    return {};
}

std::optional<CivFrame> extract_reply(std::vector<std::uint8_t>& buffer) {
    auto start = buffer.begin();
    for (;;) {
        const auto end_mark = std::find(start, buffer.end(), kCivEnd);
        if (end_mark == buffer.end()) break;
        // The frame that ends here begins at the last preamble before the end mark: a frame cut
        // short on the line is followed by a new preamble, and is dropped with what came before.
        auto header = end_mark;
        // Example: for preamble, preamble, a, b, end mark, the walk back stops at a, the first
        // non-preamble byte after two preambles, and header points at the first preamble; the loop
        // condition keeps at[-2] from reaching before start.
        for (auto at = end_mark; at - start >= 3;) {
            --at;
            if (at[-2] == kCivPreamble && at[-1] == kCivPreamble && at[0] != kCivPreamble) {
                header = at - 2;
                break;
            }
        }
        // A frame with another address in its third byte, such as the echo of the request, is
        // passed over; any bytes after a returned frame are cleared with the buffer.
        if (header != end_mark && header[2] == kControllerAddress) {
            CivFrame reply(header, end_mark + 1);
            buffer.clear();
            return reply;
        }
        start = end_mark + 1;
    }
    buffer.erase(buffer.begin(), start);
    return std::nullopt;
}

Result<CivFrame> send_and_wait_reply(SerialPort* port, std::span<const std::uint8_t> frame,
                                     std::chrono::milliseconds time_limit, ReplyKind /*kind*/) {
    if (const auto sent = send_frame(port, frame); !sent) return fail(sent.error());
    Clock& time = current_clock();
    const auto start = time.now();
    std::vector<std::uint8_t> buffer;
    buffer.reserve(kReplyCapacity);
    std::array<std::uint8_t, kReadChunk> chunk{};
    for (;;) {
        // The deadline is checked before every read, so a port that keeps sending bytes still
        // times out.
        if (time.now() - start >= time_limit) return fail(kTimeoutText);
        const auto received = port->read(chunk);
        if (!received) return fail(fmt::format("Erreur série : {}", received.error()));
        const std::size_t count = std::min(*received, chunk.size());
        // An empty read pauses briefly instead of spinning on the port.
        if (count == 0) {
            time.sleep_for(kEmptyReadPause);
            continue;
        }
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
        if (auto reply = extract_reply(buffer)) return std::move(*reply);
    }
}

void close_port(SerialPortHandle& slot) {
    SerialPortHandle port = std::move(slot);
    slot.reset();
    if (!port) return;
    (void)port->set_dtr(false);
    (void)port->set_rts(false);
}

}  // namespace varnolt
