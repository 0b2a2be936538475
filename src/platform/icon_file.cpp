/*
 * Writes the bytes of a Windows icon file. Each image is first checked against its declared size,
 * then encoded either as PNG (at 256 pixels) or as a bottom-up 32-bit bitmap followed by a 1-bit
 * transparency mask. The output is a six-byte directory, one 16-byte entry per image, and then the
 * encoded images in the same order. Every multi-byte number is written little-endian through
 * put_u16 and put_u32. program_icon_file feeds the encoder with the window icon's pixels at each
 * size in program_icon_sizes.
 */
#include "platform/icon_file.hpp"

#include "platform/png_image.hpp"
#include "platform/window_icon.hpp"

namespace varnolt {
namespace {

constexpr size_t directory_size = 6;
constexpr size_t entry_size = 16;
constexpr size_t bitmap_header_size = 40;
constexpr int png_from_size = 256;

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_u16(out, value & 0xFFFFu);
    put_u16(out, value >> 16);
}

// A 32-bit bitmap as icons hold it: the header gives twice the height (colours, then mask), rows
// go from bottom to top, colours as BGRA, and the 1-bit mask marks the transparent pixels.
std::vector<std::uint8_t> icon_bitmap(const IconImage& image) {
    const size_t size = static_cast<size_t>(image.size);
    // Mask rows are padded to whole 32-bit words: for size 48, (48 + 31) / 32 * 4 = 8 bytes a row,
    // of which 6 carry pixel bits.
    const size_t mask_row_bytes = (size + 31) / 32 * 4;
    // For size 16 this is 16 × 16 × 4 = 1024 colour bytes plus 4 × 16 = 64 mask bytes, so 1088.
    const size_t image_bytes = size * size * 4 + mask_row_bytes * size;
    std::vector<std::uint8_t> out;
    out.reserve(bitmap_header_size + image_bytes);
    put_u32(out, bitmap_header_size);
    put_u32(out, static_cast<std::uint32_t>(size));
    // The height is doubled because the bitmap covers both the colour half and the mask half.
    put_u32(out, static_cast<std::uint32_t>(2 * size));
    put_u16(out, 1);   // planes
    put_u16(out, 32);  // bits a pixel
    put_u32(out, 0);   // no compression
    put_u32(out, static_cast<std::uint32_t>(image_bytes));
    for (int i = 0; i < 4; ++i) put_u32(out, 0);  // resolution and palette: none
    // The `row-- > 0` form counts from size - 1 down to 0 without wrapping the unsigned counter,
    // so the bottom row is written first.
    for (size_t row = size; row-- > 0;) {
        for (size_t x = 0; x < size; ++x) {
            const std::uint8_t* p = &image.rgba[(row * size + x) * 4];
            // Red and blue are swapped to give BGRA order; alpha is kept as it is.
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (size_t row = size; row-- > 0;) {
        std::vector<std::uint8_t> mask(mask_row_bytes, 0);
        for (size_t x = 0; x < size; ++x) {
            // Only fully transparent pixels (alpha 0) are marked, and the leftmost pixel of each
            // byte takes the high bit.
            if (image.rgba[(row * size + x) * 4 + 3] == 0) mask[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> encode_icon_file(const std::vector<IconImage>& images) {
    std::vector<std::vector<std::uint8_t>> encoded;
    for (const IconImage& image : images) {
        // One bad image makes the whole result empty, even when earlier images were already
        // encoded.
        if (image.size < 1 || image.size > 256 ||
            image.rgba.size() != static_cast<size_t>(image.size) * static_cast<size_t>(image.size) * 4)
            return {};
        // Sizes above 256 are rejected above, so only an image of exactly 256 pixels goes out as
        // PNG.
        encoded.push_back(image.size >= png_from_size ? encode_png(image.size, image.size, image.rgba)
                                                      : icon_bitmap(image));
    }
    std::vector<std::uint8_t> out;
    put_u16(out, 0);
    put_u16(out, 1);  // icon, not cursor
    put_u16(out, static_cast<std::uint32_t>(images.size()));
    // The first image's data starts after the directory and all the entries: with four images that
    // is 6 + 4 × 16 = 70.
    size_t offset = directory_size + entry_size * images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        // A single byte cannot hold 256, so the entry writes 0 for that size.
        const auto side = static_cast<std::uint8_t>(images[i].size == 256 ? 0 : images[i].size);  // 0 stands for 256
        out.insert(out.end(), {side, side, 0, 0});  // no palette
        put_u16(out, 1);   // planes
        put_u16(out, 32);  // bits a pixel
        put_u32(out, static_cast<std::uint32_t>(encoded[i].size()));
        put_u32(out, static_cast<std::uint32_t>(offset));
        offset += encoded[i].size();
    }
    for (const auto& data : encoded) out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> program_icon_file() {
    std::vector<IconImage> images;
    for (const int size : program_icon_sizes) images.push_back({size, program_icon_pixels(size)});
    return encode_icon_file(images);
}

}  // namespace varnolt
