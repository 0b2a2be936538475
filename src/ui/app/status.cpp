#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include "civ/block_summary.hpp"
#include "platform/fonts.hpp"
#include "ui/app/app.hpp"
#include "util/text.hpp"

namespace varnolt {
namespace {

constexpr TextStyle kStrongLabel{FontFace::bold, body_text_size, palette::near_white};
constexpr TextStyle kSummaryStyle{FontFace::regular, 11.0f, palette::grey};
constexpr TextStyle kTaskStatusStyle{FontFace::bold, 12.0f, palette::light_blue};
constexpr std::uint64_t kSlowLatencyMs = 60;
constexpr float kProgressWidth = 170.0f;
constexpr float kFailedLineHintWidth = 600.0f;
// What the job's status may take beside its bar when the transfer buttons share the link's line:
// the longest the jobs send ("6/12 Lecture Décodeur RTTY (1A 05 / 16 4F)...") and some more.
constexpr float kTaskStatusRoom = 320.0f;
constexpr char kConnectLabel[] = "⚡ Connecter";
constexpr char kDisconnectLabel[] = "🔌 Déconnecter";
constexpr char kDumpLabel[] = "📥 Dump Total";
constexpr char kRestoreLabel[] = "📤 Restore Total";
constexpr char kIncompleteTransferBadge[] = "⚠️ TRANSFERT INCOMPLET";
constexpr char kSilentRadioBadge[] = "⚠️ PORT OUVERT, RADIO MUETTE";
constexpr char kRefusedProbeBadge[] = "⚠️ IDENTITÉ REFUSÉE PAR LA RADIO";

void hover_text(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

ImFont* strong_font(const App& app) { return app.fonts != nullptr ? app.fonts->strong() : nullptr; }

// A button whose label is drawn bold in a colour of its own; the fill stays the toolkit's.
bool strong_button(const App& app, const char* label, Rgba text_colour, float width = 0.0f) {
    ImGui::PushFont(strong_font(app));
    ImGui::PushStyleColor(ImGuiCol_Text, imgui_colour(text_colour));
    const bool clicked = ImGui::Button(label, ImVec2(width, 0.0f));
    ImGui::PopStyleColor();
    ImGui::PopFont();
    return clicked;
}

float separator_width() { return 1.0f; }

struct LinkBadge {
    std::string_view text;
    Rgba fill;
};

// A link whose last transfer stopped or failed in part is not shown as all well, nor one whose radio
// is silent or refused the probe (link_warning). A radio that refused the probe did answer: it is
// not called silent.
LinkBadge link_badge(const App& app) {
    if (app.busy) return {"⏳ TRANSFERT", palette::orange};
    if (!app.port) return {"DÉCONNECTÉ", palette::red};
    if (app.failed_transfer_line && !app.failed_transfer_made_every_exchange) {
        const bool error = app.failed_transfer_line->kind == LogKind::Err;
        return {kIncompleteTransferBadge, error ? palette::red : palette::orange};
    }
    if (link_warning(app)) return {probe_refused(app) ? kRefusedProbeBadge : kSilentRadioBadge, palette::orange};
    return {"CI-V CONNECTÉ", palette::green};
}

float strong_button_width(const App& app, const char* label) {
    ImGui::PushFont(strong_font(app));
    const float width = button_width(label);
    ImGui::PopFont();
    return width;
}

// The dump and restore buttons with, while a job runs, its progress after a separator: what the
// transfer part of the bar takes, whether a job runs or not.
float transfer_group_width(const App& app) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    return strong_button_width(app, kDumpLabel) + spacing + strong_button_width(app, kRestoreLabel) +
           2.0f * spacing + separator_width() + kProgressWidth + spacing + kTaskStatusRoom;
}

struct SummaryTexts {
    std::string versions;
    std::string latency;  // empty while no latency is known
    std::string count;
};

SummaryTexts summary_texts(const std::optional<std::uint64_t>& last_latency_ms, const std::vector<LogEntry>& journal) {
    return {"Varnolt v10.0.0 | CI-V Spec v1.41",
            last_latency_ms ? fmt::format("Latence: {} ms", *last_latency_ms) : std::string(),
            fmt::format("Entrées de journal: {}", journal.size())};
}

// What show_status_summary takes at the right end of the bar, the spacing before it included.
float status_summary_width(const std::optional<std::uint64_t>& last_latency_ms, const std::vector<LogEntry>& journal) {
    const SummaryTexts texts = summary_texts(last_latency_ms, journal);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    float width = styled_text_size(texts.versions, kSummaryStyle).x + spacing + separator_width() + spacing +
                  styled_text_size(texts.count, kSummaryStyle).x + spacing;
    // The latency's colour changes nothing of its width.
    if (last_latency_ms) width += styled_text_size(texts.latency, kSummaryStyle).x + spacing + separator_width() + spacing;
    return width;
}

// The longest start of `text` that fits `width` with "…" after it, or the whole text when it fits.
std::string cut_to_width(std::string_view text, const TextStyle& style, float width) {
    if (styled_text_size(text, style).x <= width) return std::string(text);
    constexpr std::string_view kEllipsis = "…";
    std::size_t end = text.size();
    while (end > 0) {
        // Back to the start of the previous character: a cut never splits one.
        end = utf8_cut_size(text, end - 1);
        std::string cut = std::string(text.substr(0, end)) + std::string(kEllipsis);
        if (styled_text_size(cut, style).x <= width) return cut;
    }
    return std::string(kEllipsis);
}

// What the bar says instead of the plain link state when no job runs, as journal lines: the lost
// link or the failed connection, or the warning of a radio that does not answer or refused the
// probe (never the green "connected" the badge would contradict), then the closing line of a job
// or batch that stopped or failed in part. None when all is as the link state says.
std::vector<LogEntry> status_lines(const App& app) {
    std::vector<LogEntry> lines;
    if (!app.port) {
        if (app.link_lost) {
            lines.push_back({{}, fmt::format("○ Liaison série perdue : {}", *app.link_lost), LogKind::Err});
        } else if (app.connection_failure) {
            lines.push_back({{}, fmt::format("○ {}", app.connection_failure->message), LogKind::Err});
        }
    } else if (const std::optional<std::string> warning = link_warning(app)) {
        lines.push_back({{}, fmt::format("● {}", *warning), LogKind::Warn});
    }
    if (app.failed_transfer_line) lines.push_back(*app.failed_transfer_line);
    return lines;
}

float status_line_gap() { return 2.0f * ImGui::GetStyle().ItemSpacing.x + separator_width(); }

// The lines side by side in their journal colours, each cut to its share of `room` (a line takes
// what the ones after it leave, at least an equal share); hovering any of them shows them all whole.
void show_status_lines(const std::vector<LogEntry>& lines, float room) {
    std::vector<TextStyle> styles;
    std::vector<float> widths;
    for (const LogEntry& line : lines) {
        styles.push_back({FontFace::regular, 12.0f, log_kind_style(line.kind).message});
        widths.push_back(styled_text_size(line.message, styles.back()).x);
    }
    float left = std::max(room, 0.0f);
    bool hovered = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            ImGui::SameLine();
            ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
            ImGui::SameLine();
            left -= status_line_gap();
        }
        float after = 0.0f;
        for (std::size_t j = i + 1; j < lines.size(); ++j) after += status_line_gap() + widths[j];
        const float share = static_cast<float>(lines.size() - i);
        const float width = i + 1 == lines.size() ? left : std::min(widths[i], std::max(left / share, left - after));
        styled_label(cut_to_width(lines[i].message, styles[i], std::max(width, 0.0f)), styles[i]);
        hovered = hovered || ImGui::IsItemHovered();
        left -= std::min(width, widths[i]);
    }
    if (hovered) show_journal_messages_hint(lines, kFailedLineHintWidth);
}

}  // namespace

