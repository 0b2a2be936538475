// The pure helpers behind the setting widgets: slider steps and closed combo captions.

#include <gtest/gtest.h>

#include <array>

#include "ui/mod/widgets_settings.hpp"

namespace varnolt {
namespace {

// Checks three pure helpers case by case: snap_to_step, which moves a dragged value onto a step of
// its range; choice_caption, which picks the text a closed combo shows; and code_as_sent, which
// caps a code at a list's last value.
TEST(SettingSliderSteps, ADraggedValueLandsOnTheNearestStepWithinTheRange) {
    struct Case {
        std::int64_t value;
        SliderRange range;
        std::int64_t snapped;
    };
    // Halfway values round up (725 with step 50 gives 750, 724 gives 700), steps count from the
    // lowest end (303 in 300..900 step 5 gives 305), the highest end is itself a landing point (10
    // in 1..10 step 4 stays 10, not 9), and a zero step only clamps.
    const Case cases[] = {
        {725, {0, 2000, 50}, 750},  {724, {0, 2000, 50}, 700},  {-3, {0, 2000, 50}, 0},
        {2100, {0, 2000, 50}, 2000}, {302, {300, 900, 5}, 300},  {303, {300, 900, 5}, 305},
        {999, {0, 1000, 20}, 1000},  {9, {1, 10, 4}, 9},         {10, {1, 10, 4}, 10},
        {4, {-5, 5, 1}, 4},          {0, {0, 100, 0}, 0},        {57, {0, 100, 0}, 57},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snap_to_step(c.value, c.range), c.snapped)
            << c.value << " in " << c.range.lowest << ".." << c.range.highest << " step " << c.range.step;
    }
}

TEST(SettingComboCaptions, TheClosedCaptionFollowsTheValueOrFallsBack) {
    // A choice's third text, when given, is the closed caption, else its second; a value no choice
    // holds shows the fallback.
    constexpr std::array<ComboChoice, 3> choices{{
        {0, "WIDE (100 - 2900 Hz)", "WIDE (Large : 100 - 2900 Hz)"},
        {1, "MID (300 - 2700 Hz)", {}},
        {6, "six", {}},
    }};
    struct Case {
        std::uint32_t value;
        std::string_view caption;
    };
    const Case cases[] = {
        {0, "WIDE (Large : 100 - 2900 Hz)"}, {1, "MID (300 - 2700 Hz)"}, {6, "six"}, {2, "repli"}, {255, "repli"},
    };
    for (const Case& c : cases) EXPECT_EQ(choice_caption(choices, c.value, "repli"), c.caption) << c.value;
}

TEST(SettingComboCaptions, ACodeAboveItsListIsShownAsTheWriteSendsIt) {
    // The second argument is the cap: 3 and 255 both become 2.
    EXPECT_EQ(code_as_sent(0, 2), 0u);
    EXPECT_EQ(code_as_sent(2, 2), 2u);
    EXPECT_EQ(code_as_sent(3, 2), 2u);
    EXPECT_EQ(code_as_sent(255, 2), 2u);
}

}  // namespace
}  // namespace varnolt
