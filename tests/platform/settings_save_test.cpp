#include "platform/settings_save.hpp"
#include "support/temp_path.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <string>

namespace varnolt {
namespace {

// A toolkit context of its own, saving to a file of its own, 30 s after a change as the shell sets it.
class SettingsSaveTest : public ::testing::Test {
protected:
    SettingsSaveTest() : previous_(ImGui::GetCurrentContext()), context_(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(context_);
        ini_ = (testing::unique_temp_path("varnolt_settings") += ".ini").string();
        std::filesystem::remove(ini_);
        ImGui::GetIO().IniFilename = ini_.c_str();
        ImGui::GetIO().IniSavingRate = 30.0f;
    }
    ~SettingsSaveTest() override {
        ImGui::GetIO().IniFilename = nullptr;  // no save at the context's end
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_);
        std::filesystem::remove(ini_);
    }

    bool saved() const { return std::filesystem::exists(ini_); }

    ImGuiContext* previous_;
    ImGuiContext* context_;
    std::string ini_;
    SettingsSave save;
};

TEST_F(SettingsSaveTest, AChangeBetweenFramesIsSavedWhenItsTimeComesWithoutAFrame) {
    EXPECT_FALSE(save.seconds_left(0.0));
    ImGui::MarkIniSettingsDirty();  // as a window moved by the user does, between frames
    save.save_when_due(*context_, 100.0);
    ASSERT_TRUE(save.seconds_left(100.0));
    EXPECT_DOUBLE_EQ(*save.seconds_left(100.0), 30.0);
    EXPECT_DOUBLE_EQ(*save.seconds_left(120.0), 10.0);

    save.save_when_due(*context_, 129.9);
    EXPECT_FALSE(saved());
    save.save_when_due(*context_, 130.0);
    EXPECT_TRUE(saved());
    EXPECT_EQ(context_->SettingsDirtyTimer, 0.0f);
    EXPECT_FALSE(save.seconds_left(130.0));  // nothing more to wait for
}

TEST_F(SettingsSaveTest, AChangeThatFramesSavedFirstIsNotWaitedFor) {
    ImGui::MarkIniSettingsDirty();
    save.follow(*context_, 0.0);
    ASSERT_TRUE(save.seconds_left(0.0));
    context_->SettingsDirtyTimer = 0.0f;  // the toolkit saved it in a frame
    save.follow(*context_, 5.0);
    EXPECT_FALSE(save.seconds_left(5.0));
    save.save_when_due(*context_, 100.0);
    EXPECT_FALSE(saved());
}

TEST_F(SettingsSaveTest, WithoutAnIniFileNothingIsWrittenAndNothingWaited) {
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::MarkIniSettingsDirty();
    save.save_when_due(*context_, 0.0);
    save.save_when_due(*context_, 30.0);
    EXPECT_FALSE(saved());
    EXPECT_FALSE(save.seconds_left(30.0));
}

}  // namespace
}  // namespace varnolt
