// Draws the program's window in a real OpenGL window at the sizes given, one picture per tab and
// sub-view, the restore's confirmation, a frequency typed beyond the radio's range, a number typed
// and refused, a text refused as a frequency and an offset kept rounded, a few pictures of a full
// dump running against the simulated radio behind a pseudo-terminal (before it, while it runs, the
// question on quitting meanwhile, after it), a restore that the radio's silence stops (the question
// on quitting while it writes, the status bar after it), two failed connections, a silent radio's
// badge, a probe the radio refused and a Set Mode write with refusals, a close asked for shortly
// before a dump ends, a port lost during a restore, the questions over unsaved edits and a close
// pending over a restore that the radio's silence stops: what a user sees, to look at.
// Each picture is written as
// OUT/WIDTHxHEIGHT_NAME.ppm (scripts/screenshots turns them into PNG files).
//
// Usage: varnolt_screenshots OUT WIDTHxHEIGHT...

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <cfloat>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "civ/transport.hpp"
#include "platform/fonts.hpp"
#include "support/pty_link.hpp"
#include "support/screen_views.hpp"
#include "support/transfer_fixtures.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/test_engine_hooks.hpp"
#include "ui/tab_diagnostics/tab_diagnostics.hpp"
#include "ui/tab_memories/tab_memories.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

class ToolContext final : public GuiContext {
public:
    explicit ToolContext(const FontSet& fonts) : fonts_(fonts) {}
    void request_repaint() override {}
    // The window is kept, to go on drawing; the request is only counted.
    void request_close() override { ++close_requests; }
    const FontSet& fonts() const override { return fonts_; }

    int close_requests = 0;

private:
    const FontSet& fonts_;
};

// The places of the items drawn with one label in the frames since it was cleared, in the order
// the toolkit added them.
class ItemPlaces final : public ItemRecorder {
public:
    explicit ItemPlaces(std::string label) : label_(std::move(label)) {}
    void clear() {
        bounds_.clear();
        places_.clear();
    }
    const std::vector<ImRect>& places() const { return places_; }

private:
    // A field tells what it shows between its own two calls, so its bounds are kept by id.
    void item_added(ImGuiContext&, const ImRect& bounds, ImGuiID id) override { bounds_[id] = bounds; }
    void item_info(ImGuiContext&, ImGuiID id, const char* label, ImGuiItemStatusFlags) override {
        if (label_ != label) return;
        if (const auto found = bounds_.find(id); found != bounds_.end()) places_.push_back(found->second);
    }
    void log(ImGuiContext&, const char*) override {}
    const char* debug_label(ImGuiContext&, ImGuiID) override { return nullptr; }

    std::string label_;
    std::unordered_map<ImGuiID, ImRect> bounds_;
    std::vector<ImRect> places_;
};

// What the user does in a frame; the pointer stays off the window unless it is given.
struct UserInput {
    std::optional<ImVec2> pointer;
    bool button_down = false;
    bool ctrl = false;
    bool enter = false;
};

class Shooter {
public:
    Shooter(GLFWwindow* window, App& app, ToolContext& context, std::filesystem::path folder)
        : window_(window), app_(app), context_(context), folder_(std::move(folder)) {}

    void draw_frames(int count) {
        for (int i = 0; i < count; ++i) {
            draw_one();
            glfwSwapBuffers(window_);
        }
    }

    // One more frame read back before it is shown, bottom row last, as a binary PPM picture.
    void shoot(const std::string& name) {
        draw_frames(2);
        const auto [width, height] = draw_one();
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glfwSwapBuffers(window_);
        const std::filesystem::path file = folder_ / fmt::format("{}x{}_{}.ppm", width, height, name);
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (int row = height - 1; row >= 0; --row)
            out.write(reinterpret_cast<const char*>(&pixels[static_cast<std::size_t>(row) * width * 3]),
                      static_cast<std::streamsize>(width) * 3);
        std::printf("%s\n", file.string().c_str());
    }

    // The input of the frames drawn next, until it is changed.
    void set_input(UserInput input) { input_ = input; }

private:
    void apply_input() {
        ImGuiIO& io = ImGui::GetIO();
        // Off the window, no hover hint stands over the pictures.
        io.MousePos = input_.pointer.value_or(ImVec2(-FLT_MAX, -FLT_MAX));
        io.MouseDown[0] = input_.button_down;
        io.KeyCtrl = input_.ctrl;
        io.KeysDown[GLFW_KEY_ENTER] = input_.enter;
    }

