/*
 * Drives the memory channel grid drawn by `show_memory_rows` in one window, checking what each row
 * shows, how typed and chosen values land in the `MemoryChannel` records and which requests the
 * row buttons record. The fixture holds the records, the list of positions in view, a radio-ready
 * flag and the request set as members; each frame `draw` empties `requests` and hands all four to
 * the grid. Tests change those members, run frames with the UI driver, then read the records or
 * the drawn items back. The row range in view and the cut to a number of characters are also
 * checked as plain functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "model/factory.hpp"
#include "support/ui_driver.hpp"
#include "ui/mod/code_choices.hpp"
#include "ui/mod/mod.hpp"
#include "ui/tab_memories/tab_memories.hpp"

namespace varnolt {
namespace {

// Shared by the driver's display and the window, so the grid window fills the whole screen the
// driver uses.
const ImVec2 kScreen{1600, 900};

// The grid drawn in one window as the tab draws it, with the requests emptied every frame.
class MemoryGrid : public ::testing::Test {
protected:
    MemoryGrid() {
        use_ui_fonts(&shared_test_fonts());
        // Every test begins with positions 4 and 99 in view, which show as channels "05" and "P1".
        show(std::vector<std::size_t>{4, 99});
    }
    ~MemoryGrid() override { use_ui_fonts(nullptr); }

    // Two frames let the new rows be laid out before a test looks for them.
    void show(std::vector<std::size_t> positions) {
        visible = std::move(positions);
        driver.run_frames(2);
    }

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(kScreen);
        ImGui::Begin("Grille");
        // Emptied before drawing, so after a click's frame `requests` holds only what that frame
        // asked for.
        requests = {};
        show_memory_rows(visible, memories, radio_ready, requests);
        ImGui::End();
    }

    // Opens the combo box and clicks the entry.
    void choose(const std::string& combo, const std::string& entry) {
        // The click opens the combo and one frame draws its popup so the entry exists; failures
        // print the items seen.
        ASSERT_TRUE(driver.click(combo)) << combo << "\n" << driver.describe_items();
        driver.run_frame();
        ASSERT_TRUE(driver.click(entry)) << entry << "\n" << driver.describe_items();
    }

    // Empty optional when no drawn item's name ends with `id`.
    std::optional<UiItem> field(std::string_view id) const { return driver.find_ending(id); }

    // Ctrl+click turns a drag value into a text field.
    bool type_into_drag(const std::string& label, std::string_view text) {
        const auto field = this->field(label);
        if (!field) return false;
        // KeyCtrl is set in the driver's context, made current first; holding Ctrl turns the drag
        // into a text field for typing, and it is released so later clicks are plain. The extra
        // frame lets the typed value reach the record.
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeyCtrl = true;
        const bool done = driver.type_text(*field, text);
        ImGui::GetIO().KeyCtrl = false;
        driver.run_frame();
        return done;
    }

    // Records start as factory defaults; position n holds channel n + 1.
    std::vector<MemoryChannel> memories = make_default_memory_channels();
    std::vector<std::size_t> visible;
    bool radio_ready = true;
    MemoryRowRequests requests;
    UiDriver driver{[this](GuiContext&) { draw(); }, kScreen};
};

TEST_F(MemoryGrid, HeaderThenOneRowPerVisiblePosition) {
    for (const char* header : {"Canal", "Nom (10 car.)", "Fréquence RX", "Mode", "Filtre", "Data", "Duplex / Split",
                               "Offset TX", "Tonalité", "CTCSS (Hz)", "Skip", "Actions CI-V"}) {
        EXPECT_TRUE(driver.is_visible(header)) << header;
    }
    // "05" is position 4's channel column and "P1" position 99's; nothing else is in view, so no
    // "P2" row exists.
    EXPECT_TRUE(driver.is_visible("05"));
    EXPECT_TRUE(driver.is_visible("P1"));
    EXPECT_FALSE(driver.find("P2"));
    EXPECT_TRUE(driver.is_visible("##mem_mode_4"));
    EXPECT_TRUE(driver.is_visible("##mem_dup_99"));
    // One DATA toggle per row in view.
    EXPECT_EQ(driver.find_all("DATA").size(), 2u);
}

TEST_F(MemoryGrid, AnEmptyListLeavesTheHeaderAlone) {
    // With no positions only the header is drawn: no DATA toggle and no clear button.
    show({});
    EXPECT_TRUE(driver.is_visible("Actions CI-V"));
    EXPECT_TRUE(driver.find_all("DATA").empty());
    EXPECT_TRUE(driver.find_all("🗑").empty());
}

TEST_F(MemoryGrid, OnlyTheRowsInViewAreBuiltAndTheyAreVisible) {
    // Positions 0 to 100, scrolled down by forty rows: only rows near the view are built, so fewer
    // than forty DATA toggles exist, row "40" and P1 at the far end are absent, and the header
    // stays visible with rows 41 to 50 drawn below it.
    std::vector<std::size_t> all(101);
    std::iota(all.begin(), all.end(), std::size_t{0});
    show(all);
    const std::string window = driver.find_all("##mem_name").front().window;
    ASSERT_TRUE(driver.set_scroll_y(window, 40.0f * memory_row_height()));
    const auto header = driver.find("Canal");
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->visible());
    EXPECT_LT(driver.find_all("DATA").size(), 40u);
    EXPECT_FALSE(driver.find("40"));
    for (const char* label : {"41", "45", "50"}) {
        const auto row = driver.find(label);
        ASSERT_TRUE(row) << label;
        EXPECT_TRUE(row->visible()) << label;
        EXPECT_GE(row->rect.Min.y, header->rect.Max.y) << label;
    }
    EXPECT_FALSE(driver.find("P1"));
}

TEST(MemoryRowsInView, FromTheScrollOffsetAndTheViewHeight) {
    struct Case {
        std::size_t rows;
        float scroll, view;
        std::size_t first, end;
    };
    // With rows 32 high, a 320 view holds ten rows: scroll 0 gives [0,10); scroll 10 cuts into row
    // 0 and brings in row 10, [0,11); scroll 3000 with view 640 starts at 93 and the end is
    // clamped to 101; past the end the range is empty at 101; negative scroll counts as 0; three
    // rows end at 3.
    const std::vector<Case> cases{
        {101, 0, 320, 0, 10},      {101, 10, 320, 0, 11},   {101, 320, 320, 10, 20},
        {101, 3000, 640, 93, 101}, {101, 5000, 320, 101, 101}, {0, 0, 320, 0, 0},
        {101, -5, 320, 0, 10},     {3, 0, 320, 0, 3},
    };
    for (const Case& c : cases) {
        const RowRange range = memory_rows_in_view(c.rows, c.scroll, c.view, 32.0f);
        EXPECT_EQ(range.first, c.first) << c.scroll;
        EXPECT_EQ(range.end, c.end) << c.scroll;
    }
}

TEST_F(MemoryGrid, NameIsCutToTenCharacters) {
    // Two rows carry the same field label: type into the first one.
    const auto fields = driver.find_all("##mem_name");
    ASSERT_EQ(fields.size(), 2u);
    // Twelve letters keep the first ten; the accented name is ten characters but more bytes, and
    // is kept whole.
    ASSERT_TRUE(driver.type_text(fields[0], "ABCDEFGHIJKL"));
    driver.run_frame();
    EXPECT_EQ(memories[4].Name, "ABCDEFGHIJ");
    ASSERT_TRUE(driver.type_text(driver.find_all("##mem_name")[1], "Éléphant ô"));
    driver.run_frame();
    EXPECT_EQ(memories[99].Name, "Éléphant ô");
}

TEST_F(MemoryGrid, ALongNameFromAFileIsKeptUntilEdited) {
    // The ten-character cut applies only to editing: three frames of drawing leave a longer name
    // from a file as it is.
    memories[4].Name = "Un nom de fichier trop long";
    driver.run_frames(3);
    EXPECT_EQ(memories[4].Name, "Un nom de fichier trop long");
}

// A name that goes out changed says, while the pointer is over it, what the radio will be sent;
// a name sent as it is has no such hint.
TEST_F(MemoryGrid, ANameSentChangedShowsWhatIsSent) {
    // What is sent is the name cut to ten characters with accents folded and characters with no
    // plain form made spaces: € and Ω become two spaces, à becomes a.
    const struct {
        std::string name;
        std::string sent;  // empty: sent as it is, no hint
    } cases[] = {
        {"Relais R5", ""},
        {"Un nom de fichier trop long", "Un nom de "},
        {"Été€Ωç~àÎx", "Ete  c~aIx"},
        {"Éléphant ô", "Elephant o"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memories[4].Name = c.name;
        driver.run_frames(2);
        ASSERT_TRUE(driver.hover(driver.find_all("##mem_name").at(0)));
        // Counts every drawn item starting with the hint text: zero when sent unchanged, exactly
        // one otherwise.
        const auto hints = std::count_if(driver.items().begin(), driver.items().end(), [](const UiItem& item) {
            return item.label.starts_with("Envoyé comme");
        });
        if (c.sent.empty()) {
            EXPECT_EQ(hints, 0) << driver.describe_items();
        } else {
            EXPECT_EQ(hints, 1) << driver.describe_items();
            EXPECT_TRUE(driver.is_visible(sent_as_hint_text(c.sent))) << driver.describe_items();
        }
        EXPECT_EQ(memories[4].Name, c.name);  // the hint changes nothing
    }
}

// A typed frequency is stored as typed, to the hertz, also one the radio cannot tune: that one is
// shown as stored, in red, never moved to the end of the radio's range.
TEST_F(MemoryGrid, TypedFrequenciesAreStoredAsTyped) {
    // Both megahertz ("14.074", "7", "100") and hertz ("14074000") are read, as are dotted groups
    // as the grid prints them; `marked` is whether the stored value is drawn red. The largest
    // uint64 is stored, one more is refused and the record keeps 3 500 000.
    show({4});
    const struct {
        std::string typed;
        std::uint64_t stored;
        bool marked;
    } cases[] = {
        {"14.074", 14'074'000, false},
        {"14074000", 14'074'000, false},
        {"7", 7'000'000, false},
        {"74.8", 74'800'000, false},
        {"80000000", 80'000'000, true},
        {"80.000.000", 80'000'000, true},
        {"100", 100'000'000, true},
        {"0.029", 29'000, true},
        {"0.01", 10'000, true},
        {"18446744073709551615", 18'446'744'073'709'551'615u, true},
        {"18446744073709551616", 3'500'000, false},  // more than the record holds: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset before each case, so a refused text shows up as the record left at 3 500 000.
        memories[4].FrequencyHz = 3'500'000;
        driver.run_frame();
        ASSERT_TRUE(type_into_drag("##mem_freq", c.typed)) << driver.describe_items();
        driver.run_frames(2);
        EXPECT_EQ(memories[4].FrequencyHz, c.stored);
        // The field is found by the stored value's formatted text, so it shows what was stored
        // rather than a clamped value.
        const auto field = driver.find(format_frequency_text(c.stored));
        ASSERT_TRUE(field) << driver.describe_items();
        EXPECT_TRUE(field->visible());
        EXPECT_EQ(driver.drew_colour(*field, palette::red), c.marked);
    }
}

TEST_F(MemoryGrid, ABlankChannelGivenAFrequencyIsNoLongerBlank) {
    memories[4].FrequencyHz = 0;
    memories[4].Blank = true;
    show({4});
    // Drawing a blank channel neither fills a frequency nor clears Blank; only typing a frequency
    // does.
    EXPECT_EQ(memories[4].FrequencyHz, 0u);  // drawing it changed nothing
    EXPECT_TRUE(memories[4].Blank);
    ASSERT_TRUE(type_into_drag("##mem_freq", "145.5"));
    EXPECT_EQ(memories[4].FrequencyHz, 145'500'000u);
    EXPECT_FALSE(memories[4].Blank);
}

// A channel the radio reports empty is shown empty, not as a channel at the field's lowest
// frequency with the factory mode and tone.
TEST_F(MemoryGrid, AnEmptyChannelShowsNoValueItDoesNotHold) {
    memories[4].FrequencyHz = 0;
    memories[4].Blank = true;
    memories[99].FrequencyHz = 0;  // from a file: no frequency is an empty channel too
    memories[99].Name = "Ancien";
    const std::vector<MemoryChannel> before = memories;
    show({4, 99});
    driver.run_frames(3);
    EXPECT_EQ(memories, before);  // being in view edits nothing

    // One "— vide —" text per empty row; no row shows a default frequency in its place.
    const auto empty_texts = driver.find_all("— vide —");
    ASSERT_EQ(empty_texts.size(), 2u) << driver.describe_items();
    EXPECT_TRUE(driver.find_all("00.030.000 Hz").empty());
    // No editing field is drawn for the empty rows, for channel 5 or P1.
    for (const char* field : {"##mem_mode_4", "##mem_fil_4", "##mem_dup_4", "##mem_tone_4", "##mem_mode_99"})
        EXPECT_FALSE(driver.find(field)) << field;
    EXPECT_TRUE(driver.find_all("DATA").empty());
    EXPECT_TRUE(driver.find_all("##mem_name").empty());
    EXPECT_EQ(driver.find_all("🗑").size(), 2u);  // the actions stay

    // The empty text is drawn grey.
    EXPECT_TRUE(driver.drew_colour(empty_texts.front(), palette::grey));
}

TEST_F(MemoryGrid, AnEmptyChannelIsAChannelAgainOnceGivenAFrequency) {
    memories[4].FrequencyHz = 0;
    memories[4].Blank = true;
    // The actions column's left edge is measured on a normal row first, then compared after
    // position 4 turns from empty to filled.
    show({5});
    ASSERT_EQ(driver.find_all("🗑").size(), 1u);
    const float actions_left = driver.find_all("🗑").front().rect.Min.x;
    show({4});
    ASSERT_TRUE(type_into_drag("##mem_freq", "14.074"));
    driver.run_frames(2);
    EXPECT_EQ(memories[4].FrequencyHz, 14'074'000u);
    EXPECT_FALSE(memories[4].Blank);
    EXPECT_TRUE(driver.find("##mem_mode_4"));
    EXPECT_EQ(driver.find_all("— vide —").size(), 0u);
    // The columns stand still whichever kind of row is in view.
    ASSERT_EQ(driver.find_all("🗑").size(), 1u);
    EXPECT_EQ(driver.find_all("🗑").front().rect.Min.x, actions_left);
}

TEST_F(MemoryGrid, WriteButtonsAreOrangeAndReadButtonsAreNot) {
    ASSERT_FALSE(driver.find_all("📥").empty());
    ASSERT_FALSE(driver.find_all("📤").empty());
    const auto read = driver.find_all("📥").front();
    const auto write = driver.find_all("📤").front();
    // Only the write button of the row is drawn orange.
    EXPECT_TRUE(driver.drew_colour(write, palette::orange));
    EXPECT_FALSE(driver.drew_colour(read, palette::orange));
}

TEST_F(MemoryGrid, StoredValuesOutOfRangeSurviveBeingShown) {
    // A 150 MHz offset on 145.5 MHz and a 1.5 kHz offset on P1 must come through three frames of
    // drawing unchanged.
    memories[4].FrequencyHz = 145'500'000;
    memories[4].Duplex = DuplexMode::Plus;
    memories[4].OffsetHz = 150'000'000;
    memories[99].Duplex = DuplexMode::Minus;
    memories[99].OffsetHz = 1'500;
    show({4, 99});
    driver.run_frames(3);
    EXPECT_EQ(memories[4].FrequencyHz, 145'500'000u);
    EXPECT_EQ(memories[4].OffsetHz, 150'000'000u);
    EXPECT_EQ(memories[99].OffsetHz, 1'500u);
}

TEST_F(MemoryGrid, OffsetColumnFollowsTheDuplex) {
    // Offset 100 kHz on 29.62 MHz: the TX hint reads 29.52 MHz for -DUP and 29.72 MHz for +DUP.
    memories[4].FrequencyHz = 29'620'000;
    memories[4].OffsetHz = 100'000;
    show({4});
    EXPECT_FALSE(field("##mem_offset"));  // simplex: a dash
    EXPECT_TRUE(driver.is_visible("-"));

    const std::vector<std::pair<std::string, std::string>> cases{
        {"-DUP (Relais -)", "Fréquence TX calculée : 29.520.000 Hz"},
        {"+DUP (Relais + / Split)", "Fréquence TX calculée : 29.720.000 Hz"}};
    for (const auto& [entry, hint] : cases) {
        choose("##mem_dup_4", entry);
        memories[4].OffsetHz = 100'000;  // the OFF entry is not involved here
        driver.run_frame();
        const auto offset = field("##mem_offset");
        ASSERT_TRUE(offset) << driver.describe_items();
        ASSERT_TRUE(driver.click(*offset));
        driver.run_frames(2);
        EXPECT_TRUE(driver.is_visible(hint)) << entry << "\n" << driver.describe_items();
        EXPECT_EQ(memories[4].OffsetHz, 100'000u);
    }

    // The typed offset is in kilohertz: 600 stores 600 000 Hz.
    ASSERT_TRUE(type_into_drag("##mem_offset", "600"));
    EXPECT_EQ(memories[4].OffsetHz, 600'000u);

    // A 50 MHz minus offset below 29.62 MHz would go below zero; the hint shows zero instead of
    // wrapping round.
    memories[4].OffsetHz = 50'000'000;
    memories[4].Duplex = DuplexMode::Minus;
    driver.run_frames(3);
    EXPECT_TRUE(driver.is_visible("Fréquence TX calculée : 00.000.000 Hz")) << driver.describe_items();
}

// The radio keeps whole kilohertz: a typed decimal is rounded to one, with a comma as well as a
// point; a value below or beyond the range, one that would round to no offset, or no number at all,
// is refused and the offset stays.
TEST_F(MemoryGrid, TypedOffsetsAreRoundedToTheKilohertzOrRefused) {
    memories[4].Duplex = DuplexMode::Minus;
    show({4});
    // "0,6" and "0.6" round up to 1 kHz; "0,4" would round to no offset and is refused; negatives,
    // 250000, mixed signs, two commas, overflow and a unit are refused, leaving 600 000.
    const std::vector<std::pair<std::string, std::uint64_t>> cases{
        {"1600", 1'600'000}, {"0,6", 1'000},         {"0.6", 1'000},        {"0,4", 600'000},
        {"-600", 600'000},   {"-5", 600'000},        {"250000", 600'000},   {"+-100", 600'000},
        {"1,2,3", 600'000},  {"99999999999999999999", 600'000}, {"600 kHz", 600'000}};
    for (const auto& [typed, hz] : cases) {
        memories[4].OffsetHz = 600'000;
        driver.run_frame();
        ASSERT_TRUE(type_into_drag("##mem_offset", typed)) << driver.describe_items();
        EXPECT_EQ(memories[4].OffsetHz, hz) << typed;
        // A refused offset never changes the duplex.
        EXPECT_EQ(memories[4].Duplex, DuplexMode::Minus) << typed;
    }
}

TEST_F(MemoryGrid, DuplexOffResetsTheOffsetEvenWhenAlreadyOff) {
    // The fixture's channel starts with duplex Off, so the first choice of OFF changes nothing but
    // the offset.
    memories[4].OffsetHz = 600'000;
    driver.run_frame();
    choose("##mem_dup_4", "OFF (Simplex)");
    EXPECT_EQ(memories[4].Duplex, DuplexMode::Off);
    EXPECT_EQ(memories[4].OffsetHz, 0u);
    memories[4].OffsetHz = 600'000;
    choose("##mem_dup_4", "-DUP (Relais -)");
    EXPECT_EQ(memories[4].Duplex, DuplexMode::Minus);
    EXPECT_EQ(memories[4].OffsetHz, 600'000u);
}

// The radio gets the split the screen shows: chosen -DUP or +DUP turns it on, chosen OFF turns it
// off, also on a channel read with split on and both halves on one frequency.
TEST_F(MemoryGrid, TheDuplexChosenSetsTheSplit) {
    // Split starts on, as read from a radio, to show that OFF clears it.
    memories[4].Split = true;
    driver.run_frame();
    const std::vector<std::pair<std::string, bool>> cases{
        {"OFF (Simplex)", false}, {"-DUP (Relais -)", true}, {"OFF (Simplex)", false}, {"+DUP (Relais + / Split)", true}};
    for (const auto& [entry, split] : cases) {
        choose("##mem_dup_4", entry);
        EXPECT_EQ(memories[4].Split, split) << entry;
    }
    // Drawing alone changes nothing.
    memories[4].Split = false;
    driver.run_frames(2);
    EXPECT_FALSE(memories[4].Split);
}

TEST_F(MemoryGrid, ADuplexCodeBeyondPlusShowsItsCodeMarkedWithItsOffsetField) {
    // Code 7 is drawn red with the out-of-range hint on hover; the offset field stays, and the TX
    // hint shows 7.1 MHz with the 5 kHz offset not applied.
    memories[4].Duplex = static_cast<DuplexMode>(7);
    memories[4].FrequencyHz = 7'100'000;
    memories[4].OffsetHz = 5'000;
    show({4});
    EXPECT_EQ(duplex_caption(memories[4].Duplex), "Duplex 7");
    const auto duplex = driver.find("##mem_dup_4");
    ASSERT_TRUE(duplex);
    EXPECT_TRUE(driver.drew_colour(*duplex, palette::red));
    ASSERT_TRUE(driver.hover(*duplex));
    EXPECT_TRUE(driver.is_visible(kOutOfRangeHint));
    const auto offset = field("##mem_offset");
    ASSERT_TRUE(offset);
    ASSERT_TRUE(driver.click(*offset));
    driver.run_frames(2);
    EXPECT_TRUE(driver.is_visible("Fréquence TX calculée : 07.100.000 Hz")) << driver.describe_items();
}

TEST_F(MemoryGrid, ToneColumnEditsTheToneTheModeUses) {
    // TSqlHz 1000 shows TONE editing only ToneHz; the CTCSS combo is absent while the tone mode is
    // off.
    memories[4].TSqlHz = 1000;
    show({4});
    EXPECT_FALSE(driver.find("##mem_ctcss_4"));

    choose("##mem_tone_4", "TONE");
    EXPECT_EQ(memories[4].ToneMode, ToneMode::Tone);
    driver.run_frame();
    choose("##mem_ctcss_4", "79.7 Hz");  // among the entries shown before scrolling
    EXPECT_EQ(memories[4].ToneHz, 797);
    EXPECT_EQ(memories[4].TSqlHz, 1000);

    choose("##mem_tone_4", "TSQL");
    driver.run_frame();
    choose("##mem_ctcss_4", "67.0 Hz");
    EXPECT_EQ(memories[4].TSqlHz, 670);
    EXPECT_EQ(memories[4].ToneHz, 797);
}

TEST_F(MemoryGrid, ModeFilterDataAndSkipEditTheRecord) {
    // DATA[0] is position 4's toggle and mem_skip[1] position 99's; only the clicked row's field
    // changes.
    choose("##mem_mode_4", "RTTY-R");
    choose("##mem_fil_4", "FIL3");
    ASSERT_TRUE(driver.click(driver.find_all("DATA")[0]));
    ASSERT_TRUE(driver.click(driver.find_all("##mem_skip")[1]));
    EXPECT_EQ(memories[4].Mode, OperatingMode::RTTY_R);
    EXPECT_EQ(memories[4].Filter, 3);
    EXPECT_TRUE(memories[4].DataMode);
    EXPECT_FALSE(memories[4].Skip);
    EXPECT_TRUE(memories[99].Skip);
}

TEST_F(MemoryGrid, RowButtonsRecordRequestsByNumberAndClearByPosition) {
    // Read, write and select record the channel number (position + 1, 100 for P1), while clear
    // records the position; each frame empties the set, so after the last click read_channel is
    // empty again.
    const auto reads = driver.find_all("📥");
    ASSERT_EQ(reads.size(), 2u);
    ASSERT_TRUE(driver.click(reads[1]));
    EXPECT_EQ(requests.read_channel, std::uint16_t{100});
    ASSERT_TRUE(driver.click(driver.find_all("📤")[0]));
    EXPECT_EQ(requests.write_channel, std::uint16_t{5});
    ASSERT_TRUE(driver.click(driver.find_all("🎯")[1]));
    EXPECT_EQ(requests.select_channel, std::uint16_t{100});
    ASSERT_TRUE(driver.click(driver.find_all("🗑")[1]));
    EXPECT_EQ(requests.clear_row, std::size_t{99});
    EXPECT_FALSE(requests.read_channel);
}

TEST_F(MemoryGrid, WithoutRadioOnlyTheClearButtonWorks) {
    // With the radio not ready the read, write and select buttons are disabled and clicks on them
    // record nothing.
    radio_ready = false;
    driver.run_frame();
    for (const char* label : {"📥", "📤", "🎯"}) {
        for (const UiItem& button : driver.find_all(label)) {
            EXPECT_FALSE(button.enabled()) << label;
            // The result is ignored, since whether a disabled button takes the click is not what
            // is checked.
            driver.click(button);
        }
    }
    EXPECT_FALSE(requests.read_channel || requests.write_channel || requests.select_channel);
    ASSERT_TRUE(driver.click(driver.find_all("📤")[0]));
    driver.run_frame();
    EXPECT_TRUE(driver.is_visible("Écrire ce canal vers l'IC-7300 et le sélectionner en direct"));  // hint when disabled
    // The clear button touches only the records, so it stays enabled and records position 4.
    ASSERT_TRUE(driver.find_all("🗑")[0].enabled());
    ASSERT_TRUE(driver.click(driver.find_all("🗑")[0]));
    EXPECT_EQ(requests.clear_row, std::size_t{4});
}

TEST(KeepFirstCharacters, CountsCharactersNotBytes) {
    // Counts are in characters of possibly several bytes: "Éléphant ôé" loses only its final é,
    // two emoji of three are kept, and the empty text stays empty.
    const std::vector<std::tuple<std::string, std::size_t, std::string>> cases{
        {"ABCDEFGHIJKL", 10, "ABCDEFGHIJ"}, {"Éléphant ôé", 10, "Éléphant ô"}, {"court", 10, "court"},
        {"📻📻📻", 2, "📻📻"},               {"", 10, ""}};
    for (auto [text, count, kept] : cases) {
        keep_first_characters(text, count);
        EXPECT_EQ(text, kept);
    }
}

}  // namespace
}  // namespace varnolt
