/*
 * Draws text items (labels, wrapped labels and badges) in a face and size chosen from the fonts
 * the shell hands over, falling back to the current font scaled from body_text_size. Each drawing
 * function reserves its box with ItemSize, registers it with ItemAdd under an id hashed from its
 * text, draws straight into the window's draw list and, when the test engine is compiled in,
 * reports the text to it. The installed font set is state shared by every call and set through
 * use_ui_fonts. The measuring functions pick the font the same way as the drawing ones, so a
 * measured box matches the drawn one.
 */
#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "ui/mod/mod.hpp"
#include "util/text.hpp"

namespace varnolt {
namespace {

// The fonts the shell handed over: a resource, not data of the program.
const FontSet* installed_fonts = nullptr;

struct SizedFont {
    ImFont* font;
    float pixels;
};

// With system fonts, a found font keeps its baked size times the toolkit's scale: a current font
// baked at 16 and drawn at 20 gives a scale of 1.25, so an 11-pixel face draws at 13.75. Otherwise
// the current font is used: with a font size of 16, body_text_size gives 16 and twice
// body_text_size gives 32.
SizedFont sized_font(FontFace face, float size) {
    // The built-in stand-in has one size only: it is scaled like the current font.
    if (installed_fonts != nullptr && installed_fonts->system_fonts) {
        // Baked at the monitor's scale: drawn with the toolkit's global and window font scale.
        const ImFont* current = ImGui::GetFont();
        // A null current font or a zero baked size would divide by zero, so the scale falls back
        // to 1.
        const float toolkit_scale =
            current != nullptr && current->FontSize > 0.0f ? ImGui::GetFontSize() / current->FontSize : 1.0f;
        // A face and size the set lacks leaves find returning null, and the fallback below is
        // used.
        if (ImFont* font = installed_fonts->find(face, size)) return {font, font->FontSize * toolkit_scale};
    }
    return {ImGui::GetFont(), ImGui::GetFontSize() * size / body_text_size};
}

// The toolkit reads a null or empty range as a zero-terminated string: hand it a real one.
struct TextRange {
    const char* begin;
    const char* end;
};

TextRange text_range(std::string_view text) {
    if (text.empty()) return {"", nullptr};
    // A string_view need not end in a zero, so a non-empty one always gets an explicit end.
    return {text.data(), text.data() + text.size()};
}

ImVec2 text_size(const SizedFont& font, std::string_view text) {
    const TextRange range = text_range(text);
    // A wrap width of zero means no wrapping, and FLT_MAX leaves the width unbounded.
    return font.font->CalcTextSizeA(font.pixels, FLT_MAX, 0.0f, range.begin, range.end);
}

// Hashed within the window's id stack: two texts alike in one window share an id.
ImGuiID text_id(ImGuiWindow* window, std::string_view text) {
    const TextRange range = text_range(text);
    return window->GetID(range.begin, range.end);
}

void draw_text(ImDrawList* draw, const SizedFont& font, ImVec2 pos, Rgba colour, std::string_view text) {
    const TextRange range = text_range(text);
    draw->AddText(font.font, font.pixels, pos, imgui_colour(colour), range.begin, range.end);
}

// Lets the test engine find a non-interactive item by its text.
void report_item_text([[maybe_unused]] ImGuiID id, [[maybe_unused]] std::string_view text) {
#ifdef IMGUI_ENABLE_TEST_ENGINE
    ImGuiContext& g = *GImGui;
    if (g.TestEngineHookItems) {
        const std::string label(text);
        IMGUI_TEST_ENGINE_ITEM_INFO(id, label.c_str(), g.LastItemData.StatusFlags);
    }
#endif
}

constexpr float kBadgeTextSize = 11.0f;
const ImVec2 kBadgePadding{6.0f, 2.0f};
constexpr float kBadgeRounding = 3.0f;

}  // namespace

// Packs the four channels in the toolkit's own byte order.
ImU32 imgui_colour(Rgba colour) { return IM_COL32(colour.r, colour.g, colour.b, colour.a); }

// Only the pointer is kept, so the set must outlive every later draw; null brings back the
// fallback font.
void use_ui_fonts(const FontSet* fonts) { installed_fonts = fonts; }

ImVec2 styled_text_size(std::string_view text, const TextStyle& style) {
    return text_size(sized_font(style.face, style.size), text);
}

void styled_label(std::string_view text, const TextStyle& style) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    const SizedFont font = sized_font(style.face, style.size);
    const ImVec2 size = text_size(font, text);
    // CurrLineTextBaseOffset lines the text up with framed items on the same line.
    const ImVec2 pos(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
    const ImRect bb(pos, pos + size);
    ImGui::ItemSize(size, 0.0f);
    // An empty text would hash to the window's own id, which the toolkit refuses at a window's root.
    const ImGuiID id = text.empty() ? 0 : text_id(window, text);
    // A clipped item still takes its space but is neither drawn nor reported.
    if (!ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_NoNav)) return;
    draw_text(window->DrawList, font, bb.Min, style.colour, text);
    if (id != 0) report_item_text(id, text);
}

