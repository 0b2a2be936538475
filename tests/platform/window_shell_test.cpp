#include "platform/window_shell.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace varnolt {
namespace {

TEST(WindowShell, UsualClearColourIsPremultipliedDarkGrey) {
    struct Minimal final : GuiApplication {
        void run_frame(GuiContext&) override {}
    } app;
    const auto colour = app.clear_colour();
    EXPECT_NEAR(colour[0], 0.0353f, 1e-4f);
    EXPECT_NEAR(colour[1], 0.0353f, 1e-4f);
    EXPECT_NEAR(colour[2], 0.0353f, 1e-4f);
    EXPECT_NEAR(colour[3], 0.7059f, 1e-4f);
    EXPECT_EQ(app.autosave_interval(), std::chrono::seconds(30));
    EXPECT_TRUE(app.persist_widget_memory());
}

#if !defined(_WIN32) && !defined(__APPLE__)
TEST(WindowShell, WithoutADisplayItReportsTheErrorAndReturnsOne) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    bool created = false;
    ::testing::internal::CaptureStderr();
    const int status = run_gui(WindowOptions{}, [&](const CreationContext&) {
        created = true;
        return std::unique_ptr<GuiApplication>();
    });
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(created);
    const size_t line = error.rfind("Error: ");
    ASSERT_NE(line, std::string::npos) << error;
    EXPECT_TRUE(line == 0 || error[line - 1] == '\n') << error;
    EXPECT_GT(error.size(), line + 7 + 1) << "a description follows";
    EXPECT_EQ(error.back(), '\n');
}
#endif

}  // namespace
}  // namespace varnolt
