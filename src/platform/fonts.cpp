/*
 * Finds font files on the system, reads them, and bakes an ImGui font atlas from them, falling
 * back to ImGui's built-in font. system_font_folders lists the platform's folders,
 * index_font_folders maps lower-cased file names to paths, and choose_font_files picks a text
 * family and an emoji font in an order set by the platform. build_font_atlas then reads the bytes
 * and adds one font per baked_fonts entry, with emoji merged in and rectangles reserved for custom
 * glyphs. After Build it paints those glyphs into the RGBA texture. The bytes belong to a local
 * LoadedFonts, so the atlas must give up its claim on them before that object dies.
 */
#include "platform/fonts.hpp"

#include "platform/custom_glyphs.hpp"
#include "platform/logger.hpp"
#include "platform/path_text.hpp"

#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ios>
#include <system_error>

namespace varnolt {
namespace {

// Whole blocks for the text that is typed or read from the radio and from files; the symbols and
// emoji only by the code points that the program's texts show (each one baked costs start-up time
// in every face and size). U+FE0F is a custom glyph.
constexpr ImWchar glyph_ranges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 Supplement
    0x0100, 0x017F,  // Latin Extended-A
    0x2000, 0x206F,  // General Punctuation
    0x20A0, 0x20BF,  // Currency Symbols
    0x2139, 0x2139,                      // ℹ
    0x2190, 0x2190, 0x2192, 0x2192,      // ← →
    0x21E5, 0x21E5,                      // ⇥
    0x2212, 0x2212, 0x221A, 0x221A,      // − √
    0x2248, 0x2248, 0x2260, 0x2260, 0x2264, 0x2265,  // ≈ ≠ ≤ ≥
    0x23F3, 0x23F3, 0x23F9, 0x23F9,      // ⏳ ⏹
    0x25B6, 0x25B6, 0x25CB, 0x25CB, 0x25CF, 0x25CF,  // ▶ ○ ●
    0x2699, 0x2699, 0x26A0, 0x26A1,      // ⚙ ⚠ ⚡
    0x2709, 0x2709, 0x2713, 0x2713, 0x2716, 0x2716,  // ✉ ✓ ✖
    0x274C, 0x274C, 0x2753, 0x2753,      // ❌ ❓
    0x1F1EB, 0x1F1EB, 0x1F1F7, 0x1F1F7,  // 🇫🇷
    0x1F30D, 0x1F310,                    // 🌍🌎🌏🌐
    0x1F399, 0x1F39B,                    // 🎙🎚🎛
    0x1F3A7, 0x1F3A7, 0x1F3AF, 0x1F3AF, 0x1F3B5, 0x1F3B5,  // 🎧🎯🎵
    0x1F4BB, 0x1F4BB, 0x1F4BE, 0x1F4BE,  // 💻💾
    0x1F4C1, 0x1F4C2, 0x1F4C4, 0x1F4C4,  // 📁📂📄
    0x1F4CA, 0x1F4CB, 0x1F4D0, 0x1F4D0,  // 📊📋📐
    0x1F4D6, 0x1F4D6, 0x1F4DA, 0x1F4DA, 0x1F4DC, 0x1F4DC,  // 📖📚📜
    0x1F4E0, 0x1F4E1, 0x1F4E4, 0x1F4E5,  // 📠📡📤📥
    0x1F4F6, 0x1F4F6, 0x1F4FB, 0x1F4FB,  // 📶📻
    0x1F500, 0x1F500, 0x1F504, 0x1F504,  // 🔀🔄
    0x1F50C, 0x1F50D, 0x1F518, 0x1F518,  // 🔌🔍🔘
    0x1F534, 0x1F534, 0x1F552, 0x1F552,  // 🔴🕒
    0x1F5A5, 0x1F5A5, 0x1F5D1, 0x1F5D1,  // 🖥🗑
    0x1F6E1, 0x1F6E1,                    // 🛡
    0,
};

// File names for one family's four faces. They are looked up in the lower-cased index, so they are
// written in lower case.
struct FontFamily {
    const char* regular;
    const char* bold;
    const char* oblique;
    const char* mono;
};

constexpr FontFamily dejavu{"dejavusans.ttf", "dejavusans-bold.ttf", "dejavusans-oblique.ttf", "dejavusansmono.ttf"};
constexpr FontFamily segoe{"segoeui.ttf", "segoeuib.ttf", "segoeuii.ttf", "consola.ttf"};
// Tried in this order; the first one indexed wins.
constexpr const char* symbola_names[] = {"symbola_hint.ttf", "symbola.ttf", "symbola.otf"};
constexpr const char* segoe_emoji_name = "seguiemj.ttf";

// The cast to unsigned char keeps std::tolower defined for bytes above 127. Non-ASCII bytes of
// UTF-8 names come back unchanged.
std::string lower_ascii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An exact match on a lower-cased file name.
std::optional<std::filesystem::path> lookup(const FontIndex& index, const char* name) {
    const auto found = index.find(name);
    if (found == index.end()) return std::nullopt;
    return found->second;
}

std::optional<std::filesystem::path> environment_folder(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one are treated alike.
    if (value == nullptr || *value == 0) return std::nullopt;
    return std::filesystem::path(value);
}

// The font file's bytes; none when it cannot be read.
std::optional<std::vector<unsigned char>> read_font_file(const std::filesystem::path& path) {
    // Opened at the end, so tellg() gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    // A font file of more than 64 MiB is not one of ours.
    if (size < 12 || size > (std::streamoff{64} << 20)) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

struct LoadedFonts {
    std::optional<std::vector<unsigned char>> regular, bold, oblique, mono, emoji;

    // Returns the requested face when it was read, else the regular one. The caller must have
    // loaded regular; build_font_atlas checks this before calling.
    std::vector<unsigned char>* face(FontFace face) {
        std::optional<std::vector<unsigned char>>* chosen = &regular;
        switch (face) {
            case FontFace::regular: break;
            case FontFace::bold: chosen = &bold; break;
            case FontFace::oblique: chosen = &oblique; break;
            case FontFace::mono: chosen = &mono; break;
        }
        return *chosen ? &**chosen : &*regular;
    }
};

// Warns only when a path was given but could not be read; having no path is silent.
std::optional<std::vector<unsigned char>> load(const std::optional<std::filesystem::path>& path) {
    if (!path) return std::nullopt;
    auto bytes = read_font_file(*path);
    if (!bytes) log_target("varnolt")->warn("Police illisible : {}", path_text(*path));
    return bytes;
}

// The atlas reads the font bytes where they lie instead of copying them for each face and size
// (tens of megabytes at every start): marked as its own so that it does not copy them, they are
// handed back (release_font_bytes) before the atlas would free them.
ImFontConfig font_config(float size_pixels, bool merge) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;
    config.SizePixels = size_pixels;
    config.MergeMode = merge;
    config.PixelSnapH = true;
    return config;
}

// Runs after Build and before any Clear or ClearInputData, which would otherwise free bytes still
// owned by LoadedFonts.
void release_font_bytes(ImFontAtlas& atlas) {
    for (ImFontConfig& config : atlas.ConfigData) config.FontDataOwnedByAtlas = false;
}

// The atlas rectangle index from AddCustomRectFontGlyph, and the glyph to paint once it is packed.
struct PendingGlyph {
    int rect;
    const CustomGlyph* glyph;
};

// Worked example: at size 16 with box 0.75 and advance 1.0, side = 12, advance = 16 and offset =
// (2, 2), which centres the box in the cell. The max(1, …) keeps at least one pixel. Glyphs
// without a paint function get a zero offset.
std::vector<PendingGlyph> add_custom_glyphs(ImFontAtlas& atlas, ImFont* font, float size_pixels) {
    std::vector<PendingGlyph> pending;
    for (const CustomGlyph& glyph : custom_glyphs) {
        const int side = std::max(1, static_cast<int>(std::lround(size_pixels * glyph.box)));
        const float advance = std::round(size_pixels * glyph.advance);
        const ImVec2 offset(std::round((advance - static_cast<float>(side)) * 0.5f),
                            std::round((size_pixels - static_cast<float>(side)) * 0.5f));
        const int rect = atlas.AddCustomRectFontGlyph(font, static_cast<ImWchar>(glyph.code_point), side, side,
                                                      advance, glyph.paint ? offset : ImVec2(0, 0));
        pending.push_back({rect, &glyph});
    }
    return pending;
}

// Must run after Build. The RGBA texture is fetched, each packed rectangle is cleared to
// transparent zero, and then the glyph's paint function draws into it. Rectangles that were not
// packed are skipped.
void paint_custom_glyphs(ImFontAtlas& atlas, const std::vector<PendingGlyph>& pending) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (pixels == nullptr) return;
    const std::span<std::uint32_t> image(reinterpret_cast<std::uint32_t*>(pixels),
                                         static_cast<size_t>(width) * static_cast<size_t>(height));
    for (const PendingGlyph& p : pending) {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(p.rect);
        if (!rect->IsPacked()) continue;
        for (int y = 0; y < rect->Height; ++y) {
            std::fill_n(image.begin() + (rect->Y + y) * width + rect->X, rect->Width, 0u);
        }
        if (p.glyph->paint == nullptr) continue;
        p.glyph->paint({image, width, rect->X, rect->Y, rect->Width, rect->Height});
    }
    // Coloured glyphs keep their colours instead of taking the text colour.
    for (ImFont* font : atlas.Fonts) {
        for (ImFontGlyph& glyph : font->Glyphs) {
            for (const CustomGlyph& custom : custom_glyphs) {
                if (custom.coloured && glyph.Codepoint == custom.code_point) glyph.Colored = 1;
            }
        }
    }
}