// Registers text drawn by another widget as a test-engine item over min to max, so that a test can
// find it by that text; an empty text is skipped.
void report_shown_text([[maybe_unused]] std::string_view text, [[maybe_unused]] ImVec2 min,
                       [[maybe_unused]] ImVec2 max) {
#ifdef IMGUI_ENABLE_TEST_ENGINE
    ImGuiContext& g = *GImGui;
    if (!g.TestEngineHookItems || text.empty()) return;
    const ImGuiID id = text_id(g.CurrentWindow, text);
    IMGUI_TEST_ENGINE_ITEM_ADD(ImRect(min, max), id);
    report_item_text(id, text);
#endif
}

// Uses the same no-break-space text and wrap width as wrapped_label, so the size matches what it
// draws.
ImVec2 wrapped_text_size(std::string_view text, const TextStyle& style, float wrap_width) {
    const SizedFont font = sized_font(style.face, style.size);
    const std::string shown = with_no_break_spaces(text);
    const TextRange range = text_range(shown);
    return font.font->CalcTextSizeA(font.pixels, FLT_MAX, wrap_width, range.begin, range.end);
}

void wrapped_label(std::string_view text, const TextStyle& style, float wrap_width) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    // Zero or less wraps at the space left, kept at least 1 so wrapping stays positive.
    if (wrap_width <= 0.0f) wrap_width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const SizedFont font = sized_font(style.face, style.size);
    // Wrapped as French is set: a line never starts with a colon or another closing mark.
    const std::string shown = with_no_break_spaces(text);
    const TextRange range = text_range(shown);
    const ImVec2 size = font.font->CalcTextSizeA(font.pixels, FLT_MAX, wrap_width, range.begin, range.end);
    const ImVec2 pos(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
    const ImRect bb(pos, pos + size);
    ImGui::ItemSize(size, 0.0f);
    // The id comes from the text as given, not from the converted one, so it matches what tests
    // look for.
    const ImGuiID id = text.empty() ? 0 : text_id(window, text);
    if (!ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_NoNav)) return;
    // Drawing wraps at the same width the size was measured with, so the text stays inside the
    // box.
    window->DrawList->AddText(font.font, font.pixels, bb.Min, imgui_colour(style.colour), range.begin, range.end,
                              wrap_width);
    if (id != 0) report_item_text(id, text);
}

// Text measuring 40 by 13 gives a badge of 52 by 17.
ImVec2 badge_size(std::string_view text) {
    const ImVec2 text_extent = text_size(sized_font(FontFace::regular, kBadgeTextSize), text);
    return {text_extent.x + 2.0f * kBadgePadding.x, text_extent.y + 2.0f * kBadgePadding.y};
}

bool show_badge(std::string_view text, Rgba fill, Rgba text_colour) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const SizedFont font = sized_font(FontFace::regular, kBadgeTextSize);
    const ImVec2 text_extent = text_size(font, text);
    const ImVec2 size(text_extent.x + 2.0f * kBadgePadding.x, text_extent.y + 2.0f * kBadgePadding.y);
    const ImRect bb(window->DC.CursorPos, window->DC.CursorPos + size);
    // The vertical padding serves as the text baseline offset, lining the badge's text up with its
    // neighbours.
    ImGui::ItemSize(size, kBadgePadding.y);
    const ImGuiID id = text_id(window, text);
    if (!ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_NoNav)) return false;

    ImDrawList* draw = window->DrawList;
    draw->AddRectFilled(bb.Min, bb.Max, imgui_colour(fill), kBadgeRounding);
    // A 1-pixel outline in a colour derived from the fill.
    draw->AddRect(bb.Min, bb.Max, imgui_colour(badge_outline_colour(fill)), kBadgeRounding, 0, 1.0f);
    draw_text(draw, font, bb.Min + kBadgePadding, text_colour, text);
    report_item_text(id, text);
    // The hover state lets the caller show a hint for the badge.
    return ImGui::IsItemHovered();
}

}  // namespace varnolt
