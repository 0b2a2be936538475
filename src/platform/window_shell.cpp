/*
 * Runs the program's window from start to exit: run_gui starts GLFW, bakes the fonts on a second
 * thread while the window is made, loads the toolkit's ini and restores the window geometry from
 * it, then builds the application and loops. Each pass waits for events as FramePacing decides,
 * saves settings that are due, and draws a frame only when one is due, feeding what it saw back
 * into the pacing. ShellState, reached from GLFW callbacks through the window's user pointer,
 * collects input and geometry changes between passes, and worker threads wake the loop through
 * wake_gui_loop. Leaving the loop ends the process at once.
 */
#include "platform/window_shell.hpp"

#include "platform/app_data.hpp"
#include "platform/fonts.hpp"
#include "platform/frame_pacing.hpp"
#include "platform/frame_settling.hpp"
#include "platform/logger.hpp"
#include "platform/path_text.hpp"
#include "platform/settings_save.hpp"
#include "platform/startup_phases.hpp"
#include "platform/window_geometry.hpp"
#include "platform/window_icon.hpp"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
#include <GL/gl.h>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace varnolt {
namespace {

// False before the loop starts and once shutdown begins, so a wake call then posts nothing.
std::atomic<bool> loop_running{false};
// Set by a worker's wake call: a message waits in the application's channel.
std::atomic<bool> message_posted{false};
// GLFW reports errors on the thread where they happen: a worker's wake call may be one.
std::mutex glfw_error_mutex;
// Kept to be added to a start-up failure message; read and written only under glfw_error_mutex.
std::string last_glfw_error;

void on_glfw_error(int code, const char* description) {
    const std::string text = description != nullptr ? description : "";
    {
        std::lock_guard lock(glfw_error_mutex);
        last_glfw_error = text;
    }
    log_target("varnolt")->warn("GLFW ({:#x}) : {}", code, text);
}

int start_failed(const std::string& description) {
    // Written straight to the standard error stream, not through the logger; the 1 becomes
    // run_gui's result.
    std::fputs(fmt::format("Error: {}\n", description).c_str(), stderr);
    std::fflush(stderr);
    return 1;
}

std::string with_glfw_error(const std::string& what) {
    std::lock_guard lock(glfw_error_mutex);
    return last_glfw_error.empty() ? what : what + " (" + last_glfw_error + ")";
}

class ShellContext final : public GuiContext {
public:
    ShellContext(GLFWwindow* window, const FontSet& fonts) : window_(window), fonts_(fonts) {}

    void request_repaint() override { repaint_ = true; }
    void request_close() override { glfwSetWindowShouldClose(window_, GLFW_TRUE); }
    const FontSet& fonts() const override { return fonts_; }

