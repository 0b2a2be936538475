/*
 * Lays out the diagnostics tab as two columns. The left column is a fixed child window that holds
 * framed sections for the transceiver, the configuration metadata and the radio clock. The right
 * column, after a vertical separator, holds the CI-V journal. The transceiver grid picks each
 * value and its colour from the App's identification, firmware, probe and port state.
 * column_section widens each framed group to the given width by raising the window's maximum
 * cursor position before the frame closes. Radio readiness is read once per frame and shared by
 * the probe and clock buttons.
 */
#include "ui/tab_diagnostics/tab_diagnostics.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include <fmt/format.h>

#include "civ/block_summary.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_diagnostics/sections.hpp"

namespace varnolt {
namespace {

// The share of the available width given to the device column. For example, 1000 px gives
// floor(450) = 450 px, and the separator and journal take the rest.
constexpr float kDeviceColumnShare = 0.45f;
constexpr float kSectionGap = 8.0f;

constexpr TextStyle kSectionTitle{FontFace::bold, body_text_size, palette::light_blue};
constexpr TextStyle kPlain{};
constexpr TextStyle kStrongValue{FontFace::bold, body_text_size, palette::near_white};
constexpr TextStyle kFirmwareValue{FontFace::bold, body_text_size, palette::green};
constexpr TextStyle kGreyValue{FontFace::regular, body_text_size, palette::grey};
constexpr TextStyle kConnectedValue{FontFace::regular, body_text_size, palette::green};
constexpr TextStyle kTransferValue{FontFace::regular, body_text_size, palette::orange};
constexpr TextStyle kDisconnectedValue{FontFace::regular, body_text_size, palette::red};

constexpr char kTransceiverTitle[] = "📻 Émetteur-Récepteur IC-7300";
constexpr char kProbeButton[] = "🔍 Sonder Firmware";
constexpr char kProbeHint[] = "Interroge l'adresse CI-V du poste (19 00)";
constexpr char kModel[] = "Icom IC-7300 HF/50/70 MHz";
constexpr char kModelNotDetected[] = "Non détecté";
constexpr char kNotProbed[] = "Non interrogé (Cliquer sur Sonder)";
constexpr char kProbeRefused[] = "Sonde refusée par la radio (NAK 0xFA)";
// The IC-7300 tells its address, not its firmware version.
constexpr char kFirmwareNotReadable[] = "non lisible en CI-V";
constexpr char kControllerAddress[] = "0xE0 (Broadcast / Master)";
constexpr std::uint8_t kFactoryAddress = 0x94;

void show_firmware_probe_button(float right_edge, bool radio_ready, App& app) {
    const float width = button_width(kProbeButton);
    ImGui::SameLine();
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    // The button is right-aligned at right_edge minus its width, but never placed left of where
    // SameLine put it, so on a narrow column it follows the title instead of overlapping it.
    ImGui::SetCursorScreenPos(ImVec2(std::max(right_edge - width, cursor.x), cursor.y));
    ImGui::BeginDisabled(!radio_ready);
    // The click is captured inside the disabled block. The hover test uses AllowWhenDisabled, so
    // the hint still shows while the radio is not ready.
    const bool clicked = ImGui::SmallButton(kProbeButton);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hint(kProbeHint);
    // A disabled ImGui button never reports a click, so no query is sent while the radio is not
    // ready.
    if (clicked) query_firmware_version(app);
}

void show_transceiver_heading(float right_edge, bool radio_ready, App& app) {
    styled_label(kTransceiverTitle, kSectionTitle);
    show_firmware_probe_button(right_edge, radio_ready, app);
}

void grid_row(std::string_view label, std::string_view value, const TextStyle& value_style) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    styled_label(label, kPlain);
    ImGui::TableNextColumn();
    styled_label(value, value_style);
}

void show_device_info_grid(const App& app) {
    // When begin_grid returns false, nothing is drawn and end_grid is skipped.
    if (!begin_grid("device_info", 2, GridStyle{12.0f, 4.0f, 0.0f, true})) return;
    // Only a radio that answered its identity on this link is called detected.
    if (app.identified_radio_address) {
        grid_row("Modèle détecté :", kModel, kStrongValue);
    } else {
        grid_row("Modèle détecté :", kModelNotDetected, kGreyValue);
    }
    // The cases are checked in order: a known version, then an identified radio without one, then
    // a refused probe, and finally a radio never probed.
    if (app.firmware_version) {
        grid_row("Version Firmware :", *app.firmware_version, kFirmwareValue);
    } else if (app.identified_radio_address) {
        // No version to show: grey, as a row without one.
        grid_row("Version Firmware :", kFirmwareNotReadable, kGreyValue);
    } else if (probe_refused(app)) {
        // The radio was asked and refused: it was probed, whatever the answer.
        grid_row("Version Firmware :", kProbeRefused, kGreyValue);
    } else {
        grid_row("Version Firmware :", kNotProbed, kGreyValue);
    }
    grid_row("Adresse CI-V Transceiver :", civ_address_text(app.civ_address), kStrongValue);
    grid_row("Adresse Contrôleur PC :", kControllerAddress, kGreyValue);
    // With an open port, the row shows the port name and baud rate, e.g. "COM3 @ 19200 bauds".
    // With no port but a busy job, it shows a transfer, and otherwise it shows disconnected in
    // red.
    if (app.port) {
        grid_row("Port Série actif :", fmt::format("{} @ {} bauds", app.selected_port, app.baud_rate),
                 kConnectedValue);
    } else if (app.busy) {
        // A job holds the port: the link is busy, not gone.
        grid_row("Port Série actif :", fmt::format("Transfert en cours ({})", app.selected_port), kTransferValue);
    } else {
        grid_row("Port Série actif :", "Déconnecté", kDisconnectedValue);
    }
    end_grid();
}

void show_transceiver_section(App& app, float width, bool radio_ready) {
    // Computed from the cursor before column_section opens its frame, so it marks the frame's
    // inner right edge that the probe button aligns to.
    const float right_edge = ImGui::GetCursorScreenPos().x + width - group_frame_margin;
    column_section(width, [&] {
        show_transceiver_heading(right_edge, radio_ready, app);
        add_space(4);
        show_device_info_grid(app);
    });
}

void show_diagnostics_body(App& app) {
    const ImVec2 area = ImGui::GetContentRegionAvail();
    const float device_width = std::floor(kDeviceColumnShare * area.x);
    constexpr ImGuiWindowFlags kFixed =
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings;
    // EndChild follows whether or not BeginChild returned true, as ImGui requires of child
    // windows.
    if (ImGui::BeginChild("diagnostics_device", ImVec2(device_width, area.y), false, kFixed)) {
        show_device_column(app, device_width);
    }
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
    // Drawn after SameLine, so the journal column takes the width left beside the separator.
    show_civ_monitor_column(app.journal_filter, app.journal_auto_scroll, app.journal, app.journal_view);
}

}  // namespace

