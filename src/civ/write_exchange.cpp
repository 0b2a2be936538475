/*
 * Sends one write or command frame and turns the radio's acknowledgement reply into a Status: a
 * link error passes through, a refusal becomes a refusal text, anything else succeeds.
 */
#include "civ/write_exchange.hpp"

#include "civ/transport.hpp"

namespace varnolt {

Status send_write(SerialPort* port, const CivFrame& request, std::chrono::milliseconds time_limit,
                  std::string_view refusal_head) {
    const auto reply = send_and_wait_reply(port, request, time_limit, ReplyKind::Acknowledgement);
    if (!reply) return fail(reply.error());
    if (is_refused(*reply)) return fail(refusal_text(refusal_head, request, *reply));
    return {};
}

}  // namespace varnolt
