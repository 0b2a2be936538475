// Every text that the program's sources hold is drawn without a '?' glyph, in every baked font:
// a new emoji or accented letter that the fonts lack fails here rather than on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fonts.hpp"
#include "support/ui_driver.hpp"

namespace varnolt {
namespace {

struct Literal {
    std::string file;
    std::string text;
};

// The contents of the string literals of C++ source text, comments and character literals left out.
std::vector<std::string> string_literals(const std::string& source) {
    std::vector<std::string> found;
    std::size_t i = 0;
    const auto at = [&source](std::size_t k) { return k < source.size() ? source[k] : '\0'; };
    while (i < source.size()) {
        const char c = source[i];
        if (c == '/' && at(i + 1) == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && at(i + 1) == '*') {
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == '\'' || c == '"') {
            std::string text;
            ++i;
            while (i < source.size() && source[i] != c) {
                if (source[i] == '\\') {
                    ++i;  // an escaped character stands for itself: only letters matter here
                    text += at(i) == 'n' ? '\n' : at(i);
                } else {
                    text += source[i];
                }
                ++i;
            }
            ++i;
            if (c == '"') found.push_back(std::move(text));
        } else {
            ++i;
        }
    }
    return found;
}

// Every source of the program: the journal shows the radio exchanges' and the file's texts too.
std::vector<Literal> program_literals() {
    const std::filesystem::path folder = std::filesystem::path(VARNOLT_TEST_DATA_DIR) / ".." / ".." / "src";
    std::vector<Literal> literals;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".hpp") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (std::string& literal : string_literals(text.str())) {
            literals.push_back({entry.path().filename().string(), std::move(literal)});
        }
    }
    return literals;
}

TEST(SourceLiterals, ReadsStringsAndSkipsCommentsAndCharacters) {
    const std::string source = "f(\"📥 Lire\", 'x', '\"'); // \"commentaire\"\n/* \"bloc\" */ g(\"a\\\"b\");";
    EXPECT_EQ(string_literals(source), (std::vector<std::string>{"📥 Lire", "a\"b"}));
}

TEST(SourceLiterals, EveryUserInterfaceTextHasItsGlyphsInEveryBakedFont) {
    const FontSet& fonts = shared_test_fonts();
    ASSERT_TRUE(fonts.system_fonts) << "DejaVu Sans and Symbola are needed (fonts-dejavu-core, fonts-symbola)";
    const std::vector<Literal> literals = program_literals();
    ASSERT_GT(literals.size(), 100u);
    for (std::size_t i = 0; i < baked_fonts.size(); ++i) {
        for (const Literal& literal : literals) {
            const auto missing = first_missing_glyph(fonts.fonts[i], literal.text);
            EXPECT_FALSE(missing) << literal.file << ": font " << i << " has no glyph U+" << std::hex
                                  << static_cast<unsigned>(missing.value_or(0)) << " of \"" << literal.text << '"';
        }
    }
}

}  // namespace
}  // namespace varnolt
