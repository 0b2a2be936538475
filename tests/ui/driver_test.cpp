// Tests of the headless UI driver over a small window that the test draws itself.

#include "support/ui_driver.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace varnolt {
namespace {

// Holds the state that draw_form writes through ImGui, so each test can check the effect of a
// driver action on plain fields.
struct Form {
    int presses = 0;
    int disabled_presses = 0;
    // InputText edits this 64-byte buffer in place and uses its size as the limit, so typed text
    // replaces "F4ABC" within that bound.
    std::array<char, 64> callsign{"F4ABC"};
    bool auto_notch = false;
    int mode = 0;
    bool repaint = false;
};

// Holds the combo entries, indexed by Form::mode, which also picks the preview label.
constexpr const char* modes[] = {"LSB", "USB", "CW"};

// Draws one fixed window at (10, 10), 500 by 400, on every frame. The two trash buttons share a
// label but sit under different ID scopes, so a search by label alone finds two matches while a
// search by path finds one.
void draw_form(Form& form, GuiContext& context) {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(500, 400));
    ImGui::Begin("Formulaire");
    // The "##preset" suffix is hidden from the visible label but is part of the ID, so a search
    // can match either "📥 Lire" or the whole label.
    if (ImGui::Button("📥 Lire##preset")) ++form.presses;
    // The write button is drawn disabled, so a click reaches it but Button never returns true and
    // disabled_presses stays 0.
    ImGui::BeginDisabled(true);
    if (ImGui::Button("📤 Écrire")) ++form.disabled_presses;
    ImGui::EndDisabled();
    ImGui::InputText("Indicatif", form.callsign.data(), form.callsign.size());
    ImGui::Checkbox("Auto notch", &form.auto_notch);
    if (ImGui::BeginCombo("Mode", modes[form.mode])) {
        for (int i = 0; i < 3; ++i) {
            if (ImGui::Selectable(modes[i], form.mode == i)) form.mode = i;
        }
        ImGui::EndCombo();
    }
    // The scopes "row_3" and "row_4" give the two "🗑" buttons distinct IDs, and find_by_path walks
    // through them.
    ImGui::PushID("row_3");
    ImGui::Button("🗑");
    ImGui::PopID();
    ImGui::PushID("row_4");
    ImGui::Button("🗑");
    ImGui::PopID();
    ImGui::End();
    // Runs once per frame while repaint is set, so three frames give three requests.
    if (form.repaint) context.request_repaint();
}

class UiDriverTest : public ::testing::Test {
protected:
    Form form;
    // form is declared before driver, so it is built before the driver whose callback draws into
    // it and destroyed after that driver.
    UiDriver driver{[this](GuiContext& context) { draw_form(form, context); }};

    // Runs two frames before each test so the form's items are recorded before any lookup.
    void SetUp() override { driver.run_frames(2); }
};

TEST_F(UiDriverTest, FindsItemsByVisibleLabelWholeLabelAndIdPath) {
    const auto read = driver.find("📥 Lire");
    ASSERT_TRUE(read) << driver.describe_items();
    EXPECT_EQ(read->label, "📥 Lire##preset");
    EXPECT_EQ(read->window, "Formulaire");
    EXPECT_EQ(driver.find("📥 Lire##preset")->id, read->id);

    EXPECT_FALSE(driver.find("🗑"));  // two of them: ambiguous
    ASSERT_EQ(driver.find_all("🗑").size(), 2u);
    const auto row_four = driver.find_by_path("Formulaire/row_4/🗑");
    ASSERT_TRUE(row_four);
    EXPECT_EQ(row_four->id, driver.find_all("🗑")[1].id);
    // The two-argument form takes the window and the whole label, "##" part included.
    EXPECT_EQ(driver.find_by_path("Formulaire", "📥 Lire##preset")->id, read->id);
    EXPECT_FALSE(driver.find_by_path("Formulaire/row_5/🗑"));
    EXPECT_FALSE(driver.find("Absent"));
    EXPECT_STREQ(ImGuiTestEngine_FindItemDebugLabel(driver.context(), read->id), "📥 Lire##preset");
}

