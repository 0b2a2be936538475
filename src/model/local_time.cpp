/*
 * Converts a system-clock instant to the local calendar plus milliseconds, and formats it as a
 * journal time or a date-time stamp. to_local_time splits off the sub-second part before the
 * calendar conversion. Both formatters pass the calendar through within_field_ranges first, so any
 * std::tm can be formatted.
 */
#include "model/local_time.hpp"

#include <algorithm>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace varnolt {

namespace {

// {fmt} asserts on calendar fields outside their ranges; keep any given calendar inside them.
std::tm within_field_ranges(std::tm calendar) {
    calendar.tm_sec = std::clamp(calendar.tm_sec, 0, 60);
    calendar.tm_min = std::clamp(calendar.tm_min, 0, 59);
    calendar.tm_hour = std::clamp(calendar.tm_hour, 0, 23);
    calendar.tm_mday = std::clamp(calendar.tm_mday, 1, 31);
    calendar.tm_mon = std::clamp(calendar.tm_mon, 0, 11);
    return calendar;
}

}  // namespace

LocalTime to_local_time(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // Flooring rather than truncating keeps the remainder within 0-999 ms even before the epoch:
    // -0.3 s floors to -1 s and leaves 700 ms.
    const auto whole_seconds = floor<seconds>(when);
    LocalTime local;
    local.milliseconds = static_cast<unsigned>(duration_cast<milliseconds>(when - whole_seconds).count());
    const std::time_t time = system_clock::to_time_t(whole_seconds);
#if defined(_WIN32)
    const bool converted = localtime_s(&local.calendar, &time) == 0;
#else
    const bool converted = localtime_r(&time, &local.calendar) != nullptr;
#endif
    // When the platform conversion fails, the calendar is set to midnight on 1 January 1970
    // (tm_year counts from 1900) instead of being left partly filled.
    if (!converted) {
        local.calendar = std::tm{};
        local.calendar.tm_year = 70;
        local.calendar.tm_mday = 1;
    }
    return local;
}

LocalTime local_time_now() { return to_local_time(std::chrono::system_clock::now()); }

std::string format_log_time(const std::tm& calendar, unsigned milliseconds) {
    return fmt::format("{:%H:%M:%S}.{:03}", within_field_ranges(calendar), std::min(milliseconds, 999u));
}

std::string format_date_time(const std::tm& calendar) {
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", within_field_ranges(calendar));
}

}  // namespace varnolt