// For example, 0x94 gives "0x94 (Défaut constructeur)" and 0x5A gives "0x5A". Two upper-case hex
// digits are always written, so 0x0A shows as "0x0A".
std::string civ_address_text(std::uint8_t civ_address) {
    // Only the radio's own factory address is called its default.
    if (civ_address == kFactoryAddress) return fmt::format("0x{:02X} (Défaut constructeur)", civ_address);
    return fmt::format("0x{:02X}", civ_address);
}

void column_section(float width, const std::function<void()>& contents) {
    // The right edge is taken from the cursor before the frame begins, so it is unaffected by the
    // frame's own padding.
    const float right = ImGui::GetCursorScreenPos().x + width;
    begin_framed_group();
    contents();
    // Reach the column's right edge; the frame's own margin follows.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Raising CursorMaxPos.x makes the group measure up to right minus the margin even when its
    // contents are narrower. std::max keeps wider contents as they are.
    window->DC.CursorMaxPos.x = std::max(window->DC.CursorMaxPos.x, right - group_frame_margin);
    end_framed_group();
}

void show_device_column(App& app, float width) {
    // One reading for the frame: the probe and both clock buttons agree.
    const bool ready = radio_ready(app);
    // The outline is drawn on the frame's edge: keep it inside the column.
    const float section_width = width - 1.0f;
    show_transceiver_section(app, section_width, ready);
    add_space(kSectionGap);
    // Metadata and clock are wrapped here, while the transceiver section wraps itself so that it
    // can work out its button's right edge.
    column_section(section_width, [&] { show_metadata_section(app.metadata); });
    add_space(kSectionGap);
    column_section(section_width, [&] { show_clock_section(app, ready); });
}

void show_diagnostics_tab(App& app) { show_diagnostics_body(app); }

}  // namespace varnolt
