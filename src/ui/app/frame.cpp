#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "ui/app/app.hpp"
#include "ui/central_panel/central_panel.hpp"

namespace varnolt {
namespace {

constexpr const char kWorkerVanishedText[] =
    "Transfert interrompu : le processus de transfert s'est arrêté sans rendre le port.";

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

// The port comes back, with the transport's record of the radio's last exchange, and the job is
// over, with its closing line.
void end_job(App& app, SerialPortHandle port, float progress, LogKind kind, std::string closing,
             bool every_exchange_made = false) {
    app.port.reset();
    app.port = std::move(port);
    app.busy = false;
    app.progress = progress;
    app.task_status.clear();
    app.worker_rx.reset();
    app.journal_line(kind, std::move(closing));
    note_transfer_end(app, app.journal.back(), every_exchange_made);
}

// The scan-skip flag never travels over the wire: a read, one channel or the whole dump, must not
// wipe the one the user set.
void replace_keeping_skip(MemoryChannel& record, MemoryChannel&& read) {
    const bool skip = record.Skip;
    record = std::move(read);
    record.Skip = skip;
}

void apply_dump(App& app, TransferBlocks& blocks) {
    const std::size_t kept = std::min(app.memories.size(), blocks.channels.size());
    for (std::size_t i = 0; i < kept; ++i) blocks.channels[i].Skip = app.memories[i].Skip;
    set_transfer_blocks(app, std::move(blocks));
}

// Applies one message; true when it was the job's final one.
bool apply_message(App& app, WorkerMessage& message) {
    return std::visit(
        [&app](auto& content) -> bool {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, WorkerMessage::Progress>) {
                app.progress = content.fraction;
                app.task_status = std::move(content.text);
                return false;
            } else if constexpr (std::is_same_v<Content, WorkerMessage::MemoryItem>) {
                if (content.index < app.memories.size()) {
                    replace_keeping_skip(app.memories[content.index], std::move(content.channel));
                    // The channel was read whole: what it holds now is the radio's.
                    mark_read(app, channel_part(content.index), transfer_blocks_of(app), true);
                }
                return false;
            } else if constexpr (std::is_same_v<Content, WorkerMessage::DumpComplete>) {
                apply_dump(app, content.blocks);
                mark_read(app, kAllBlocks, app.dump_before, content.closing_kind() == LogKind::Info);
                end_job(app, std::move(content.port), 1.0f, content.closing_kind(), std::move(content.text),
                        content.closing_kind() == LogKind::Info);
                return true;
            } else if constexpr (std::is_same_v<Content, WorkerMessage::Finished>) {
                const bool every_exchange_made = content.failures == 0 && !content.stopped;
                end_job(app, std::move(content.port), 1.0f, content.closing_kind(), std::move(content.text),
                        every_exchange_made);
                return true;
            } else if constexpr (std::is_same_v<Content, WorkerMessage::JournalLine>) {
                app.journal.push_back(std::move(content.entry));
                return false;
            } else {
                end_job(app, std::move(content.port), 0.0f, LogKind::Err, std::move(content.text));
                return true;
            }
        },
        message.content);
}

void begin_panel(const char* name, ImVec2 position, ImVec2 pivot, ImVec2 size, ImGuiWindowFlags extra) {
    ImGui::SetNextWindowPos(position, ImGuiCond_Always, pivot);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, imgui_colour(palette::panel_fill));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin(name, nullptr, kPanelFlags | extra);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

}  // namespace

bool take_worker_messages(App& app) {
    while (app.worker_rx) {
        TryRecv<WorkerMessage> received = app.worker_rx->try_recv();
        if (std::holds_alternative<ChannelEmpty>(received)) break;
        if (std::holds_alternative<ChannelDisconnected>(received)) {
            // The worker is gone without handing the port back; it went with it.
            end_job(app, nullptr, 0.0f, LogKind::Err, kWorkerVanishedText);
            break;
        }
        if (apply_message(app, std::get<WorkerMessage>(received))) {
            // A job that lost its port hands back a broken one: the link is gone.
            drop_lost_port(app);
            break;
        }
    }
    return app.busy;
}

void close_popups_on_escape() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // A text being edited takes Escape for itself (it puts back the value held before).
    if (g.OpenPopupStack.Size == 0 || g.ActiveId != 0 || !ImGui::IsKeyPressedMap(ImGuiKey_Escape, false)) return;
    ImGui::ClosePopupToLevel(0, true);
}

void run_frame(App& app, GuiContext& context) {
    if (app.worker_rx && take_worker_messages(app)) context.request_repaint();
    probe_again_once_heard(app);
    close_popups_on_escape();

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float width = viewport->WorkSize.x;

    begin_panel("##top_panel", viewport->WorkPos, ImVec2(0, 0), ImVec2(width, 0), ImGuiWindowFlags_MenuBar);
    const float top_height = ImGui::GetWindowHeight();
    show_top_bar(app, context);
    ImGui::End();

    const ImVec2 bottom_left(viewport->WorkPos.x, viewport->WorkPos.y + viewport->WorkSize.y);
    begin_panel("##bottom_panel", bottom_left, ImVec2(0, 1), ImVec2(width, 0), ImGuiWindowFlags_None);
    const float bottom_height = ImGui::GetWindowHeight();
    show_bottom_bar(app);
    ImGui::End();

    const float central_height = std::max(viewport->WorkSize.y - top_height - bottom_height, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    begin_panel("##central_panel", ImVec2(viewport->WorkPos.x, viewport->WorkPos.y + top_height), ImVec2(0, 0),
                ImVec2(width, central_height), ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(2);
    show_central_panel(app);
    ImGui::End();

    show_information_windows(app);
    show_restore_confirmation(app);
    show_quit_confirmation(app, context);
    show_discard_question(app, context);
    // What a field refused to take, or took rounded, this frame: the fields have no journal of their own.
    for (EntryNote& note : take_entry_notes()) app.journal_line(note.kind, std::move(note.line));
    // Whatever this frame's exchanges were, a port that failed is not kept; the next frame shows it.
    if (drop_lost_port(app)) context.request_repaint();
}

}  // namespace varnolt
