#pragma once
// The window icon, drawn in code: a target of two blue rings, a red centre dot and grey cross hairs.

#include <array>
#include <cstdint>

namespace varnolt {

inline constexpr int window_icon_size = 32;

// RGBA, rows from top to bottom, pixels from left to right.
using WindowIconPixels = std::array<std::uint8_t, window_icon_size * window_icon_size * 4>;

WindowIconPixels window_icon_pixels();

}  // namespace varnolt
