/*
 * Builds a journal entry of the given kind and message, stamped with the current local time to the
 * millisecond.
 */
#include "model/log_entry.hpp"

#include <utility>

#include "model/local_time.hpp"

namespace varnolt {

LogEntry make_log_entry(LogKind kind, std::string message) {
    const LocalTime now = local_time_now();
    return LogEntry{format_log_time(now.calendar, now.milliseconds), std::move(message), kind};
}

}  // namespace varnolt
