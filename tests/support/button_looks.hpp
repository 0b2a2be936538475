#pragma once
// What a user sees of a tab's buttons: the hint that shows on hover and the colour the button is
// drawn in. One table per tab; a changed hint or colour fails it.

#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "ui/mod/mod.hpp"
#include "ui_driver.hpp"

namespace varnolt::testing {

struct ButtonLook {
    std::string_view button;  // its label, "##" part included when several share the text
    std::string_view hint;    // empty: it has none
    Rgba colour;              // drawn in it: orange for every write, near-white for a plain button
};

inline void expect_button_looks(UiDriver& driver, std::span<const ButtonLook> looks) {
    for (const ButtonLook& look : looks) {
        SCOPED_TRACE(look.button);
        const auto item = driver.find(look.button);
        ASSERT_TRUE(item) << driver.describe_items();
        ASSERT_TRUE(driver.scroll_into_view(*item));
        ASSERT_TRUE(driver.hover(*item));
        const auto hovered = driver.find(look.button);
        ASSERT_TRUE(hovered);
        if (!look.hint.empty()) {
            EXPECT_TRUE(driver.is_visible(look.hint)) << look.hint;
        }
        EXPECT_TRUE(driver.drew_colour(*hovered, look.colour));
        // A read or plain button is told from a write by its colour as well as by its icon.
        if (look.colour != palette::orange) {
            EXPECT_FALSE(driver.drew_colour(*hovered, palette::orange));
        }
    }
}

}  // namespace varnolt::testing
