/*
 * Draws the pieces that tab pages share: section titles in the strong font, badges centred on a
 * row's field height, light-blue grid header rows and framed grey hint lines. A section's open
 * state goes through remembered_collapsing_header with the app's section memory, so only a page's
 * first four sections start open.
 */
#include "ui/mod/tab_page.hpp"

#include "ui/app/app.hpp"

namespace varnolt {
namespace {

// Sections open at first display; the toolkit remembers the user's choice by title afterwards.
constexpr std::size_t kSectionsOpenAtFirst = 4;
constexpr TextStyle kHintStyle{FontFace::regular, 11.0f, palette::grey};
constexpr TextStyle kHeaderStyle{FontFace::bold, body_text_size, palette::light_blue};

// With no font set this gives null, which PushFont takes as the toolkit's default font.
ImFont* strong_font(const FontSet* fonts) { return fonts != nullptr ? fonts->strong() : nullptr; }

}  // namespace

bool collapsing_section(const App& app, const std::string& title, std::size_t position) {
    // The font and colour are popped right after the header, so the section's contents keep the
    // ordinary style.
    ImGui::PushFont(strong_font(app.fonts));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(palette::near_white));
    const bool open = remembered_collapsing_header(app.sections.get(), title, position < kSectionsOpenAtFirst);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    return open;
}

void show_row_badge(std::string_view text, Rgba text_colour) {
    // Half the gap between a framed field and the badge, e.g. frame 23, badge 17 gives 3 down; a
    // badge taller than the frame is not moved up.
    const float above = (ImGui::GetFrameHeight() - badge_size(text).y) * 0.5f;
    if (above > 0.0f) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + above);
    show_badge(text, palette::dark_rule, text_colour);
}

void show_grid_header_row(std::span<const std::string_view> titles) {
    ImGui::TableNextRow();
    for (const std::string_view title : titles) {
        ImGui::TableNextColumn();
        styled_label(title, kHeaderStyle);
    }
}

void hint_group(std::string_view hint) {
    framed_group([hint] { styled_label(hint, kHintStyle); });
}

}  // namespace varnolt