// ImGui's default font at 13 px times scale, rounded: scale 1.5 gives 19.5, which rounds to 20.
// Every slot of the set points to that one font, and system_fonts is not set.
FontSet build_builtin_font(ImFontAtlas& atlas, float scale) {
    atlas.Clear();
    ImFontConfig config;
    config.SizePixels = std::round(13.0f * scale);
    ImFont* font = atlas.AddFontDefault(&config);
    const auto pending = add_custom_glyphs(atlas, font, config.SizePixels);
    atlas.Build();
    paint_custom_glyphs(atlas, pending);
    atlas.ClearInputData();
    FontSet set;
    set.fonts.fill(font);
    return set;
}

}  // namespace

std::vector<std::filesystem::path> system_font_folders() {
    std::vector<std::filesystem::path> folders;
#if defined(_WIN32)
    // The system Fonts folder first, then the per-user one.
    if (auto windows = environment_folder("WINDIR")) folders.push_back(*windows / "Fonts");
    if (auto local = environment_folder("LOCALAPPDATA")) folders.push_back(*local / "Microsoft" / "Windows" / "Fonts");
#else
    // Per-user folders come before the shared XDG_DATA_DIRS ones. Because the index keeps the
    // first path found for a name, user fonts take precedence.
    if (auto data_home = environment_folder("XDG_DATA_HOME")) {
        folders.push_back(*data_home / "fonts");
    } else if (auto home = environment_folder("HOME")) {
        folders.push_back(*home / ".local" / "share" / "fonts");
    }
    if (auto home = environment_folder("HOME")) folders.push_back(*home / ".fonts");
    std::string data_dirs = "/usr/local/share:/usr/share";
    if (const char* value = std::getenv("XDG_DATA_DIRS"); value != nullptr && *value != 0) data_dirs = value;
    size_t start = 0;
    // Splits on ':' and skips empty entries. For example, "/a::/b" yields "/a/fonts" and
    // "/b/fonts". A trailing colon leaves start equal to the size, which ends the loop on the next
    // pass.
    while (start <= data_dirs.size()) {
        const size_t colon = std::min(data_dirs.find(':', start), data_dirs.size());
        if (colon > start) folders.push_back(std::filesystem::path(data_dirs.substr(start, colon - start)) / "fonts");
        start = colon + 1;
    }
#endif
    return folders;
}

