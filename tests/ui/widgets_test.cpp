/*
 * Checks the program's widget helpers in two ways. Pure functions (badge outline colour, slider
 * step, width text and slider width snapping) are compared against tables of inputs and expected
 * outputs. The widgets themselves are drawn in a toolkit window by a UiDriver and worked through
 * clicks, drags, typed text and key presses. Each widget test builds a draw function with
 * in_window, lets the driver run a few frames so items are laid out and recorded, then finds items
 * by label and checks the bound values, colours and rectangles. Fixtures install the program's
 * fonts for their lifetime, so measured widths match the baked fonts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/radio_limits.hpp"
#include "support/ui_driver.hpp"
#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

TEST(BadgeOutline, FillBrightenedInLinearLightAndOpaque) {
    // Each pair is a fill and the outline expected from it: each channel comes out lighter, black
    // stays black, white saturates, and every expected outline here has alpha 255.
    const std::vector<std::pair<Rgba, Rgba>> cases{
        {{46, 204, 113, 255}, {51, 221, 123, 255}},
        {{231, 76, 60, 255}, {250, 83, 66, 255}},
        {{0, 0, 0, 255}, {0, 0, 0, 255}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}},  // beyond 1 in linear light: saturated
        {{250, 1, 10, 40}, {255, 1, 12, 255}},          // a translucent fill still gets an opaque outline
    };
    for (const auto& [fill, outline] : cases) {
        EXPECT_EQ(badge_outline_colour(fill), outline)
            << int(fill.r) << "," << int(fill.g) << "," << int(fill.b);
    }
}

TEST(HzSliderStep, ChosenByTheHighestWidth) {
    // The step depends only on the top of the range: up to 3000 Hz it is 50, from 3001 to 5000 it
    // is 100, and above that 1000, up to the largest 32-bit value.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases{
        {0, 50},     {2700, 50},    {3000, 50},      {3001, 100},       {3600, 100},
        {5000, 100}, {5001, 1000},  {10000, 1000},   {15000, 1000},     {4294967295u, 1000}};
    for (const auto& [highest, step] : cases) EXPECT_EQ(hz_slider_step(highest), step) << highest;
}

TEST(WidthText, HertzBelowOneKilohertzThenKilohertzWithTwoDecimals) {
    // Below 1000 Hz the number is printed as hertz, and from 1000 on as kilohertz with two
    // decimals. The last case shows the third decimal is cut, not rounded: 4294967295 Hz is
    // 4294967.295 kHz but reads .29.
    const std::vector<std::pair<std::uint32_t, std::string>> cases{
        {0, "0 Hz"},          {50, "50 Hz"},          {800, "800 Hz"},
        {950, "950 Hz"},      {999, "999 Hz"},        {1000, "1.00 kHz"},
        {2400, "2.40 kHz"},   {2450, "2.45 kHz"},     {10000, "10.00 kHz"},
        {4294967295u, "4294967.29 kHz"}};
    for (const auto& [width, text] : cases) EXPECT_EQ(format_width_hz(width), text) << width;
}

// ---- Widgets driven as a user would ------------------------------------------------------

constexpr const char* kWindow = "Essai";

// The widgets draw with the program's own fonts, as in the program.
class ProgramFonts : public ::testing::Test {
protected:
    // Installs the shared test fonts while the fixture lives; the destructor hands back nullptr so
    // they are not left installed after the test.
    ProgramFonts() { use_ui_fonts(&shared_test_fonts()); }
    ~ProgramFonts() override { use_ui_fonts(nullptr); }
};
using DspModeBlock = ProgramFonts;

// The width of a text in one of the program's baked fonts.
float width_in(FontFace face, float size, const std::string& text) {
    // The face and size must be among those the shared fonts bake, as the lookup result is used
    // directly.
    const ImFont* font = shared_test_fonts().find(face, size);
    // Measures at the font's own size with no width limit and no wrapping, so the result is the
    // single-line width of the baked font, apart from the toolkit's global scale.
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.c_str()).x;
}

using BaudRateChoices = ProgramFonts;
using JournalList = ProgramFonts;
using Badge = ProgramFonts;
using Layout = ProgramFonts;

// Draws `contents` in one window at a fixed place, frame after frame.
UiDriver::DrawFunction in_window(std::function<void()> contents, ImVec2 size = ImVec2(900, 700)) {
    // The window is placed at the origin with a fixed size every frame, so item rectangles in the
    // tests are in known coordinates, e.g. the right edge of a 600-wide window.
    return [contents = std::move(contents), size](GuiContext&) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(size);
        ImGui::Begin(kWindow);
        contents();
        ImGui::End();
    };
}

// Holds the key down for one frame and up for the next, so the widget sees a press and then a
// release; the driver's context is made current first because the key state belongs to it.
void press(UiDriver& driver, ImGuiKey key) {
    ImGui::SetCurrentContext(driver.context());
    ImGui::GetIO().KeysDown[key] = true;
    driver.run_frame();
    ImGui::GetIO().KeysDown[key] = false;
    driver.run_frame();
}

// Drives one frequency field bound to hz, with a 0.03 to 74.8 MHz range and 0.001 MHz per dragged
// pixel, and counts in writes the frames where the field reported a change.
class FrequencyDragFieldTest : public ProgramFonts {
protected:
    std::uint64_t hz = 7'000'000;
    int writes = 0;
    // Kept as a member and declared before driver, so it is built first and can be handed to the
    // driver and also called by run_frame_with_pointer.
    UiDriver::DrawFunction draw = in_window([this] {
        ImGui::SetNextItemWidth(160);
        if (frequency_drag_field("Fréquence RX##mem_freq_0", hz, 0.03, 74.8, 0.001f)) ++writes;
    });
    UiDriver driver{draw};

    // A frame outside the driver, which only clicks: its item recording stays off meanwhile.
    void run_frame_with_pointer(ImVec2 pointer, bool button_down) {
        ImGui::SetCurrentContext(driver.context());
        ImGuiContext& context = *ImGui::GetCurrentContext();
        // The recording flag is saved here and restored after Render, so the driver's record of
        // items is filled only by its own frames.
        const bool recording = context.TestEngineHookItems;
        context.TestEngineHookItems = false;
        ImGuiIO& io = ImGui::GetIO();
        // Pointer position and button state are set by hand for this frame, with a fixed time step
        // of 1/60 s.
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = pointer;
        io.MouseDown[0] = button_down;
        ImGui::NewFrame();
        draw(driver);
        ImGui::Render();
        context.TestEngineHookItems = recording;
    }

    // Two frames so the field is laid out and recorded before any test looks for it.
    void SetUp() override { driver.run_frames(2); }

    // Presses on the field's centre, moves the pointer `pixels` sideways and lets go.
    bool drag_by(int pixels) {
        const auto field = driver.find("Fréquence RX");
        // Returns false when the field is not among the recorded items, leaving hz untouched.
        if (!field) return false;
        const ImVec2 start = field->rect.GetCenter();
        const int direction = pixels < 0 ? -1 : 1;
        // A first frame with the button up at the centre puts the pointer over the field before
        // the press.
        run_frame_with_pointer(start, false);
        // One pressed frame per pixel, from 0 to pixels inclusive. direction lets the same loop
        // walk leftwards, e.g. -30 gives steps 0, -1, ..., -30, 31 frames in all.
        for (int step = 0; step * direction <= pixels * direction; step += direction)
            run_frame_with_pointer(ImVec2(start.x + static_cast<float>(step), start.y), true);
        // Releasing at the end position ends the drag.
        run_frame_with_pointer(ImVec2(start.x + static_cast<float>(pixels), start.y), false);
        return true;
    }

    // Ctrl+click opens the text entry of a drag value.
    template <class Action>
    bool with_ctrl_on_field(Action action) {
        const auto field = driver.find("Fréquence RX");
        if (!field) return false;
        ImGui::SetCurrentContext(driver.context());
        // Ctrl is held only while the action runs, then released so later frames see no modifier.
        ImGui::GetIO().KeyCtrl = true;
        const bool done = action(*field);
        ImGui::GetIO().KeyCtrl = false;
        return done;
    }
    bool open_text_entry() {
        return with_ctrl_on_field([this](const UiItem& field) { return driver.click(field); });
    }
    // The driver clicks, selects the text, types and presses Enter.
    bool type(std::string_view text) {
        return with_ctrl_on_field([&](const UiItem& field) { return driver.type_text(field, text); });
    }
};

// Only dragging keeps to the field's range: a typed frequency is stored to the hertz, in range or
// not; a text that is no frequency (a sign) or gives more than 64 bits of hertz is refused.
TEST_F(FrequencyDragFieldTest, TypedTextIsStoredAsTypedAlsoOutsideTheRange) {
    struct Case {
        std::string typed;
        std::uint64_t hz;
    };
    // Typed texts and the hertz expected afterwards, each from a start of 1 800 000 Hz. A short
    // number is read as megahertz ("7" gives 7 000 000, "0.01" gives 10 000), "14074000" and
    // "14.074.000 Hz" both give 14 074 000, and anything refused leaves 1 800 000.
    const std::vector<Case> cases{
        {"+14.074", 1'800'000},  // a sign is refused, never added to the old value
        {"14074000", 14'074'000},
        {"7", 7'000'000},
        {"-3.5", 1'800'000},
        {"14.074.000 Hz", 14'074'000},
        {"100", 100'000'000},
        {"0.01", 10'000},
        {"9007199254740993", 9'007'199'254'740'993},  // beyond a double's whole numbers: not rounded
        {"18446744073709551615", 18'446'744'073'709'551'615u},
        {"18446744073709551616", 1'800'000},  // more than the record holds: unchanged
        {"18446744073709.551616", 1'800'000},
    };
    for (const auto& c : cases) {
        // Reset before each case and shown for a frame, so each typed text starts from the same
        // displayed value.
        hz = 1'800'000;
        driver.run_frame();
        ASSERT_TRUE(type(c.typed)) << driver.describe_items();
        EXPECT_EQ(hz, c.hz) << c.typed;
        // The field then shows what it stored.
        driver.run_frame();
        // The field's shown text must equal format_frequency_text of the expected value, found as
        // a recorded item.
        EXPECT_TRUE(driver.find(format_frequency_text(c.hz))) << c.typed << "\n" << driver.describe_items();
    }
}

TEST_F(FrequencyDragFieldTest, TextThatDoesNotParseChangesNothing) {
    hz = 14'074'000;
    driver.run_frame();
    // Letters, several dots, a doubled dot and an empty entry all fail to parse; writes staying 0
    // shows the field never reported a change either.
    for (const char* typed : {"abc", "1.2.3.4", "14..074", ""}) {
        ASSERT_TRUE(type(typed));
        EXPECT_EQ(hz, 14'074'000u) << typed;
    }
    EXPECT_EQ(writes, 0);
}

TEST_F(FrequencyDragFieldTest, ShowingAValueOutsideTheRangeWritesNothing) {
    // 0 and 29 999 Hz lie below the 30 kHz low end, and 145 500 000 Hz above the 74.8 MHz top;
    // three frames give the field time to write back if it were to clamp.
    for (const std::uint64_t stored : {std::uint64_t{0}, std::uint64_t{29'999}, std::uint64_t{145'500'000}}) {
        hz = stored;
        driver.run_frames(3);
        EXPECT_EQ(hz, stored);
        // Opening the text entry and leaving it with Escape keeps the stored value too.
        ASSERT_TRUE(open_text_entry());
        press(driver, ImGuiKey_Escape);
        EXPECT_EQ(hz, stored);
    }
    EXPECT_EQ(writes, 0);
}

TEST_F(FrequencyDragFieldTest, NothingIsStoredBeforeTheEntryClosesAndEscapeKeepsTheValue) {
    // Also one outside the range: a blank channel's 0 Hz must not become the range's low end.
    for (const std::uint64_t stored : {std::uint64_t{14'074'000}, std::uint64_t{0}, std::uint64_t{145'500'000}}) {
        hz = stored;
        driver.run_frame();
        ASSERT_TRUE(open_text_entry());
        // One typed character without Enter: the entry is still open, so hz must still hold the
        // stored value.
        ImGui::GetIO().AddInputCharactersUTF8("7");
        driver.run_frame();
        EXPECT_EQ(hz, stored);
        press(driver, ImGuiKey_Escape);
        EXPECT_EQ(hz, stored);
    }
    EXPECT_EQ(writes, 0);
}

TEST_F(FrequencyDragFieldTest, DraggingMovesByTheSpeedPerPixel) {
    hz = 14'074'000;
    driver.run_frame();
    // From 14 074 000 Hz, 30 pixels at 1 kHz each reach 14 104 000 at most; the lower bound leaves
    // room for the pixels lost before the drag begins.
    ASSERT_TRUE(drag_by(30));
    // 0.001 MHz a pixel, less the few pixels before a drag starts.
    EXPECT_GT(hz, 14'090'000u);
    EXPECT_LE(hz, 14'104'000u);
    // Whole kilohertz only, as each pixel moves 0.001 MHz from a whole-kilohertz start.
    EXPECT_EQ(hz % 1000, 0u);
    EXPECT_GT(writes, 0);
}

// A value typed or read beyond the range is dragged from the range's nearest end, and the drag
// stays within the range: further out it moves nothing and writes nothing.
TEST_F(FrequencyDragFieldTest, DraggingAValueBeyondTheRangeStartsFromItsEnd) {
    // 80 MHz lies above the 74.8 MHz top, and dragging right from there must move nothing.
    hz = 80'000'000;
    driver.run_frame();
    ASSERT_TRUE(drag_by(30));
    EXPECT_EQ(hz, 80'000'000u);
    EXPECT_EQ(writes, 0);
    ASSERT_TRUE(drag_by(-30));
    // Dragging left starts from 74 800 000, so 30 pixels land between 74 770 000 and just under 74
    // 790 000; the upper bound needs at least ten pixels of movement.
    EXPECT_GE(hz, 74'770'000u);
    EXPECT_LT(hz, 74'790'000u);
}

// Three sliders in a grid over one filter set: FIL1 at 5000 Hz lies above the 3600 top, FIL3 at 10
// Hz below the 50 bottom, and FIL2 at 2400 Hz inside. mode and the range are members so a test can
// change them between frames.
class HzSliderTest : public ProgramFonts {
protected:
    DspFilterSet set{FilterShape::Sharp, 5000, 2400, 10};
    DspMode mode = DspMode::SSB;
    std::uint32_t lowest = 50;
    std::uint32_t highest = 3600;
    UiDriver driver{in_window([this] {
        if (begin_grid("grid", 3, {12.0f, 6.0f, 70.0f, true})) {
            show_hz_slider("FIL 1 (Large)", set.FIL1_Hz, mode, lowest, highest);
            show_hz_slider("FIL 2 (Moyen)", set.FIL2_Hz, mode, lowest, highest);
            show_hz_slider("FIL 3 (Étroit)", set.FIL3_Hz, mode, lowest, highest);
            end_grid();
        }
    })};

    // Three frames before any test looks up the sliders.
    void SetUp() override { driver.run_frames(3); }
};

TEST_F(HzSliderTest, AStoredWidthOutsideTheRangeIsShownButNotWrittenBack) {
    // Drawing alone must leave the out-of-range widths as stored.
    EXPECT_EQ(set.FIL1_Hz, 5000u);
    EXPECT_EQ(set.FIL3_Hz, 10u);
    // The slider and the value text tell the stored width, not the slider's end.
    EXPECT_TRUE(driver.is_visible("5000 Hz")) << driver.describe_items();
    // No item shows the slider's top end in place of the stored width.
    EXPECT_FALSE(driver.find("3600 Hz"));
    EXPECT_TRUE(driver.is_visible("5.00 kHz"));
    EXPECT_TRUE(driver.is_visible("10 Hz"));
    EXPECT_TRUE(driver.is_visible("2.40 kHz"));

    // Moving one slider writes that one only.
    ASSERT_TRUE(driver.click("##FIL 2 (Moyen)"));
    EXPECT_NE(set.FIL2_Hz, 2400u);
    EXPECT_EQ(set.FIL1_Hz, 5000u);
    EXPECT_EQ(set.FIL3_Hz, 10u);
}

TEST_F(HzSliderTest, ATypedWidthLandsOnTheRadiosGridAndEscapeKeepsAWidthOutsideTheRange) {
    const auto slider = driver.find("##FIL 3 (Étroit)");
    ASSERT_TRUE(slider) << driver.describe_items();
    // Ctrl+click opens the entry, then eight backspaces clear the width already shown so only the
    // typed digits remain.
    const auto open_entry = [&] {
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeyCtrl = true;  // Ctrl+click opens the slider's text entry
        const bool clicked = driver.click(*slider);
        ImGui::GetIO().KeyCtrl = false;
        for (int i = 0; i < 8; ++i) press(driver, ImGuiKey_Backspace);
        return clicked;
    };
    ASSERT_TRUE(open_entry());
    // Typed without Enter, so not stored yet; Escape then keeps FIL3's 10 Hz even though it lies
    // outside the range.
    ImGui::GetIO().AddInputCharactersUTF8("2000");
    driver.run_frame();
    EXPECT_EQ(set.FIL3_Hz, 10u);
    press(driver, ImGuiKey_Escape);
    EXPECT_EQ(set.FIL3_Hz, 10u);

    ASSERT_TRUE(open_entry());
    ImGui::GetIO().AddInputCharactersUTF8("2450");
    // Enter stores the text, and 2450 lands on 2500, the radio's nearest width.
    press(driver, ImGuiKey_Enter);
    EXPECT_EQ(set.FIL3_Hz, 2500u);
}

TEST_F(HzSliderTest, AWidthTheRadioCannotHoldIsRedWithTheHintUntilMoved) {
    // 5000 Hz is beyond SSB's widest, 10 Hz below its narrowest; 2400 Hz is held.
    for (const char* shown : {"5000 Hz", "10 Hz", "5.00 kHz"}) {
        const auto item = driver.find(shown);
        ASSERT_TRUE(item) << shown;
        EXPECT_TRUE(driver.drew_colour(*item, palette::red)) << shown;
    }
    const auto held = driver.find("2.40 kHz");
    ASSERT_TRUE(held);
    EXPECT_FALSE(driver.drew_colour(*held, palette::red));
    EXPECT_TRUE(driver.drew_colour(*held, palette::yellow));

    // Hovering shows kOutOfRangeHint for the out-of-range FIL1 only, not for FIL2.
    ASSERT_TRUE(driver.hover("##FIL 1 (Large)"));
    EXPECT_TRUE(driver.is_visible(kOutOfRangeHint)) << driver.describe_items();
    ASSERT_TRUE(driver.hover("##FIL 2 (Moyen)"));
    EXPECT_FALSE(driver.find(kOutOfRangeHint));

    // Moving it brings it onto the radio's grid: no longer marked.
    ASSERT_TRUE(driver.click("##FIL 1 (Large)"));
    driver.run_frame();
    EXPECT_TRUE(radio_has_dsp_width(DspMode::SSB, set.FIL1_Hz)) << set.FIL1_Hz;
    const auto moved = driver.find(format_width_hz(set.FIL1_Hz));
    ASSERT_TRUE(moved) << driver.describe_items();
    EXPECT_FALSE(driver.drew_colour(*moved, palette::red));
}

TEST_F(HzSliderTest, AMovedSliderGivesOnlyWidthsTheRadioHolds) {
    struct Block {
        DspMode mode;
        std::uint32_t lowest, highest;
    };
    // For each mode and its range, 39 clicks from 1/40 to 39/40 along the slider, each starting
    // from the range's low end, must all store a width radio_has_dsp_width accepts.
    for (const Block block : {Block{DspMode::SSB, 50, 3600}, Block{DspMode::CW, 50, 3600},
                              Block{DspMode::RTTY, 50, 2700}, Block{DspMode::AM, 200, 10000}}) {
        mode = block.mode;
        lowest = block.lowest;
        highest = block.highest;
        for (int k = 1; k < 40; ++k) {
            set.FIL1_Hz = block.lowest;
            driver.run_frame();
            const float at = static_cast<float>(k) / 40.0f;
            ASSERT_TRUE(driver.click_at(*driver.find("##FIL 1 (Large)"), ImVec2(at, 0.5f)));
            EXPECT_TRUE(radio_has_dsp_width(block.mode, set.FIL1_Hz))
                << static_cast<int>(block.mode) << " at " << at << ": " << set.FIL1_Hz;
        }
    }
    // FM's widths are fixed on the radio: its slider keeps 1 kHz steps.
    mode = DspMode::FM;
    // With 15000 Hz as the top, hz_slider_step gives 1000, so a click from 7000 moves by whole
    // kilohertz.
    lowest = 7000;
    highest = 15000;
    set.FIL1_Hz = 7000;
    driver.run_frame();
    ASSERT_TRUE(driver.click("##FIL 1 (Large)"));
    EXPECT_EQ(set.FIL1_Hz % 1000, 0u);
    EXPECT_NE(set.FIL1_Hz, 7000u);
}

TEST(DspSliderWidth, TheRadiosNearestWidthWithinTheSlider) {
    struct Case {
        DspMode mode;
        std::uint32_t value, lowest, highest, stored;
    };
    // The nearest width is taken with the midpoint going up, and values beyond the slider clamp to
    // its ends. RTTY 649 gives 600 but 650 gives 700, SSB 74 gives 50 but 75 gives 100, AM 299
    // gives 200 but 300 gives 400, RTTY 3000 gives 2700 and FM 20000 gives 15000.
    const std::vector<Case> cases{
        {DspMode::RTTY, 550, 50, 2700, 600},  {DspMode::RTTY, 649, 50, 2700, 600},  {DspMode::RTTY, 650, 50, 2700, 700},
        {DspMode::RTTY, 2650, 50, 2700, 2700}, {DspMode::RTTY, 3000, 50, 2700, 2700}, {DspMode::SSB, 74, 50, 3600, 50},
        {DspMode::SSB, 75, 50, 3600, 100},    {DspMode::SSB, 520, 50, 3600, 500},   {DspMode::SSB, 549, 50, 3600, 500},
        {DspMode::SSB, 3600, 50, 3600, 3600}, {DspMode::CW, 0, 50, 3600, 50},       {DspMode::AM, 299, 200, 10000, 200},
        {DspMode::AM, 300, 200, 10000, 400},  {DspMode::AM, 9999, 200, 10000, 10000}, {DspMode::FM, 7499, 7000, 15000, 7000},
        {DspMode::FM, 7500, 7000, 15000, 8000}, {DspMode::FM, 20000, 7000, 15000, 15000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dsp_slider_width(c.mode, c.value, c.lowest, c.highest), c.stored)
            << static_cast<int>(c.mode) << " " << c.value;
    }
}

TEST_F(DspModeBlock, HandsTheSetsFieldsToTheHeadingAndTheWidthTable) {
    DspFilterSet set{FilterShape::Sharp, 3000, 2400, 1800};
    std::string heading_title;
    bool heading_has_shape = false;
    std::uint32_t table_lowest = 0, table_highest = 0;
    // The heading callback receives the block's title and a flag and writes the shape; the table
    // callback below receives the mode, the range and the three widths by reference.
    const DspBlockHeading heading = [&](std::string_view title, bool has_shape, FilterShape& shape) {
        heading_title = title;
        heading_has_shape = has_shape;
        shape = FilterShape::Soft;
    };
    DspMode table_mode = DspMode::FM;
    const DspWidthTable table = [&](DspMode mode, std::uint32_t& fil1, std::uint32_t& fil2, std::uint32_t& fil3,
                                    std::uint32_t lowest, std::uint32_t highest) {
        table_mode = mode;
        table_lowest = lowest;
        table_highest = highest;
        fil1 = 2000;
        fil2 = 1000;
        show_hz_slider("FIL 3 (Étroit)", fil3, mode, lowest, highest);
    };
    UiDriver driver{in_window(
        [&] { show_dsp_mode_block("SSB (Bande Latérale)", DspMode::SSB, set, 50, 3600, true, heading, table); })};
    driver.run_frames(2);
    EXPECT_EQ(table_mode, DspMode::SSB);

    EXPECT_EQ(heading_title, "SSB (Bande Latérale)");
    EXPECT_TRUE(heading_has_shape);
    EXPECT_EQ(table_lowest, 50u);
    EXPECT_EQ(table_highest, 3600u);
    // What the callbacks wrote reaches the set: shape Soft, FIL1 2000, FIL2 1000, and FIL3
    // unchanged at 1800, since its slider was only drawn.
    EXPECT_EQ(set, (DspFilterSet{FilterShape::Soft, 2000, 1000, 1800}));
    // The width rows live in the block's grid, named after the title.
    EXPECT_TRUE(driver.find_by_path(kWindow, "grid_filter_SSB (Bande Latérale)/##FIL 3 (Étroit)"))
        << driver.describe_items();
}

TEST_F(Badge, AnEmptyLabelAtTheWindowRootIsDrawnWithoutAnId) {
    // A job's status text can be empty for a frame; the label must not take the window's id.
    UiDriver driver{in_window([] {
        styled_label("", TextStyle{FontFace::bold, 12.0f, palette::light_blue});
        styled_label("après", TextStyle{FontFace::regular, 12.5f, palette::near_white});
    })};
    driver.run_frames(2);
    // The second label being found shows the frame went on drawing after the empty one.
    EXPECT_TRUE(driver.find("après")) << driver.describe_items();
}

TEST_F(BaudRateChoices, SixEntriesInOrderAChoiceWritesAtOnce) {
    std::uint32_t baud_rate = 115200;
    UiDriver driver{in_window([&] {
        if (ImGui::BeginCombo("Baudrate", "menu")) {
            civ_baud_rate_choices(baud_rate);
            ImGui::EndCombo();
        }
    })};
    driver.run_frames(2);
    // The combo needs one more frame after the click before its entries are recorded.
    ASSERT_TRUE(driver.click("Baudrate")) << driver.describe_items();
    driver.run_frame();

    const std::vector<std::string> labels{"4800 bps", "9600 bps", "19200 bps", "38400 bps", "57600 bps", "115200 bps"};
    float previous_top = -1.0f;
    for (const std::string& label : labels) {
        const auto entry = driver.find(label);
        ASSERT_TRUE(entry) << label << "\n" << driver.describe_items();
        // Each entry's top must lie below the one before, so the six appear from 4800 to 115200
        // bps.
        EXPECT_GT(entry->rect.Min.y, previous_top) << label;
        previous_top = entry->rect.Min.y;
    }
    // Opening the list writes nothing; one click on an entry stores it with no further step.
    EXPECT_EQ(baud_rate, 115200u);
    ASSERT_TRUE(driver.click("9600 bps"));
    EXPECT_EQ(baud_rate, 9600u);
}

TEST_F(JournalList, EmptySelectionShowsOnlyTheNotice) {
    const std::vector<LogEntry> journal{{"10:00:00.001", "Timeout CI-V", LogKind::Err}};
    // An empty list of indices shows only the notice, although the journal holds an entry.
    UiDriver driver{in_window([&] { show_journal_list(journal, {}); })};
    driver.run_frames(2);
    std::vector<std::string> labels;
    for (const UiItem& item : driver.items()) {
        // Only labelled items of the test window count, so the toolkit's own windows are left out.
        if (item.window == kWindow && !item.label.empty()) labels.push_back(item.label);
    }
    EXPECT_EQ(labels, std::vector<std::string>{"Aucun événement enregistré."}) << driver.describe_items();
    // The width check runs only with system fonts, comparing the notice with its width in oblique
    // body size.
    if (shared_test_fonts().system_fonts) {
        EXPECT_FLOAT_EQ(driver.find("Aucun événement enregistré.")->rect.GetWidth(),
                        width_in(FontFace::oblique, body_text_size, "Aucun événement enregistré."));
    }
}

TEST_F(JournalList, OneRowPerEntryInTheOrderGiven) {
    const std::vector<LogEntry> journal{{"10:00:00.001", "Timeout CI-V", LogKind::Err},
                                        {"10:00:00.002", "Port série déconnecté.", LogKind::Info},
                                        {"10:00:00.003", "", LogKind::Warn},
                                        {"10:00:00.004", "Non montrée", LogKind::Info}};
    // Indices into journal in display order: entry 1 first, then 0, then 2; entry 3 is left out.
    const std::vector<std::size_t> shown{1, 0, 2};
    UiDriver driver{in_window([&] { show_journal_list(journal, shown); })};
    driver.run_frames(2);

    EXPECT_FALSE(driver.find("Aucun événement enregistré."));
    EXPECT_FALSE(driver.find("Non montrée"));
    const auto row_of = [&](const char* text) {
        const auto item = driver.find(text);
        EXPECT_TRUE(item) << text << "\n" << driver.describe_items();
        return item ? item->rect : ImRect();
    };
    const ImRect second_time = row_of("10:00:00.002");
    const ImRect first_time = row_of("10:00:00.001");
    const ImRect third_time = row_of("10:00:00.003");
    EXPECT_LT(second_time.Min.y, first_time.Min.y);
    EXPECT_LT(first_time.Min.y, third_time.Min.y);

    // Time, badge and message stand left to right on the same row, 6 apart.
    const ImRect badge = row_of("ERR");
    const ImRect message = row_of("Timeout CI-V");
    // Time, badge and message each start 6 after the previous item's right edge, and the badge's
    // vertical span overlaps the time's, so both are on the same row.
    EXPECT_FLOAT_EQ(badge.Min.x, first_time.Max.x + 6.0f);
    EXPECT_FLOAT_EQ(message.Min.x, badge.Max.x + 6.0f);
    EXPECT_LT(badge.Min.y, first_time.Max.y);
    EXPECT_GT(badge.Max.y, first_time.Min.y);
    EXPECT_TRUE(driver.find("INFO"));
    EXPECT_TRUE(driver.find("WARN"));  // an empty message still shows the time and the badge

    if (shared_test_fonts().system_fonts) {
        // Time in mono 11 and message in mono 11.5, compared with the baked fonts' widths.
        EXPECT_FLOAT_EQ(first_time.GetWidth(), width_in(FontFace::mono, 11.0f, "10:00:00.001"));
        EXPECT_FLOAT_EQ(message.GetWidth(), width_in(FontFace::mono, 11.5f, "Timeout CI-V"));
    }
}

TEST_F(Badge, TakesNoClickAndTellsTheHover) {
    bool hovered = false;
    UiDriver driver{in_window([&] { hovered = show_badge("CI-V CONNECTÉ", palette::green, palette::near_white); })};
    driver.run_frames(2);
    const auto badge = driver.find("CI-V CONNECTÉ");
    ASSERT_TRUE(badge) << driver.describe_items();
    EXPECT_FALSE(hovered);
    // The click reaches the badge (hovered turns true), yet no item becomes active afterwards.
    ASSERT_TRUE(driver.click(*badge));
    EXPECT_TRUE(hovered);
    ImGui::SetCurrentContext(driver.context());
    EXPECT_EQ(ImGui::GetActiveID(), 0u);
    // The text sits 6 in from the sides and 2 from the top and bottom.
    const ImVec2 text = styled_text_size("CI-V CONNECTÉ", {FontFace::regular, 11.0f, palette::near_white});
    // Width is the text plus 6 per side and height the text plus 2 top and bottom, with the text
    // measured in regular 11.
    EXPECT_FLOAT_EQ(badge->rect.GetWidth(), text.x + 12.0f);
    EXPECT_FLOAT_EQ(badge->rect.GetHeight(), text.y + 4.0f);
}

TEST_F(Badge, FollowsTheToolkitsGlobalFontScale) {
    // Where window coordinates are points, the shell bakes the fonts at the monitor's scale and
    // draws them at 1/scale: sized text must shrink with the toolkit's own.
    if (!shared_test_fonts().system_fonts) GTEST_SKIP() << "no system fonts";
    const std::string text = "CI-V CONNECTÉ";
    float toolkit_text = 0.0f;
    UiDriver driver{in_window([&] {
        // Set inside the draw function so it holds for every frame the driver runs; it is put back
        // to 1 once the frames are done.
        ImGui::GetIO().FontGlobalScale = 0.5f;
        toolkit_text = ImGui::CalcTextSize(text.c_str()).x;
        show_badge(text, palette::green, palette::near_white);
    })};
    driver.run_frames(2);
    ImGui::SetCurrentContext(driver.context());
    ImGui::GetIO().FontGlobalScale = 1.0f;
    // The toolkit's own text is half its body-size width; the badge text shrinks to half too,
    // while its 12 of padding does not.
    EXPECT_FLOAT_EQ(toolkit_text, width_in(FontFace::regular, body_text_size, text) * 0.5f);
    const auto badge = driver.find(text);
    ASSERT_TRUE(badge) << driver.describe_items();
    EXPECT_FLOAT_EQ(badge->rect.GetWidth(), width_in(FontFace::regular, 11.0f, text) * 0.5f + 12.0f);
}

TEST_F(Layout, RightToLeftRowPutsTheFirstItemAtTheRightEnd) {
    // The first item placed goes to the right end, inside the padding of the 600-wide window, and
    // the second to its left, one item spacing apart, both on the title's line.
    UiDriver driver{in_window(
        [] {
            ImGui::Button("Titre");
            RightToLeftRow row;
            row.place(button_width("Premier"));
            ImGui::Button("Premier");
            row.place(button_width("Second"));
            ImGui::Button("Second");
        },
        ImVec2(600, 200))};
    driver.run_frames(2);
    const auto title = driver.find("Titre");
    const auto first = driver.find("Premier");
    const auto second = driver.find("Second");
    ASSERT_TRUE(title && first && second) << driver.describe_items();
    ImGui::SetCurrentContext(driver.context());
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    EXPECT_FLOAT_EQ(first->rect.Max.x, 600.0f - ImGui::GetStyle().WindowPadding.x);
    EXPECT_FLOAT_EQ(second->rect.Max.x, first->rect.Min.x - spacing);
    EXPECT_FLOAT_EQ(first->rect.Min.y, title->rect.Min.y);
    EXPECT_FLOAT_EQ(second->rect.Min.y, title->rect.Min.y);
}

TEST_F(Layout, WrappingRowStartsANewLineWhenTheNextItemDoesNotFit) {
    UiDriver driver{in_window(
        [] {
            const char* labels[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
            for (int i = 0; i < 6; ++i) {
                // From the second button on, same_line_or_wrap stays on the line or starts a new
                // one, given the button's width.
                if (i > 0) same_line_or_wrap(button_width(labels[i]));
                ImGui::Button(labels[i]);
            }
        },
        ImVec2(200, 300))};
    driver.run_frames(2);
    // The 200-wide window's right edge less 8; every button must end within it.
    float right_limit = 200.0f - 8.0f;
    int lines = 1;
    float line_top = driver.find("Alpha")->rect.Min.y;
    for (const char* label : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"}) {
        const auto item = driver.find(label);
        ASSERT_TRUE(item) << label;
        EXPECT_LE(item->rect.Max.x, right_limit) << label;
        if (item->rect.Min.y > line_top) {
            ++lines;
            line_top = item->rect.Min.y;
        }
    }
    // More than one line shows wrapping took place, and fewer than six that some buttons shared a
    // line.
    EXPECT_GT(lines, 1);
    EXPECT_LT(lines, 6);
}

TEST_F(Layout, FramedGroupKeepsAMarginOfSixAroundItsContents) {
    ImRect frame;
    UiDriver driver{in_window([&] {
        framed_group([] { ImGui::Button("Dedans"); });
        // The group counts as one item, so the last item's rectangle after framed_group is its
        // frame.
        frame = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    })};
    driver.run_frames(2);
    const auto inside = driver.find("Dedans");
    ASSERT_TRUE(inside);
    EXPECT_FLOAT_EQ(inside->rect.Min.x - frame.Min.x, 6.0f);
    EXPECT_FLOAT_EQ(inside->rect.Min.y - frame.Min.y, 6.0f);
    EXPECT_FLOAT_EQ(frame.Max.x - inside->rect.Max.x, 6.0f);
    EXPECT_FLOAT_EQ(frame.Max.y - inside->rect.Max.y, 6.0f);
}

TEST_F(Layout, GridColumnsAreAtLeastTheMinimumWidth) {
    UiDriver driver{in_window([] {
        if (begin_grid("grille", 2, {12.0f, 6.0f, 70.0f, false})) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::Button("a");
            ImGui::TableNextColumn();
            ImGui::Button("b");
            end_grid();
        }
    })};
    driver.run_frames(3);
    const auto a = driver.find("a");
    const auto b = driver.find("b");
    ASSERT_TRUE(a && b);
    // Column a is 70 wide and cells are 12 apart.
    EXPECT_FLOAT_EQ(b->rect.Min.x - a->rect.Min.x, 70.0f + 12.0f);
}

TEST_F(Layout, StripedRowsStayInsideTheGroupFrame) {
    // Several cell spacings, each with its own driver, checking where the drawn stripes end on the
    // right.
    for (const float spacing : {8.0f, 12.0f, 20.0f, 30.0f}) {
        ImRect frame;
        float cell_right = 0.0f;
        float drawn_right = -FLT_MAX;
        UiDriver driver{in_window([&] {
            framed_group([&] {
                ImDrawList* draw = ImGui::GetWindowDrawList();
                if (!begin_grid("rayures", 2, {spacing, 8.0f, 0.0f, true})) return;
                // Vertices added from here on are the grid's; after end_grid their largest x is
                // the right end of what the grid drew.
                const int first_vertex = draw->VtxBuffer.Size;
                for (const char* row : {"un", "deux"}) {
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(row);
                    ImGui::TableNextColumn();
                    ImGui::Button(row == std::string("un") ? "Bouton" : "Bouton##2");
                    cell_right = ImGui::GetItemRectMax().x;
                }
                end_grid();
                // Reset on each frame, since the draw function runs on every frame the driver
                // runs.
                drawn_right = -FLT_MAX;
                for (int i = first_vertex; i < draw->VtxBuffer.Size; ++i)
                    drawn_right = std::max(drawn_right, draw->VtxBuffer[i].pos.x);
            });
            frame = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        })};
        // E.g. with spacing 20 the stripe should end 10 past the last button, unless the frame's
        // right edge is nearer.
        driver.run_frames(3);
        // The stripe reaches half a spacing past the last cell, as far as the frame allows.
        EXPECT_FLOAT_EQ(drawn_right, std::min(cell_right + spacing / 2.0f, frame.Max.x)) << spacing;
    }
}

}  // namespace
}  // namespace varnolt
