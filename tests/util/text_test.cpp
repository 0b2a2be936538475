/*
 * Checks the text helpers: UTF-8 validation, trimming of white space or of blank and invisible
 * characters at both ends, and strict decimal parsing into an optional. It also covers cutting
 * text at a byte limit on a character boundary, folding pasted text onto one line, and putting
 * no-break spaces around French punctuation. Trimming stops at bytes that are not valid UTF-8
 * rather than skipping or removing them.
 */
#include "util/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnolt {
namespace {

TEST(Utf8, TellsValidFromInvalidText) {
    EXPECT_TRUE(is_valid_utf8(""));
    EXPECT_TRUE(is_valid_utf8("Généré 😀 \u3000"));
    // Built with an explicit length because a plain literal would end at the NUL; an embedded NUL
    // counts as valid UTF-8.
    EXPECT_TRUE(is_valid_utf8(std::string("a\0b", 3)));
    EXPECT_FALSE(is_valid_utf8("\xFF"));
    EXPECT_FALSE(is_valid_utf8("\xC3"));              // cut short
    EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(is_valid_utf8("ok\x80"));
}

TEST(WhiteSpace, TrimsEveryWhiteSpaceCharacterAtBothEnds) {
    // Inner blanks stay; only the runs at the two ends go.
    EXPECT_EQ(trim_white_space(" \t\r\n\v\f x y \u0085\u00A0"), "x y");
    EXPECT_EQ(trim_white_space("\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000z\u3000"), "z");
    EXPECT_EQ(trim_white_space("\u200B z \u200B"), "\u200B z \u200B");  // zero width space is no white space
    EXPECT_EQ(trim_white_space("\u3000\u3000"), "");
    EXPECT_EQ(trim_white_space("\xEF\xBB\xBF"), "\xEF\xBB\xBF");       // nor is the byte-order mark
    EXPECT_EQ(trim_white_space(" \x80 "), "\x80");                     // invalid bytes stop the trimming
    EXPECT_EQ(trim_white_space("\xA0"), "\xA0");
}

TEST(WhiteSpace, TrimsBlanksAndCharactersThatShowNothingAtBothEnds) {
    EXPECT_EQ(trim_blank_and_invisible("\u200B\xEF\xBB\xBF [X]\u2060\u00AD\u200E\u00A0"), "[X]");
    EXPECT_EQ(trim_blank_and_invisible("\u200D[ \u200B X ]\u200C"), "[ \u200B X ]");  // only at the ends
    EXPECT_EQ(trim_blank_and_invisible("\u200B\uFEFF\u3000"), "");
    EXPECT_EQ(trim_blank_and_invisible("\u200B\x80\u200B"), "\x80");  // invalid bytes stop the trimming
    EXPECT_EQ(trim_blank_and_invisible("é"), "é");
}

TEST(Decimal, AcceptsSignedDigitsWithinTheType) {
    EXPECT_EQ(parse_decimal<std::uint8_t>("255"), 255);
    EXPECT_EQ(parse_decimal<std::uint8_t>("+0005"), 5);
    EXPECT_EQ(parse_decimal<std::uint8_t>("256"), std::nullopt);
    // Unsigned types reject "-0" while signed ones take it as 0.
    EXPECT_EQ(parse_decimal<std::uint8_t>("-0"), std::nullopt);
    EXPECT_EQ(parse_decimal<std::int8_t>("-128"), -128);
    EXPECT_EQ(parse_decimal<std::int8_t>("-129"), std::nullopt);
    EXPECT_EQ(parse_decimal<std::int8_t>("127"), 127);
    EXPECT_EQ(parse_decimal<std::int8_t>("-0"), 0);
    // Both extremes of each type parse exactly, and one past the top gives nullopt instead of
    // wrapping.
    EXPECT_EQ(parse_decimal<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parse_decimal<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(parse_decimal<std::uint64_t>("18446744073709551616"), std::nullopt);
    // Leading zeros do not count toward overflow.
    EXPECT_EQ(parse_decimal<std::uint64_t>("000000000000000000000000001"), 1u);
    // Rejects empty text, a lone or doubled sign, surrounding blanks, fractions, hex, exponents
    // and non-ASCII digits.
    for (const char* bad : {"", "+", "-", "+-1", " 1", "1 ", "1.0", "0x1", "1e3", "١"}) {
        EXPECT_EQ(parse_decimal<std::int32_t>(bad), std::nullopt) << bad;
    }
}

// utf8_cut_size gives the largest byte count up to limit that does not split a character. "à vé"
// is six bytes, so a limit of 5 lands after the first byte of "é" and the result falls back to 4.
TEST(Utf8CutSize, NeverEndsInsideACharacter) {
    const struct {
        std::string_view text;
        std::size_t limit, size;
    } cases[] = {
        {"abc", 2, 2},
        {"abc", 9, 3},
        {"à vé", 5, 4},   // the limit falls inside "é": cut before it
        {"à vé", 6, 6},   // the whole text
        {"é", 1, 0},
        {"a🟢", 3, 1},   // inside a four-byte character
        {"", 4, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_cut_size(c.text, c.limit), c.size) << c.text << " / " << c.limit;
}

// CR LF counts as one break, and every other CR, LF or tab becomes one blank. Breaks at the end
// are dropped, while one at the start becomes a blank.
TEST(OneLineText, LineBreaksAndTabsBecomeBlanksAndTheLastOnesGo) {
    const struct {
        std::string_view pasted, line;
    } cases[] = {
        {"CQ\nDE F4XYZ", "CQ DE F4XYZ"},
        {"CQ\r\nDE F4XYZ", "CQ DE F4XYZ"},  // CR LF is one break
        {"CQ\rDE\tF4XYZ", "CQ DE F4XYZ"},
        {"CQ\n\nDE", "CQ  DE"},
        {"F4XYZ\r\n", "F4XYZ"},            // a copied line's own end
        {"\nCQ", " CQ"},
        {"\r\n\n", ""},
        {"été 73", "été 73"},
    };
    for (const auto& c : cases) EXPECT_EQ(one_line_text(c.pasted), c.line) << c.pasted;
}

// with_no_break_spaces turns the blank before a colon, semicolon, exclamation mark, question mark
// or closing guillemet, and the blank after an opening guillemet, into nbsp.
TEST(NoBreakSpaces, KeepFrenchClosingMarksOnTheLineOfTheWordBefore) {
    const std::string nbsp = "\xC2\xA0";
    const struct {
        std::string_view text;
        std::string expected;
    } cases[] = {
        {"achevé avec 1 échec(s) : Canal 79", "achevé avec 1 échec(s)" + nbsp + ": Canal 79"},
        {"Quitter maintenant ?", "Quitter maintenant" + nbsp + "?"},
        {"a ; b ! c", "a" + nbsp + "; b" + nbsp + "! c"},
        {"« ABCDEFGHIJK » → « ABCDEFGHIJ »",
         "«" + nbsp + "ABCDEFGHIJK" + nbsp + "» → «" + nbsp + "ABCDEFGHIJ" + nbsp + "»"},
        // Nothing else moves: times, frames, a colon with no blank before it.
        {"12:30:05 | TX: [FE FE]", "12:30:05 | TX: [FE FE]"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(with_no_break_spaces(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace varnolt
