#pragma once
// The whole window showing one tab, its App's port answered by the simulated radio on fake time
// (with faults on chosen frames when a test asks for them), for tests that drive a tab as a user
// would.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "faulty_radio_port.hpp"
#include "radio_simulator.hpp"
#include "ui/app/app.hpp"
#include "ui_driver.hpp"

namespace varnolt::testing {

// One journal entry without its time.
struct JournalLine {
    LogKind kind;
    std::string message;
    bool operator==(const JournalLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const JournalLine& line) {
    return out << static_cast<int>(line.kind) << " " << line.message;
}

class TabOnRadio : public ::testing::Test {
protected:
    explicit TabOnRadio(Tab tab) {
        use_ui_fonts(app.fonts);
        app.current_tab = tab;
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        auto owned = std::make_unique<FaultyRadioPort>(time.clock, radio);
        port = owned.get();
        fake_port = &owned->inner();
        app.port = std::move(owned);
        driver.run_frames(3);
        journal_start = app.journal.size();
    }
    ~TabOnRadio() override { use_ui_fonts(nullptr); }

    // The lines added since the test began (or since journal_start was moved).
    std::vector<JournalLine> new_lines() const {
        std::vector<JournalLine> lines;
        for (std::size_t i = journal_start; i < app.journal.size(); ++i)
            lines.push_back({app.journal[i].kind, app.journal[i].message});
        return lines;
    }
    std::vector<LogEntry> lines_since(std::size_t count) const {
        return {app.journal.begin() + static_cast<std::ptrdiff_t>(count), app.journal.end()};
    }
    const LogEntry& last() const { return app.journal.back(); }

    // The frames the radio received, from the command to the byte before FD.
    std::vector<std::vector<std::uint8_t>> received_bodies() const {
        std::vector<std::vector<std::uint8_t>> bodies;
        for (const auto& frame : radio.received()) bodies.emplace_back(frame.begin() + 4, frame.end() - 1);
        return bodies;
    }

    // Scrolls the item into view, as the user would, and clicks it.
    void click(std::string_view label) {
        const auto item = driver.find(label);
        ASSERT_TRUE(item) << label << "\n" << driver.describe_items();
        ASSERT_TRUE(driver.scroll_into_view(*item)) << label;
        ASSERT_TRUE(driver.click(*item)) << label;
    }

    void press(ImGuiKey key) {
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeysDown[key] = true;
        driver.run_frame();
        ImGui::GetIO().KeysDown[key] = false;
        driver.run_frame();
    }

    FakeTime time;
    RadioSimulator radio;
    FaultyRadioPort* port = nullptr;  // refuses or leaves unanswered the frames a test names
    FakePort* fake_port = nullptr;    // what was written, and the link's own faults
    UiDriver driver;                  // the window's own size
    App app = construct_app(driver.creation_context());
    std::size_t journal_start = 0;
};

}  // namespace varnolt::testing
