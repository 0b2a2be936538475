// The values the widgets show, apart from any drawing so that they stand without a GUI.
#include <cmath>

#include <fmt/format.h>

#include <algorithm>

#include "model/radio_limits.hpp"
#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

// The sRGB transfer function (IEC 61966-2-1) and its inverse.
double srgb_to_linear(std::uint8_t channel) {
    // Scales the 8-bit channel to 0..1, then undoes the sRGB curve: values at or below 0.04045 lie
    // on the straight segment, so 10/255 ≈ 0.039 becomes ≈ 0.0030.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Applies the curve back and rounds to 0..255. The `!(c > 0.0)` test sends NaN and negatives to 0,
// and anything above 1 saturates at 255.
std::uint8_t linear_to_srgb(double linear) {
    const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    if (!(c > 0.0)) return 0;
    if (c > 1.0) return 255;
    return static_cast<std::uint8_t>(std::lround(c * 255.0));
}

}  // namespace

// All three channels are scaled by the same 1.2 in linear light, not in sRGB values. A black
// channel stays 0 and a full one stays 255 through the clamp. The outline is opaque whatever the
// fill's alpha.
Rgba badge_outline_colour(Rgba fill) {
    const auto brighten = [](std::uint8_t channel) { return linear_to_srgb(srgb_to_linear(channel) * 1.2); };
    return {brighten(fill.r), brighten(fill.g), brighten(fill.b), 255};
}

// Wider ranges get coarser steps: a top of 6000 Hz gives 1000, 4000 gives 100, and 3000 itself
// (not above 3000) gives 50.
std::uint32_t hz_slider_step(std::uint32_t highest_hz) {
    if (highest_hz > 5000) return 1000;
    if (highest_hz > 3000) return 100;
    return 50;
}

// The two limits are ordered first, so either argument order works, and the value is clamped into
// them.
std::uint32_t dsp_slider_width(DspMode mode, std::uint32_t value, std::uint32_t lowest_hz, std::uint32_t highest_hz) {
    const std::uint32_t lowest = std::min(lowest_hz, highest_hz);
    const std::uint32_t highest = std::max(lowest_hz, highest_hz);
    const std::uint32_t held = std::clamp(value, lowest, highest);
    // Outside FM the width is the mode's nearest listed width, brought back inside the limits.
    if (mode != DspMode::FM) return std::clamp(nearest_dsp_width(mode, held), lowest, highest);
    // The range ends are kept exactly, so the slider reaches them even when they are not multiples
    // of the step.
    if (held == lowest || held == highest) return held;
    const std::uint32_t step = hz_slider_step(highest);
    // Rounds half up to a step multiple in 64 bits, so adding half a step near UINT32_MAX cannot
    // wrap. With held 2760, top 3000 and step 50: (2760+25)/50*50 = 2750.
    const std::uint64_t snapped = (static_cast<std::uint64_t>(held) + step / 2) / step * step;
    // Rounding can pass a limit, for example up past the top, so the result is clamped again.
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(snapped, lowest, highest));
}

std::string format_width_hz(std::uint32_t width_hz) {
    // Below 1000 the width is shown in whole hertz; from 1000 up it is shown in kilohertz with two
    // decimals, so 2400 reads "2.40 kHz".
    if (width_hz < 1000) return fmt::format("{} Hz", width_hz);
    return fmt::format("{:.2f} kHz", width_hz / 1000.0);
}

}  // namespace varnolt
