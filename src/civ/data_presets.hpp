#pragma once
// The four data-mode presets. The IC-7300 has no CI-V command for them (1A 07 is its IP+ switch), so
// neither operation sends anything or changes the record: each returns the warning to journal.

#include "model/records.hpp"

namespace varnolt {

LogEntry read_data_preset(const DataPreset& preset);
LogEntry write_data_preset(const DataPreset& preset);

}  // namespace varnolt
