#include "platform/window_icon.hpp"

#include <cmath>

namespace varnolt {
namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

Rgba icon_pixel(int x, int y) {
    const float dx = static_cast<float>(x) - 15.5f;
    const float dy = static_cast<float>(y) - 15.5f;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d >= 13.0f && d <= 15.0f) return {0, 114, 188, 255};
    if (d >= 7.0f && d <= 9.0f) return {0, 190, 240, 255};
    if (d <= 4.0f) return {220, 40, 40, 255};
    if (x == 15 || x == 16 || y == 15 || y == 16) return {180, 180, 180, 200};
    return {0, 0, 0, 0};
}

}  // namespace

WindowIconPixels window_icon_pixels() {
    WindowIconPixels pixels{};
    for (int y = 0; y < window_icon_size; ++y) {
        for (int x = 0; x < window_icon_size; ++x) {
            const Rgba p = icon_pixel(x, y);
            const size_t at = static_cast<size_t>((y * window_icon_size + x) * 4);
            pixels[at] = p.r;
            pixels[at + 1] = p.g;
            pixels[at + 2] = p.b;
            pixels[at + 3] = p.a;
        }
    }
    return pixels;
}

}  // namespace varnolt
