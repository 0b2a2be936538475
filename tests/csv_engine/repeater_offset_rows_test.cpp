// The repeater offsets of the advanced section keep their sign in the file, and every offset a file
// held before the sign (0 to 4 294 967 295) reads the same.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "csv_engine/csv_engine.hpp"
#include "support/csv_config.hpp"

namespace varnolt {
namespace {

using test_support::make_numbered_config;

std::string advanced_rows(std::string_view offset_28m, std::string_view offset_50m) {
    return fmt::format("[ADVANCED_SETTINGS]\nKey,Value\nFM_Repeater_Offset_28M_Hz,{}\nFM_Repeater_Offset_50M_Hz,{}\n",
                       offset_28m, offset_50m);
}

TEST(RepeaterOffsetRows, ReadWithTheirSignAndOlderValuesUnchanged) {
    const struct {
        std::string_view in_file_28m, in_file_50m;
        std::int64_t hz_28m, hz_50m;
    } cases[] = {
        {"-100000", "-1234000", -100'000, -1'234'000},
        {"100000", "500000", 100'000, 500'000},        // the factory file's
        {"9999000", "0", 9'999'000, 0},
        {"4294967295", "2147483648", 4'294'967'295, 2'147'483'648},  // a 32-bit file's largest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in_file_28m));
        CsvConfig config = make_numbered_config();
        std::istringstream in(advanced_rows(c.in_file_28m, c.in_file_50m));
        const auto report = read_csv(in, config.targets());
        ASSERT_TRUE(report.ok()) << report.error();
        EXPECT_EQ(config.advanced.FM_Repeater_Offset_28M_Hz, c.hz_28m);
        EXPECT_EQ(config.advanced.FM_Repeater_Offset_50M_Hz, c.hz_50m);

        std::ostringstream out;
        ASSERT_TRUE(write_csv(out, config.view()).ok());
        EXPECT_NE(out.str().find(fmt::format("\nFM_Repeater_Offset_28M_Hz,{}\n", c.in_file_28m)), std::string::npos);
        EXPECT_NE(out.str().find(fmt::format("\nFM_Repeater_Offset_50M_Hz,{}\n", c.in_file_50m)), std::string::npos);
    }
}

}  // namespace
}  // namespace varnolt
