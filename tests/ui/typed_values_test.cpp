// What the user types into the tabs' fields reaches the radio as meant, or not at all: texts typed
// as a French user types them (a decimal comma), mistyped or out of range, then written, as the
// simulated radio receives them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "model/factory.hpp"
#include "support/tab_on_radio.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt {
namespace {

using testing::TabOnRadio;
using Bytes = std::vector<std::uint8_t>;

// Texts that hold digits but are no frequency: each is refused whole, never read from its digits.
const std::vector<std::string> kNoFrequencies{
    "1e3",      "1O.5",      "14.O74", "-7.1",       "+7,1", "0x10", "14.074,5", "14.1234.5",
    "7.1 kHz",  "1 4",       "7,1 Hz", "14.0745678", "abc",  "7..1", "1.2.3.4",  "",
};

class TypedValues : public TabOnRadio {
protected:
    explicit TypedValues(Tab tab) : TabOnRadio(tab) {}

    std::optional<UiItem> widget(std::string_view id) const { return driver.find_ending(id); }

    // Ctrl+click opens a slider's or a drag value's text entry; the text is typed, then Enter.
    void type_into_value(const UiItem& item, std::string_view text) {
        ASSERT_TRUE(driver.scroll_into_view(item));
        const auto shown = driver.find_by_id(item.id);
        ASSERT_TRUE(shown);
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeyCtrl = true;
        const bool typed = driver.type_text(*shown, text);
        ImGui::GetIO().KeyCtrl = false;
        ASSERT_TRUE(typed) << text;
        driver.run_frame();
    }
    void type_into_value(std::string_view id, std::string_view text) {
        const auto item = widget(id);
        ASSERT_TRUE(item) << id << "\n" << driver.describe_items();
        type_into_value(*item, text);
    }

    // The data after `command` in the last frame the radio received that begins with it.
    std::optional<Bytes> sent_after(const Bytes& command) const {
        const auto bodies = received_bodies();
        for (auto body = bodies.rbegin(); body != bodies.rend(); ++body) {
            if (body->size() >= command.size() && std::equal(command.begin(), command.end(), body->begin()))
                return Bytes(body->begin() + static_cast<std::ptrdiff_t>(command.size()), body->end());
        }
        return std::nullopt;
    }

    // The journal's line that names a typed text it kept rounded, if any came since `from`.
    std::optional<std::string> rounding_since(std::size_t from, std::string_view typed) const {
        const std::string head = fmt::format("Saisie « {} » arrondie : ", typed);
        for (std::size_t i = from; i < app.journal.size(); ++i) {
            if (app.journal[i].kind == LogKind::Info && app.journal[i].message.starts_with(head))
                return app.journal[i].message;
        }
        return std::nullopt;
    }

