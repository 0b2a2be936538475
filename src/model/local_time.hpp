#pragma once
// The PC's local time and its two text forms: journal time and date-time stamp.

#include <chrono>
#include <ctime>
#include <string>

namespace varnolt {

struct LocalTime {
    std::tm calendar{};
    unsigned milliseconds = 0;  // 0-999
};

LocalTime local_time_now();
LocalTime to_local_time(std::chrono::system_clock::time_point when);

// "09:05:03.007"; milliseconds above 999 are shown as 999.
std::string format_log_time(const std::tm& calendar, unsigned milliseconds);
// "2026-01-01 00:00:00"
std::string format_date_time(const std::tm& calendar);

}  // namespace varnolt
