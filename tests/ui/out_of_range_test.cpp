// A value the radio cannot hold (from a file, or a frequency typed) as the user meets it on each
// screen: shown as it is, never at the end of the field's range, in red with the hint that it will
// not be sent; the write button sends nothing for it and says which item; an edit that brings it
// into range takes the mark away.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "model/radio_limits.hpp"
#include "support/worker_inbox.hpp"
#include "support/tab_on_radio.hpp"
#include "ui/central_panel/row_requests.hpp"
#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

using testing::TabOnRadio;

class OutOfRangeOnScreen : public TabOnRadio {
protected:
    explicit OutOfRangeOnScreen(Tab tab) : TabOnRadio(tab) {}

    // The one item showing `text`, drawn in view.
    UiItem shown(std::string_view text) {
        driver.run_frames(2);
        const auto item = driver.find(text);
        EXPECT_TRUE(item) << text << "\n" << driver.describe_items();
        if (!item) return {};
        EXPECT_TRUE(item->visible()) << text;
        return *item;
    }

    // Red, and the hint shows while the pointer is over it.
    void expect_marked(const UiItem& item) {
        EXPECT_TRUE(driver.drew_colour(item, palette::red)) << item.label;
        ASSERT_TRUE(driver.hover(item)) << item.label;
        EXPECT_TRUE(driver.is_visible(kOutOfRangeHint)) << item.label << "\n" << driver.describe_items();
    }
    void expect_not_marked(std::string_view text) {
        const UiItem item = shown(text);
        EXPECT_FALSE(driver.drew_colour(item, palette::red)) << text;
        ASSERT_TRUE(driver.hover(item));
        EXPECT_FALSE(driver.find(kOutOfRangeHint)) << text;
    }

    // Clicking `button` sends no frame and adds one ERR line that names the item and the value.
    void expect_write_refused(std::string_view button, std::string_view item, std::string_view value) {
        expect_refused_by([&] { click(button); }, item, value);
    }
    // The same for the write button of memory row `row`, one of many alike.
    void expect_row_write_refused(std::size_t row, std::string_view item, std::string_view value) {
        expect_refused_by([&] { ASSERT_TRUE(driver.click(driver.find_all("📤").at(row))); }, item, value);
    }
    template <class Click>
    void expect_refused_by(Click click_button, std::string_view item, std::string_view value) {
        const std::size_t frames = radio.received().size();
        const std::size_t lines = app.journal.size();
        click_button();
        EXPECT_EQ(radio.received().size(), frames) << item;
        ASSERT_EQ(app.journal.size(), lines + 1) << item;
        const LogEntry& line = app.journal.back();
        EXPECT_EQ(line.kind, LogKind::Err);
        const std::string said = fmt::format("{} hors de la plage de l'IC-7300, non envoyé", value);
        EXPECT_NE(line.message.find(said), std::string::npos) << line.message << "\nexpected: " << said;
        EXPECT_NE(line.message.find(item), std::string::npos) << line.message << "\nexpected: " << item;
    }

    // Ctrl+click opens the text entry of a drag value; a text field takes the text as it is.
    void type_into(const UiItem& item, std::string_view text, bool with_ctrl) {
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeyCtrl = with_ctrl;
        EXPECT_TRUE(driver.type_text(item, text)) << item.label;
        ImGui::GetIO().KeyCtrl = false;
        driver.run_frames(2);
    }
};

class MemoriesOutOfRange : public OutOfRangeOnScreen {
protected:
    MemoriesOutOfRange() : OutOfRangeOnScreen(Tab::Memories) {}
};

TEST_F(MemoriesOutOfRange, AFrequencyBeyondTheRadiosIsShownAsStoredInRedAndNotSent) {
    app.memories[4].FrequencyHz = 145'500'000;
    const UiItem field = shown("145.500.000 Hz");
    EXPECT_FALSE(driver.find("74.800.000 Hz"));
    expect_marked(field);
    expect_row_write_refused(4, "canal 05", "fréquence 145 500 000 Hz");
    EXPECT_EQ(app.memories[4].FrequencyHz, 145'500'000u);

    // A frequency in range typed over it takes the mark away.
    type_into(driver.find_all("##mem_freq").at(4), "14.074", true);
    EXPECT_EQ(app.memories[4].FrequencyHz, 14'074'000u);
    expect_not_marked("14.074.000 Hz");
}