    // The journal's line for a typed text that was not taken, if any came since `from`.
    std::optional<std::string> refusal_since(std::size_t from, std::string_view typed) const {
        const std::string head = fmt::format("Saisie « {} » refusée : ", typed);
        for (std::size_t i = from; i < app.journal.size(); ++i) {
            if (app.journal[i].kind == LogKind::Warn && app.journal[i].message.starts_with(head))
                return app.journal[i].message;
        }
        return std::nullopt;
    }
};

class SetModeTyped : public TypedValues {
protected:
    SetModeTyped() : TypedValues(Tab::SetMode) {}
};

// One text typed into a field of the factory settings, then the whole block written: the data the
// frame of that field carries, or the factory value's when the text is refused; a value kept other
// than typed is named in the journal.
TEST_F(SetModeTyped, TheFrameSentCarriesTheValueAsMeant) {
    namespace C = SetModeCategories;
    enum class Journal : std::uint8_t { nothing, rounded, refused };
    struct Case {
        std::uint8_t category;
        std::string_view id;
        std::string typed;
        Bytes command;
        Bytes sent;
        Journal journal;
        std::string kept = {};  // the value the rounding line names
    };
    const Bytes rf_power{0x14, 0x0A};
    const Bytes ssb_tx_bass{0x1A, 0x05, 0x00, 0x12};
    const Bytes cw_pitch{0x14, 0x09};
    const Bytes offset_28m{0x1A, 0x05, 0x00, 0x31};
    const Bytes vox_delay{0x1A, 0x05, 0x01, 0x91};
    const Bytes break_in_delay{0x14, 0x0F};
    const Bytes full_power{0x02, 0x55};
    const Bytes pitch_600{0x01, 0x28};
    const Bytes flat{0x05};
    const Bytes offset_100khz{0x00, 0x10, 0x00, 0x00};
    const Bytes half_second{0x05};
    const Bytes delay_250ms{0x00, 0x64};
    const std::vector<Case> cases{
        // 88.5 % is 89 %, never 885 % held at 100 %.
        {C::TxVox, "##rf_power", "88,5", rf_power, {0x02, 0x27}, Journal::rounded, "89 %"},
        {C::TxVox, "##rf_power", "88.4", rf_power, {0x02, 0x24}, Journal::rounded, "88 %"},
        {C::TxVox, "##rf_power", "88", rf_power, {0x02, 0x24}, Journal::nothing},
        {C::TxVox, "##rf_power", "8.8.5", rf_power, full_power, Journal::refused},
        {C::TxVox, "##rf_power", "885", rf_power, full_power, Journal::refused},
        {C::TxVox, "##rf_power", "-5", rf_power, full_power, Journal::refused},
        {C::TxVox, "##rf_power", "", rf_power, full_power, Journal::refused},
        {C::TxVox, "##rf_power", "0", rf_power, {0x00, 0x00}, Journal::nothing},
        {C::TxVox, "##rf_power", "0,4", rf_power, full_power, Journal::refused},
        // +1.5 dB is +2 dB (BCD 7), -1.5 dB is -2 dB (BCD 3), never +5 dB.
        {C::Audio, "##ssb_tx_bass", "1,5", ssb_tx_bass, {0x07}, Journal::rounded, "+2 dB"},
        {C::Audio, "##ssb_tx_bass", "-1,5", ssb_tx_bass, {0x03}, Journal::rounded, "-2 dB"},
        {C::Audio, "##ssb_tx_bass", "15", ssb_tx_bass, flat, Journal::refused},
        // The radio keeps the pitch in 5 Hz steps: the file and the radio both say 750 Hz.
        {C::Audio, "##cw_pitch", "752", cw_pitch, {0x01, 0x91}, Journal::rounded, "750 Hz"},
        {C::Audio, "##cw_pitch", "0,6", cw_pitch, pitch_600, Journal::refused},
        // The radio keeps whole kilohertz: 0.6 kHz is 1 kHz, never 0 nor 6; 0.1 kHz is no offset
        // at all, so it is refused.
        {C::RepeaterSplit, "##offset_28m", "0,6", offset_28m, {0x10, 0x00, 0x00, 0x00}, Journal::rounded, "1 kHz"},
        {C::RepeaterSplit, "##offset_28m", "0.6", offset_28m, {0x10, 0x00, 0x00, 0x00}, Journal::rounded, "1 kHz"},
        {C::RepeaterSplit, "##offset_28m", "-0,6", offset_28m, {0x10, 0x00, 0x00, 0x01}, Journal::rounded,
         "-1 kHz"},
        {C::RepeaterSplit, "##offset_28m", "0,1", offset_28m, offset_100khz, Journal::refused},
        {C::RepeaterSplit, "##offset_28m", "-0,4", offset_28m, offset_100khz, Journal::refused},
        {C::RepeaterSplit, "##offset_28m", "0", offset_28m, {0x00, 0x00, 0x00, 0x00}, Journal::nothing},
        {C::RepeaterSplit, "##offset_28m", "0,,1", offset_28m, offset_100khz, Journal::refused},
        {C::RepeaterSplit, "##offset_28m", "10000", offset_28m, offset_100khz, Journal::refused},
        // Delays on the radio's steps: a fraction of a millisecond that would be none is refused.
        {C::TxVox, "##vox_delay", "0,75", vox_delay, half_second, Journal::refused},
        {C::TxVox, "##vox_delay", "49", vox_delay, half_second, Journal::refused},
        {C::TxVox, "##vox_delay", "740", vox_delay, {0x07}, Journal::rounded, "700 ms"},
        {C::TxVox, "##vox_delay", "0", vox_delay, {0x00}, Journal::nothing},
        {C::TxVox, "##break_in_delay", "7,5", break_in_delay, delay_250ms, Journal::refused},
        {C::TxVox, "##break_in_delay", "1e3", break_in_delay, delay_250ms, Journal::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " « " + c.typed + " »");
        app.advanced = make_default_advanced_settings();
        app.setmode_category = c.category;
        driver.run_frames(2);
        const std::size_t lines = app.journal.size();
        type_into_value(c.id, c.typed);
        EXPECT_EQ(refusal_since(lines, c.typed).has_value(), c.journal == Journal::refused);
        const auto rounding = rounding_since(lines, c.typed);
        EXPECT_EQ(rounding.has_value(), c.journal == Journal::rounded);
        if (rounding) {
            EXPECT_EQ(*rounding, fmt::format("Saisie « {} » arrondie : la valeur est {}.", c.typed, c.kept));
        }
        click("📤 Tout Écrire Set Mode");
        EXPECT_EQ(sent_after(c.command), c.sent);
    }
}

// The field shows what it stored once the entry closes, and what the write sends.
TEST_F(SetModeTyped, ATypedValueOffTheRadiosStepIsShownOnTheStep) {
    app.setmode_category = SetModeCategories::Audio;
    driver.run_frames(2);
    type_into_value("##cw_pitch", "602");
    EXPECT_EQ(app.advanced.CW_Pitch_Hz, 600);
    const auto pitch = widget("##cw_pitch");
    ASSERT_TRUE(pitch);
    EXPECT_EQ(pitch->visible_label(), "600 Hz");
}

// An entry left by a click on another value's entry is read as if Enter closed it, whether that
// value is drawn before or after it; while typed, a text the field would refuse is red.
TEST_F(SetModeTyped, AnEntryIsReadWhenTheUserMovesOnAndShowsARefusalInRed) {
    app.setmode_category = SetModeCategories::TxVox;
    driver.run_frames(2);
    const auto open_and_type = [this](std::string_view id, std::string_view text) {
        const auto item = widget(id);
        ASSERT_TRUE(item);
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeyCtrl = true;
        ASSERT_TRUE(driver.type_text(*item, text, false));
        ImGui::GetIO().KeyCtrl = false;
        driver.run_frame();
    };
    open_and_type("##mic_gain", "45,5");
    EXPECT_EQ(app.advanced.Mic_Gain, 50);
    open_and_type("##rf_power", "885");  // drawn before the microphone gain
    EXPECT_EQ(app.advanced.Mic_Gain, 46);
    const auto rf_power = widget("##rf_power");
    ASSERT_TRUE(rf_power);
    EXPECT_TRUE(driver.drew_colour(*rf_power, palette::red));

    const std::size_t lines = app.journal.size();
    open_and_type("##monitor_level", "");  // drawn after the power
    EXPECT_EQ(app.advanced.RF_Power, 100);
    EXPECT_TRUE(refusal_since(lines, "885"));
    ImGui::GetIO().AddInputCharactersUTF8("33");
    driver.run_frames(2);  // the colour follows the text of the frame before
    const auto monitor = widget("##monitor_level");
    ASSERT_TRUE(monitor);
    EXPECT_FALSE(driver.drew_colour(*monitor, palette::red));
}

class DspTyped : public TypedValues {
protected:
    DspTyped() : TypedValues(Tab::DspFilters) {}
};

// 2,4 typed into a width in hertz is no width the radio holds (it would have been 24 Hz, held at
// 50 Hz): refused. A width between the radio's steps lands on its nearest.
TEST_F(DspTyped, AWidthIsRefusedOrBroughtToTheRadiosGrid) {
    const auto fil1 = [this] { return driver.find_all("##FIL 1 (Large)").at(0); };  // SSB, the first block
    auto& ssb = app.dsp_filter_sets[static_cast<std::size_t>(DspMode::SSB)];
    const std::uint32_t before = ssb.FIL1_Hz;
    type_into_value(fil1(), "2,4");
    EXPECT_EQ(ssb.FIL1_Hz, before);
    EXPECT_EQ(last().message, fmt::format("Saisie « 2,4 » refusée : hors de la plage 50 Hz … 3600 Hz ; la valeur "
                                          "reste {} Hz.",
                                          before));

    type_into_value(fil1(), "2450");
    EXPECT_EQ(ssb.FIL1_Hz, 2500u);
    click("📤 Écrire DSP");
    EXPECT_EQ(radio.state.filters.width_index.at({0x01, 1}), 0x29);  // 2500 Hz on the radio's grid
}

// What a typed shift shows once its entry closes is what goes out: a level of the radio stands for
// 10 Hz, 0 Hz is its centre (128), and a shift between two levels is brought to the nearest.
TEST_F(DspTyped, ATypedPbtShiftShowsTheShiftTheRadioGets) {
    struct Case {
        std::string typed;
        std::string shown;  // after the entry; the stored 0 Hz when refused
        Bytes level;
        bool rounded;
        bool refused;
    };
    const Bytes centre{0x01, 0x28};
    const std::vector<Case> cases{
        {"-50,5", "-50 Hz", {0x01, 0x23}, true, false},  {"-55", "-50 Hz", {0x01, 0x23}, true, false},
        {"-60", "-60 Hz", {0x01, 0x22}, false, false},    {"14", "10 Hz", {0x01, 0x29}, true, false},
        {"0", "0 Hz", centre, false, false},              {"1270", "1270 Hz", {0x02, 0x55}, false, false},
        {"-1270", "-1270 Hz", {0x00, 0x01}, false, false}, {"-1000,6", "-1000 Hz", {0x00, 0x28}, true, false},
        {"4", "0 Hz", centre, false, true},               {"1275", "0 Hz", centre, false, true},
        {"-2000", "0 Hz", centre, false, true},           {"1e3", "0 Hz", centre, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("« " + c.typed + " »");
        app.twin_pbt_notch.pbt1_hz = 0;
        driver.run_frame();
        const std::size_t lines = app.journal.size();
        type_into_value("##pbt1", c.typed);
        const auto slider = widget("##pbt1");
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->visible_label(), c.shown);
        EXPECT_EQ(rounding_since(lines, c.typed).has_value(), c.rounded);
        EXPECT_EQ(refusal_since(lines, c.typed).has_value(), c.refused);
        click("📤 Appliquer PBT CI-V");
        EXPECT_EQ(sent_after({0x14, 0x07}), c.level);
    }
}

// A width typed between the radio's steps lands on the nearest, and the journal says so.
TEST_F(DspTyped, ATypedWidthOffTheRadiosGridIsNamedInTheJournal) {
    auto& ssb = app.dsp_filter_sets[static_cast<std::size_t>(DspMode::SSB)];
    const std::size_t lines = app.journal.size();
    type_into_value(driver.find_all("##FIL 1 (Large)").at(0), "2450");
    EXPECT_EQ(ssb.FIL1_Hz, 2500u);
    EXPECT_EQ(rounding_since(lines, "2450"), "Saisie « 2450 » arrondie : la valeur est 2500 Hz.");
    type_into_value(driver.find_all("##FIL 1 (Large)").at(0), "2400");
    EXPECT_EQ(ssb.FIL1_Hz, 2400u);
    EXPECT_FALSE(rounding_since(lines, "2400"));
}

class MemoriesTyped : public TypedValues {
protected:
    MemoriesTyped() : TypedValues(Tab::Memories) {
        // Only P1 in view: channel 100, 7 MHz from the factory.
        EXPECT_TRUE(driver.type_text("##memory_search", "p1"));
        driver.run_frames(2);
    }
    MemoryChannel& p1() { return app.memories[99]; }
    const testing::SimMemoryChannel& p1_on_radio() const { return radio.state.memories[99]; }
    void write_p1() { click("📤"); }
    // The channel's frame carries a record, not the erase mark FF after the channel number.
    bool sent_as_channel() const {
        const auto record = sent_after({0x1A, 0x00, 0x01, 0x00});
        return record && !record->empty() && record->front() != 0xFF;
    }
};

TEST_F(MemoriesTyped, ATypedFrequencyIsSentAsMeantAndNeverEmptiesTheChannel) {
    struct Case {
        std::string typed;
        std::uint64_t hz;  // held and sent
        bool refused;
    };
    std::vector<Case> cases{
        {"7,1", 7'100'000, false},          {"14,074", 14'074'000, false},      {"0,5", 500'000, false},
        {"7.1", 7'100'000, false},          {"14.074.000 Hz", 14'074'000, false}, {"14 074 000", 14'074'000, false},
        {"7 100 000 Hz", 7'100'000, false}, {"0", 7'000'000, true},             {"0,000", 7'000'000, true},
    };
    for (const std::string& text : kNoFrequencies) cases.push_back({text, 7'000'000, true});
    for (const Case& c : cases) {
        SCOPED_TRACE("« " + c.typed + " »");
        p1().FrequencyHz = 7'000'000;
        driver.run_frame();
        const std::size_t lines = app.journal.size();
        type_into_value("##mem_freq", c.typed);
        EXPECT_EQ(p1().FrequencyHz, c.hz);
        EXPECT_FALSE(is_empty_channel(p1()));
        EXPECT_EQ(refusal_since(lines, c.typed).has_value(), c.refused);
        write_p1();
        EXPECT_TRUE(sent_as_channel());
        EXPECT_FALSE(p1_on_radio().empty);
        EXPECT_EQ(p1_on_radio().receive.frequency_hz, c.hz);
    }
    EXPECT_EQ(refusal_since(0, "0"), "Saisie « 0 » refusée : 0 Hz ne vide pas le canal (🗑 le vide) ; la valeur "
                                     "reste 07.000.000 Hz.");
}

// Only the row's clear action empties a channel, on screen and on the radio.
TEST_F(MemoriesTyped, TheClearActionStillErasesTheChannel) {
    write_p1();
    ASSERT_FALSE(p1_on_radio().empty);
    click("🗑");
    EXPECT_TRUE(is_empty_channel(p1()));
    write_p1();
    EXPECT_EQ(sent_after({0x1A, 0x00, 0x01, 0x00}), Bytes{0xFF});
    EXPECT_TRUE(p1_on_radio().empty);

    // Typing 0 into the emptied channel leaves it empty; a frequency makes it a channel again.
    type_into_value("##mem_freq", "0");
    EXPECT_TRUE(is_empty_channel(p1()));
    type_into_value("##mem_freq", "7,074");
    EXPECT_FALSE(is_empty_channel(p1()));
    write_p1();
    EXPECT_EQ(p1_on_radio().receive.frequency_hz, 7'074'000u);
}

// The radio keeps whole kilohertz: a fraction is rounded and the journal says so; one that would
// leave no offset at all is refused.
TEST_F(MemoriesTyped, ATypedOffsetIsSentRoundedToTheKilohertzOrNotAtAll) {
    p1().Duplex = DuplexMode::Minus;
    p1().Split = true;
    struct Case {
        std::string typed;
        std::uint64_t offset_hz;
        bool refused;
    };
    const std::vector<Case> cases{
        {"0,6", 1'000, false},    {"0.6", 1'000, false},  {"600", 600'000, false},    {"-600", 600'000, true},
        {"6,0,0", 600'000, true}, {"", 600'000, true},    {"100001", 600'000, true}, {"1,4", 1'000, false},
        {"0,1", 600'000, true},   {"0,4", 600'000, true}, {"1e3", 600'000, true},    {"0", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("« " + c.typed + " »");
        p1().OffsetHz = 600'000;
        driver.run_frame();
        const std::size_t lines = app.journal.size();
        type_into_value("##mem_offset", c.typed);
        EXPECT_EQ(p1().OffsetHz, c.offset_hz);
        EXPECT_EQ(p1().Duplex, DuplexMode::Minus);
        EXPECT_EQ(refusal_since(lines, c.typed).has_value(), c.refused);
        const bool rounded = !c.refused && c.offset_hz != 600'000 && c.offset_hz != 0;
        EXPECT_EQ(rounding_since(lines, c.typed),
                  rounded ? std::optional<std::string>(fmt::format("Saisie « {} » arrondie : la valeur est 1 kHz.", c.typed))
                          : std::nullopt);
        write_p1();
        EXPECT_TRUE(p1_on_radio().split);
        EXPECT_EQ(p1_on_radio().transmit.frequency_hz, 7'000'000 - c.offset_hz);
    }
}

// A frequency text field: each text typed over `start`, then the row written by the button
// `write`. A text of `accepted` is held and sent as the frequency it gives; every text of
// kNoFrequencies is refused with a journal line, and the radio gets `start`.
struct FrequencyFieldCase {
    std::string_view id;
    std::uint64_t& stored;
    std::uint64_t start;
    std::vector<std::pair<std::string, std::uint64_t>> accepted;
    std::string_view write;
    std::function<std::uint64_t()> on_radio;
};

class FrequencyFieldTyped : public TypedValues {
protected:
    using TypedValues::TypedValues;

    void check(const FrequencyFieldCase& field) {
        std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases(field.accepted.begin(),
                                                                                 field.accepted.end());
        for (const std::string& text : kNoFrequencies) cases.emplace_back(text, std::nullopt);
        for (const auto& [typed, hz] : cases) {
            SCOPED_TRACE(std::string(field.id) + " « " + typed + " »");
            field.stored = field.start;
            driver.run_frame();
            const std::size_t lines = app.journal.size();
            ASSERT_TRUE(driver.type_text(field.id, typed));
            driver.run_frame();
            const std::uint64_t expected = hz.value_or(field.start);
            EXPECT_EQ(field.stored, expected);
            EXPECT_EQ(refusal_since(lines, typed).has_value(), !hz.has_value());
            click(field.write);
            EXPECT_EQ(field.on_radio(), expected);
        }
    }
};

class BandEdgesTyped : public FrequencyFieldTyped {
protected:
    BandEdgesTyped() : FrequencyFieldTyped(Tab::BandEdges) {}
};

// The lower limit of the 160 m slot (3), typed as a French user types it, then the row written.
TEST_F(BandEdgesTyped, ATypedLimitIsSentAsMeant) {
    check({"##edge_lower_2",
           app.band_edges[2].LowerHz,
           1'800'000,
           {{"1,81", 1'810'000},
            {"1.81", 1'810'000},
            {"1,810,000", 1'810'000},
            {"1 810 000", 1'810'000},
            {"01.810.000 Hz", 1'810'000}},
           "📤##edge_write_2",
           [this] { return radio.state.band_edges[2].lower_hz; }});
    EXPECT_EQ(radio.state.band_edges[2].upper_hz, 2'000'000u);
}

class StackingTyped : public FrequencyFieldTyped {
protected:
    StackingTyped() : FrequencyFieldTyped(Tab::BandStacking) {}
};

// The first register of the first band (160 m), typed, then written.
TEST_F(StackingTyped, ATypedFrequencyIsSentAsMeantOrRefused) {
    check({"##stack_freq_0_0",
           app.band_stacks[0].registers[0].FrequencyHz,
           1'810'000,
           {{"1,84", 1'840'000}, {"1 840 000", 1'840'000}, {"01.840.000 Hz", 1'840'000}, {"1840000 Hz", 1'840'000}},
           "📤##stack_write_1_1",
           [this] { return radio.state.band_stacks[0][0].frequency_hz; }});
}

class ScopeTyped : public FrequencyFieldTyped {
protected:
    ScopeTyped() : FrequencyFieldTyped(Tab::Bandscope) {}
};

// The lower limit of the first edge of the first range, typed, then written.
TEST_F(ScopeTyped, ATypedLimitIsSentAsMeantOrRefused) {
    check({"##scope_lower_0_0",
           app.scope_bands[0].edges[0].LowerHz,
           300'000,
           {{"0,4", 400'000}, {"00.400.000 Hz", 400'000}, {"400 000", 400'000}, {"400000", 400'000}},
           "📤##scope_write_1_1",
           [this] { return radio.state.scope_edges[0][0].lower_hz; }});
}

}  // namespace
}  // namespace varnolt
