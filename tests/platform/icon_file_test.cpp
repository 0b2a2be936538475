// The Windows icon file: the committed file is what the code draws, its directory and bitmaps are
// laid out as Windows reads them, and its PNG reads back, through zlib, as the drawn pixels.

#include "platform/icon_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/png_image.hpp"
#include "platform/window_icon.hpp"

#if defined(VARNOLT_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace varnolt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian reads, as the icon format stores its fields; u32 joins two u16 halves. at() throws
// past the end rather than reading beyond the vector.
std::uint32_t u16(const Bytes& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
std::uint32_t u32(const Bytes& b, size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }

// One directory entry: its side in pixels and the bytes of its image.
struct Entry {
    int size;
    Bytes data;
};

// The images of an icon file, with the directory's own checks.
std::vector<Entry> icon_entries(const Bytes& file) {
    // The 6-byte header holds a zero field, a type of 1 for an icon, and the image count.
    EXPECT_EQ(u16(file, 0), 0u);
    EXPECT_EQ(u16(file, 2), 1u) << "an icon, not a cursor";
    const size_t count = u16(file, 4);
    std::vector<Entry> entries;
    // Each directory entry takes 16 bytes after the header, so with 4 images the first one starts
    // at 6 + 64 = 70.
    size_t expected_offset = 6 + 16 * count;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 6 + 16 * i;
        // A width byte of 0 stands for 256, since a byte cannot hold it.
        const int size = file.at(at) == 0 ? 256 : file.at(at);
        EXPECT_EQ(file.at(at + 1), file.at(at)) << "square";
        EXPECT_EQ(u16(file, at + 4), 1u) << "planes";
        EXPECT_EQ(u16(file, at + 6), 32u) << "bits a pixel";
        const size_t length = u32(file, at + 8);
        const size_t offset = u32(file, at + 12);
        // Each image must start where the previous one ends. The final check against file.size()
        // then rules out gaps and trailing bytes.
        EXPECT_EQ(offset, expected_offset) << "images back to back, in directory order";
        expected_offset = offset + length;
        entries.push_back({size, Bytes(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                       file.begin() + static_cast<std::ptrdiff_t>(offset + length))});
    }
    EXPECT_EQ(expected_offset, file.size());
    return entries;
}

// Compares the resource file byte for byte with the bytes program_icon_file() builds now.
TEST(IconFile, TheCommittedFileIsTheIconDrawnInCode) {
    const std::string path = std::string(VARNOLT_RESOURCE_DIR) + "/varnolt.ico";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const Bytes committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(committed == program_icon_file())
        << path << " differs from the icon drawn in code; write it again with\n"
        << "  cmake --build build --target varnolt_write_icon && build/varnolt_write_icon " << path;
}

// Entries are compared in order with program_icon_sizes. The last one must start with the 8-byte
// PNG signature rather than a bitmap header.
TEST(IconFile, HoldsTheFourSizesBitmapsUpTo48AndAPngAt256) {
    const std::vector<Entry> entries = icon_entries(program_icon_file());
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].size, program_icon_sizes[i]);
    const Bytes png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(Bytes(entries[3].data.begin(), entries[3].data.begin() + 8) == png_signature);
    // Explorer's largest view should not weigh on the file: the PNG is a small part of 256 KiB.
    EXPECT_LT(entries[3].data.size(), 32u * 1024);
}

// Skips the 256 entry, which is a PNG. Each bitmap has a 40-byte header whose height is doubled
// because the colour rows and the mask rows share it. The mask row is padded to 4 bytes: for 16
// that is (16+31)/32×4 = 4, for 48 it is 8, so a 16 image takes 40 + 1024 + 64 = 1128 bytes.
TEST(IconFile, BitmapsHoldThePixelsBottomUpWithTheTransparencyMask) {
    for (const Entry& entry : icon_entries(program_icon_file())) {
        if (entry.size == 256) continue;
        SCOPED_TRACE(entry.size);
        const Bytes& b = entry.data;
        const size_t size = static_cast<size_t>(entry.size);
        ASSERT_EQ(u32(b, 0), 40u);
        EXPECT_EQ(u32(b, 4), size);
        EXPECT_EQ(u32(b, 8), 2 * size) << "colours and mask";
        EXPECT_EQ(u16(b, 14), 32u);
        EXPECT_EQ(u32(b, 16), 0u) << "uncompressed";
        const size_t mask_row = (size + 31) / 32 * 4;
        ASSERT_EQ(b.size(), 40 + size * size * 4 + mask_row * size);

        const Bytes pixels = program_icon_pixels(entry.size);
        for (size_t y = 0; y < size; ++y) {
            for (size_t x = 0; x < size; ++x) {
                // Rows are stored bottom-up: drawn row y sits at stored row size-1-y. The drawn
                // RGBA is compared as BGRA.
                const size_t stored = 40 + ((size - 1 - y) * size + x) * 4;
                const size_t drawn = (y * size + x) * 4;
                const Bytes bgra(b.begin() + static_cast<std::ptrdiff_t>(stored),
                                 b.begin() + static_cast<std::ptrdiff_t>(stored + 4));
                ASSERT_EQ(bgra, (Bytes{pixels[drawn + 2], pixels[drawn + 1], pixels[drawn], pixels[drawn + 3]}))
                    << x << "," << y;
                // Mask bits run from the high bit down, so x = 10 reads byte 1, bit 5. A set bit
                // must match an alpha of 0.
                const std::uint8_t mask = b[40 + size * size * 4 + (size - 1 - y) * mask_row + x / 8];
                const bool transparent = (mask >> (7 - x % 8)) & 1;
                ASSERT_EQ(transparent, pixels[drawn + 3] == 0) << x << "," << y;
            }
        }
    }
}