FontIndex index_font_folders(const std::vector<std::filesystem::path>& folders) {
    FontIndex index;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        // An error, at opening or at any step, ends the walk of that folder silently; the other
        // folders are still read.
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file(error)) continue;
            // emplace keeps the first path seen for a name, so earlier folders win over later
            // ones.
            index.emplace(lower_ascii(path_text(it->path().filename())), it->path());
        }
    }
    return index;
}

FontFiles choose_font_files(const FontIndex& index, FontSystem system) {
    const FontFamily* families[] = {&dejavu, &segoe};
    // DejaVu is tried first, except on Windows, where Segoe UI is.
    if (system == FontSystem::windows) std::swap(families[0], families[1]);

    FontFiles files;
    // Only a family whose regular face exists is used. Its other faces may be missing, in which
    // case LoadedFonts::face falls back to regular.
    for (const FontFamily* family : families) {
        if (auto regular = lookup(index, family->regular)) {
            files.regular = regular;
            files.bold = lookup(index, family->bold);
            files.oblique = lookup(index, family->oblique);
            files.mono = lookup(index, family->mono);
            break;
        }
    }
    std::vector<const char*> emoji_names(std::begin(symbola_names), std::end(symbola_names));
    // On Windows the Segoe emoji font is tried first; elsewhere it is tried after every Symbola
    // name.
    emoji_names.insert(system == FontSystem::windows ? emoji_names.begin() : emoji_names.end(), segoe_emoji_name);
    for (const char* name : emoji_names) {
        if ((files.emoji = lookup(index, name))) break;
    }
    return files;
}

