#include "platform/window_icon.hpp"

#include <cstdlib>

namespace varnolt {
namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

constexpr Rgba outer_ring{0, 114, 188, 255};
constexpr Rgba inner_ring{0, 190, 240, 255};
constexpr Rgba centre_dot{220, 40, 40, 255};
constexpr Rgba cross_hair{180, 180, 180, 200};
constexpr Rgba transparent{0, 0, 0, 0};

// A point of the design: its offset from the icon's centre is (dx, dy) / scale in units of the
// 32-pixel grid, in whole numbers so that every system draws the same pixels. The shapes are
// those that the grid's pixel centres fall in: the cross hairs are its two middle columns and rows.
Rgba design_colour(std::int64_t dx, std::int64_t dy, std::int64_t scale) {
    // Distances and bounds in half grid units, squared: no square root, no rounding.
    const std::int64_t d2 = 4 * (dx * dx + dy * dy);
    const auto within = [&](std::int64_t low, std::int64_t high) {
        return d2 >= low * low * scale * scale && d2 <= high * high * scale * scale;
    };
    if (within(26, 30)) return outer_ring;  // 13 to 15 grid units from the centre
    if (within(14, 18)) return inner_ring;  // 7 to 9
    if (within(0, 8)) return centre_dot;    // up to 4
    if (std::abs(dx) <= scale || std::abs(dy) <= scale) return cross_hair;  // within 1 of a centre line
    return transparent;
}

void put(std::uint8_t* at, const Rgba& p) {
    at[0] = p.r;
    at[1] = p.g;
    at[2] = p.b;
    at[3] = p.a;
}

// Pixel x of n spans [x, x + 1) / n of the icon; its sample (i + 1/2) / k within it lies, measured
// from the centre in grid units, at (32 (2k x + 2i + 1) - 32 k n) / (2 k n).
std::int64_t sample_offset(int pixel, int sample, int samples, int size) {
    return 32 * (2 * static_cast<std::int64_t>(samples) * pixel + 2 * sample + 1) -
           32 * static_cast<std::int64_t>(samples) * size;
}

}  // namespace

WindowIconPixels window_icon_pixels() {
    WindowIconPixels pixels{};
    constexpr std::int64_t scale = 2 * window_icon_size;
    for (int y = 0; y < window_icon_size; ++y) {
        for (int x = 0; x < window_icon_size; ++x) {
            const Rgba p = design_colour(sample_offset(x, 0, 1, window_icon_size),
                                         sample_offset(y, 0, 1, window_icon_size), scale);
            put(&pixels[static_cast<size_t>((y * window_icon_size + x) * 4)], p);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> program_icon_pixels(int size) {
    if (size <= 0) return {};
    if (size == window_icon_size) {
        const WindowIconPixels exact = window_icon_pixels();
        return {exact.begin(), exact.end()};
    }
    constexpr int samples = 4;
    const std::int64_t scale = 2 * static_cast<std::int64_t>(samples) * size;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Colours weighted by their opacity, so that a transparent sample adds no black.
            std::int64_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Rgba p = design_colour(sample_offset(x, sx, samples, size),
                                                 sample_offset(y, sy, samples, size), scale);
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            }
            Rgba out = transparent;
            if (a > 0) {
                constexpr std::int64_t count = samples * samples;
                out = {static_cast<std::uint8_t>((r + a / 2) / a), static_cast<std::uint8_t>((g + a / 2) / a),
                       static_cast<std::uint8_t>((b + a / 2) / a), static_cast<std::uint8_t>((a + count / 2) / count)};
            }
            put(&pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4], out);
        }
    }
    return pixels;
}

}  // namespace varnolt
