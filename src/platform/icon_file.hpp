#pragma once
// The Windows icon file (.ico) of the program: the window icon's design at the sizes Explorer
// shows. The Windows resources take it from res/windows/varnolt.ico, made from this code.

#include <array>
#include <cstdint>
#include <vector>

namespace varnolt {

struct IconImage {
    int size = 0;                    // width and height, 1 to 256
    std::vector<std::uint8_t> rgba;  // size × size pixels, rows from top to bottom
};

// An icon file holding the images in the given order: a 256-pixel image as PNG, smaller ones as
// 32-bit bitmaps with their transparency mask. Empty when an image does not fit its size.
std::vector<std::uint8_t> encode_icon_file(const std::vector<IconImage>& images);

inline constexpr std::array<int, 4> program_icon_sizes{16, 32, 48, 256};

std::vector<std::uint8_t> program_icon_file();

}  // namespace varnolt
