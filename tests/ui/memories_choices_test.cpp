/*
 * Checks the choice lists and captions that combo boxes draw for mode, filter, tone, duplex and
 * CTCSS values, and the memory templates applied to channel lists. A fixture draws one combo box
 * whose open body is whatever callback a test hands to `open`. Each choices function can then be
 * checked for its entries in order and for the value a click writes back through its reference
 * arguments. Caption functions are called directly, including with duplex codes past the named
 * ones and tones outside the list. Template tests apply templates to default channel lists and
 * compare chosen fields or whole records.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/factory.hpp"
#include "support/ui_driver.hpp"
#include "ui/mod/code_choices.hpp"
#include "ui/mod/mod.hpp"
#include "ui/tab_memories/memory_templates.hpp"

namespace varnolt {
namespace {

// One combo box "Liste" holding the entries that `entries` draws.
class ChoiceList : public ::testing::Test {
protected:
    // Labels are drawn with the shared test fonts during every frame; the destructor sets the
    // pointer back to null so the setting does not outlive the fixture.
    ChoiceList() { use_ui_fonts(&shared_test_fonts()); }
    ~ChoiceList() override { use_ui_fonts(nullptr); }

    // Two frames draw the closed combo so it can be clicked; the frame after the click draws the
    // open list, so its entries are among the driver's items.
    void open(std::function<void()> draw_entries) {
        entries = std::move(draw_entries);
        driver.run_frames(2);
        ASSERT_TRUE(driver.click("Liste"));
        driver.run_frame();
    }
    // The labels of the open list, top to bottom.
    std::vector<std::string> labels() const {
        std::vector<std::string> texts;
        for (const UiItem& item : driver.items()) {
            // Only items in a window whose name starts with "##Combo", where ImGui places an open
            // combo's popup, are kept, and empty labels are dropped; rfind(..., 0) == 0 is a
            // starts-with test.
            if (item.window.rfind("##Combo", 0) == 0 && !item.label.empty()) texts.push_back(item.label);
        }
        return texts;
    }

    // Members are initialized in declaration order, so this no-op callback exists before `driver`,
    // whose draw callback calls it, and frames run before `open` still have something to call.
    std::function<void()> entries = [] {};
    UiDriver driver{[this](GuiContext&) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 800));
        ImGui::Begin("Choix");
        // Asks for the tallest popup ImGui offers, so lists as long as the fifty tones are shown
        // in full for the label checks.
        if (ImGui::BeginCombo("Liste", "fermé", ImGuiComboFlags_HeightLargest)) {
            entries();
            ImGui::EndCombo();
        }
        ImGui::End();
    }};
};

TEST_F(ChoiceList, OperatingModesInCodeOrder) {
    OperatingMode mode = OperatingMode::USB;
    open([&] { operating_mode_choices(mode); });
    // Entries follow the enum's code order, not alphabetic order; on failure every drawn item is
    // printed.
    EXPECT_EQ(labels(), (std::vector<std::string>{"LSB", "USB", "AM", "CW", "RTTY", "FM", "CW-R", "RTTY-R"}))
        << driver.describe_items();
    // The click writes through the reference captured by the lambda, so `mode` changes without any
    // return value.
    ASSERT_TRUE(driver.click("CW-R"));
    EXPECT_EQ(mode, OperatingMode::CW_R);
}

TEST_F(ChoiceList, FiltersAndToneModes) {
    std::uint8_t filter = 1;
    ToneMode tone_mode = ToneMode::Off;
    // Both functions draw into the same open popup, so the expected labels are the three filters
    // followed by the three tone modes.
    open([&] {
        filter_choices(filter);
        tone_mode_choices(tone_mode);
    });
    EXPECT_EQ(labels(), (std::vector<std::string>{"FIL1", "FIL2", "FIL3", "OFF", "TONE", "TSQL"}));
    ASSERT_TRUE(driver.click("FIL2"));
    EXPECT_EQ(filter, 2);
    // Choosing an entry closes the combo, so a frame is run and the combo reopened before the next
    // entry can be clicked.
    driver.run_frame();
    ASSERT_TRUE(driver.click("Liste"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("TSQL"));
    EXPECT_EQ(tone_mode, ToneMode::TSql);
}

TEST_F(ChoiceList, DuplexOffZeroesTheOffsetTheOthersKeepIt) {
    DuplexMode duplex = DuplexMode::Off;
    std::uint64_t offset = 600'000;
    open([&] { duplex_choices(duplex, offset); });
    EXPECT_EQ(labels(), (std::vector<std::string>{"OFF (Simplex)", "-DUP (Relais -)", "+DUP (Relais + / Split)"}));
    // OFF writes 0 into the offset (600 000 becomes 0); the offset is then set to 100 000 to show
    // that +DUP leaves it as it is.
    ASSERT_TRUE(driver.click("OFF (Simplex)"));
    EXPECT_EQ(offset, 0u);
    offset = 100'000;
    driver.run_frame();
    ASSERT_TRUE(driver.click("Liste"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("+DUP (Relais + / Split)"));
    EXPECT_EQ(duplex, DuplexMode::Plus);
    EXPECT_EQ(offset, 100'000u);
}

TEST_F(ChoiceList, FiftyTonesWrittenIntoTheFieldTheModeUses) {
    std::uint16_t tone = 885;
    std::uint16_t tsql = 885;
    ToneMode tone_mode = ToneMode::TSql;
    // Tones are in tenths of a hertz, so "100.0 Hz" stores 1000; with ToneMode::TSql the choice
    // lands in `tsql` and `tone` keeps 885.
    open([&] { ctcss_tone_choices(tone_mode, tone, tsql); });
    const auto shown = labels();
    ASSERT_EQ(shown.size(), 50u);
    EXPECT_EQ(shown.front(), "67.0 Hz");
    // Index 12 is the thirteenth tone of the list.
    EXPECT_EQ(shown[12], "100.0 Hz");
    EXPECT_EQ(shown.back(), "254.1 Hz");
    ASSERT_TRUE(driver.click("100.0 Hz"));
    EXPECT_EQ(tsql, 1000);
    EXPECT_EQ(tone, 885);
}

TEST(ChoiceCaptions, ClosedComboTexts) {
    EXPECT_EQ(filter_caption(1), "FIL1");
    EXPECT_EQ(filter_caption(3), "FIL3");
    EXPECT_EQ(tone_mode_caption(ToneMode::Tone), "TONE");
    EXPECT_EQ(duplex_caption(DuplexMode::Off), "OFF (Simplex)");
    EXPECT_EQ(duplex_caption(DuplexMode::Minus), "-DUP (Relais -)");
    EXPECT_EQ(duplex_caption(DuplexMode::Plus), "+DUP (Relais + / Split)");
    // Codes past the three named ones are not refused: the caption is "Duplex" followed by the
    // number.
    EXPECT_EQ(duplex_caption(static_cast<DuplexMode>(3)), "Duplex 3");
    EXPECT_EQ(duplex_caption(static_cast<DuplexMode>(255)), "Duplex 255");
    // The caption divides by ten with one decimal: 885 gives 88.5, 0 gives 0.0.
    EXPECT_EQ(ctcss_caption(885), "88.5 Hz");
    EXPECT_EQ(ctcss_caption(670), "67.0 Hz");
    EXPECT_EQ(ctcss_caption(1234), "123.4 Hz");  // not one of the fifty: shown as it is
    EXPECT_EQ(ctcss_caption(0), "0.0 Hz");
}

// ---- Templates -----------------------------------------------------------------------------

const MemoryTemplate& template_named(std::string_view button) {
    // Looks a template up by its button text; an unknown text throws std::logic_error, failing the
    // calling test instead of returning a reference to nothing.
    for (const MemoryTemplate& t : memory_templates()) {
        if (t.button == button) return t;
    }
    throw std::logic_error("no template");
}

TEST(MemoryTemplates, FourButtonsInOrder) {
    std::vector<std::string_view> buttons;
    for (const MemoryTemplate& t : memory_templates()) buttons.push_back(t.button);
    // The buttons are compared in the order memory_templates() returns them.
    EXPECT_EQ(buttons, (std::vector<std::string_view>{"📻 Appels IARU HF (SSB/CW)", "⚡ FT8 / Modes Digitaux",
                                                      "📡 Répéteurs FM 10m/6m/4m", "🎯 Balises NCDXF / IARU"}));
}

TEST(MemoryTemplates, RepeatersSetDuplexToneAndKeepTsqlAndSkip) {
    // TSqlHz 1000 and Skip on are put on every channel, and index 19 (channel 20) is made blank
    // with no frequency, so the expected record shows the template filling a blank channel while
    // TSql and Skip survive.
    auto memories = make_default_memory_channels();
    for (auto& channel : memories) {
        channel.TSqlHz = 1000;
        channel.Skip = true;
    }
    memories[19].Blank = true;
    memories[19].FrequencyHz = 0;
    apply_memory_template(template_named("📡 Répéteurs FM 10m/6m/4m"), memories);

    const MemoryChannel expected{20,   "Rpt 10m R1", 29'620'000, OperatingMode::FM, 1,    false, DuplexMode::Minus,
                                 100'000, ToneMode::Tone, 885,  1000, true, false, 0, true};
    EXPECT_EQ(memories[19], expected);
    // Index 27 is channel 28, a 4 m repeater with a 1.6 MHz offset, against 600 kHz at index 24.
    EXPECT_EQ(memories[27].Name, "Rpt 4m R2");
    EXPECT_EQ(memories[27].OffsetHz, 1'600'000u);
    EXPECT_EQ(memories[24].OffsetHz, 600'000u);
    EXPECT_EQ(memories[28].Name, "");  // channel 29 is not in the template
}

TEST(MemoryTemplates, Ft8TurnsOnDataAndKeepsTheToneMode) {
    auto memories = make_default_memory_channels();
    // Channel 1 is given a tone mode, duplex, offset and split: the template sets name, data and
    // USB, clears duplex, offset and split, and leaves the tone mode.
    memories[0].ToneMode = ToneMode::TSql;
    memories[0].Duplex = DuplexMode::Plus;
    memories[0].OffsetHz = 600'000;
    memories[0].Split = true;
    apply_memory_template(template_named("⚡ FT8 / Modes Digitaux"), memories);
    EXPECT_EQ(memories[0].Name, "160m FT8");
    EXPECT_TRUE(memories[0].DataMode);
    EXPECT_EQ(memories[0].Mode, OperatingMode::USB);
    EXPECT_EQ(memories[0].ToneMode, ToneMode::TSql);
    EXPECT_EQ(memories[0].Duplex, DuplexMode::Off);
    EXPECT_EQ(memories[0].OffsetHz, 0u);
    EXPECT_FALSE(memories[0].Split);
    EXPECT_EQ(memories[11].FrequencyHz, 70'154'000u);
    // Index 12 (channel 13) still equals a fresh default, so this template stops at index 11,
    // whose frequency is 70.154 MHz.
    EXPECT_EQ(memories[12], make_default_memory_channel(13));
}

TEST(MemoryTemplates, IaruThenFt8LeavesThirteenAndFourteenWithIaru) {
    auto memories = make_default_memory_channels();
    apply_memory_template(template_named("📻 Appels IARU HF (SSB/CW)"), memories);
    EXPECT_EQ(memories[1].Mode, OperatingMode::LSB);
    EXPECT_EQ(memories[2].Mode, OperatingMode::CW);
    EXPECT_FALSE(memories[2].DataMode);
    // FT8 overwrites only up to index 11, so indexes 12 and 13 keep the IARU names and frequencies
    // set just before.
    apply_memory_template(template_named("⚡ FT8 / Modes Digitaux"), memories);
    EXPECT_EQ(memories[1].Name, "80m FT8");
    EXPECT_EQ(memories[12].Name, "6m Call");
    EXPECT_EQ(memories[13].Name, "4m Call");
    EXPECT_EQ(memories[13].FrequencyHz, 70'200'000u);
}

TEST(MemoryTemplates, BeaconsAreCwOnTheSecondFilter) {
    auto memories = make_default_memory_channels();
    apply_memory_template(template_named("🎯 Balises NCDXF / IARU"), memories);
    // Indexes 29 to 34 are channels 30 to 35.
    for (std::size_t i = 29; i <= 34; ++i) {
        EXPECT_EQ(memories[i].Mode, OperatingMode::CW) << i;
        EXPECT_EQ(memories[i].Filter, 2) << i;
    }
    EXPECT_EQ(memories[34].Name, "Bcn 6m");
    EXPECT_EQ(memories[34].FrequencyHz, 50'000'000u);
}

TEST(MemoryTemplates, ApplyingTwiceGivesTheSameRecordsAndMissingChannelsAreSkipped) {
    // Each template applied to its own result must change nothing.
    for (const MemoryTemplate& t : memory_templates()) {
        auto once = make_default_memory_channels();
        apply_memory_template(t, once);
        auto twice = once;
        apply_memory_template(t, twice);
        EXPECT_EQ(once, twice) << t.button;
    }
    // Channel 30 sits at index 0 here and still gets "Bcn 20m", so records are matched by channel
    // number, not position; channel 99 is not in the template and stays a default.
    std::vector<MemoryChannel> few{make_default_memory_channel(30), make_default_memory_channel(99)};
    apply_memory_template(template_named("🎯 Balises NCDXF / IARU"), few);
    EXPECT_EQ(few[0].Name, "Bcn 20m");
    EXPECT_EQ(few[1], make_default_memory_channel(99));
}

}  // namespace
}  // namespace varnolt
