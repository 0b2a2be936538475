#pragma once
// How the window shell drives the application object, and what it offers it in return.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

struct ImGuiContext;

namespace varnolt {

struct FontSet;

// Colour channels of a premultiplied RGBA colour, from 0 to 255, as the four floats from 0 to 1.
constexpr std::array<float, 4> rgba_floats(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// What the shell offers the application during a frame (GUI thread only).
class GuiContext {
public:
    virtual ~GuiContext() = default;
    // Draw another frame at once instead of waiting for input.
    virtual void request_repaint() = 0;
    // Close the main window once this frame is drawn.
    virtual void request_close() = 0;
    virtual const FontSet& fonts() const = 0;
};

// Wakes the shell's loop; callable from any thread (a worker that has sent a message).
using Waker = std::function<void()>;

// Handed to the application factory once the window and the toolkit exist.
struct CreationContext {
    ImGuiContext* imgui = nullptr;  // the toolkit's context, whose style the application sets
    const FontSet* fonts = nullptr;
    Waker wake;
};

class GuiApplication {
public:
    virtual ~GuiApplication() = default;

    // Called once per frame on the GUI thread, between the toolkit's NewFrame and Render.
    virtual void run_frame(GuiContext& context) = 0;

    // The user asks to close the window (its close button, or the system's close request): true
    // lets it close; false keeps it open, the application asking the user first. A close asked
    // through GuiContext::request_close does not come here.
    virtual bool close_requested() { return true; }

    // Called once the loop has ended and the shell's state is saved.
    virtual void on_shutdown() {}

    // How often the shell saves its window geometry and widget state (and at exit).
    virtual std::chrono::seconds autosave_interval() const { return std::chrono::seconds(30); }

    // Behind the panels; premultiplied (9, 9, 9, 180), the shell's usual colour.
    virtual std::array<float, 4> clear_colour() const { return rgba_floats(9, 9, 9, 180); }

    // Whether the shell keeps the widgets' own state (window positions, open sections) between runs.
    virtual bool persist_widget_memory() const { return true; }
};

using AppFactory = std::function<std::unique_ptr<GuiApplication>(const CreationContext& context)>;

}  // namespace varnolt
