#pragma once
// The main window's position and size, kept in the toolkit's ini file under [Varnolt][MainWindow]
// so that they are saved with the rest of the widget state.

#include <optional>

struct ImGuiContext;

namespace varnolt {

struct WindowGeometry {
    std::optional<int> x, y;  // screen position of the window's inner area
    std::optional<int> width, height;
};

// Reads and writes `storage` whenever the context loads or saves its ini settings. `storage`
// must outlive the context.
void register_window_geometry(ImGuiContext& context, WindowGeometry& storage);

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The saved size to restore, grown to the minimum; none when nothing sensible was saved.
std::optional<WindowSize> restorable_size(const WindowGeometry& saved, WindowSize minimum);

// A monitor's work area (the screen less its task bars), in screen coordinates.
struct ScreenArea {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

// What the system draws around the window's inner area.
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowFit {
    WindowSize size;     // the inner size to open at
    WindowSize minimum;  // the smallest inner size the user may make it
};

// The inner size brought within the work area, frame included, and the minimum lowered to what
// the area can hold: a window never opens larger than the screen that shows it. An area of no
// size (no monitor known) changes nothing.
WindowFit fit_to_work_area(WindowSize wanted, WindowSize minimum, const ScreenArea& area, const FrameMargins& frame);

struct WindowPosition {
    int x = 0, y = 0;  // of the inner area's top left corner
};

// The position that centres a window of that inner size, frame included, in the work area; never
// above or left of the area's corner.
WindowPosition centred_in(const ScreenArea& area, WindowSize size, const FrameMargins& frame);

}  // namespace varnolt
