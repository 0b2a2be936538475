// How a number typed into a slider's or drag value's entry is read: as the user means it, or refused.

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ui/mod/typed_number.hpp"

namespace varnolt {
namespace {

// Accepted texts are an optional sign, digits and at most one decimal point or comma, with outer
// spaces and tabs trimmed. A lone sign or separator, a second separator, an inner space, a sign
// followed by a space, hex, an exponent or a unit gives nullopt. So ",5" reads as 0.5 and "5." as
// 5.
TEST(ParseTypedNumber, ADecimalWithAPointOrACommaAndNothingElse) {
    // Each pair is a typed text and the double it must give, or nullopt where the text must be
    // refused.
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"88", 88.0},       {"88,5", 88.5},     {"88.5", 88.5},     {"-600", -600.0},  {"+3", 3.0},
        {",5", 0.5},        {"5.", 5.0},        {" 0,6 ", 0.6},     {"\t12\t", 12.0},  {"007", 7.0},
        {"-0,25", -0.25},   {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {",", std::nullopt},
        {"1.2.3", std::nullopt},  {"1,2.3", std::nullopt}, {"1 000", std::nullopt}, {"88 %", std::nullopt},
        {"12abc", std::nullopt},  {"--5", std::nullopt},   {"+-100", std::nullopt}, {"- 5", std::nullopt},
        {"0x14", std::nullopt},   {"1e3", std::nullopt},
    };
    for (const auto& [text, number] : cases) {
        const auto parsed = parse_typed_number(text);
        // Presence is compared first so the dereference below never touches an empty optional;
        // ASSERT ends the test at the first mismatch.
        ASSERT_EQ(parsed.has_value(), number.has_value()) << "« " << text << " »";
        if (number) {
            EXPECT_DOUBLE_EQ(*parsed, *number) << "« " << text << " »";
        }
    }
}

// What a field keeps of a typed text, and whether it says so (`rounded`): a value rounded to the
// unit or brought to a step is named, a value other than 0 that would be kept as 0 is refused.
TEST(ReadTypedNumber, RoundedToTheStepWithinTheRangeAndSaidSoOrRefused) {
    // Builds a rule's formatter for a held value with its unit: suffixed(" Hz")(300) gives "300
    // Hz", as the refusal texts below print the range bounds.
    const auto suffixed = [](std::string suffix) {
        return [suffix](std::int64_t value) { return fmt::format("{}{}", value, suffix); };
    };
    // The cases show the field order: min and max in held units, step, unit (held units per typed
    // unit), formatter, then an optional grid function. Here that means whole percent from 0 to
    // 100.
    const TypedNumberRule percent{0, 100, 1, 1, suffixed(" %"), {}};
    const TypedNumberRule pitch{300, 900, 5, 1, suffixed(" Hz"), {}};
    const TypedNumberRule tone_db{-5, 5, 1, 1, {}, {}};
    // With a unit of 10 the held value counts tenths, so "88,5" holds 885. Without a formatter,
    // the range 670…2541 prints as "67 … 254.1".
    const TypedNumberRule tone_tenths{670, 2541, 1, 10, {}, {}};
    // Worked on a step of 100: "250" is 2.5 steps, rounded away from zero to 3, so 300; "49" is
    // 0.49 steps, rounded to 0, and is refused because the typed value was not 0.
    const TypedNumberRule vox_delay{0, 2000, 100, 1, suffixed(" ms"), {}};
    const TypedNumberRule offset_khz{-100'000, 100'000, 1, 1, suffixed(" kHz"), {}};
    // A grid of the field's own: the hundreds only.
    const TypedNumberRule hundreds{0, 1000, 1, 1, {}, [](std::int64_t value) { return (value + 50) / 100 * 100; }};
    // A case with no value expects a refusal, and refusal then holds the exact error text.
    struct Case {
        const TypedNumberRule* rule;
        std::string typed;
        std::optional<std::int64_t> value;
        bool rounded;
        std::string refusal;
    };
    // The refusal text for any text that parse_typed_number rejects, whatever the rule.
    const std::string not_a_number = "ce n'est pas un nombre";
    // The edges of the range are judged after rounding: "100,4" becomes 100, which is in range and
    // flagged rounded. "100,5" becomes 101 and is refused. "-0" is exactly 0, so it is kept
    // without a refusal.
    const std::vector<Case> cases{
        {&percent, "88,5", 89, true, {}},  // halves away from zero
        {&percent, "88,49", 88, true, {}},
        {&percent, "88,000", 88, false, {}},
        {&percent, "0", 0, false, {}},
        {&percent, "-0", 0, false, {}},
        {&percent, "0,000", 0, false, {}},
        {&percent, "100", 100, false, {}},
        {&percent, "100,4", 100, true, {}},
        {&percent, "0,5", 1, true, {}},
        {&percent, "0,4", std::nullopt, false, "trop petit : arrondi, il donnerait 0 %"},
        {&percent, "-0,4", std::nullopt, false, "trop petit : arrondi, il donnerait 0 %"},
        {&percent, "0,00000000000000000000001", std::nullopt, false, "trop petit : arrondi, il donnerait 0 %"},
        {&percent, "100,5", std::nullopt, false, "hors de la plage 0 % … 100 %"},
        {&percent, "885", std::nullopt, false, "hors de la plage 0 % … 100 %"},
        {&percent, "-5", std::nullopt, false, "hors de la plage 0 % … 100 %"},
        {&percent, "99999999999999999999999", std::nullopt, false, "hors de la plage 0 % … 100 %"},
        {&percent, "00000000000000000000000000088", 88, false, {}},
        {&percent, "", std::nullopt, false, not_a_number},
        {&percent, "8.8.5", std::nullopt, false, not_a_number},
        {&percent, "1e2", std::nullopt, false, not_a_number},
        {&pitch, "602", 600, true, {}},  // the radio's 5 Hz steps
        {&pitch, "603", 605, true, {}},
        {&pitch, "605", 605, false, {}},
        {&pitch, "899", 900, true, {}},
        {&pitch, "299", std::nullopt, false, "hors de la plage 300 Hz … 900 Hz"},
        {&pitch, "0,6", std::nullopt, false, "hors de la plage 300 Hz … 900 Hz"},
        {&tone_db, "1,5", 2, true, {}},
        {&tone_db, "-1,5", -2, true, {}},
        {&tone_db, "+4", 4, false, {}},
        {&tone_db, "6", std::nullopt, false, "hors de la plage -5 … 5"},
        {&tone_tenths, "88,5", 885, false, {}},
        {&tone_tenths, "88,55", 886, true, {}},
        {&tone_tenths, "88,50000", 885, false, {}},
        {&tone_tenths, "254,1", 2541, false, {}},
        {&tone_tenths, "254,2", std::nullopt, false, "hors de la plage 67 … 254.1"},
        {&vox_delay, "250", 300, true, {}},  // a half step goes up
        {&vox_delay, "249", 200, true, {}},
        {&vox_delay, "0,75", std::nullopt, false, "trop petit : arrondi, il donnerait 0 ms"},
        {&vox_delay, "49", std::nullopt, false, "trop petit : arrondi, il donnerait 0 ms"},
        {&offset_khz, "0,1", std::nullopt, false, "trop petit : arrondi, il donnerait 0 kHz"},
        {&offset_khz, "-0,1", std::nullopt, false, "trop petit : arrondi, il donnerait 0 kHz"},
        {&offset_khz, "0,6", 1, true, {}},
        {&offset_khz, "-0,6", -1, true, {}},
        {&hundreds, "449", 400, true, {}},
        {&hundreds, "450", 500, true, {}},
        {&hundreds, "500", 500, false, {}},
        {&hundreds, "40", std::nullopt, false, "trop petit : arrondi, il donnerait 0"},
    };
    for (const Case& c : cases) {
        const auto read = read_typed_number(c.typed, *c.rule);
        if (c.value) {
            // read acts as a result type: ok(), error() for the refusal, and -> for the value with
            // its rounded flag.
            ASSERT_TRUE(read.ok()) << "« " << c.typed << " »: " << read.error();
            EXPECT_EQ(read->value, *c.value) << "« " << c.typed << " »";
            EXPECT_EQ(read->rounded, c.rounded) << "« " << c.typed << " »";
        } else {
            // gtest only builds this message when the assertion fails, so read->value is read only
            // when a value was unexpectedly kept.
            ASSERT_FALSE(read.ok()) << "« " << c.typed << " » gave " << read->value;
            EXPECT_EQ(read.error(), c.refusal) << "« " << c.typed << " »";
        }
    }
}

// typed_number_text divides the held value by the unit and writes only the decimals needed: 885/10
// gives "88.5", 670/10 gives "67", and -500/1000 gives "-0.5".
TEST(TypedNumberText, TheHeldValueInTypedUnits) {
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> cases{
        {88, 1, "88"},          {-5, 1, "-5"},        {885, 10, "88.5"},         {670, 10, "67"},
        {600'000, 1000, "600"}, {1'500, 1000, "1.5"}, {-1'234'500, 1000, "-1234.5"}, {-500, 1000, "-0.5"},
        {1'234, 1000, "1.234"}, {5, 1000, "0.005"},
    };
    for (const auto& [value, unit, text] : cases) {
        EXPECT_EQ(typed_number_text(value, unit), text) << value << " / " << unit;
        // The entry opens on a text that reads back as the held value.
        const auto read = read_typed_number(text, {-10'000'000, 10'000'000, 1, unit, {}, {}});
        ASSERT_TRUE(read.ok()) << text;
        EXPECT_EQ(read->value, value);
        // A false rounded flag shows that no digit was lost on the way back: "0.005" with a unit
        // of 1000 gives exactly 5.
        EXPECT_FALSE(read->rounded);
    }
}

}  // namespace
}  // namespace varnolt
