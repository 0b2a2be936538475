#pragma once
// What the band-edge and bandscope grids show beside a limit the radio cannot hold.

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "support/ui_driver.hpp"
#include "ui/mod/mod.hpp"

namespace varnolt::testing {

// The field of `field_label` is red, and on its row, in the same red, the coherence says
// "❌ Hors plage" where it said "✓ Valide" before (`valid_before` rows did).
inline void expect_beyond_radio_beside(const UiDriver& driver, std::string_view field_label,
                                       std::size_t valid_before) {
    const auto beyond = driver.find_all("❌ Hors plage");
    ASSERT_EQ(beyond.size(), 1u) << driver.describe_items();
    EXPECT_TRUE(beyond[0].visible());
    EXPECT_TRUE(driver.drew_colour(beyond[0], palette::red));
    EXPECT_FALSE(driver.drew_colour(beyond[0], palette::green));
    const auto field = driver.find(field_label);
    ASSERT_TRUE(field) << field_label;
    EXPECT_TRUE(driver.drew_colour(*field, palette::red));
    EXPECT_LT(beyond[0].rect.Min.y, field->rect.Max.y);
    EXPECT_GT(beyond[0].rect.Max.y, field->rect.Min.y);
    EXPECT_EQ(driver.find_all("✓ Valide").size(), valid_before - 1);
}

}  // namespace varnolt::testing
