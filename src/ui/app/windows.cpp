#include <imgui.h>

#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/build_info.hpp"
#include "ui/app/app.hpp"
#include "util/text.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kHeadingStyle{FontFace::bold, 18.0f, palette::near_white};
constexpr const char* kAboutTitle = "ℹ️ À Propos - Varnolt v10.0.0";
constexpr const char* kProtocolTitle = "📖 Spécifications du Protocole CI-V";
const ImVec2 kProtocolSize(500, 360);
constexpr float kWindowGap = 12.0f;

void wrapped_label(std::string_view text) {
    // A line never starts with a colon or another French closing mark.
    const std::string shown = with_no_break_spaces(text);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    ImGui::PopTextWrapPos();
}

// A window that appears while the other one is shown opens beside it rather than on top of it.
// `fallback` is its size before it has ever been drawn.
void open_beside(const char* title, const char* other_title, ImVec2 fallback) {
    const ImGuiWindow* other = ImGui::FindWindowByName(other_title);
    if (other == nullptr || !other->WasActive) return;
    ImGuiWindow* window = ImGui::FindWindowByName(title);
    // A window new to the toolkit is measured while hidden on its first frame and shows on the
    // next one at its measured size: it is placed again then, at that size.
    const bool measured = window != nullptr && window->HiddenFramesCannotSkipItems > 0;
    ImVec2 size = fallback;
    if (measured) {
        size = ImGui::CalcWindowNextAutoFitSize(window);
    } else if (window != nullptr && window->SizeFull.x > 0.0f) {
        size = window->SizeFull;
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImRect area(viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkPos.x + viewport->WorkSize.x,
                      viewport->WorkPos.y + viewport->WorkSize.y);
    ImGui::SetNextWindowPos(place_beside(other->Rect(), size, area, kWindowGap),
                            measured ? ImGuiCond_Always : ImGuiCond_Appearing);
}

void close_button(bool& shown) {
    if (ImGui::Button("Fermer")) shown = false;
}

}  // namespace

ImVec2 place_beside(const ImRect& other, ImVec2 size, const ImRect& area, float gap) {
    const float top = std::clamp(other.Min.y, area.Min.y, std::max(area.Min.y, area.Max.y - size.y));
    const float left_edge = std::clamp(other.Min.x, area.Min.x, std::max(area.Min.x, area.Max.x - size.x));
    if (other.Max.x + gap + size.x <= area.Max.x) return {other.Max.x + gap, top};
    if (other.Min.x - gap - size.x >= area.Min.x) return {other.Min.x - gap - size.x, top};
    if (other.Max.y + gap + size.y <= area.Max.y) return {left_edge, other.Max.y + gap};
    if (other.Min.y - gap - size.y >= area.Min.y) return {left_edge, other.Min.y - gap - size.y};
    // No room on any side: as far right as the area allows.
    return {std::max(area.Min.x, area.Max.x - size.x), top};
}

void show_information_windows(App& app) {
    if (app.show_about) {
        open_beside(kAboutTitle, kProtocolTitle, ImVec2(0, 0));
        ImGui::Begin(kAboutTitle, nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize);
        show_about_body(app.show_about);
        ImGui::End();
    }
    if (app.show_protocol) {
        ImGui::SetNextWindowSize(kProtocolSize, ImGuiCond_FirstUseEver);
        open_beside(kProtocolTitle, kAboutTitle, kProtocolSize);
        ImGui::Begin(kProtocolTitle, nullptr, ImGuiWindowFlags_NoCollapse);
        show_protocol_body(app.show_protocol);
        ImGui::End();
    }
}

void show_about_body(bool& show_about) {
    constexpr std::array<std::string_view, 8> lines{
        "Logiciel d'ingénierie et de télécommande intégrale pour l'émetteur-récepteur Icom IC-7300.",
        "Fonctionnalités V10 :",
        "• 101 Canaux Mémoires & 33 Band Stacking Registers (1A 01 ; aucun pour 70 MHz et 5 MHz)",
        "• 30 User Band Edges & 39 Scope Fixed Edges (27 1E)",
        "• Manipulateurs CW (M1..M8), RTTY (RT1..RT8), Décodeur RTTY (1A 05 / 16 4F) et Voice Keyer (T1..T8)",
        "• Profils FT8 / Data, Filtres DSP FIL1..FIL3, PBT & Notch",
        "• 80+ Réglages Set Mode, Touches physiques/Micro et Enregistreur SD",
        "• Moteur CSV global multi-sections (14 sections étiquetées)",
    };
    styled_label("Varnolt", kHeadingStyle);
    styled_label(fmt::format("Version : {} ({})", program_version, build_target()),
                 TextStyle{FontFace::bold, body_text_size, palette::near_white});
    add_space(6);
    // The window takes the size of its contents, so the lines cannot wrap at its width: they wrap
    // at the widest line's, or earlier where the main window is narrower.
    float widest = 0.0f;
    for (const std::string_view line : lines) {
        widest = std::max(widest, ImGui::CalcTextSize(line.data(), line.data() + line.size()).x);
    }
    const float room = ImGui::GetMainViewport()->WorkSize.x - 4.0f * ImGui::GetStyle().WindowPadding.x;
    const float wrap_width = std::max(1.0f, std::min(widest, room));
    for (const std::string_view line : lines) wrapped_label(line, TextStyle{}, wrap_width);
    add_space(8);
    close_button(show_about);
}

void show_protocol_body(bool& show_protocol) {
    constexpr std::array<std::string_view, 6> fields{
        "• Préambule : 0xFE 0xFE",
        "• Adresse Transceiver : 0x94 (IC-7300 par défaut)",
        "• Adresse Contrôleur : 0xE0 (PC)",
        "• Postambule / Fin de trame : 0xFD",
        "• Accusé de réception (ACK) : 0xFB",
        "• Non-acquittement (NAK) : 0xFA",
    };
    styled_label("Protocole Icom CI-V (Communication Interface-V)", kHeadingStyle);
    wrapped_label("Structure standard d'une trame CI-V :");
    styled_label("[FE FE] [Dest ADDR] [Src ADDR] [CMD] [SUB-CMD] [DATA...] [FD]",
                 TextStyle{FontFace::mono, 12.0f, palette::near_white});
    add_space(6);
    for (const std::string_view line : fields) wrapped_label(line);
    add_space(8);
    close_button(show_protocol);
}

}  // namespace varnolt
