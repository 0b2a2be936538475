/*
 * Sends the identity probe with a 200 ms limit. It sorts the outcome into the radio's address, a
 * refusal text, or a length complaint, and leaves all three empty when no usable reply came.
 */
#include "civ/radio_identity.hpp"

#include <chrono>

#include "civ/frame.hpp"
#include "civ/reply_checks.hpp"
#include "civ/transport.hpp"

namespace varnolt {
namespace {

constexpr std::chrono::milliseconds kProbeTimeLimit{200};
constexpr std::size_t kReplySize = 8;
constexpr std::size_t kAddressAt = 6;

}  // namespace

RadioIdentity probe_radio_identity(SerialPort* port, std::uint8_t radio_address) {
    const CivFrame probe = make_frame(radio_address, {0x19, 0x00});
    const Result<CivFrame> reply = send_and_wait_reply(port, probe, kProbeTimeLimit, ReplyKind::Data);
    // Any transport error, silence included, yields an identity with nothing set.
    if (!reply) return {};
    if (is_refused(*reply)) return {std::nullopt, std::nullopt, refusal_text("NAK 0xFA", probe, *reply)};
    if (const Status length = check_reply_length(*reply, {kReplySize}); !length)
        return {std::nullopt, length.error(), std::nullopt};
    // The address is the seventh byte of FE FE E0 radio 19 00 address FD.
    return {(*reply)[kAddressAt], std::nullopt, std::nullopt};
}

}  // namespace varnolt
