/*
 * Builds the journal entries that close a batch of toolbar exchanges, or that report a batch which
 * could not start for lack of a port.
 */
#include "ui/batch_lines.hpp"

#include <fmt/format.h>

#include "model/log_entry.hpp"
#include "serial_port/client.hpp"

namespace varnolt {

LogEntry batch_closing_entry(const BlockSummary& summary, std::string_view done, std::string_view head) {
    // Failed and refused exchanges both count as unsuccessful. For example, with 10 attempted, 2
    // failed and 1 refused the result is a WARN "7/10". With all 10 unsuccessful it is an ERR
    // "0/10".
    const unsigned unsuccessful = summary.failed + summary.refused;
    if (unsuccessful == 0) return make_log_entry(LogKind::Info, std::string(done));
    const unsigned succeeded = summary.attempted - unsuccessful;
    return make_log_entry(succeeded == 0 ? LogKind::Err : LogKind::Warn,
                          fmt::format("{} terminée : {}/{} échanges réussis.", head, succeeded, summary.attempted));
}

LogEntry batch_without_port_entry(std::string_view head) {
    return make_log_entry(LogKind::Err, fmt::format("{} : {}", head, kNotConnectedText));
}

}  // namespace varnolt