TEST_F(MemoriesOutOfRange, AFrequencyTypedBeyondTheRadiosStaysAsTypedInRedAndIsNotSent) {
    type_into(driver.find_all("##mem_freq").at(4), "80000000", true);
    EXPECT_EQ(app.memories[4].FrequencyHz, 80'000'000u);
    EXPECT_FALSE(driver.find("74.800.000 Hz"));
    expect_marked(shown("80.000.000 Hz"));
    expect_row_write_refused(4, "canal 05", "fréquence 80 000 000 Hz");

    // Writing every channel sends the others and holds this one back, by name.
    const std::size_t frames = radio.received().size();
    click("📤 Tout Écrire Mémoires");
    for (int frame = 0; frame < 100'000 && app.busy; ++frame) driver.run_frame();
    ASSERT_FALSE(app.busy);
    driver.run_frames(2);
    const auto bodies = received_bodies();
    const auto writes_channel = [&](std::uint8_t channel) {
        return std::any_of(bodies.begin() + static_cast<std::ptrdiff_t>(frames), bodies.end(),
                           [&](const std::vector<std::uint8_t>& body) {
                               return body.size() > 4 && body[0] == 0x1A && body[1] == 0x00 && body[2] == 0x00 &&
                                      body[3] == channel;
                           });
    };
    EXPECT_TRUE(writes_channel(0x04));
    EXPECT_FALSE(writes_channel(0x05));
    EXPECT_TRUE(writes_channel(0x06));
    const auto lines = new_lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const testing::JournalLine& line) {
        return line.kind == LogKind::Err && line.message.find("Canal 05") != std::string::npos &&
               line.message.ends_with("fréquence 80 000 000 Hz hors de la plage de l'IC-7300, non envoyé");
    })) << ::testing::PrintToString(lines);
    EXPECT_EQ(app.memories[4].FrequencyHz, 80'000'000u);

    // A frequency in range typed is not marked.
    type_into(driver.find_all("##mem_freq").at(4), "50.1", true);
    EXPECT_EQ(app.memories[4].FrequencyHz, 50'100'000u);
    expect_not_marked("50.100.000 Hz");
}

TEST_F(MemoriesOutOfRange, ABlankChannelIsNotOutOfRange) {
    app.memories[4].FrequencyHz = 0;
    app.memories[4].Blank = true;
    driver.run_frames(2);
    ASSERT_EQ(driver.find_all("— vide —").size(), 1u);
    const UiItem field = driver.find_all("— vide —").front();
    EXPECT_TRUE(driver.drew_colour(field, palette::grey));
    EXPECT_FALSE(driver.drew_colour(field, palette::red));
    ASSERT_TRUE(driver.hover(field));
    EXPECT_FALSE(driver.find(kOutOfRangeHint));
}