FontFiles find_system_fonts() {
#if defined(_WIN32)
    constexpr FontSystem system = FontSystem::windows;
#else
    constexpr FontSystem system = FontSystem::other;
#endif
    // The platform is fixed at compile time.
    return choose_font_files(index_font_folders(system_font_folders()), system);
}

FontSet build_font_atlas(ImFontAtlas& atlas, const FontFiles& files, float scale) {
    const auto logger = log_target("varnolt");
    LoadedFonts loaded;
    loaded.regular = load(files.regular);
    // Without a regular face there is nothing to build on, so the built-in font is used.
    if (!loaded.regular) {
        logger->warn("Aucune police système trouvée (DejaVu Sans / Segoe UI) : police intégrée de l'interface");
        return build_builtin_font(atlas, scale);
    }
    loaded.bold = load(files.bold);
    loaded.oblique = load(files.oblique);
    loaded.mono = load(files.mono);
    loaded.emoji = load(files.emoji);
    if (!loaded.emoji) logger->warn("Aucune police d'emoji trouvée (Symbola / Segoe UI Emoji)");

    atlas.Clear();
    FontSet set;
    set.system_fonts = true;
    std::vector<PendingGlyph> pending;
    for (size_t i = 0; i < baked_fonts.size(); ++i) {
        // Sizes are rounded to half pixels: 13 × 1.25 = 16.25, doubled to 32.5, rounded to 33, and
        // halved to 16.5.
        const float size_pixels = std::round(baked_fonts[i].size * scale * 2.0f) / 2.0f;
        std::vector<unsigned char>* face = loaded.face(baked_fonts[i].face);
        ImFontConfig config = font_config(size_pixels, false);
        ImFont* font = atlas.AddFontFromMemoryTTF(face->data(), static_cast<int>(face->size()), size_pixels,
                                                  &config, glyph_ranges);
        // Emoji are merged into each font with the same ranges. ImGui's builder skips code points
        // the main face already has, so text glyphs keep priority.
        if (loaded.emoji) {
            ImFontConfig emoji = font_config(size_pixels, true);
            // Lets FreeType load colour bitmaps.
            emoji.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LoadColor;
            atlas.AddFontFromMemoryTTF(loaded.emoji->data(), static_cast<int>(loaded.emoji->size()), size_pixels,
                                       &emoji, glyph_ranges);
        }
        const auto glyphs = add_custom_glyphs(atlas, font, size_pixels);
        pending.insert(pending.end(), glyphs.begin(), glyphs.end());
        // set.fonts follows baked_fonts index by index.
        set.fonts[i] = font;
    }
    const bool built = atlas.Build();
    // Runs whether or not Build succeeded, because the fallback's atlas.Clear() would otherwise
    // free bytes that LoadedFonts owns.
    release_font_bytes(atlas);
    if (!built) {
        logger->warn("Les polices système n'ont pas pu être préparées : police intégrée de l'interface");
        return build_builtin_font(atlas, scale);
    }
    paint_custom_glyphs(atlas, pending);
    // The font bytes are about to go: nothing may rebuild from them.
    atlas.ClearInputData();
    return set;
}

bool atlas_has_glyph(const ImFont* font, char32_t code_point) {
    // A null font, or a code point larger than ImWchar can hold, counts as missing.
    if (font == nullptr || code_point > IM_UNICODE_CODEPOINT_MAX) return false;
    return font->FindGlyphNoFallback(static_cast<ImWchar>(code_point)) != nullptr;
}

// Decodes the UTF-8 text and returns the first code point that has no glyph. Line breaks and tabs
// are not checked. Decoding stops as soon as it reports no length, and the function then returns
// none.
std::optional<char32_t> first_missing_glyph(const ImFont* font, std::string_view text) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        unsigned int code_point = 0;
        const int length = ImTextCharFromUtf8(&code_point, at, end);
        if (length <= 0) break;
        at += length;
        if (code_point == '\n' || code_point == '\r' || code_point == '\t') continue;
        if (!atlas_has_glyph(font, code_point)) return static_cast<char32_t>(code_point);
    }
    return std::nullopt;
}

}  // namespace varnolt