void show_port_choices(const std::vector<std::string>& available_ports, std::string& selected_port) {
    for (const std::string& name : available_ports) {
        const bool selected = name == selected_port;
        if (ImGui::Selectable(name.c_str(), selected) && !selected) selected_port = name;
    }
}

void show_connection_bar(App& app) {
    // While a job holds the port, the link is the job's: nothing here may reopen or change it.
    ImGui::BeginDisabled(app.busy);
    ImGui::AlignTextToFramePadding();
    styled_label("Port COM:", kStrongLabel);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(130);
    if (ImGui::BeginCombo("##port_choice", app.selected_port.empty() ? "Sélectionner..." : app.selected_port.c_str())) {
        show_port_choices(app.available_ports, app.selected_port);
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Button("🔄")) refresh_port_list(app);
    hover_text("Rafraîchir les ports");
    ImGui::SameLine();
    if (ImGui::Button("🔍 Auto")) detect_radio_port(app);
    hover_text("Détecter le port USB IC-7300");
    vertical_separator();

    styled_label("Baudrate:", kStrongLabel);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100);
    if (ImGui::BeginCombo("##baud_rate_choice", fmt::format("{} bps", app.baud_rate).c_str())) {
        civ_baud_rate_choices(app.baud_rate);
        ImGui::EndCombo();
    }
    vertical_separator();

    styled_label("Adresse CI-V:", kStrongLabel);
    ImGui::SameLine();
    show_address_field(app);
    vertical_separator();

    // One width for both texts: what follows stays in place when a job takes the port or the port
    // opens or closes.
    const float link_button_width =
        std::max(strong_button_width(app, kConnectLabel), strong_button_width(app, kDisconnectLabel));
    // A job holds the port of the open link: the link stays open, only its button is dimmed.
    if (app.port || app.busy) {
        if (strong_button(app, kDisconnectLabel, palette::red, link_button_width)) disconnect_port(app);
    } else {
        if (strong_button(app, kConnectLabel, palette::green, link_button_width)) connect_port(app);
    }
    ImGui::EndDisabled();
    // The transfer buttons and a job's progress keep the link's line where it has room for all of
    // them, else they take the next line, whether a job runs or not: nothing below moves when a job
    // starts or ends.
    separator_or_wrap(transfer_group_width(app));

    ImGui::BeginDisabled(!radio_ready(app));
    if (strong_button(app, kDumpLabel, palette::near_white) && free_to_discard(app, DiscardAction::FullDump)) {
        start_full_dump(app);
    }
    hover_text("Lit l'intégralité des mémoires, filtres et réglages depuis l'IC-7300");
    ImGui::SameLine();
    if (strong_button(app, kRestoreLabel, palette::orange)) ask_full_restore(app);
    hover_text("Écrit l'intégralité des réglages actuels dans l'IC-7300");
    ImGui::EndDisabled();

    if (app.busy) {
        vertical_separator();
        show_job_progress(app.progress, app.task_status);
    }
}

