#pragma once
// The program's fonts: DejaVu Sans (Segoe UI on Windows) in four faces, each merged with an emoji
// font and with the program's own glyphs, baked once per size that the user interface uses.
// Needs no window: tests build the same atlas headless.

#include <imgui.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnolt {

enum class FontFace : std::uint8_t { regular, bold, oblique, mono };

struct FontSpec {
    FontFace face;
    float size;  // points, before the monitor's content scale
};

// The first one is the toolkit's default (body) font.
inline constexpr std::array<FontSpec, 11> baked_fonts = {{
    {FontFace::regular, 12.5f},
    {FontFace::regular, 11.0f},
    {FontFace::regular, 11.5f},
    {FontFace::regular, 12.0f},
    {FontFace::bold, 12.5f},
    {FontFace::bold, 12.0f},
    {FontFace::bold, 18.0f},
    {FontFace::oblique, 12.5f},
    {FontFace::mono, 12.0f},
    {FontFace::mono, 11.0f},
    {FontFace::mono, 11.5f},
}};

inline constexpr float body_font_size = 12.5f;
inline constexpr float heading_font_size = 18.0f;
inline constexpr float monospace_font_size = 12.0f;

struct FontSet {
    std::array<ImFont*, baked_fonts.size()> fonts{};
    bool system_fonts = false;  // false: the toolkit's built-in font stands in for every face

    // Null when that face and size is not baked (ImGui::PushFont(nullptr) keeps the default font).
    ImFont* find(FontFace face, float size) const {
        for (size_t i = 0; i < baked_fonts.size(); ++i) {
            if (baked_fonts[i].face == face && baked_fonts[i].size == size) return fonts[i];
        }
        return nullptr;
    }
    ImFont* body() const { return find(FontFace::regular, body_font_size); }
    ImFont* strong() const { return find(FontFace::bold, body_font_size); }
    ImFont* italic() const { return find(FontFace::oblique, body_font_size); }
    ImFont* heading() const { return find(FontFace::bold, heading_font_size); }
    ImFont* monospace() const { return find(FontFace::mono, monospace_font_size); }
};

struct FontFiles {
    std::optional<std::filesystem::path> regular, bold, oblique, mono, emoji;
};

// Font file names (lower case) to the first path found with that name.
using FontIndex = std::map<std::string, std::filesystem::path>;

enum class FontSystem { windows, other };

std::vector<std::filesystem::path> system_font_folders();
FontIndex index_font_folders(const std::vector<std::filesystem::path>& folders);

// One family for the four text faces (a missing bold, oblique or mono face falls back to the
// regular one), the emoji font apart.
FontFiles choose_font_files(const FontIndex& index, FontSystem system);

FontFiles find_system_fonts();

// Adds the baked fonts to an empty atlas, builds it and paints the custom glyphs. Without a
// readable regular face, every entry is the toolkit's built-in font (and a warning is logged).
FontSet build_font_atlas(ImFontAtlas& atlas, const FontFiles& files, float scale);

bool atlas_has_glyph(const ImFont* font, char32_t code_point);

// The first character of UTF-8 `text` that `font` has no glyph for; none when all are there.
std::optional<char32_t> first_missing_glyph(const ImFont* font, std::string_view text);

}  // namespace varnolt