    // Reads and clears the request in one step, so each request counts for one frame.
    bool take_repaint() { return std::exchange(repaint_, false); }

private:
    GLFWwindow* window_;
    // Held by reference: the FontSet must outlive the context, as the one in run_gui does.
    const FontSet& fonts_;
    bool repaint_ = false;
};

struct ShellState {
    WindowGeometry geometry;
    std::string ini_path;
    bool input_seen = false;
    GuiApplication* app = nullptr;  // while the loop runs
};

// Valid once run_gui has set the user pointer, which it does before installing any of these
// callbacks.
ShellState& shell_state(GLFWwindow* window) { return *static_cast<ShellState*>(glfwGetWindowUserPointer(window)); }

// Installed before the toolkit's backend, which calls them before its own handlers.
void note_input(GLFWwindow* window) { shell_state(window).input_seen = true; }
void on_cursor_moved(GLFWwindow* window, double, double) { note_input(window); }
void on_cursor_entered(GLFWwindow* window, int) { note_input(window); }
void on_focus(GLFWwindow* window, int) { note_input(window); }
void on_mouse_button(GLFWwindow* window, int, int, int) { note_input(window); }
void on_scroll(GLFWwindow* window, double, double) { note_input(window); }
void on_key(GLFWwindow* window, int, int, int, int) { note_input(window); }
void on_char(GLFWwindow* window, unsigned int) { note_input(window); }
void on_refresh(GLFWwindow* window) { note_input(window); }

void watch_input(GLFWwindow* window) {
    glfwSetCursorPosCallback(window, &on_cursor_moved);
    glfwSetCursorEnterCallback(window, &on_cursor_entered);
    glfwSetWindowFocusCallback(window, &on_focus);
    glfwSetMouseButtonCallback(window, &on_mouse_button);
    glfwSetScrollCallback(window, &on_scroll);
    glfwSetKeyCallback(window, &on_key);
    glfwSetCharCallback(window, &on_char);
    glfwSetWindowRefreshCallback(window, &on_refresh);
}

// The window's close button, or the system's close request: the application may keep the window
// open and ask the user first, which the next frame shows.
void on_close_request(GLFWwindow* window) {
    ShellState& state = shell_state(window);
    note_input(window);
    // GLFW has already set the close flag when it calls this; clearing it keeps the loop going.
    // With no application, before the loop or during shutdown, the close goes ahead.
    if (state.app != nullptr && !state.app->close_requested()) glfwSetWindowShouldClose(window, GLFW_FALSE);
}

void on_window_moved(GLFWwindow* window, int x, int y) {
    // Moves while minimised or maximised are not kept, so the saved place stays the normal
    // window's; a move alone is not counted as input.
    if (glfwGetWindowAttrib(window, GLFW_ICONIFIED) || glfwGetWindowAttrib(window, GLFW_MAXIMIZED)) return;
    WindowGeometry& geometry = shell_state(window).geometry;
    geometry.x = x;
    geometry.y = y;
    // Starts the toolkit's save timer, which SettingsSave turns into a due time.
    ImGui::MarkIniSettingsDirty();
}

void on_window_resized(GLFWwindow* window, int width, int height) {
    note_input(window);
    // A resize counts as input so that a frame follows; zero sizes are ignored.
    if (width <= 0 || height <= 0 || glfwGetWindowAttrib(window, GLFW_MAXIMIZED)) return;
    WindowGeometry& geometry = shell_state(window).geometry;
    geometry.width = width;
    geometry.height = height;
    ImGui::MarkIniSettingsDirty();
}

// The geometry to save: the window as it is, unless minimised or maximised (then as it was).
void capture_geometry(GLFWwindow* window, WindowGeometry& geometry) {
    if (glfwGetWindowAttrib(window, GLFW_ICONIFIED) || glfwGetWindowAttrib(window, GLFW_MAXIMIZED)) return;
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    geometry.x = x;
    geometry.y = y;
    // The position is taken even when the size reads as zero, which keeps the last good size.
    if (width > 0 && height > 0) {
        geometry.width = width;
        geometry.height = height;
    }
}

// A saved position is used only while the window's top left corner still lies on a monitor.
bool on_some_monitor(int x, int y) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0, mw = 0, mh = 0;
        glfwGetMonitorWorkarea(monitors[i], &mx, &my, &mw, &mh);
        // The corner needs 64×32 of one work area to its right and below: in a 1920×1040 area at
        // 0,0, a corner at 1900,100 fails.
        if (x >= mx && y >= my && x + 64 <= mx + mw && y + 32 <= my + mh) return true;
    }
    return false;
}

// The work area of the monitor holding that point, else of the primary monitor.
ScreenArea work_area_at(std::optional<int> x, std::optional<int> y) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    ScreenArea primary;
    for (int i = 0; i < count; ++i) {
        ScreenArea area;
        glfwGetMonitorWorkarea(monitors[i], &area.x, &area.y, &area.width, &area.height);
        // The first monitor holding the point wins; without a point, or on no monitor, the
        // primary's area is returned, and a zero-sized area if no listed monitor is the primary.
        if (x && y && *x >= area.x && *y >= area.y && *x < area.x + area.width && *y < area.y + area.height)
            return area;
        if (monitors[i] == glfwGetPrimaryMonitor()) primary = area;
    }
    return primary;
}

