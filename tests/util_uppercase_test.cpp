#include <gtest/gtest.h>

#include <string>

#include "util/uppercase.hpp"

namespace varnolt {
namespace {

TEST(UpperCase, FullMapping) {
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
        {"éàç", "ÉÀÇ"},
        {"", ""},
        {"Q0ZZZ", "Q0ZZZ"},
        {"a\xFF" "b", "A\xFF" "B"},      // a byte that is not UTF-8 stays
    };
    for (const Case& c : cases) EXPECT_EQ(to_upper_full(c.text), c.upper) << c.text;
}

}  // namespace
}  // namespace varnolt
