/*
 * Checks the drawn icons as raw RGBA buffers, stored row by row with four bytes per pixel. The
 * 32-pixel window icon is compared with sampled pixels, with symmetry about its centre, and with a
 * distance rule. program_icon_pixels must reproduce that icon exactly at 32 pixels. At other sizes
 * it must keep each shape in place, stay mirror- and diagonal-symmetric, and keep about the same
 * average opacity.
 */
#include "platform/window_icon.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace varnolt {
namespace {

// An IconCase gives one pixel's coordinates and the four bytes expected there.
struct IconCase {
    int x, y;
    std::array<std::uint8_t, 4> rgba;
};

constexpr std::array<std::uint8_t, 4> transparent{0, 0, 0, 0};
constexpr std::array<std::uint8_t, 4> outer_ring{0, 114, 188, 255};
constexpr std::array<std::uint8_t, 4> inner_ring{0, 190, 240, 255};
constexpr std::array<std::uint8_t, 4> centre_dot{220, 40, 40, 255};
// The cross hair alone is partly transparent, with alpha 200.
constexpr std::array<std::uint8_t, 4> cross_hair{180, 180, 180, 200};

TEST(WindowIcon, PixelsFallInTheirRingDotOrCrossHair) {
    // On column 15, y=1 and y=2 lie inside the outer ring and y=3 lies just inside it, so y=3
    // shows the cross hair. The same holds for y=8 on the inner ring. Pixel (6,10) is about 10.98
    // from the centre, which places it between the rings and off the cross, so it is transparent.
    const IconCase cases[] = {
        {0, 0, transparent},   {31, 31, transparent}, {15, 0, cross_hair},   {0, 15, cross_hair},
        {15, 1, outer_ring},   {15, 2, outer_ring},   {5, 5, outer_ring},    {15, 3, cross_hair},
        {15, 8, inner_ring},   {10, 10, inner_ring},  {15, 10, cross_hair},  {15, 12, centre_dot},
        {12, 15, centre_dot},  {15, 15, centre_dot},  {16, 16, centre_dot},  {6, 10, transparent},
    };
    const WindowIconPixels pixels = window_icon_pixels();
    for (const IconCase& c : cases) {
        // Byte offset of the pixel. For (15,12) it is (12·32 + 15)·4 = 1596.
        const size_t at = static_cast<size_t>((c.y * window_icon_size + c.x) * 4);
        const std::array<std::uint8_t, 4> got{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
        EXPECT_EQ(got, c.rgba) << "pixel (" << c.x << ", " << c.y << ")";
    }
}

TEST(WindowIcon, IsSymmetricAboutItsCentre) {
    const WindowIconPixels pixels = window_icon_pixels();
    for (int y = 0; y < window_icon_size; ++y) {
        for (int x = 0; x < window_icon_size; ++x) {
            const size_t a = static_cast<size_t>((y * window_icon_size + x) * 4);
            // (x,y) is compared with (31−x, 31−y), its reflection through the centre (15.5, 15.5).
            // Only the alpha byte is compared.
            const size_t b = static_cast<size_t>(((31 - y) * window_icon_size + (31 - x)) * 4);
            ASSERT_EQ(pixels[a + 3], pixels[b + 3]) << x << "," << y;
        }
    }
}

// The icon as first described: the distance from (15.5, 15.5) in single precision, the first rule
// that holds giving the colour.
std::array<std::uint8_t, 4> described_pixel(int x, int y) {
    // The pixel's integer position is measured from the centre between pixels 15 and 16.
    const float dx = static_cast<float>(x) - 15.5f;
    const float dy = static_cast<float>(y) - 15.5f;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Rings are tested before the cross hair, so where the cross hair crosses a ring the ring
    // colour wins. For (15,1) the distance is about 14.51, so it shows outer_ring rather than
    // cross_hair.
    if (d >= 13.0f && d <= 15.0f) return outer_ring;
    if (d >= 7.0f && d <= 9.0f) return inner_ring;
    if (d <= 4.0f) return centre_dot;
    // Columns and rows 15 and 16 form a cross hair two pixels wide. It appears only in the gaps
    // that no ring or dot covers.
    if (x == 15 || x == 16 || y == 15 || y == 16) return cross_hair;
    return transparent;
}

// Unlike the sampled test above, every pixel of the whole 32×32 image is held to the rule.
TEST(WindowIcon, EveryPixelFollowsTheDescribedRule) {
    const WindowIconPixels pixels = window_icon_pixels();
    for (int y = 0; y < window_icon_size; ++y) {
        for (int x = 0; x < window_icon_size; ++x) {
            const size_t at = static_cast<size_t>((y * window_icon_size + x) * 4);
            const std::array<std::uint8_t, 4> got{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
            ASSERT_EQ(got, described_pixel(x, y)) << "pixel (" << x << ", " << y << ")";
        }
    }
}

std::array<std::uint8_t, 4> pixel_of(const std::vector<std::uint8_t>& pixels, int size, int x, int y) {
    // The offset is computed in size_t from the start, so large sizes cannot overflow an int.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

TEST(ProgramIcon, At32PixelsIsTheWindowIcon) {
    const WindowIconPixels window = window_icon_pixels();
    // The array is copied into a vector so it can be compared with program_icon_pixels' vector
    // byte for byte.
    EXPECT_EQ(program_icon_pixels(32), std::vector<std::uint8_t>(window.begin(), window.end()));
}

TEST(ProgramIcon, At256PixelsEachShapeKeepsItsPlaceAndColour) {
    // Eight pixels to a grid unit: the centre is the corner between pixels 127 and 128.
    const std::vector<std::uint8_t> icon = program_icon_pixels(256);
    // Columns 15 and 16 of the 32 grid become pixels 120 to 135 here, so at y=2 the cross hair
    // starts at 120 and ends at 135, and 119 and 136 are transparent.
    const IconCase cases[] = {
        {0, 0, transparent},    {255, 255, transparent}, {128, 128, centre_dot}, {127, 100, centre_dot},
        {128, 60, inner_ring},  {70, 128, inner_ring},   {128, 12, outer_ring},  {240, 128, outer_ring},
        {128, 40, cross_hair},  {120, 2, cross_hair},    {135, 253, cross_hair}, {119, 2, transparent},
        {136, 2, transparent},  {60, 60, transparent},
    };
    for (const IconCase& c : cases) {
        EXPECT_EQ(pixel_of(icon, 256, c.x, c.y), c.rgba) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(ProgramIcon, EverySizeIsSymmetricAndKeepsTheDesignsWeight) {
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> icon = program_icon_pixels(size);
        // The buffer must hold size² pixels of four bytes each, which is 1024 bytes for size 16.
        ASSERT_EQ(icon.size(), static_cast<size_t>(size * size * 4));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const auto p = pixel_of(icon, size, x, y);
                // The first check compares the pixel with its left-right mirror, the second with
                // its reflection across the diagonal. Together with the mirror, the diagonal check
                // also gives top-bottom symmetry.
                ASSERT_EQ(p, pixel_of(icon, size, size - 1 - x, y)) << x << "," << y;
                ASSERT_EQ(p, pixel_of(icon, size, y, x)) << x << "," << y;
            }
        }
    }
    // Drawn smaller, the design covers as much of the icon as it does at 32 pixels: averaging keeps
    // the rings' weight instead of dropping or doubling them.
    const auto opacity = [](const std::vector<std::uint8_t>& pixels) {
        // Mean alpha over all pixels, from 0 to 255. i starts at 3 and steps by 4 so that only the
        // alpha byte of each pixel is read.
        double sum = 0;
        for (size_t i = 3; i < pixels.size(); i += 4) sum += pixels[i];
        return sum / static_cast<double>(pixels.size() / 4);
    };
    const double at_32 = opacity(program_icon_pixels(32));
    // Each size may differ from the 32-pixel mean by at most 2 % of that mean.
    for (const int size : {16, 48, 256}) EXPECT_NEAR(opacity(program_icon_pixels(size)), at_32, at_32 * 0.02) << size;
}

}  // namespace
}  // namespace varnolt
