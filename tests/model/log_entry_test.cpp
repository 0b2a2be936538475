/*
 * Checks the time texts of the journal: a clock time with milliseconds, a date-time stamp, the
 * millisecond part taken from a system_clock time point, and make_log_entry stamping a new entry
 * in that time form.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <string>

#include "model/local_time.hpp"
#include "model/log_entry.hpp"

namespace varnolt {
namespace {

// Takes a human calendar date and converts it to std::tm's offsets: years since 1900 and months
// counted from 0.
std::tm calendar(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return tm;
}

TEST(LogTime, TwoDigitFieldsAndThreeDigitMilliseconds) {
    EXPECT_EQ(format_log_time(calendar(2026, 1, 1, 9, 5, 3), 7), "09:05:03.007");
    EXPECT_EQ(format_log_time(calendar(2026, 1, 1, 0, 0, 0), 0), "00:00:00.000");
    EXPECT_EQ(format_log_time(calendar(2026, 1, 1, 23, 59, 59), 999), "23:59:59.999");
    EXPECT_EQ(format_log_time(calendar(2026, 1, 1, 14, 3, 7), 125), "14:03:07.125");
    // Milliseconds above 999 are capped, so 4000 prints as .999 rather than as four digits.
    EXPECT_EQ(format_log_time(calendar(2026, 1, 1, 14, 3, 7), 4000), "14:03:07.999");
}

TEST(DateTimeStamp, YearMonthDayThenTime) {
    EXPECT_EQ(format_date_time(calendar(2026, 1, 1, 0, 0, 0)), "2026-01-01 00:00:00");
    EXPECT_EQ(format_date_time(calendar(2025, 12, 31, 23, 4, 5)), "2025-12-31 23:04:05");
}

TEST(LocalTime, MillisecondsComeFromTheSubSecondPart) {
    using namespace std::chrono;
    const auto second = floor<seconds>(system_clock::now());
    EXPECT_EQ(to_local_time(second + milliseconds(7)).milliseconds, 7u);
    // The sub-second part is truncated, not rounded, so 999.9 ms gives 999.
    EXPECT_EQ(to_local_time(second + milliseconds(999) + microseconds(900)).milliseconds, 999u);
    // Before 1970 the sub-second part still counts forward from the whole second.
    EXPECT_EQ(to_local_time(system_clock::time_point{} - milliseconds(1)).milliseconds, 999u);
}

TEST(LocalTimeText, CalendarFieldsOutOfRangeStillGiveTheForm) {
    std::tm odd = calendar(2026, 1, 1, 0, 0, 0);
    odd.tm_hour = -1;
    odd.tm_min = 75;
    odd.tm_sec = 99;
    odd.tm_mday = 0;
    odd.tm_mon = 12;
    // Each field is held to its range: hour −1 gives 00, minute 75 gives 59, second 99 gives 60,
    // day 0 gives 01 and month index 12 gives December.
    EXPECT_EQ(format_log_time(odd, 5), "00:59:60.005");
    EXPECT_EQ(format_date_time(odd), "2026-12-01 00:59:60");
}

TEST(MakeLogEntry, KeepsKindAndMessageAndStampsTheTime) {
    const LogEntry entry = make_log_entry(LogKind::Err, "[CI-V 1A 07] Erreur lecture Preset #2 : Timeout CI-V");
    EXPECT_EQ(entry.kind, LogKind::Err);
    EXPECT_EQ(entry.message, "[CI-V 1A 07] Erreur lecture Preset #2 : Timeout CI-V");
    // Only the form of the time is checked, since the stamp comes from the current clock.
    EXPECT_TRUE(std::regex_match(entry.time, std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d)"))) << entry.time;

    const LogEntry empty = make_log_entry(LogKind::Info, "");
    EXPECT_EQ(empty.message, "");
    EXPECT_EQ(empty.kind, LogKind::Info);
}

}  // namespace
}  // namespace varnolt
