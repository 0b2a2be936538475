#pragma once
// Journal entries, stamped with the local time of their creation.

#include <string>

#include "model/records.hpp"

namespace varnolt {

LogEntry make_log_entry(LogKind kind, std::string message);

}  // namespace varnolt