// The saved size and place where they still make sense, the window brought within the work area
// of its monitor; without a saved place it opens centred on the primary monitor.
void restore_geometry(GLFWwindow* window, const WindowGeometry& saved, WindowSize minimum) {
    // Setting the saved size first makes the size read back below start from it; without one the
    // window keeps its creation size.
    if (const auto size = restorable_size(saved, minimum)) glfwSetWindowSize(window, size->width, size->height);
    const bool saved_place = saved.x && saved.y && on_some_monitor(*saved.x, *saved.y);
    const ScreenArea area = saved_place ? work_area_at(saved.x, saved.y) : work_area_at(std::nullopt, std::nullopt);
    FrameMargins frame;
    glfwGetWindowFrameSize(window, &frame.left, &frame.top, &frame.right, &frame.bottom);
    WindowSize wanted;
    glfwGetWindowSize(window, &wanted.width, &wanted.height);
    const WindowFit fit = fit_to_work_area(wanted, minimum, area, frame);
    // The limit is lowered before the resize so that a minimum larger than the work area cannot
    // hold the window above the fitted size.
    glfwSetWindowSizeLimits(window, fit.minimum.width, fit.minimum.height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwSetWindowSize(window, fit.size.width, fit.size.height);
    if (saved_place) {
        // A saved place is used as it is; only the size is fitted to its monitor.
        glfwSetWindowPos(window, *saved.x, *saved.y);
    } else if (area.width > 0) {
        const WindowPosition centred = centred_in(area, fit.size, frame);
        glfwSetWindowPos(window, centred.x, centred.y);
    }
}

void draw_frame(GLFWwindow* window, GuiApplication& app, ShellContext& context) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    app.run_frame(context);
    ImGui::Render();
    int width = 0, height = 0;
    // The viewport uses the framebuffer size in pixels, which on scaled displays differs from the
    // window size.
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    const auto clear = app.clear_colour();
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);
}

// Waits as the pacing asks, or less when the settings are to be saved sooner.
void wait_for_events(const FrameWait& wait, std::optional<double> until_save) {
    // This branch does not shorten the sleep for a pending save; the save runs once the sleep has
    // ended.
    if (wait.sleep_through_events) {
        // A frame is due at the end whatever happens meanwhile: events wait in their queue.
        if (wait.seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait.seconds));
        glfwPollEvents();
        return;
    }
    // Example: a wait of 0.5 s with a save due in 0.2 s waits at most 0.2 s; an infinite wait
    // blocks until an event or a wake call.
    const double seconds = until_save ? std::min(wait.seconds, *until_save) : wait.seconds;
    if (std::isinf(seconds)) {
        glfwWaitEvents();
    } else if (seconds > 0.0) {
        glfwWaitEventsTimeout(seconds);
    } else {
        // Zero, or a save time already past: handle what is queued and return at once.
        glfwPollEvents();
    }
}

// The caret of the text field being edited, if any: when it next shows or hides.
std::optional<double> caret_change_after_frame(const ImGuiContext& toolkit, double seconds_since_input) {
    // Only while the active item is the text field the toolkit is editing.
    if (toolkit.ActiveId == 0 || toolkit.InputTextState.ID != toolkit.ActiveId) return std::nullopt;
    return next_caret_change(toolkit.InputTextState.CursorAnim, seconds_since_input);
}

float primary_monitor_scale() {
    float scale = 1.0f;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorContentScale(monitor, &scale, nullptr);
    // Also rejects a NaN, for which both comparisons fail; 1 is used then, as without a primary
    // monitor.
    return scale >= 0.5f && scale <= 8.0f ? scale : 1.0f;
}

[[noreturn]] void end_process(GLFWwindow* window, ShellState& state, std::unique_ptr<GuiApplication> app) {
    // Taken before the save so that the file holds the window as it was at the end.
    capture_geometry(window, state.geometry);
    if (!state.ini_path.empty()) ImGui::SaveIniSettingsToDisk(state.ini_path.c_str());
    // Cleared before the application is destroyed, so no callback reaches it afterwards.
    state.app = nullptr;
    app->on_shutdown();
    app.reset();
    // From here on, wake calls from threads still running return without posting.
    loop_running = false;
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
    std::fflush(nullptr);
    // _Exit runs no destructors or exit handlers and flushes no streams, hence the explicit
    // flushes above.
    std::_Exit(0);
}

}  // namespace

void wake_gui_loop() {
    // Callable from any thread: the empty event wakes a waiting loop, and the flag tells it the
    // wake came from a message.
    if (!loop_running.load()) return;
    message_posted = true;
    glfwPostEmptyEvent();
}