// Each encoder returns an empty result for bad input: an image one byte short of 16×16×4, a zero
// size, a 512 side beyond the 256 a directory byte can express, and a 2×2 PNG given 15 of its 16
// bytes.
TEST(IconFile, ImagesThatDoNotFitTheirSizeGiveNoFile) {
    EXPECT_TRUE(encode_icon_file({{16, Bytes(16 * 16 * 4 - 1)}}).empty());
    EXPECT_TRUE(encode_icon_file({{0, {}}}).empty());
    EXPECT_TRUE(encode_icon_file({{512, Bytes(512 * 512 * 4)}}).empty());
    EXPECT_TRUE(encode_png(2, 2, Bytes(15)).empty());
    EXPECT_TRUE(encode_png(0, 0, {}).empty());
}

TEST(PngImage, ChecksumsMatchTheirPublishedValues) {
    const std::string check = "123456789";
    const Bytes digits(check.begin(), check.end());
    EXPECT_EQ(crc32(digits), 0xCBF43926u);
    const std::string word = "Wikipedia";
    EXPECT_EQ(adler32(Bytes(word.begin(), word.end())), 0x11E60398u);
    // Adler-32 starts with a sum of 1, which is what an empty input returns.
    EXPECT_EQ(adler32({}), 1u);
}

#if defined(VARNOLT_HAVE_ZLIB)

// PNG stores its numbers big-endian, unlike the icon directory.
std::uint32_t u32_be(const Bytes& b, size_t at) {
    return (std::uint32_t{b.at(at)} << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}

// The rows a PNG holds, read by zlib: each chunk's CRC checked, the IDAT inflated, the filter bytes
// checked and dropped.
Bytes png_pixels(const Bytes& png, int width, int height) {
    // After the 8-byte signature the IHDR chunk has length 13. Its last five bytes ask for 8 bits
    // per channel, colour type 6 (RGBA), and no compression, filter or interlace variants.
    EXPECT_EQ(u32_be(png, 8), 13u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(u32_be(png, 16), static_cast<std::uint32_t>(width));
    EXPECT_EQ(u32_be(png, 20), static_cast<std::uint32_t>(height));
    EXPECT_EQ(Bytes(png.begin() + 24, png.begin() + 29), (Bytes{8, 6, 0, 0, 0}));
    Bytes compressed;
    std::vector<std::string> types;
    // Each chunk is a length, a 4-byte type, its data, then a CRC over type and data. That makes
    // 12 + length bytes, and only the IDAT data is kept.
    for (size_t at = 8; at < png.size();) {
        const size_t length = u32_be(png, at);
        const auto typed = png.data() + at + 4;
        types.emplace_back(typed, typed + 4);
        EXPECT_EQ(u32_be(png, at + 8 + length), ::crc32(0, typed, static_cast<uInt>(length + 4))) << types.back();
        if (types.back() == "IDAT") compressed.insert(compressed.end(), typed + 4, typed + 4 + length);
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // Each row is one filter byte plus width×4 pixel bytes, so a 2×3 image inflates to 27 bytes.
    // raw gets 28, so a stream one byte too long fills the spare byte and fails the length check.
    const size_t row = static_cast<size_t>(width) * 4 + 1;
    Bytes raw(row * static_cast<size_t>(height) + 1);  // one spare byte: a longer stream is an error
    uLongf raw_length = static_cast<uLongf>(raw.size());
    EXPECT_EQ(::uncompress(raw.data(), &raw_length, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
    EXPECT_EQ(raw_length, raw.size() - 1);
    Bytes pixels;
    // The loop stops at raw_length, so a short stream never reads past the decoded bytes.
    for (size_t y = 0; y < static_cast<size_t>(height) && (y + 1) * row <= raw_length; ++y) {
        // Filter 0 means the row is stored as is, so only the leading byte is dropped.
        EXPECT_EQ(raw[y * row], 0) << "filter of row " << y;
        pixels.insert(pixels.end(), raw.begin() + static_cast<std::ptrdiff_t>(y * row + 1),
                      raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    }
    return pixels;
}

TEST(PngImage, ReadsBackThroughZlib) {
    struct Case {
        int width, height;
    };
    // One pixel; rows shorter than a match; a repeating pattern that matches one pixel back and
    // one row back; rows too wide for deflate to reach the row above.
    const Case cases[] = {{1, 1}, {2, 3}, {40, 30}, {8200, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Bytes rgba(static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4);
        // The fill changes every pixel with (i/4)%7 and every five bytes with (i/5)%3: i = 4 gives
        // 37, and i = 5 gives 38.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>((i / 4) % 7 * 37 + (i / 5) % 3);
        EXPECT_EQ(png_pixels(encode_png(c.width, c.height, rgba), c.width, c.height), rgba);
    }
}

// Inflates the icon's PNG and compares it with the 256 drawing in top-down RGBA order.
TEST(IconFile, ThePngReadsBackAsThe256PixelDrawing) {
    const std::vector<Entry> entries = icon_entries(program_icon_file());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(png_pixels(entries[3].data, 256, 256), program_icon_pixels(256));
}

#endif

}  // namespace
}  // namespace varnolt
