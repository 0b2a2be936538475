#pragma once
// The whole window showing one tab, driven through the UI driver, its port answered by the
// simulated radio (with faults on chosen frames when a test asks for them).

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "support/faulty_radio_port.hpp"
#include "support/ui_driver.hpp"
#include "ui/app.hpp"

namespace varnolt::testing {

class RadioTabTest : public ::testing::Test {
protected:
    explicit RadioTabTest(Tab tab) {
        use_ui_fonts(app.fonts);
        auto owned = std::make_unique<FaultyRadioPort>(time.clock, radio);
        port = owned.get();
        app.port = std::move(owned);
        app.current_tab = tab;
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(3);
    }
    ~RadioTabTest() override { use_ui_fonts(nullptr); }

    // Scrolls the item into view and clicks it, as a user would.
    void press(std::string_view label) {
        const auto item = driver.find(label);
        ASSERT_TRUE(item) << label << "\n" << driver.describe_items();
        ASSERT_TRUE(driver.scroll_into_view(*item)) << label;
        ASSERT_TRUE(driver.click(*item)) << label;
    }
    const LogEntry& last() const { return app.journal.back(); }
    std::vector<LogEntry> lines_since(std::size_t count) const {
        return {app.journal.begin() + static_cast<std::ptrdiff_t>(count), app.journal.end()};
    }

    FakeTime time;
    RadioSimulator radio;
    FaultyRadioPort* port = nullptr;
    UiDriver driver;
    App app = construct_app(driver.creation_context());
};

}  // namespace varnolt::testing
