/*
 * Checks the two sides of window geometry. One is the ini section that register_window_geometry
 * adds to a toolkit context, which is read and written next to the toolkit's own sections. The
 * other is the pure helpers that grow a saved size to a minimum, shrink a window to a monitor's
 * work area, and centre it there. The fixture gives each ini test a fresh context with no ini
 * file, so loads and saves go through memory only.
 */
#include "platform/window_geometry.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace varnolt {
namespace {

class WindowGeometryIni : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        // The handler must be registered before any load; otherwise the "[Varnolt]" section would
        // find no reader.
        register_window_geometry(*context_, geometry_);
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // The toolkit parses the text and passes each section to the handler registered for its type.
    void load(const std::string& ini) { ImGui::LoadIniSettingsFromMemory(ini.c_str(), ini.size()); }

    ImGuiContext* context_ = nullptr;
    WindowGeometry geometry_;
};

TEST_F(WindowGeometryIni, ReadsItsOwnSectionAmongTheToolkits) {
    load("[Window][Debug##Default]\nPos=60,60\nSize=400,400\n\n"
         "[Varnolt][MainWindow]\nPos=-1200,35\nSize=1500,900\n\n");
    // A negative x is accepted, since a monitor placed left of the primary one has negative
    // coordinates.
    EXPECT_EQ(geometry_.x, -1200);
    EXPECT_EQ(geometry_.y, 35);
    EXPECT_EQ(geometry_.width, 1500);
    EXPECT_EQ(geometry_.height, 900);
}

TEST_F(WindowGeometryIni, SavedTextReadsBackTheSame) {
    geometry_ = {10, 20, 1300, 850};
    // The save text carries the handler's section in the same "Pos=x,y" and "Size=w,h" form that
    // loading reads.
    const std::string saved = ImGui::SaveIniSettingsToMemory();
    EXPECT_NE(saved.find("[Varnolt][MainWindow]\nPos=10,20\nSize=1300,850\n"), std::string::npos) << saved;
    geometry_ = {};
    load(saved);
    EXPECT_EQ(geometry_.x, 10);
    EXPECT_EQ(geometry_.height, 850);
}

// Each line is malformed in its own way: a missing value, an overflowing width, a zero or negative
// size, trailing text, or an x the reader rejects. "[Varnolt][Other]" is a different entry name.
// Because none of these is taken, the optional fields stay empty.
TEST_F(WindowGeometryIni, DamagedLinesAreIgnored) {
    load("[Varnolt][MainWindow]\nPos=12\nSize=99999999999999,800\nSize=0,800\nPos=3,4x\n"
         "Size=-5,-5\nPos=40000,1\n\n[Varnolt][Other]\nSize=1100,700\n\n");
    EXPECT_FALSE(geometry_.x);
    EXPECT_FALSE(geometry_.width);
}

// An empty geometry yields nothing to restore. Width 800 is raised to the minimum 1024, while
// height 900 already exceeds 680 and is kept.
TEST(RestorableSize, GrowsToTheMinimumAndNeedsBothSides) {
    const WindowSize minimum{1024, 680};
    EXPECT_FALSE(restorable_size({}, minimum));
    const auto small = restorable_size({std::nullopt, std::nullopt, 800, 900}, minimum);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 1024);
    EXPECT_EQ(small->height, 900);
}

// A window never opens larger than the screen that shows it: 1280×840 wanted on a 1024×768
// screen whose task bar takes 40 points, with a 30-point title bar.
TEST(FitToWorkArea, BringsTheWindowAndItsMinimumWithinTheScreen) {
    // Judging by the expected sizes, the second margin is the top title bar and the last is the
    // bottom.
    const FrameMargins frame{1, 30, 1, 1};
    const WindowFit fitted = fit_to_work_area({1280, 840}, {1024, 680}, {0, 0, 1024, 728}, frame);
    // 1024 minus one point of frame on each side gives 1022. For the height, 728 − 30 − 1 gives
    // 697.
    EXPECT_EQ(fitted.size.width, 1022);
    EXPECT_EQ(fitted.size.height, 697);
    EXPECT_EQ(fitted.minimum.width, 1022);  // the smallest window the program wants, held to the screen
    // The minimum height of 680 already fits under 697, so only the minimum width had to be
    // reduced.
    EXPECT_EQ(fitted.minimum.height, 680);

    const WindowFit roomy = fit_to_work_area({1280, 840}, {1024, 680}, {0, 0, 1920, 1040}, frame);
    EXPECT_EQ(roomy.size.width, 1280);
    EXPECT_EQ(roomy.size.height, 840);
    EXPECT_EQ(roomy.minimum.width, 1024);

    // An empty area means the monitor is unknown; the sizes then come through unchanged.
    const WindowFit unknown = fit_to_work_area({1280, 840}, {1024, 680}, {}, frame);  // no monitor known
    EXPECT_EQ(unknown.size.width, 1280);
    EXPECT_EQ(unknown.minimum.height, 680);
}

// The returned position is that of the client area inside the frame. The 800×600 window is 802×631
// with its frame, so x = 1920 + (1024 − 802)/2 + 1 = 2032. The top is (728 − 631)/2 = 48 after
// integer division, and adding the 30-point title bar gives y = 78.
TEST(CentredIn, TheWholeWindowStandsInTheWorkArea) {
    const FrameMargins frame{1, 30, 1, 1};
    const ScreenArea second_monitor{1920, 0, 1024, 728};
    const WindowPosition centred = centred_in(second_monitor, {800, 600}, frame);
    EXPECT_EQ(centred.x, 1920 + 111 + 1);
    EXPECT_EQ(centred.y, 48 + 30);
    // With its frame, 1022×697 becomes exactly 1024×728, so there is no offset and only the
    // margins move the client area.
    const WindowPosition full = centred_in(second_monitor, {1022, 697}, frame);
    EXPECT_EQ(full.x, 1921);  // the frame's left edge on the area's
    EXPECT_EQ(full.y, 30);
}

}  // namespace
}  // namespace varnolt
