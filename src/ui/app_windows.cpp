/*
 * Draws the bodies of two informational windows: the program's About text and a summary of the
 * CI-V frame layout. Each body prints a bold heading and a fixed list of lines, each wrapped to
 * the window width. It ends with a Fermer button that clears the bool the caller passed in; the
 * caller reads that flag to stop showing the window.
 */
#include <imgui.h>

#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/build_info.hpp"
#include "ui/app.hpp"

namespace varnolt {
namespace {

// One heading style shared by both bodies: bold face, size 18, near-white.
constexpr TextStyle kHeadingStyle{FontFace::bold, 18.0f, palette::near_white};

void wrapped_label(std::string_view text) {
    // A wrap position of 0 makes ImGui wrap at the right edge of the window's content region. It
    // is popped right after, so later widgets keep the previous wrap setting.
    ImGui::PushTextWrapPos(0.0f);
    // The begin and end pointers are passed because a string_view need not end with a NUL.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
}

void close_button(bool& shown) {
    // Only the caller's flag changes on click; this function does not close the window itself.
    if (ImGui::Button("Fermer")) shown = false;
}

}  // namespace

void show_about_body(bool& show_about) {
    constexpr std::array<std::string_view, 8> lines{
        "Logiciel d'ingénierie et de télécommande intégrale pour l'émetteur-récepteur Icom IC-7300.",
        "Fonctionnalités V10 :",
        "• 101 Canaux Mémoires & 39 Band Stacking Registers (1A 01)",
        "• 30 User Band Edges & 39 Scope Fixed Edges (27 1E)",
        "• Manipulateurs CW (M1..M8), RTTY (RT1..RT8), Décodeur RTTY (1A 05 / 16 4F) et Voice Keyer (T1..T8)",
        "• Profils FT8 / Data, Filtres DSP FIL1..FIL3, PBT & Notch",
        "• 80+ Réglages Set Mode, Touches physiques/Micro et Enregistreur SD",
        "• Moteur CSV global multi-sections (14 sections étiquetées)",
    };
    styled_label("Varnolt", kHeadingStyle);
    // The version line joins program_version with build_target() in parentheses, in bold at body
    // size.
    styled_label(fmt::format("Version : {} ({})", program_version, build_target()),
                 TextStyle{FontFace::bold, body_text_size, palette::near_white});
    add_space(6);
    for (const std::string_view line : lines) wrapped_label(line);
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
    // The frame layout is set in the mono face at size 12, so its bracketed fields line up like a
    // fixed-width diagram.
    styled_label("[FE FE] [Dest ADDR] [Src ADDR] [CMD] [SUB-CMD] [DATA...] [FD]",
                 TextStyle{FontFace::mono, 12.0f, palette::near_white});
    add_space(6);
    for (const std::string_view line : fields) wrapped_label(line);
    add_space(8);
    close_button(show_protocol);
}

}  // namespace varnolt
