/*
 * Turns text into send-CW frames and sends them. The keyer encoding is mapped byte by byte onto
 * the send-CW character set, then cut into frames of kSendCwFrameCharacters bytes after command
 * 17. The frames go out in order, and each write waits for its acknowledgement.
 */
#include "civ/send_cw.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/write_exchange.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kSendCw = 0x17;

// Lower-case letters become upper case. Digits, capitals and the signs in kSigns pass unchanged;
// any other byte, e.g. '#', becomes a space.
std::uint8_t send_cw_byte(std::uint8_t byte) {
    static constexpr std::string_view kSigns = " /?.-,:'()=+\"@^";
    if (byte >= 'a' && byte <= 'z') return static_cast<std::uint8_t>(byte - 'a' + 'A');
    const bool allowed = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                         kSigns.find(static_cast<char>(byte)) != std::string_view::npos;
    return allowed ? byte : static_cast<std::uint8_t>(' ');
}

}  // namespace

std::vector<std::uint8_t> encode_send_cw_text(std::string_view text) {
    std::vector<std::uint8_t> bytes = encode_keyer_text(text);
    std::transform(bytes.begin(), bytes.end(), bytes.begin(), send_cw_byte);
    return bytes;
}

std::vector<CivFrame> build_send_cw_frames(std::uint8_t address, std::string_view text) {
    const std::vector<std::uint8_t> bytes = encode_send_cw_text(text);
    std::vector<CivFrame> frames;
    // A 65-byte text gives three frames of 30, 30 and 5 characters; an empty text gives none.
    for (std::size_t first = 0; first < bytes.size(); first += kSendCwFrameCharacters) {
        const std::size_t end = std::min(bytes.size(), first + kSendCwFrameCharacters);
        CivFrame body{kSendCw};
        body.insert(body.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first),
                    bytes.begin() + static_cast<std::ptrdiff_t>(end));
        frames.push_back(make_frame(address, body));
    }
    return frames;
}

bool cw_text_is_blank(std::string_view text) {
    const std::vector<std::uint8_t> bytes = encode_send_cw_text(text);
    // all_of is true for an empty list, so an empty text counts as blank.
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == ' '; });
}

Status send_cw_memory(SerialPort* port, std::uint8_t address, const CwMemory& memory) {
    const std::vector<CivFrame> frames = build_send_cw_frames(address, memory.Text);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i > 0) current_clock().sleep_for(20ms);
        const Status sent = send_write(port, frames[i], 200ms, fmt::format("NAK 0xFA émission CW M{}", memory.Slot));
        // The first failure ends the send; the frames after it are never sent.
        if (!sent.ok()) return sent;
    }
    return {};
}

}  // namespace varnolt
