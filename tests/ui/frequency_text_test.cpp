// The frequency text field shared by the band-stacking, band-edge and bandscope grids: what it
// keeps while focused and when the typed text is stored or dropped.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ui_driver.hpp"
#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

constexpr const char* kWindow = "Essai";

class FrequencyTextField : public ::testing::Test {
protected:
    FrequencyTextField() {
        use_ui_fonts(&shared_test_fonts());
        driver.run_frames(2);
    }
    ~FrequencyTextField() override { use_ui_fonts(nullptr); }

    void press(ImGuiKey key) {
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeysDown[key] = true;
        driver.run_frame();
        ImGui::GetIO().KeysDown[key] = false;
        driver.run_frame();
    }

    // The text the toolkit shows in the field while it is being edited.
    std::string text_being_edited() const {
        ImGui::SetCurrentContext(driver.context());
        const ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetActiveID());
        return state != nullptr ? std::string(state->TextA.Data) : std::string();
    }

    std::uint64_t first = 7'000'000;
    std::uint64_t second = 14'074'000;
    std::uint64_t third = 21'000'000;
    bool second_drawn = true;
    std::vector<std::string> stored;
    UiDriver driver{[this](GuiContext&) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin(kWindow);
        if (frequency_text_field("##first", first, 120.0f)) stored.push_back("first");
        if (second_drawn && frequency_text_field("##second", second, 120.0f)) stored.push_back("second");
        if (frequency_text_field("##third", third, 120.0f)) stored.push_back("third");
        ImGui::End();
    }};
};

// A text that gives no frequency changes nothing and is noted for the journal, with the parser's
// reason and the value kept.
TEST_F(FrequencyTextField, EnterStoresWhatParsesAndRefusesTheRest) {
    struct Case {
        std::string typed;
        std::uint64_t stored;
        std::string reason;  // empty when taken
    };
    const std::vector<Case> cases{
        {"14.074", 14'074'000, {}},    {"7", 7'000'000, {}},         {"14.074.000 Hz", 14'074'000, {}},
        {"145.5", 145'500'000, {}},    {"00.135.700", 135'700, {}},  {"50,313", 50'313'000, {}},
        {"abc", 21'000'000, "caractère « a » refusé : chiffres, espaces, point ou virgule seulement"},
        {"1.2.3.4", 21'000'000, "Format incorrect (ex: 14.074.000 ou 14.074)"},
        {"", 21'000'000, "Entrée vide"},
        {"0", 0, {}},  // a limit of 0 Hz is kept as typed, marked where it is shown
    };
    for (const Case& c : cases) {
        third = 21'000'000;
        driver.run_frame();
        ASSERT_TRUE(driver.type_text("##third", c.typed)) << c.typed;
        EXPECT_EQ(third, c.stored) << c.typed;
        const std::vector<EntryNote> refused = take_entry_notes();
        if (c.reason.empty()) {
            EXPECT_TRUE(refused.empty()) << c.typed;
        } else {
            EXPECT_EQ(refused, (std::vector<EntryNote>{
                                   {LogKind::Warn, refused_entry_line(c.typed, c.reason, "21.000.000 Hz")}}));
        }
    }
}

TEST_F(FrequencyTextField, KeepsTheTypedTextWhileFocusedAndStoresOnlyWhenFocusLeaves) {
    ASSERT_TRUE(driver.type_text("##second", "3.5", false));
    driver.run_frames(3);
    EXPECT_EQ(second, 14'074'000u);  // nothing stored while typing
    EXPECT_EQ(text_being_edited(), "3.5");

    press(ImGuiKey_Enter);
    EXPECT_EQ(second, 3'500'000u);
    EXPECT_EQ(stored, std::vector<std::string>{"second"});
}

TEST_F(FrequencyTextField, AClickOnAFieldDrawnLaterOrEarlierStoresTheText) {
    ASSERT_TRUE(driver.type_text("##second", "3.5", false));
    ASSERT_TRUE(driver.click("##third"));  // drawn after: the field sees the click itself
    EXPECT_EQ(second, 3'500'000u);

    ASSERT_TRUE(driver.type_text("##third", "28.074", false));
    ASSERT_TRUE(driver.click("##first"));  // drawn before: it takes the focus first
    EXPECT_EQ(third, 28'074'000u);

    ASSERT_TRUE(driver.type_text("##first", "1.84", false));
    ASSERT_TRUE(driver.click("##second"));
    EXPECT_EQ(first, 1'840'000u);
    EXPECT_EQ(stored, (std::vector<std::string>{"second", "third", "first"}));
}

TEST_F(FrequencyTextField, TabMovesOnAndStoresTheText) {
    ASSERT_TRUE(driver.type_text("##first", "10.1", false));
    press(ImGuiKey_Tab);
    driver.run_frames(2);
    EXPECT_EQ(first, 10'100'000u);
}

TEST_F(FrequencyTextField, EscapeKeepsTheStoredValue) {
    ASSERT_TRUE(driver.type_text("##first", "10.1", false));
    press(ImGuiKey_Escape);
    driver.run_frames(2);
    EXPECT_EQ(first, 7'000'000u);
    EXPECT_TRUE(stored.empty());
}

TEST_F(FrequencyTextField, TextOfAFieldThatStopsBeingDrawnIsDropped) {
    ASSERT_TRUE(driver.type_text("##second", "3.5", false));
    second_drawn = false;
    driver.run_frames(3);
    second_drawn = true;
    driver.run_frames(3);
    EXPECT_EQ(second, 14'074'000u);
    // Nor does it reach the field once it is drawn again and loses a focus it no longer has.
    ASSERT_TRUE(driver.click("##third"));
    ASSERT_TRUE(driver.click("##first"));
    EXPECT_EQ(second, 14'074'000u);
    EXPECT_TRUE(stored.empty());
}

TEST_F(FrequencyTextField, DrawingAloneChangesNothing) {
    first = 0;
    second = 144'000'000;
    third = 18'446'744'073'709'551'615u;
    driver.run_frames(5);
    ASSERT_TRUE(driver.click("##third"));
    ASSERT_TRUE(driver.click("##first"));
    ASSERT_TRUE(driver.click("##second"));
    press(ImGuiKey_Enter);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 144'000'000u);
    EXPECT_EQ(third, 18'446'744'073'709'551'615u);
    EXPECT_TRUE(stored.empty());
}

}  // namespace
}  // namespace varnolt
