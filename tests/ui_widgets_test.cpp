/*
 * Table checks of three pure helpers, run without drawing anything: the badge outline colour
 * derived from a fill, the slider step chosen from a range's top, and the text a width in hertz is
 * shown as. Each case pairs an input with the exact output expected, and the input is printed when
 * a case fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/mod.hpp"

namespace varnolt {
namespace {

TEST(BadgeOutline, FillBrightenedInLinearLightAndOpaque) {
    const std::vector<std::pair<Rgba, Rgba>> cases{
        {{46, 204, 113, 255}, {51, 221, 123, 255}},
        {{231, 76, 60, 255}, {250, 83, 66, 255}},
        {{0, 0, 0, 255}, {0, 0, 0, 255}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}},  // beyond 1 in linear light: saturated
        {{250, 1, 10, 40}, {255, 1, 12, 255}},          // a translucent fill still gets an opaque outline
    };
    for (const auto& [fill, outline] : cases) {
        EXPECT_EQ(badge_outline_colour(fill), outline)
            << int(fill.r) << "," << int(fill.g) << "," << int(fill.b);
    }
}

TEST(HzSliderStep, ChosenByTheHighestWidth) {
    // Step boundaries sit at 3000 and 5000: 3000 gives 50, 3001 gives 100, 5000 gives 100 and 5001
    // gives 1000.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases{
        {0, 50},     {2700, 50},    {3000, 50},      {3001, 100},       {3600, 100},
        {5000, 100}, {5001, 1000},  {10000, 1000},   {15000, 1000},     {4294967295u, 1000}};
    for (const auto& [highest, step] : cases) EXPECT_EQ(hz_slider_step(highest), step) << highest;
}

TEST(WidthText, HertzBelowOneKilohertzThenKilohertzWithTwoDecimals) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases{
        {0, "0 Hz"},          {50, "50 Hz"},          {800, "800 Hz"},
        {950, "950 Hz"},      {999, "999 Hz"},        {1000, "1.00 kHz"},
        {2400, "2.40 kHz"},   {2450, "2.45 kHz"},     {10000, "10.00 kHz"},
        {4294967295u, "4294967.29 kHz"}};
    for (const auto& [width, text] : cases) EXPECT_EQ(format_width_hz(width), text) << width;
}

}  // namespace
}  // namespace varnolt
