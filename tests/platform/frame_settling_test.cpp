// The shell draws after input until the toolkit has settled: here the real application's frames,
// drawn headless, tell when that is.

#include "platform/frame_settling.hpp"

#include <gtest/gtest.h>

#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

class Settling : public ::testing::Test {
protected:
    UiDriver driver;
    App app = construct_app(driver.creation_context());
    FrameSettling settling;

    void SetUp() override {
        use_ui_fonts(app.fonts);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(3);
    }
    void TearDown() override { use_ui_fonts(nullptr); }

    // Frames as the shell draws them after input: until settled, at least two. Their count.
    int frames_until_settled() {
        int frames = 0;
        bool settled = false;
        while (!(settled && frames >= 2) && frames < 30) {
            driver.run_frame();
            settled = settling.settled(*driver.context(), *ImGui::GetDrawData());
            ++frames;
        }
        return frames;
    }

    ImRect about_rect() const {
        const ImGuiWindow* window = ImGui::FindWindowByName("ℹ️ À Propos - Varnolt v10.0.0");
        return window != nullptr && window->Active && window->HiddenFramesCannotSkipItems == 0 ? window->Rect()
                                                                                              : ImRect();
    }
};

TEST_F(Settling, AnIdleWindowSettlesAtOnce) {
    frames_until_settled();
    EXPECT_EQ(frames_until_settled(), 2);
}

TEST_F(Settling, AWindowThatOpensIsShownAtItsSizeBeforeTheFramesStop) {
    frames_until_settled();
    app.show_about = true;  // as the help menu's entry sets it, with nothing else moving
    const int frames = frames_until_settled();
    EXPECT_LT(frames, 30);
    const ImRect shown = about_rect();
    ASSERT_GT(shown.GetWidth(), 0.0f) << "the window is still being measured";
    driver.run_frames(5);
    EXPECT_EQ(about_rect().GetWidth(), shown.GetWidth());
    EXPECT_EQ(about_rect().GetHeight(), shown.GetHeight());
}

TEST_F(Settling, AMenuClosedByEscapeIsGoneBeforeTheFramesStop) {
    ASSERT_TRUE(driver.click("📁 Fichier"));
    frames_until_settled();
    ImGui::SetCurrentContext(driver.context());
    ImGui::GetIO().KeysDown[ImGuiKey_Escape] = true;
    frames_until_settled();
    ImGui::GetIO().KeysDown[ImGuiKey_Escape] = false;
    frames_until_settled();
    EXPECT_FALSE(driver.find("📄 Nouvelle configuration vierge"));
    EXPECT_EQ(driver.context()->OpenPopupStack.Size, 0);
}

// The last frame of a job, drawn for its final message, takes the progress out of the top bar:
// that frame differs from the ones before it, and the page below stays where it was.
TEST(SettlingAtTheSmallestWindow, TheFrameThatEndsAJobIsNotTheLast) {
    UiDriver driver{{}, ImVec2(1024, 680)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    FrameSettling settling;
    app.busy = true;  // as while a worker holds the port: the progress shows in the top bar
    app.task_status = "10/12 Lecture Set Mode Avancé (1A 05)...";
    driver.run_frames(3);
    settling.settled(*driver.context(), *ImGui::GetDrawData());
    const float heading_while_busy = driver.find("Canaux Mémoires IC-7300 (1A 00)")->rect.Min.y;

    app.busy = false;
    driver.run_frame();
    EXPECT_FALSE(settling.settled(*driver.context(), *ImGui::GetDrawData()));
    driver.run_frame();
    EXPECT_TRUE(settling.settled(*driver.context(), *ImGui::GetDrawData()));
    EXPECT_EQ(driver.find("Canaux Mémoires IC-7300 (1A 00)")->rect.Min.y, heading_while_busy);
    use_ui_fonts(nullptr);
}

}  // namespace
}  // namespace varnolt
