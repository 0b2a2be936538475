#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "util/lowercase.hpp"

namespace varnolt {
namespace {

TEST(ToLowerFull, MapsEveryCharacter) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"P1 USB 14.074.000 HZ", "p1 usb 14.074.000 hz"},
        {"ÉCHO Ça ÀÉÎÕÜ", "écho ça àéîõü"},
        {"ΟΔΟΣ", "οδοσ"},                          // per character: no final-sigma rule
        {"\xC4\xB0stanbul", "i\xCC\x87stanbul"},  // U+0130 becomes two characters
        {"\xE2\x84\xAA", "k"},                     // Kelvin sign
        {"STRASSE ß ẞ", "strasse ß ß"},
        {"📥 Lire", "📥 lire"},
        {"ЖУК", "жук"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(to_lower_full(input), expected) << input;
}

TEST(ToLowerFullInvalid, KeepsBytesThatAreNotUtf8AndLowersTheRest) {
    EXPECT_EQ(to_lower_full("\xFF" "AB"), "\xFF" "ab");
    EXPECT_EQ(to_lower_full("AB\xC3"), "ab\xC3");                    // cut sequence at the end
    EXPECT_EQ(to_lower_full("\xED\xA0\x80X"), "\xED\xA0\x80x");      // encoded surrogate
    EXPECT_EQ(to_lower_full("\xC0\xAF" "Z"), "\xC0\xAF" "z");        // overlong form
    EXPECT_EQ(to_lower_full(std::string("A\0B", 3)), std::string("a\0b", 3));
}

TEST(ToUpperFull, MapsEveryCharacterToItsFullUpperCase) {
    struct Case {
        std::string text;
        std::string upper;
    };
    const Case cases[] = {
        {"q0zzz", "Q0ZZZ"},
        {"f4abc/p", "F4ABC/P"},
        {"dl1-ß", "DL1-SS"},             // one character becomes two
        {"ﬁ", "FI"},                     // ligature
        {"ǰ", "J\xCC\x8C"},              // J and a combining caron
        {"\xCE\x90", "\xCE\x99\xCC\x88\xCC\x81"},  // U+0390 becomes three characters
        {"ﬃ", "FFI"},
        {"éàç", "ÉÀÇ"},
        {"", ""},
        {"Q0ZZZ", "Q0ZZZ"},
        {"a\xFF" "b", "A\xFF" "B"},      // a byte that is not UTF-8 stays
    };
    for (const Case& c : cases) EXPECT_EQ(to_upper_full(c.text), c.upper) << c.text;
}

}  // namespace
}  // namespace varnolt
