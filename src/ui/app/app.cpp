#include "ui/app/app.hpp"

#include <imgui.h>

#include <filesystem>

#include "model/log_entry.hpp"
#include "platform/app_data.hpp"
#include "platform/fonts.hpp"
#include "platform/path_text.hpp"

namespace varnolt {
namespace {

class AppShell final : public GuiApplication {
public:
    explicit AppShell(App app) : app_(std::move(app)) { use_ui_fonts(app_.fonts); }
    ~AppShell() override { use_ui_fonts(nullptr); }

    void run_frame(GuiContext& context) override { varnolt::run_frame(app_, context); }
    bool close_requested() override { return window_close_requested(app_); }

private:
    App app_;
};

ImVec4 colour(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

}  // namespace

App::~App() {
    // A job that has sent its final message is only leaving: wait for its thread, so that nothing it
    // still touches on the way out (the frame loop's waker) is gone before it. A running job is let go.
    if (job_thread.holds_thread()) {
        if (busy) take_worker_messages(*this);
        if (!busy) job_thread.join();
    }
    port.reset();
    worker_rx.reset();
}

void App::journal_line(LogKind kind, std::string text) { journal.push_back(make_log_entry(kind, std::move(text))); }

bool radio_ready(const App& app) { return app.port != nullptr && !app.busy; }

LinkState link_state(const App& app) {
    if (app.busy) return LinkState::Transferring;
    if (app.port) return LinkState::Connected;
    return LinkState::Disconnected;
}

void apply_program_look(ImGuiStyle& style) {
    style.Colors[ImGuiCol_WindowBg] = colour(32, 36, 44);
    style.Colors[ImGuiCol_PopupBg] = colour(32, 36, 44);
    // The panels are windows of the toolkit too: they take the panel fill when they begin.
    style.Colors[ImGuiCol_MenuBarBg] = colour(22, 25, 30);
    style.Colors[ImGuiCol_Text] = colour(240, 240, 245);
}

App construct_app(const CreationContext& context) {
    if (context.imgui != nullptr) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(context.imgui);
        apply_program_look(ImGui::GetStyle());
        ImGui::SetCurrentContext(previous);
    }

    App app;
    load_factory_configuration(app);
    mark_configuration_saved(app);
    app.wake_frame_loop = context.wake;
    app.fonts = context.fonts;
    if (context.imgui != nullptr) app.sections = std::make_unique<SectionMemory>(context.imgui);

    app.journal_line(LogKind::Info, std::string(kInitialJournalText));
    refresh_port_list(app);
    detect_radio_port(app);
    return app;
}

std::unique_ptr<GuiApplication> make_app_shell(App app) { return std::make_unique<AppShell>(std::move(app)); }

std::unique_ptr<GuiApplication> create_app(const CreationContext& context) {
    auto shell = make_app_shell(construct_app(context));
    // The shell read its ini file before the sections' handler existed: read it again for them.
    if (context.imgui != nullptr) {
        if (const auto folder = ensure_app_data_folder()) {
            const std::filesystem::path ini = *folder / "imgui.ini";
            if (std::filesystem::exists(ini)) ImGui::LoadIniSettingsFromDisk(path_text(ini).c_str());
        }
    }
    return shell;
}

}  // namespace varnolt