    std::pair<int, int> draw_one() {
        glfwPollEvents();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        apply_input();
        ImGui::NewFrame();
        run_frame(app_, context_);
        ImGui::Render();
        int width = 0, height = 0;
        glfwGetFramebufferSize(window_, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.035f, 0.035f, 0.035f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        return {width, height};
    }

    GLFWwindow* window_;
    App& app_;
    ToolContext& context_;
    std::filesystem::path folder_;
    UserInput input_;
};

void shoot_every_view(Shooter& shooter, App& app) {
    for (const testing::ScreenView& view : testing::every_screen_view()) {
        testing::show_view(app, view);
        shooter.shoot(view.name);
    }
}

// Values a file may hold that the radio cannot, on every screen that shows one: drawn as stored,
// in red.
void shoot_values_out_of_range(Shooter& shooter, App& app) {
    app.memories[4].FrequencyHz = 145'500'000;
    app.memories[5].Name = "Nom bien trop long";
    app.memories[6].Duplex = DuplexMode::Plus;
    app.memories[6].OffsetHz = 70'000'000;
    app.memories[7].ToneMode = ToneMode::Tone;
    app.memories[7].ToneHz = 1234;
    app.band_stacks[0].registers[0].FrequencyHz = 145'500'000;
    app.band_stacks[0].registers[1].RepeaterToneHz = 3000;
    app.band_edges[0].UpperHz = 90'000'000;
    app.scope_bands[0].edges[0].UpperHz = 2'345'678;
    app.dsp_filter_sets[static_cast<std::size_t>(DspMode::RTTY)].FIL2_Hz = 550;
    app.dsp_filter_sets[static_cast<std::size_t>(DspMode::SSB)].FIL1_Hz = 5000;
    app.advanced.VOX_Delay_ms = 250;
    app.advanced.RF_Power = 150;
    app.advanced.CW_Break_In = 7;
    for (const testing::ScreenView& view : testing::every_screen_view()) {
        const bool shows_one = view.tab == Tab::Memories || view.tab == Tab::BandStacking ||
                               view.tab == Tab::BandEdges || view.tab == Tab::Bandscope ||
                               view.tab == Tab::DspFilters ||
                               (view.tab == Tab::SetMode && view.category == SetModeCategories::TxVox);
        if (!shows_one) continue;
        testing::show_view(app, view);
        shooter.shoot(fmt::format("15_out_of_range_{}", view.name));
    }
    load_factory_configuration(app);
}

// The place of the `index`-th item drawn with `label` in the frame just drawn, as the user sees it.
std::optional<ImRect> place_of(Shooter& shooter, const std::string& label, std::size_t index) {
    ItemPlaces items(label);
    install_item_recorder(*ImGui::GetCurrentContext(), &items);
    shooter.draw_frames(3);
    items.clear();
    shooter.draw_frames(1);
    install_item_recorder(*ImGui::GetCurrentContext(), nullptr);
    if (items.places().size() <= index) return std::nullopt;
    return items.places()[index];
}

// As a user types into a value: Ctrl+click opens its text entry, the text replaces what it shows.
void type_into(Shooter& shooter, const ImRect& place, const char* text) {
    const ImVec2 field = place.GetCenter();
    shooter.set_input({field});
    shooter.draw_frames(1);
    shooter.set_input({field, true, true});
    shooter.draw_frames(1);
    shooter.set_input({field});
    shooter.draw_frames(1);
    ImGui::GetIO().AddInputCharactersUTF8(text);
    shooter.draw_frames(1);
}

void press_enter(Shooter& shooter, const ImRect& place) {
    shooter.set_input({place.GetCenter(), false, false, true});
    shooter.draw_frames(1);
}

// A frequency the radio cannot tune typed into channel 05, then Enter; the pointer then rests on the
// field, which shows the value in red with its hint.
void shoot_a_frequency_typed_out_of_range(Shooter& shooter, App& app) {
    app.current_tab = Tab::Memories;
    if (const auto place = place_of(shooter, "##mem_freq", 4)) {
        type_into(shooter, *place, "80000000");
        press_enter(shooter, *place);
        // The pointer rests on the field's lower left corner: the hint stands below, clear of the value.
        shooter.set_input({ImVec2(place->Min.x + 6.0f, place->Max.y - 2.0f)});
        shooter.shoot("17_memories_typed_out_of_range");
    }
    shooter.set_input({});
    shooter.draw_frames(2);
    load_factory_configuration(app);
}

// A power typed as no slider holds it: red while it is typed, refused on Enter with its journal line.
void shoot_a_number_typed_and_refused(Shooter& shooter, App& app) {
    app.current_tab = Tab::SetMode;
    app.setmode_category = SetModeCategories::TxVox;
    if (const auto place = place_of(shooter, "##rf_power", 0)) {
        type_into(shooter, *place, "885");
        shooter.shoot("18_set_mode_typed_refused");
        press_enter(shooter, *place);
        shooter.set_input({});
        app.current_tab = Tab::Diagnostics;
        shooter.shoot("18_typed_refused_diagnostics");
    }
    shooter.set_input({});
    shooter.draw_frames(2);
    load_factory_configuration(app);
}

// A text that is no frequency, red while typed and refused on Enter, then an offset typed with a
// fraction of a kilohertz, kept rounded: the journal names both.
void shoot_a_frequency_refused_and_an_offset_rounded(Shooter& shooter, App& app) {
    app.current_tab = Tab::Memories;
    app.memories[4].Duplex = DuplexMode::Minus;
    app.memories[4].OffsetHz = 600'000;
    if (const auto place = place_of(shooter, "##mem_freq", 4)) {
        type_into(shooter, *place, "14.074,5");
        shooter.shoot("20_memories_frequency_refused");
        press_enter(shooter, *place);
    }
    if (const auto place = place_of(shooter, "##mem_offset", 0)) {
        type_into(shooter, *place, "0,6");
        press_enter(shooter, *place);
    }
    shooter.set_input({});
    app.current_tab = Tab::Diagnostics;
    shooter.shoot("20_typed_refused_and_rounded_diagnostics");
    shooter.draw_frames(2);
    load_factory_configuration(app);
}

// "⚡ Connecter" with no port chosen, then with a port that does not exist: the status bar says why.
void shoot_failed_connections(Shooter& shooter, App& app) {
    app.current_tab = Tab::Memories;
    app.selected_port.clear();
    connect_port(app);
    shooter.shoot("18_connection_failed_no_port");
    app.selected_port = "/dev/ttyUSB9";
    connect_port(app);
    shooter.shoot("18_connection_failed_absent_port");
    disconnect_port(app);
}

// A port that opens on a radio switched off: the badge says the port is open and the radio silent.
void shoot_a_silent_radio(Shooter& shooter, App& app) {
    testing::RadioSimulator radio;
    radio.options.silent = true;
    testing::PtyLink link(std::move(radio));
    if (!link.error().empty()) return;
    app.selected_port = link.slave_path();
    connect_port(app);
    app.current_tab = Tab::Memories;
    shooter.shoot("19_silent_radio");
    app.current_tab = Tab::Diagnostics;
    shooter.shoot("19_silent_radio_diagnostics");
    // Switched on: the clock read it answers takes the warning away, and the model is detected.
    link.with_simulator([](testing::RadioSimulator& simulator) { simulator.options.silent = false; });
    read_radio_clock(app);
    shooter.draw_frames(2);
    shooter.shoot("19_silent_radio_answers_a_clock_read_diagnostics");
    // Switched off again: a clock read once it has answered nothing for a job's patience.
    link.with_simulator([](testing::RadioSimulator& simulator) { simulator.options.silent = true; });
    std::this_thread::sleep_for(LinkWatch::kSilenceAfterAnswers);
    read_radio_clock(app);
    shooter.shoot("19_radio_fallen_silent_diagnostics");
    app.current_tab = Tab::Memories;
    shooter.shoot("19_radio_fallen_silent");
    disconnect_port(app);
}

// A band edge whose two limits are one frequency: its coherence says they are equal.
void shoot_equal_band_edge_limits(Shooter& shooter, App& app) {
    const std::vector<BandEdge> before = app.band_edges;
    app.band_edges[1].Enabled = true;
    app.band_edges[1].LowerHz = app.band_edges[1].UpperHz = 7'100'000;
    app.band_edges[2].Enabled = true;
    app.band_edges[2].LowerHz = 14'350'000;
    app.band_edges[2].UpperHz = 14'000'000;
    app.current_tab = Tab::BandEdges;
    shooter.shoot("26_band_edges_equal_limits");
    app.band_edges = before;
    app.current_tab = Tab::Memories;
}

// A radio that answers the connection's probe with a refusal: the badge and the status bar say it
// refused its identity, with the frames (whole under the hover), and what to check; then a Set Mode
// write of which the radio refuses two steps: the closing line counts the refusals.
void shoot_a_refused_probe(Shooter& shooter, App& app) {
    testing::RadioSimulator radio;
    radio.options.refused = {{0x19, 0x00}, {0x1A, 0x05, 0x00, 0x12}, {0x14, 0x0B}};
    testing::PtyLink link(std::move(radio));
    if (!link.error().empty()) return;
    app.selected_port = link.slave_path();
    connect_port(app);
    app.current_tab = Tab::Memories;
    shooter.shoot("25_refused_probe");
    shooter.set_input({ImVec2(60.0f, ImGui::GetIO().DisplaySize.y - 17.0f)});
    shooter.shoot("25_refused_probe_hover");
    shooter.set_input({});
    app.current_tab = Tab::Diagnostics;
    shooter.shoot("25_refused_probe_diagnostics");
    app.current_tab = Tab::SetMode;
    write_set_mode_block(app);
    shooter.shoot("25_set_mode_write_with_refusals");
    shooter.set_input({ImVec2(60.0f, ImGui::GetIO().DisplaySize.y - 17.0f)});
    shooter.shoot("25_set_mode_write_with_refusals_hover");
    shooter.set_input({});
    disconnect_port(app);
    app.current_tab = Tab::Memories;
}

// A radio that answers 30 ms late, as a slow link does, so that the dump is seen running.
std::unique_ptr<testing::PtyLink> slow_radio() {
    testing::RadioSimulator radio;
    testing::fill_radio(radio.state);
    radio.options.latency = 30ms;
    return std::make_unique<testing::PtyLink>(std::move(radio));
}

// The window's close button pressed about one second before a dump ends (timed on the dump before
// it, or on the last try when that one ran faster): the question stands; the dump's end then
// closes the window, as asked.
void shoot_a_close_before_the_dump_ends(Shooter& shooter, App& app, ToolContext& context,
                                        std::chrono::steady_clock::duration dump_time) {
    const auto link = slow_radio();
    if (!link->error().empty()) return;
    app.selected_port = link->slave_path();
    connect_port(app);
    app.current_tab = Tab::Memories;
    for (int tries = 0; tries < 3; ++tries) {
        const auto started = std::chrono::steady_clock::now();
        start_full_dump(app);
        while (app.busy && std::chrono::steady_clock::now() < started + dump_time - 1s) shooter.draw_frames(1);
        if (app.busy && !window_close_requested(app)) {
            shooter.shoot("20_close_asked_before_dump_end");
            const int before = context.close_requests;
            while (app.busy) shooter.draw_frames(1);
            shooter.draw_frames(1);
            std::fprintf(stderr, "close asked before the dump's end: %s\n",
                         context.close_requests > before ? "the window closes as it ends" : "THE WINDOW STAYS OPEN");
            break;
        }
        while (app.busy) shooter.draw_frames(1);
        dump_time = std::chrono::steady_clock::now() - started;
    }
    disconnect_port(app);
}

// The cable pulled while a restore writes: the status bar names the lost link and what the restore
// left undone, and its hint gives both whole.
void shoot_a_port_lost_during_a_restore(Shooter& shooter, App& app) {
    testing::PtyLink link;
    if (!link.error().empty()) return;
    app.selected_port = link.slave_path();
    connect_port(app);
    link.hang_up_after(link.with_simulator([](testing::RadioSimulator& radio) { return radio.received().size(); }) +
                       150);
    start_full_restore(app);
    while (app.busy) shooter.draw_frames(1);
    app.current_tab = Tab::Memories;
    shooter.shoot("21_port_lost_during_restore");
    // The pointer on the status bar's first line: the hint gives both lines whole.
    shooter.set_input({ImVec2(60.0f, ImGui::GetIO().DisplaySize.y - 17.0f)});
    shooter.shoot("21_port_lost_during_restore_hover");
    shooter.set_input({});
    disconnect_port(app);
    app.link_lost.reset();
}

// How long a dump takes, from its start to the frame that takes its end.
std::chrono::steady_clock::duration shoot_a_dump(Shooter& shooter, App& app) {
    const auto link = slow_radio();
    if (!link->error().empty()) {
        std::fprintf(stderr, "pseudo-terminal: %s\n", link->error().c_str());
        return {};
    }
    app.selected_port = link->slave_path();
    connect_port(app);
    app.current_tab = Tab::Memories;
    ask_full_restore(app);
    shooter.shoot("10_restore_confirmation");
    ImGui::GetCurrentContext()->OpenPopupStack.clear();
    shooter.draw_frames(2);
    shooter.shoot("11_dump_before");

    const auto started = std::chrono::steady_clock::now();
    start_full_dump(app);
    for (int k = 0; k < 4 && app.busy; ++k) {
        const auto until = std::chrono::steady_clock::now() + 700ms;
        while (std::chrono::steady_clock::now() < until) shooter.draw_frames(1);
        shooter.shoot(fmt::format("11_dump_running_{}", k));
    }
    // The window's close button pressed while the dump runs: the question of a read, then the
    // default answer.
    if (app.busy && !window_close_requested(app)) {
        shooter.shoot("12_quit_during_dump");
        ImGui::GetCurrentContext()->OpenPopupStack.clear();
        shooter.draw_frames(2);
    }
    app.current_tab = Tab::Diagnostics;
    shooter.shoot("12_dump_running_diagnostics");
    while (app.busy) shooter.draw_frames(1);
    const auto dump_time = std::chrono::steady_clock::now() - started;
    shooter.shoot("13_after_dump_memories_diagnostics");
    app.current_tab = Tab::Memories;
    shooter.shoot("14_after_dump_memories");
    disconnect_port(app);
    return dump_time;
}

// Two channels the radio cannot hold, written with the others, then a restore during which the radio
// falls silent: the journal counts the channels held back and names what the restore left undone.
void shoot_a_stopped_restore(Shooter& shooter, App& app) {
    testing::PtyLink link;
    if (!link.error().empty()) return;
    for (const std::size_t held_back : {4, 9}) {
        app.memories[held_back].FrequencyHz = 145'500'000;
        app.memories[held_back].Blank = false;
    }
    app.selected_port = link.slave_path();
    connect_port(app);
    start_memory_write_all(app);
    while (app.busy) shooter.draw_frames(1);
    link.silent_after(link.with_simulator([](testing::RadioSimulator& radio) { return radio.received().size(); }) + 60);
    start_full_restore(app);
    // The window's close button pressed while the restore writes: the question of a write.
    for (int k = 0; k < 10 && app.busy; ++k) shooter.draw_frames(1);
    if (app.busy && !window_close_requested(app)) {
        shooter.shoot("16_quit_during_restore");
        ImGui::GetCurrentContext()->OpenPopupStack.clear();
        shooter.draw_frames(2);
    }
    while (app.busy) shooter.draw_frames(1);
    app.current_tab = Tab::Memories;
    shooter.shoot("16_stopped_restore_status_bar");
    app.current_tab = Tab::Diagnostics;
    shooter.shoot("16_stopped_restore_diagnostics");
    disconnect_port(app);
    load_factory_configuration(app);
    mark_configuration_saved(app);
}

// The question asked before unsaved edits are dropped: by a close, by a new configuration, by the
// memories' reset and by a full dump (shown over the memories tab, whose first channel was renamed).
void shoot_the_unsaved_questions(Shooter& shooter, App& app) {
    app.current_tab = Tab::Memories;
    app.memories[0].Name = "RELAIS";
    const struct {
        DiscardAction action;
        const char* name;
    } questions[] = {
        {DiscardAction::Quit, "22_unsaved_edits_quit"},
        {DiscardAction::NewConfiguration, "22_unsaved_edits_new"},
        {DiscardAction::ResetMemories, "22_unsaved_edits_reset"},
        {DiscardAction::FullDump, "22_unsaved_edits_dump"},
    };
    for (const auto& question : questions) {
        if (free_to_discard(app, question.action)) continue;
        shooter.shoot(question.name);
        ImGui::GetCurrentContext()->OpenPopupStack.clear();
        shooter.draw_frames(2);
    }
    load_factory_configuration(app);
    mark_configuration_saved(app);
}

// The question over a tab's read that would replace a Set Mode edit, and the question open again
// after its export failed, with the reason.
void shoot_the_questions_over_a_tab_read_and_a_failed_export(Shooter& shooter, App& app) {
    app.current_tab = Tab::SetMode;
    app.setmode_category = SetModeCategories::RepeaterSplit;
    app.advanced.FM_Repeater_Offset_50M_Hz = 700'000;
    read_set_mode_block(app);
    shooter.shoot("24_unsaved_edits_tab_read");
    ImGui::GetCurrentContext()->OpenPopupStack.clear();
    shooter.draw_frames(2);
    app.discard_question.reset();
    app.current_tab = Tab::Memories;
    if (!free_to_discard(app, DiscardAction::Quit)) {
        app.discard_question->export_failure =
            "pas le droit d'écrire dans le dossier /home/f4xyz/Documents/IC-7300 (choisissez un autre dossier)";
        shooter.shoot("24_unsaved_edits_export_failed");
        ImGui::GetCurrentContext()->OpenPopupStack.clear();
        shooter.draw_frames(2);
    }
    app.discard_question.reset();
    load_factory_configuration(app);
    mark_configuration_saved(app);
}

// The window's close button pressed while a restore writes to a radio that then falls silent: the
// window stays open and the question shows how the restore ended.
void shoot_a_close_pending_over_a_stopped_restore(Shooter& shooter, App& app) {
    testing::PtyLink link;
    if (!link.error().empty()) return;
    app.selected_port = link.slave_path();
    connect_port(app);
    link.silent_after(link.with_simulator([](testing::RadioSimulator& radio) { return radio.received().size(); }) + 60);
    start_full_restore(app);
    if (!window_close_requested(app)) {
        while (app.busy) shooter.draw_frames(1);
        app.current_tab = Tab::Memories;
        shooter.shoot("23_quit_after_stopped_restore");
        ImGui::GetCurrentContext()->OpenPopupStack.clear();
        shooter.draw_frames(2);
    }
    disconnect_port(app);
    app.failed_transfer_line.reset();
}

int shoot_at(const std::filesystem::path& folder, int width, int height) {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, "Varnolt - captures", nullptr, nullptr);
    if (window == nullptr) return 1;
    glfwMakeContextCurrent(window);
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    const FontSet fonts = build_font_atlas(*ImGui::GetIO().Fonts, find_system_fonts(), 1.0f);
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    {
        ToolContext context(fonts);
        App app = construct_app(CreationContext{ImGui::GetCurrentContext(), &fonts, [] {}});
        use_ui_fonts(&fonts);
        Shooter shooter(window, app, context, folder);
        shooter.draw_frames(3);
        shoot_every_view(shooter, app);
        shoot_values_out_of_range(shooter, app);
        shoot_a_frequency_typed_out_of_range(shooter, app);
        shoot_a_number_typed_and_refused(shooter, app);
        shoot_a_frequency_refused_and_an_offset_rounded(shooter, app);
        const auto dump_time = shoot_a_dump(shooter, app);
        shoot_a_stopped_restore(shooter, app);
        shoot_failed_connections(shooter, app);
        shoot_a_silent_radio(shooter, app);
        shoot_equal_band_edge_limits(shooter, app);
        shoot_a_refused_probe(shooter, app);
        shoot_a_close_before_the_dump_ends(shooter, app, context, dump_time);
        shoot_a_port_lost_during_a_restore(shooter, app);
        shoot_the_unsaved_questions(shooter, app);
        shoot_the_questions_over_a_tab_read_and_a_failed_export(shooter, app);
        shoot_a_close_pending_over_a_stopped_restore(shooter, app);
        use_ui_fonts(nullptr);
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    return 0;
}

}  // namespace
}  // namespace varnolt

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT WIDTHxHEIGHT...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    if (!glfwInit()) return 1;
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        int width = 0, height = 0;
        if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2) return 2;
        status |= varnolt::shoot_at(folder, width, height);
    }
    glfwTerminate();
    return status;
}