TEST_F(UiDriverTest, LogHookReachesTheRecorder) {
    ImGuiTestEngineHook_Log(driver.context(), "canal %02d", 7);
    EXPECT_EQ(driver.log_lines(), std::vector<std::string>{"canal 07"});
}

TEST_F(UiDriverTest, ClickPressesAnEnabledButtonOnce) {
    ASSERT_TRUE(driver.click("📥 Lire"));
    EXPECT_EQ(form.presses, 1);
    ASSERT_TRUE(driver.click("📥 Lire"));
    EXPECT_EQ(form.presses, 2);
}

TEST_F(UiDriverTest, DisabledButtonIsReportedAndDoesNotPress) {
    EXPECT_EQ(driver.is_enabled("📤 Écrire"), false);
    EXPECT_EQ(driver.is_enabled("📥 Lire"), true);
    EXPECT_EQ(driver.is_enabled("Absent"), std::nullopt);
    ASSERT_TRUE(driver.click("📤 Écrire"));
    EXPECT_EQ(form.disabled_presses, 0);
}

TEST_F(UiDriverTest, TypingReplacesTheFieldsText) {
    ASSERT_TRUE(driver.type_text("Indicatif", "F5XYZ/P été"));
    EXPECT_STREQ(form.callsign.data(), "F5XYZ/P été");
    ASSERT_TRUE(driver.type_text("Indicatif", ""));
    EXPECT_STREQ(form.callsign.data(), "");
    EXPECT_FALSE(driver.type_text("📥 Lire", "x"));  // not a text field
}

TEST_F(UiDriverTest, CheckboxTogglesAndReportsItsState) {
    EXPECT_FALSE(driver.find("Auto notch")->checked());
    ASSERT_TRUE(driver.click("Auto notch"));
    EXPECT_TRUE(form.auto_notch);
    // checked() reads what the last frame recorded, so one more frame is needed after the click
    // before the new state shows.
    driver.run_frame();
    EXPECT_TRUE(driver.find("Auto notch")->checked());
}

TEST_F(UiDriverTest, ComboOpensAndTakesAnEntry) {
    EXPECT_FALSE(driver.find("CW"));
    ASSERT_TRUE(driver.click("Mode"));
    // The combo's entries are only drawn, and so only findable, on the frame after it opens.
    driver.run_frame();
    ASSERT_TRUE(driver.find("CW")) << driver.describe_items();
    ASSERT_TRUE(driver.click("CW"));
    EXPECT_EQ(form.mode, 2);
    driver.run_frame();
    EXPECT_FALSE(driver.find("CW"));  // the list closed
}

TEST_F(UiDriverTest, ItemsOffScreenAreNotClicked) {
    // A 200 by 60 display is smaller than the form's window, so the Mode combo is recorded but
    // lies outside the display, and click refuses it.
    UiDriver small([this](GuiContext& context) { draw_form(form, context); }, ImVec2(200, 60));
    small.run_frames(2);
    const auto combo = small.find("Mode");
    ASSERT_TRUE(combo);  // recorded although clipped
    EXPECT_FALSE(small.click(*combo));
}

TEST_F(UiDriverTest, CountsRepaintRequestsAndWakeCalls) {
    driver.run_frames(3);
    EXPECT_EQ(driver.repaint_requests(), 0);
    form.repaint = true;
    driver.run_frames(3);
    EXPECT_EQ(driver.repaint_requests(), 3);
    const CreationContext creation = driver.creation_context();
    EXPECT_EQ(creation.fonts, &driver.fonts());
    creation.wake();
    creation.wake();
    EXPECT_EQ(driver.wake_calls(), 2);
}

TEST_F(UiDriverTest, HooksAreSilentWithoutARecorder) {
    // Detaching the recorder with nullptr makes the item hooks record nothing and the debug-label
    // lookup return an empty label.
    install_item_recorder(*driver.context(), nullptr);
    driver.run_frame();
    EXPECT_TRUE(driver.items().empty());
    EXPECT_STREQ(ImGuiTestEngine_FindItemDebugLabel(driver.context(), 1), "");
}

}  // namespace
}  // namespace varnolt
