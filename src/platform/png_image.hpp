#pragma once
// RGBA pixels as a PNG file, written without an image library: the 256-pixel entry of the Windows
// icon file is a PNG, as Explorer expects it at that size.

#include <cstdint>
#include <span>
#include <vector>

namespace varnolt {

// rgba: width × height pixels, 4 bytes each, rows from top to bottom. Empty when the sizes do not
// fit the pixels.
std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint8_t> rgba);

// The checksums the format asks for, exposed for tests against published values.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

}  // namespace varnolt
