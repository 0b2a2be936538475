#include "platform/custom_glyphs.hpp"

#include <algorithm>
#include <cmath>

namespace varnolt {
namespace {

constexpr int samples_per_axis = 4;

// Paints `colour` with the share of each pixel whose sample points fall inside the shape (unit
// square coordinates, y downwards).
template <class Inside>
void paint_shape(const PixelArea& area, std::uint32_t rgb, Inside inside) {
    for (int py = 0; py < area.height; ++py) {
        for (int px = 0; px < area.width; ++px) {
            int hits = 0;
            for (int sy = 0; sy < samples_per_axis; ++sy) {
                for (int sx = 0; sx < samples_per_axis; ++sx) {
                    const float u = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / samples_per_axis) /
                                    static_cast<float>(area.width);
                    const float v = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / samples_per_axis) /
                                    static_cast<float>(area.height);
                    if (inside(u, v)) ++hits;
                }
            }
            if (hits == 0) continue;
            const std::uint32_t alpha =
                static_cast<std::uint32_t>(hits * 255 / (samples_per_axis * samples_per_axis));
            const size_t at = static_cast<size_t>(area.y + py) * static_cast<size_t>(area.stride) +
                              static_cast<size_t>(area.x + px);
            area.pixels[at] = (rgb & 0x00FFFFFFu) | (alpha << 24);
        }
    }
}

float distance_to_segment(float u, float v, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(u - (ax + t * dx), v - (ay + t * dy));
}

}  // namespace

void paint_green_circle(const PixelArea& area) {
    constexpr std::uint32_t green = 46u | (204u << 8) | (113u << 16);  // (46, 204, 113)
    paint_shape(area, green, [](float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) <= 0.48f; });
}

void paint_broom(const PixelArea& area) {
    constexpr std::uint32_t white = 0x00FFFFFFu;
    paint_shape(area, white, [](float u, float v) {
        // Handle from the top right corner down to the binding.
        if (distance_to_segment(u, v, 0.92f, 0.06f, 0.45f, 0.55f) <= 0.07f) return true;
        // Bristles: a fan beyond the binding, towards the bottom left, cut by thin gaps.
        const float axis = (v - u + 1.0f) * 0.5f;  // 0 at the top right corner, 1 at the bottom left
        const float across = (u + v) * 0.5f;       // 0.5 on the axis
        const float fan = axis - 0.55f;
        if (fan < 0.02f || fan > 0.42f) return false;
        const float half_width = 0.06f + fan * 0.5f;
        if (std::abs(across - 0.5f) > half_width) return false;
        const float stripe = std::fmod((across - 0.5f + 1.0f) * 22.0f, 1.0f);
        return fan < 0.12f || stripe > 0.25f;
    });
}

}  // namespace varnolt
