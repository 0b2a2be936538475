#pragma once
// Symbols that no installed font draws, painted by the program itself into the font atlas.

#include <cstdint>
#include <span>

namespace varnolt {

// A rectangle of RGBA pixels inside a larger image.
struct PixelArea {
    std::span<std::uint32_t> pixels;  // the whole image, IM_COL32 layout (R in the low byte)
    int stride = 0;                   // pixels per image row
    int x = 0, y = 0, width = 0, height = 0;
};

struct CustomGlyph {
    char32_t code_point;
    bool coloured;                       // keeps its own colours instead of taking the text colour
    void (*paint)(const PixelArea& area);  // null: an empty glyph
    float box;                           // side of the painted square, in font heights
    float advance;                       // in font heights
};

void paint_green_circle(const PixelArea& area);
void paint_broom(const PixelArea& area);

// U+FE0F (emoji presentation selector) takes no room; 🟢 and 🧹 are missing from Symbola.
inline constexpr CustomGlyph custom_glyphs[] = {
    {0xFE0F, false, nullptr, 0.0f, 0.0f},
    {0x1F7E2, true, &paint_green_circle, 0.8f, 1.0f},
    {0x1F9F9, false, &paint_broom, 0.85f, 1.0f},
};

}  // namespace varnolt