TEST_F(MemoriesOutOfRange, ToneAndOffsetTheRadioCannotHoldAreMarkedWhereTheyShow) {
    MemoryChannel& channel = app.memories[4];
    channel.ToneMode = ToneMode::Tone;
    channel.ToneHz = 1000;  // 100.0 Hz is among the fifty
    channel.TSqlHz = 1000;
    driver.run_frames(2);
    const auto tone = driver.find("##mem_ctcss_4");
    ASSERT_TRUE(tone);
    EXPECT_FALSE(driver.drew_colour(*tone, palette::red));

    channel.ToneHz = 1234;
    driver.run_frames(2);
    EXPECT_TRUE(driver.drew_colour(*driver.find("##mem_ctcss_4"), palette::red));
    expect_marked(*driver.find("##mem_ctcss_4"));
    expect_row_write_refused(4, "canal 05", "tonalité 123.4 Hz");
    channel.ToneHz = 1000;

    // +DUP 70 MHz from 14.1 MHz: the transmit frequency lies beyond the radio's.
    channel.Duplex = DuplexMode::Plus;
    channel.OffsetHz = 70'000'000;
    const UiItem offset = shown("70000 kHz##mem_offset");
    expect_marked(offset);
    EXPECT_TRUE(driver.is_visible("Fréquence TX calculée : 84.100.000 Hz"));
    expect_row_write_refused(4, "canal 05", "fréquence d'émission 84 100 000 Hz");
    type_into(offset, "600", true);
    EXPECT_EQ(channel.OffsetHz, 600'000u);
    expect_not_marked("600 kHz##mem_offset");

    // An offset that is no whole number of kilohertz is shown as it is, not rounded.
    channel.OffsetHz = 1'500;
    shown("1.5 kHz##mem_offset");

    // A name is never out of range: it is written cut and folded, the field says so and the journal
    // says what the radio got.
    channel.Name = "Nom bien trop long";
    driver.run_frames(2);
    const UiItem name = driver.find_all("##mem_name")[4];
    EXPECT_FALSE(driver.drew_colour(name, palette::red));
    ASSERT_TRUE(driver.hover(name));
    EXPECT_FALSE(driver.find(kOutOfRangeHint));
    EXPECT_TRUE(driver.is_visible(sent_as_hint_text("Nom bien t")));
    ASSERT_TRUE(driver.click(driver.find_all("📤").at(4)));
    EXPECT_EQ(radio.state.memory(5).name, "Nom bien t");
    EXPECT_EQ(testing::last_journal_lines(app.journal, 2),
              (std::vector<std::string>{
                  "WARN [CI-V 1A 00] Textes adaptés à la radio : Canal 05 : « Nom bien trop long » → « Nom bien t ».",
                  "WARN [CI-V 1A 00] Canal 05 écrit et sélectionné sur l'IC-7300 -> 🟢 ACK 0xFB (ACCEPTÉ). 1 texte "
                  "adapté à la radio."}));
}

class StackingOutOfRange : public OutOfRangeOnScreen {
protected:
    StackingOutOfRange() : OutOfRangeOnScreen(Tab::BandStacking) {}
    StackRegister& first() { return app.band_stacks[0].registers[0]; }
};

TEST_F(StackingOutOfRange, FrequencyAndRepeaterToneAreShownAsStoredInRedAndNotSent) {
    first().FrequencyHz = 145'500'000;
    expect_marked(shown("145.500.000 Hz"));
    expect_write_refused("📤##stack_write_1_1", "Bande 1 Pile 1", "fréquence 145 500 000 Hz");
    ASSERT_TRUE(driver.type_text("##stack_freq_0_0", "1.83"));
    EXPECT_EQ(first().FrequencyHz, 1'830'000u);
    expect_not_marked("01.830.000 Hz");

    first().RepeaterToneHz = 3000;  // 300.0 Hz: beyond the tone list's 254.1 Hz
    const UiItem tone = shown("300.0 Hz");
    EXPECT_FALSE(driver.find("254.1 Hz"));
    expect_marked(tone);
    expect_write_refused("📤##stack_write_1_1", "Bande 1 Pile 1", "tonalité 300.0 Hz");
    EXPECT_EQ(first().RepeaterToneHz, 3000);
    type_into(*driver.find("##stack_tone_hz_0_0"), "100", true);
    EXPECT_EQ(first().RepeaterToneHz, 1000);
    expect_not_marked("100.0 Hz");
}

class BandEdgesOutOfRange : public OutOfRangeOnScreen {
protected:
    BandEdgesOutOfRange() : OutOfRangeOnScreen(Tab::BandEdges) {}
};

TEST_F(BandEdgesOutOfRange, AFreeSlotIsNotMarked) {
    app.band_edges[0] = free_band_edge(0);
    app.band_edges[1].LowerHz = 0;  // half a slot is out of range
    driver.run_frames(2);
    for (const char* free_limit : {"##edge_lower_0", "##edge_upper_0"}) {
        const auto field = driver.find(free_limit);
        ASSERT_TRUE(field) << free_limit;
        EXPECT_FALSE(driver.drew_colour(*field, palette::red)) << free_limit;
    }
    const auto half = driver.find("##edge_lower_1");
    ASSERT_TRUE(half);
    expect_marked(*half);
}

TEST_F(BandEdgesOutOfRange, ALimitBeyondTheRadiosIsShownAsStoredInRedAndNotSent) {
    app.band_edges[0].UpperHz = 90'000'000;
    const UiItem upper = shown("90.000.000 Hz");
    expect_marked(upper);
    EXPECT_FALSE(driver.drew_colour(*driver.find("00.135.700 Hz"), palette::red));  // its lower limit is held
    expect_write_refused("📤##edge_write_0", "Slot 01", "limites 135 700 Hz - 90 000 000 Hz");
    ASSERT_TRUE(driver.type_text("##edge_upper_0", "0.1378"));
    EXPECT_EQ(app.band_edges[0].UpperHz, 137'800u);
    const auto limits = driver.find_all("00.137.800 Hz");
    ASSERT_FALSE(limits.empty());
    EXPECT_FALSE(driver.drew_colour(limits.front(), palette::red));
}

class ScopeOutOfRange : public OutOfRangeOnScreen {
protected:
    ScopeOutOfRange() : OutOfRangeOnScreen(Tab::Bandscope) {}
};

TEST_F(ScopeOutOfRange, AnEdgeOutsideItsBandIsShownAsStoredInRedAndNotSent) {
    // Band 1 covers 0.03-1.6 MHz: 2.3 MHz is a frequency the radio tunes, but not in this band.
    app.scope_bands[0].edges[0].UpperHz = 2'345'678;
    expect_marked(shown("02.345.678 Hz"));
    expect_write_refused("📤##scope_write_1_1", "Scope Bande 1 Edge 1", "limites 500 000 Hz - 2 345 678 Hz");
    ASSERT_TRUE(driver.type_text("##scope_upper_0_0", "1.234"));
    EXPECT_EQ(app.scope_bands[0].edges[0].UpperHz, 1'234'000u);
    expect_not_marked("01.234.000 Hz");
}

class DspOutOfRange : public OutOfRangeOnScreen {
protected:
    DspOutOfRange() : OutOfRangeOnScreen(Tab::DspFilters) {}
};

TEST_F(DspOutOfRange, AWidthOffTheRadiosGridIsShownAsStoredInRedUntilMoved) {
    std::uint32_t& width = app.dsp_filter_sets[static_cast<std::size_t>(DspMode::RTTY)].FIL2_Hz;
    width = 550;  // between the radio's 500 and 600 Hz
    EXPECT_TRUE(driver.drew_colour(shown("550 Hz"), palette::red));
    // The blocks stand in the order SSB, CW, RTTY, AM, FM.
    ASSERT_EQ(driver.find_all("##FIL 2 (Moyen)").size(), 5u);
    ASSERT_TRUE(driver.scroll_into_view(driver.find_all("##FIL 2 (Moyen)")[2]));
    expect_marked(driver.find_all("##FIL 2 (Moyen)")[2]);
    ASSERT_TRUE(driver.click_at(driver.find_all("##FIL 2 (Moyen)")[2], ImVec2(0.3f, 0.5f)));
    EXPECT_TRUE(radio_has_dsp_width(DspMode::RTTY, width)) << width;
    EXPECT_NE(width, 550u);
    driver.run_frames(2);
    EXPECT_FALSE(driver.find("550 Hz"));
}

class SetModeOutOfRange : public OutOfRangeOnScreen {
protected:
    SetModeOutOfRange() : OutOfRangeOnScreen(Tab::SetMode) {}
};

TEST_F(SetModeOutOfRange, AVoxDelayBetweenTheRadiosStepsIsShownInRedAndNotSent) {
    app.setmode_category = 2;  // Émission TX & VOX
    app.advanced.VOX_Delay_ms = 250;
    const UiItem delay = shown("250 ms##vox_delay");
    expect_marked(delay);
    click("📤 Tout Écrire Set Mode");
    const auto sent = received_bodies();
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const std::vector<std::uint8_t>& body) {
        return body.size() >= 4 && body[0] == 0x1A && body[1] == 0x05 && body[2] == 0x01 && body[3] == 0x91;
    }));
    const auto lines = new_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        testing::JournalLine{LogKind::Err, "VOX Delay : valeur 250 hors de la plage de l'IC-7300, non envoyé"}),
              lines.end());
}

}  // namespace
}  // namespace varnolt