void show_job_progress(float progress, const std::string& task_status) {
    ImGui::ProgressBar(std::clamp(progress, 0.0f, 1.0f), ImVec2(kProgressWidth, 0));
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    styled_label(task_status, kTaskStatusStyle);
}

void show_link_badge(const App& app) {
    const std::optional<std::string>& firmware_version = app.firmware_version;
    const LinkBadge shown = link_badge(app);
    const std::string_view badge = shown.text;
    const Rgba fill = shown.fill;
    const TextStyle firmware_style{FontFace::bold, body_text_size, palette::light_blue};
    const std::string firmware = firmware_version ? fmt::format("FW: {}", *firmware_version) : std::string();

    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    float width = badge_size(badge).x;
    if (firmware_version) width += styled_text_size(firmware, firmware_style).x + spacing;
    ImGui::SameLine();
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - ImGui::GetStyle().WindowPadding.x;
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(std::max(right - width, cursor.x), cursor.y));
    if (firmware_version) {
        styled_label(firmware, firmware_style);
        ImGui::SameLine();
    }
    // Centred on the menu titles' line, as the label beside it is.
    const float lower = (ImGui::GetFrameHeight() - badge_size(badge).y) / 2.0f;
    if (lower > 0.0f) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + lower);
    show_badge(badge, fill, palette::near_white);
}

void show_status_summary(const std::optional<std::uint64_t>& last_latency_ms, const std::vector<LogEntry>& journal) {
    const SummaryTexts texts = summary_texts(last_latency_ms, journal);
    RightToLeftRow row;
    row.place(styled_text_size(texts.versions, kSummaryStyle).x);
    styled_label(texts.versions, kSummaryStyle);
    row.place(separator_width());
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    if (last_latency_ms) {
        const TextStyle latency_style{FontFace::regular, 11.0f,
                                      *last_latency_ms < kSlowLatencyMs ? palette::green : palette::orange};
        row.place(styled_text_size(texts.latency, latency_style).x);
        styled_label(texts.latency, latency_style);
        row.place(separator_width());
        ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    }
    row.place(styled_text_size(texts.count, kSummaryStyle).x);
    styled_label(texts.count, kSummaryStyle);
}

void show_status_bar(const App& app) {
    ImGui::AlignTextToFramePadding();
    const LinkState state = link_state(app);
    const std::vector<LogEntry> lines = state == LinkState::Transferring ? std::vector<LogEntry>{} : status_lines(app);
    if (!lines.empty()) {
        const float room = ImGui::GetContentRegionAvail().x - status_summary_width(app.last_latency_ms, app.journal) -
                           ImGui::GetStyle().ItemSpacing.x;
        show_status_lines(lines, room);
        show_status_summary(app.last_latency_ms, app.journal);
        return;
    }
    switch (state) {
        case LinkState::Transferring:
            show_spinner();
            ImGui::SameLine();
            styled_label(fmt::format("Transfert CI-V en cours : {}", app.task_status), kTaskStatusStyle);
            break;
        case LinkState::Connected:
            styled_label(fmt::format("● Connecté sur {} à {} bauds (DTR: ON, RTS: OFF, Pacing: 30ms)",
                                     app.selected_port, app.baud_rate),
                         TextStyle{FontFace::regular, 12.0f, palette::green});
            break;
        case LinkState::Disconnected:
            styled_label("○ Liaison série déconnectée (Sélectionnez un port COM)",
                         TextStyle{FontFace::regular, 12.0f, palette::grey});
            break;
    }
    show_status_summary(app.last_latency_ms, app.journal);
}

void show_bottom_bar(const App& app) { show_status_bar(app); }

}  // namespace varnolt
