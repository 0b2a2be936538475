/*
 * Checks the generated window icon, an RGBA buffer of window_icon_size rows of window_icon_size
 * pixels. Sampled pixels must carry one of five colours: transparent background, outer ring, inner
 * ring, centre dot or cross hair. The alpha channel must also match between each pixel and its
 * reflection through the centre.
 */
#include "platform/window_icon.hpp"

#include <gtest/gtest.h>

namespace varnolt {
namespace {

struct IconCase {
    int x, y;
    std::array<std::uint8_t, 4> rgba;
};

constexpr std::array<std::uint8_t, 4> transparent{0, 0, 0, 0};
constexpr std::array<std::uint8_t, 4> outer_ring{0, 114, 188, 255};
constexpr std::array<std::uint8_t, 4> inner_ring{0, 190, 240, 255};
constexpr std::array<std::uint8_t, 4> centre_dot{220, 40, 40, 255};
constexpr std::array<std::uint8_t, 4> cross_hair{180, 180, 180, 200};

TEST(WindowIcon, PixelsFallInTheirRingDotOrCrossHair) {
    // Down column 15 the colours run cross hair at 0, outer ring at 1 and 2, cross hair at 3,
    // inner ring at 8, cross hair at 10 and centre dot at 12. So the rings and dot cover the cross
    // hair where they meet it.
    const IconCase cases[] = {
        {0, 0, transparent},   {31, 31, transparent}, {15, 0, cross_hair},   {0, 15, cross_hair},
        {15, 1, outer_ring},   {15, 2, outer_ring},   {5, 5, outer_ring},    {15, 3, cross_hair},
        {15, 8, inner_ring},   {10, 10, inner_ring},  {15, 10, cross_hair},  {15, 12, centre_dot},
        {12, 15, centre_dot},  {15, 15, centre_dot},  {16, 16, centre_dot},  {6, 10, transparent},
    };
    const WindowIconPixels pixels = window_icon_pixels();
    for (const IconCase& c : cases) {
        // Pixels are stored row by row, four bytes each, so channel k of pixel (x, y) sits at (y *
        // window_icon_size + x) * 4 + k.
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
            // Only alpha is compared at the mirrored point (31 - x, 31 - y), so the colours of the
            // two halves may differ.
            const size_t b = static_cast<size_t>(((31 - y) * window_icon_size + (31 - x)) * 4);
            ASSERT_EQ(pixels[a + 3], pixels[b + 3]) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace varnolt
