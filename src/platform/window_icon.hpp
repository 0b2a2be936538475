#pragma once
// The program's icon, drawn in code: a target of two blue rings, a red centre dot and grey cross
// hairs, designed on a 32-pixel grid. The window shows it at 32 pixels; the Windows icon file
// carries it at the sizes Explorer asks for.

#include <array>
#include <cstdint>
#include <vector>

namespace varnolt {

inline constexpr int window_icon_size = 32;

// RGBA, rows from top to bottom, pixels from left to right.
using WindowIconPixels = std::array<std::uint8_t, window_icon_size * window_icon_size * 4>;

WindowIconPixels window_icon_pixels();

// The same design at any size, RGBA as above: at 32 pixels the window icon itself; at other sizes
// each pixel is the design averaged over the pixel's area, so that the rings stay round.
std::vector<std::uint8_t> program_icon_pixels(int size);

}  // namespace varnolt
