// The voice keyer tracks T1-T8: a title kept on the PC and a button that makes the radio transmit
// the track from its SD card; and the emergency stop of the toolbar.

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include "civ/voice_keyer.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/tab_page.hpp"
#include "ui/tab_messages/tab_messages.hpp"

namespace varnolt {
namespace {

constexpr std::array<std::string_view, 4> kHeaders{"Canal", "Description de la piste", "Statut",
                                                   "Commande d'Émission Directe (28 00)"};
constexpr Rgba kTransmitFill{0, 114, 188, 255};
constexpr TextStyle kStatusStyle{FontFace::regular, 12.0f, palette::grey};

void transmit_voice_track(App& app, std::uint8_t slot) {
    if (!app.port) return;
    const Status sent = send_voice_track(app.port.get(), app.civ_address, slot);
    if (sent.ok())
        app.journal_line(LogKind::Info, fmt::format("Émission Voice T{}.", slot));
    else
        app.journal_line(LogKind::Err, fmt::format("[CI-V 28 00] Erreur émission Voice T{} : {}", slot, sent.error()));
}

void show_voice_memory_action(App& app, bool radio_ready, std::uint8_t slot) {
    ImGui::PushFont(app.fonts != nullptr ? app.fonts->strong() : nullptr);
    ImGui::PushStyleColor(ImGuiCol_Button, imgui_colour(kTransmitFill));
    const std::string label = fmt::format("🎙️ Émettre T{}", slot);
    const bool clicked = hint_button(
        label.c_str(), radio_ready,
        fmt::format("Envoie la commande CI-V 28 00 {:02X} pour diffuser la piste", std::clamp<std::uint8_t>(slot, 1, 8)));
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (clicked) transmit_voice_track(app, slot);
}

}  // namespace

void show_voice_memory_rows(App& app, bool radio_ready) {
    show_grid_header_row(kHeaders);
    for (std::size_t row = 0; row < app.voice_memories.size(); ++row) {
        VoiceMemory& memory = app.voice_memories[row];
        const std::uint8_t slot = memory.Slot;
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        show_row_badge(fmt::format("VOICE T{}", slot), palette::green);
        ImGui::TableNextColumn();
        std::string edited = memory.Title;
        if (text_field(fmt::format("##voice_title_{}", row).c_str(), edited, 260.0f))
            memory.Title = std::move(edited);
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        styled_label("Prêt sur SD", kStatusStyle);
        ImGui::TableNextColumn();
        show_voice_memory_action(app, radio_ready, slot);
    }
}

void stop_voice_transmission(App& app) {
    // While a job runs the worker holds the port: the stop cannot go out, and the user must know.
    if (!radio_ready(app)) {
        app.journal_line(LogKind::Warn, "Arrêt d'urgence impossible : port série non disponible.");
        return;
    }
    const Status sent = stop_voice_keyer(app.port.get(), app.civ_address);
    if (sent.ok())
        app.journal_line(LogKind::Info, "Arrêt d'urgence Voice Keyer.");
    else
        app.journal_line(LogKind::Err, fmt::format("[CI-V 28 00] Erreur arrêt d'urgence Voice Keyer : {}", sent.error()));
}

}  // namespace varnolt