int run_gui(const WindowOptions& options, const AppFactory& create_app) {
    StartupPhases phases;
    phases.done("journal installé");
    glfwSetErrorCallback(&on_glfw_error);
    // The message carries the last GLFW error, if one was reported.
    if (!glfwInit()) return start_failed(with_glfw_error("impossible d'initialiser GLFW"));
    phases.done("GLFW initialisé");

    // The fonts are baked on a thread of their own while the window and its OpenGL context are
    // made, each of which takes tens of milliseconds; at the primary monitor's scale, the window's
    // own as a rule. The toolkit's context waits for them: its allocations are counted in it.
    const float expected_scale = primary_monitor_scale();
    ImFontAtlas atlas;
    FontSet fonts;
    // Captures by reference; declared after atlas and fonts, the jthread is joined on every early
    // return before they are destroyed.
    std::jthread baking([&atlas, &fonts, &phases, expected_scale] {
        const auto start = std::chrono::steady_clock::now();
        fonts = build_font_atlas(atlas, find_system_fonts(), expected_scale);
        phases.done_elsewhere("polices préparées pendant la création de la fenêtre", start);
    });

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    // Hidden until its geometry has been restored, so it does not first appear at a default place.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (window == nullptr) return start_failed(with_glfw_error("impossible de créer la fenêtre OpenGL 3"));
    phases.done("fenêtre et contexte OpenGL créés");

    float scale = 1.0f;
    glfwGetWindowContentScale(window, &scale, nullptr);
    // The negated test also catches a NaN.
    if (!(scale >= 0.5f && scale <= 8.0f)) scale = 1.0f;
    baking.join();
    // Only when the window's scale differs from the primary monitor's is the atlas baked a second
    // time, at the window's scale.
    if (scale != expected_scale) fonts = build_font_atlas(atlas, find_system_fonts(), scale);
    phases.done("attente des polices");

    // The toolkit's ini holds the window geometry to restore.
    IMGUI_CHECKVERSION();
    ImGui::CreateContext(&atlas);
    ImGuiIO& io = ImGui::GetIO();
    // Static so that it lasts for the GLFW callbacks and the ini handler up to the end,
    // end_process included.
    static ShellState state;
    // Registered before loading so that the handler receives its section from the file.
    register_window_geometry(*ImGui::GetCurrentContext(), state.geometry);
    // Null so that the toolkit loads and saves nothing by itself until persistence is decided
    // below.
    io.IniFilename = nullptr;
    if (const auto folder = ensure_app_data_folder()) {
        state.ini_path = path_text(*folder / "imgui.ini");
        ImGui::LoadIniSettingsFromDisk(state.ini_path.c_str());
    }
    glfwSetWindowUserPointer(window, &state);
    phases.done("état de l'interface chargé");

    // Example: a minimum of 800×600 at scale 1.5 becomes 1200×900 pixels.
    const WindowSize minimum{static_cast<int>(std::lround(options.min_width * scale)),
                             static_cast<int>(std::lround(options.min_height * scale))};
    glfwSetWindowSizeLimits(window, minimum.width, minimum.height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    restore_geometry(window, state.geometry, minimum);

    WindowIconPixels icon = window_icon_pixels();
    const GLFWimage icon_image{window_icon_size, window_icon_size, icon.data()};
    glfwSetWindowIcon(window, 1, &icon_image);

    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    // Where window coordinates are points rather than pixels (macOS, Wayland) the toolkit scales
    // by itself; elsewhere the fonts and sizes are scaled here.
    int window_width = 0, framebuffer_width = 0;
    glfwGetWindowSize(window, &window_width, nullptr);
    glfwGetFramebufferSize(window, &framebuffer_width, nullptr);
    // Example: a window 1280 wide with a 2560-wide framebuffer is in points; at scale 2 the fonts,
    // baked at twice the size, are drawn at half scale, so they show at their point size with full
    // detail.
    const bool coordinates_in_points = window_width > 0 && framebuffer_width > window_width;
    ImGui::StyleColorsDark();
    if (!coordinates_in_points) ImGui::GetStyle().ScaleAllSizes(scale);
    if (coordinates_in_points) io.FontGlobalScale = 1.0f / scale;

    watch_input(window);
    // "#version 130" is the shader dialect of the OpenGL 3.0 context requested above.
    if (!ImGui_ImplGlfw_InitForOpenGL(window, true) || !ImGui_ImplOpenGL3_Init("#version 130")) {
        return start_failed("impossible de préparer le rendu OpenGL 3");
    }
    glfwSetWindowPosCallback(window, &on_window_moved);
    glfwSetWindowSizeCallback(window, &on_window_resized);
    phases.done("rendu OpenGL préparé");

    // The application gets the toolkit context, the fonts and the wake function its workers call.
    const CreationContext creation{ImGui::GetCurrentContext(), &fonts, &wake_gui_loop};
    std::unique_ptr<GuiApplication> app = create_app(creation);
    if (!app) return start_failed("l'application n'a pas pu être créée");
    phases.done("application construite");
    const double autosave_seconds = static_cast<double>(app->autosave_interval().count());
    // The toolkit's save delay follows the application's autosave interval, and SettingsSave
    // follows that timer.
    io.IniSavingRate = static_cast<float>(autosave_seconds);
    // Without persistence the path is cleared, so neither the toolkit, SettingsSave nor
    // end_process writes the file.
    if (!app->persist_widget_memory()) state.ini_path.clear();
    // The pointer stays valid because state is static and ini_path is not changed afterwards.
    io.IniFilename = state.ini_path.empty() ? nullptr : state.ini_path.c_str();

    // Set before the close callback that consults it is installed.
    state.app = app.get();
    glfwSetWindowCloseCallback(window, &on_close_request);
    glfwShowWindow(window);
    // Only now, with the application built, do wake calls post events.
    loop_running = true;
    ShellContext context(window, fonts);
    FramePacing pacing;
    FrameSettling settling;
    SettingsSave settings_save;
    bool job_asks = false;
    bool first_frame_drawn = false;
    double last_frame = glfwGetTime();
    // Start-up counts as the last input.
    double last_input = last_frame;
    for (;;) {
        const bool iconified = glfwGetWindowAttrib(window, GLFW_ICONIFIED);
        // Minimised, nothing is shown: a job's messages wait in their channel until the window returns.
        const FrameWait wait = iconified ? FrameWait{std::numeric_limits<double>::infinity(), false}
                                         : pacing.next_wait(job_asks, glfwGetTime() - last_frame);
        wait_for_events(wait, settings_save.seconds_left(glfwGetTime()));
        // A close that the application confirmed, or did not stop, ends the loop before another
        // frame.
        if (glfwWindowShouldClose(window)) break;
        // Cleared on reading, so input seen during the wait counts once.
        if (std::exchange(state.input_seen, false)) {
            pacing.input_seen();
            last_input = glfwGetTime();
        }
        if (message_posted.exchange(false)) pacing.message_arrived();
        // Saving comes before the frame check, so an idle or minimised window still writes its
        // settings on time.
        settings_save.save_when_due(*ImGui::GetCurrentContext(), glfwGetTime());
        if (iconified || !pacing.frame_due(job_asks, glfwGetTime() - last_frame)) continue;
        last_frame = glfwGetTime();
        // The caret blinks only for caret_blink_seconds after the last input; afterwards it stays
        // still and asks for no frames.
        io.ConfigInputTextCursorBlink = last_frame - last_input < caret_blink_seconds;
        draw_frame(window, *app, context);
        if (!first_frame_drawn) {
            phases.done("premier frame affiché");
            first_frame_drawn = true;
        }
        // The application may have asked to close during the frame through request_close.
        if (glfwWindowShouldClose(window)) break;
        const ImGuiContext& toolkit = *ImGui::GetCurrentContext();
        const bool settled = settling.settled(toolkit, *ImGui::GetDrawData());
        // job_asks takes this frame's repaint request while job_asked keeps the previous one: true
        // then false means the job stopped asking, and the pacing is told it ended.
        const bool job_asked = std::exchange(job_asks, context.take_repaint());
        // A request made while FrameSettling reports a window being measured is not passed on as a
        // job's.
        pacing.drew(settled, job_asks && !FrameSettling::measuring_a_window(toolkit));
        if (job_asked && !job_asks) pacing.job_ended();
        pacing.caret_change = caret_change_after_frame(toolkit, last_frame - last_input);
        // Called with the frame's start time, so that settings the frame marked get their due
        // time.
        settings_save.follow(toolkit, last_frame);
    }
    // Reached only through a break, once the window is to close; end_process never returns.
    end_process(window, state, std::move(app));
}

}  // namespace varnolt
