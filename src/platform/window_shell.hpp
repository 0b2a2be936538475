#pragma once
// The native window: GLFW with an OpenGL 3 context, the toolkit's GLFW and OpenGL 3 backends, the
// program's fonts, and the shell's state (toolkit ini, window geometry) in the app-data folder.

#include "platform/build_info.hpp"
#include "platform/gui_application.hpp"

#include <string>

namespace varnolt {

struct WindowOptions {
    std::string title = "Varnolt - v" + std::string(program_version);
    int width = 1280;  // inner size in points, scaled by the monitor's content scale
    int height = 840;
    int min_width = 1024;
    int min_height = 680;
};

// Opens the window, builds the application through `create_app` and runs the frame loop until the
// window closes. The window's close button closes it only when the application's close_requested
// says so; the application's own GuiContext::request_close closes it on the next pass. When the window cannot be opened, writes "Error: {description}" on the standard
// error stream and returns 1. On a normal close it saves the shell's state, destroys the
// application and ends the process with status 0 without returning: static destructors do not run,
// so a worker still at work is neither waited for nor torn down under its feet.
int run_gui(const WindowOptions& options, const AppFactory& create_app);

// Wakes the frame loop; safe from any thread, and a no-op when no loop runs.
void wake_gui_loop();

}  // namespace varnolt
