/*
 * Tests that the program's fonts can draw every text it shows, and that font files are chosen and
 * loaded as expected. The fixture tests share one FontSet from shared_test_fonts() and cover
 * several things: the glyphs of every baked font, the size each face is baked at, the zero-width
 * variation selector, and the two glyphs painted in code. The free tests cover three more areas:
 * how files are picked from an index of lower-cased names, how that index is built from nested
 * folders, and how build_font_atlas falls back to its built-in font when no file is readable.
 */
#include "platform/custom_glyphs.hpp"
#include "platform/fonts.hpp"

#include <gtest/gtest.h>

#include "support/ui_driver.hpp"
#include "support/temp_path.hpp"

#include <fstream>
#include <string>
#include <vector>

namespace varnolt {
namespace {

using std::filesystem::path;

// Emoji, symbols and accented texts of the kind the program shows.
const char* const program_texts[] = {
    "📥", "📤", "🗑", "🟢", "🧹", "🎯", "⚡", "🎛️", "⚙️", "📋", "❌", "✉️", "📻", "📚", "📡", "📊",
    "🔌", "🔄", "💾", "📂", "📁", "❓", "🔴", "🕒", "🖥", "🛡", "🎙", "🎧", "🔍", "🌐", "🇫🇷",
    "é è à ç É ô û ü ï « » ê î â ë Ê À Ç Œ œ",
    "⏹ ▶ ○ ● ✓ ✖ ⚠ ℹ ← → − √ ≈ ≠ ≤ ≥ × ² € • … – —",
    "📥 Lire Preset #1 depuis l'IC-7300",
    "-> 🟢 ACK 0xFB (ACCEPTÉ)",
    "Transfert CI-V en cours : ",
    "○ Liaison série déconnectée (Sélectionnez un port COM)",
    "FIL 3 (Étroit)",
    // Typed by the user or read from a file: Latin letters with their accents, punctuation, currency.
    "Ł ł Ş ğ ß ñ ø å Ő ű ĳ ¿ ¡ ° ± µ ‰ ‹ › „ ‚ † ¥ £ ₽",
};

// Every fixture test reads the same FontSet through fonts() and never builds its own atlas.
class ProgramFonts : public ::testing::Test {
protected:
    static const FontSet& fonts() { return shared_test_fonts(); }
};

// The fixture tests depend on the installed system fonts, so a missing install is reported here
// with the packages to add.
TEST_F(ProgramFonts, SystemFontsAreInstalledForTheTests) {
    ASSERT_TRUE(fonts().system_fonts) << "DejaVu Sans and Symbola are needed (fonts-dejavu-core, fonts-symbola)";
}

TEST_F(ProgramFonts, EveryBakedFontDrawsEveryProgramText) {
    // Indexes fonts().fonts with the positions of baked_fonts, so the set must hold at least
    // baked_fonts.size() entries; each is checked non-null before its glyphs are looked up.
    for (size_t i = 0; i < baked_fonts.size(); ++i) {
        ASSERT_NE(fonts().fonts[i], nullptr);
        for (const char* text : program_texts) {
            const auto missing = first_missing_glyph(fonts().fonts[i], text);
            // first_missing_glyph yields a code point only when one is absent, so value_or(0) is
            // only printed on failure; a missing "é" prints as U+e9.
            EXPECT_FALSE(missing) << "font " << i << " (" << baked_fonts[i].size << ") has no glyph U+" << std::hex
                                  << static_cast<unsigned>(missing.value_or(0)) << " of \"" << text << '"';
        }
    }
}

// The body face is fonts[0], and each face and size is looked up on its own. find returns nullptr
// for a pair that was not baked, such as bold at 13.
TEST_F(ProgramFonts, EachFaceAndSizeIsItsOwnFont) {
    const FontSet& set = fonts();
    EXPECT_EQ(set.body(), set.fonts[0]);
    EXPECT_EQ(set.body()->FontSize, 12.5f);
    EXPECT_EQ(set.heading()->FontSize, 18.0f);
    EXPECT_EQ(set.monospace()->FontSize, 12.0f);
    EXPECT_EQ(set.find(FontFace::regular, 11.0f)->FontSize, 11.0f);
    EXPECT_EQ(set.find(FontFace::mono, 11.5f)->FontSize, 11.5f);
    EXPECT_EQ(set.find(FontFace::bold, 13.0f), nullptr);
    EXPECT_NE(set.strong(), set.body());
    EXPECT_NE(set.italic(), set.body());
    // Monospace: every digit and letter takes the same room, unlike the body face.
    EXPECT_EQ(set.monospace()->CalcTextSizeA(12.0f, 1e9f, 0, "iiii").x,
              set.monospace()->CalcTextSizeA(12.0f, 1e9f, 0, "MMMM").x);
    EXPECT_LT(set.body()->CalcTextSizeA(12.5f, 1e9f, 0, "iiii").x, set.body()->CalcTextSizeA(12.5f, 1e9f, 0, "MMMM").x);
}

// U+FE0F follows a symbol to ask for its emoji form, so it needs a glyph of zero advance: "⚙️"
// must then measure exactly as wide as "⚙" in every font.
TEST_F(ProgramFonts, VariationSelectorTakesNoRoom) {
    for (ImFont* font : fonts().fonts) {
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(0xFE0F);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->AdvanceX, 0.0f);
        EXPECT_EQ(font->CalcTextSizeA(font->FontSize, 1e9f, 0, "⚙️").x, font->CalcTextSizeA(font->FontSize, 1e9f, 0, "⚙").x);
    }
}

// Colored marks a glyph whose atlas pixels carry their own colour. The broom is uncoloured, so it
// is tinted with the text colour like a letter.
TEST_F(ProgramFonts, GreenCircleKeepsItsColourAndBroomTakesTheTextColour) {
    const ImFontGlyph* circle = fonts().body()->FindGlyphNoFallback(0x1F7E2);
    const ImFontGlyph* broom = fonts().body()->FindGlyphNoFallback(0x1F9F9);
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(broom, nullptr);
    EXPECT_TRUE(circle->Colored);
    EXPECT_FALSE(broom->Colored);
    EXPECT_GT(circle->AdvanceX, 0.0f);
}

// The centre of the circle's UV rectangle, scaled by the texture size, gives the pixel to read.
// For example, U0 0.1 and U1 0.2 on a 512-wide texture give cx = 0.15 × 512 = 76.8, truncated to
// 76. Each RGBA pixel takes 4 bytes, hence the factor of 4.
TEST_F(ProgramFonts, CustomGlyphPixelsArePaintedIntoTheAtlas) {
    ImFontAtlas& atlas = shared_test_font_atlas();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    ASSERT_NE(pixels, nullptr);
    const ImFontGlyph* circle = fonts().body()->FindGlyphNoFallback(0x1F7E2);
    const int cx = static_cast<int>((circle->U0 + circle->U1) * 0.5f * static_cast<float>(width));
    const int cy = static_cast<int>((circle->V0 + circle->V1) * 0.5f * static_cast<float>(height));
    const unsigned char* centre = pixels + (static_cast<size_t>(cy) * static_cast<size_t>(width) + static_cast<size_t>(cx)) * 4;
    EXPECT_EQ(centre[0], 46);
    EXPECT_EQ(centre[1], 204);
    EXPECT_EQ(centre[2], 113);
    EXPECT_EQ(centre[3], 255);
}

// Fills a (side+4)² image with the sentinel 0xDEADBEEF and hands the painter a side by side area
// at offset 2,2 with row length side+4. This leaves a two-pixel border that no painter may touch.
std::vector<std::uint32_t> paint(void (*painter)(const PixelArea&), int side) {
    std::vector<std::uint32_t> image(static_cast<size_t>(side + 4) * static_cast<size_t>(side + 4), 0xDEADBEEFu);
    painter({image, side + 4, 2, 2, side, side});
    return image;
}

// With side 15 the image is 19×19 and the inside runs from 2 to 16. Any changed border pixel
// fails, and the painted count must lie between 225/5 = 45 and 225.
TEST(CustomGlyphs, PaintOnlyInsideTheirRectangle) {
    for (auto painter : {&paint_green_circle, &paint_broom}) {
        const int side = 15;
        const auto image = paint(painter, side);
        int painted = 0;
        for (int y = 0; y < side + 4; ++y) {
            for (int x = 0; x < side + 4; ++x) {
                const std::uint32_t pixel = image[static_cast<size_t>(y * (side + 4) + x)];
                const bool inside = x >= 2 && y >= 2 && x < side + 2 && y < side + 2;
                if (!inside) {
                    ASSERT_EQ(pixel, 0xDEADBEEFu) << x << "," << y;
                } else if (pixel != 0xDEADBEEFu) {
                    ++painted;
                }
            }
        }
        EXPECT_GT(painted, side * side / 5);
        EXPECT_LT(painted, side * side);  // the corners stay clear
    }
}

// On a non-Windows system the text faces come from one family. The bold file from the Windows
// folder is ignored, and since that family has no oblique file in the index, oblique stays empty.
TEST(FontFiles, OneFamilyForTheTextFacesAndTheEmojiFontApart) {
    const FontIndex linux_index{
        {"dejavusans.ttf", path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")},
        {"dejavusans-bold.ttf", path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")},
        {"dejavusansmono.ttf", path("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")},
        {"segoeuib.ttf", path("/mnt/c/Windows/Fonts/segoeuib.ttf")},
        {"symbola_hint.ttf", path("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf")},
        {"seguiemj.ttf", path("/mnt/c/Windows/Fonts/seguiemj.ttf")},
    };
    // For FontSystem::other the emoji slot takes the symbol font, even though the Windows emoji
    // file is also in the index.
    const FontFiles files = choose_font_files(linux_index, FontSystem::other);
    EXPECT_EQ(files.regular, path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_EQ(files.bold, path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    EXPECT_EQ(files.oblique, std::nullopt);  // never another family's face
    EXPECT_EQ(files.mono, path("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    EXPECT_EQ(files.emoji, path("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"));

    // Here the index also holds the non-Windows family and symbol font, yet FontSystem::windows
    // picks the Windows faces for every slot.
    const FontIndex windows_index{
        {"segoeui.ttf", path("C:/Windows/Fonts/segoeui.ttf")},
        {"segoeuib.ttf", path("C:/Windows/Fonts/segoeuib.ttf")},
        {"segoeuii.ttf", path("C:/Windows/Fonts/segoeuii.ttf")},
        {"consola.ttf", path("C:/Windows/Fonts/consola.ttf")},
        {"seguiemj.ttf", path("C:/Windows/Fonts/seguiemj.ttf")},
        {"dejavusans.ttf", path("C:/Windows/Fonts/DejaVuSans.ttf")},
        {"symbola.ttf", path("C:/Windows/Fonts/Symbola.ttf")},
    };
    const FontFiles windows = choose_font_files(windows_index, FontSystem::windows);
    EXPECT_EQ(windows.regular, path("C:/Windows/Fonts/segoeui.ttf"));
    EXPECT_EQ(windows.oblique, path("C:/Windows/Fonts/segoeuii.ttf"));
    EXPECT_EQ(windows.mono, path("C:/Windows/Fonts/consola.ttf"));
    EXPECT_EQ(windows.emoji, path("C:/Windows/Fonts/seguiemj.ttf"));

    // With an empty index there is no regular file at all.
    EXPECT_FALSE(choose_font_files({}, FontSystem::other).regular);
}

// The missing folder is listed first to show that an absent folder is skipped. The file lies two
// folders down and is keyed by its lower-cased name.
TEST(FontFiles, IndexFindsFilesInNestedFoldersByLowerCaseName) {
    const path root = testing::unique_temp_path("varnolt_fonts");
    std::filesystem::create_directories(root / "truetype" / "dejavu");
    { std::ofstream(root / "truetype" / "dejavu" / "DejaVuSans.ttf") << "x"; }
    const FontIndex index = index_font_folders({root / "missing", root});
    // The index holds only paths, so the folder can be removed before the checks run.
    std::filesystem::remove_all(root);
    ASSERT_EQ(index.count("dejavusans.ttf"), 1u);
    EXPECT_EQ(index.at("dejavusans.ttf"), root / "truetype" / "dejavu" / "DejaVuSans.ttf");
}

// When the regular file cannot be read, system_fonts is false and every entry falls back to the
// one body font. The atlas is still built, with the letter A and the painted green circle.
TEST(FontAtlas, WithoutReadableFontsTheBuiltInFontServesEveryEntry) {
    ImFontAtlas atlas;
    FontFiles files;
    files.regular = path("/nonexistent/DejaVuSans.ttf");
    const FontSet set = build_font_atlas(atlas, files, 1.0f);
    EXPECT_FALSE(set.system_fonts);
    ASSERT_NE(set.body(), nullptr);
    for (ImFont* font : set.fonts) EXPECT_EQ(font, set.body());
    EXPECT_TRUE(atlas.IsBuilt());
    EXPECT_TRUE(atlas_has_glyph(set.body(), U'A'));
    EXPECT_TRUE(atlas_has_glyph(set.body(), 0x1F7E2));
}

// Writes 4096 filler bytes with a .ttf name, so the file opens but is not a font; the atlas must
// still be built from the built-in font.
TEST(FontAtlas, ADamagedFontFileFallsBackToTheBuiltInFont) {
    const path damaged = testing::unique_temp_path("varnolt_damaged_font") += ".ttf";
    { std::ofstream(damaged, std::ios::binary) << std::string(4096, '\x5a'); }
    ImFontAtlas atlas;
    FontFiles files;
    files.regular = damaged;
    const FontSet set = build_font_atlas(atlas, files, 1.0f);
    std::filesystem::remove(damaged);
    EXPECT_FALSE(set.system_fonts);
    EXPECT_TRUE(atlas.IsBuilt());
}

}  // namespace
}  // namespace varnolt
