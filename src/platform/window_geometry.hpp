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

}  // namespace varnolt
