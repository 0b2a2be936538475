#include "ui/mod/typed_number.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

namespace varnolt {
namespace {

// Fraction digits past these change nothing a field holds.
constexpr std::size_t kFractionDigits = 17;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Beyond this no conversion to 64 bits is defined; every field's range lies far inside it.
constexpr double kLargestHeld = 9.0e18;

}  // namespace

std::optional<double> parse_typed_number(std::string_view text) {
    text = trim_blanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double whole = 0.0;
    std::uint64_t fraction = 0;
    std::size_t fraction_digits = 0;
    bool digits = false;
    bool separator = false;
    for (const char c : text) {
        if (c == '.' || c == ',') {
            if (separator) return std::nullopt;
            separator = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        const auto digit = static_cast<unsigned>(c - '0');
        if (!separator) {
            whole = whole * 10.0 + digit;
        } else if (fraction_digits < kFractionDigits) {
            fraction = fraction * 10 + digit;
            ++fraction_digits;
        }
    }
    if (!digits) return std::nullopt;
    const double value = whole + static_cast<double>(fraction) / std::pow(10.0, static_cast<double>(fraction_digits));
    return negative ? -value : value;
}

std::int64_t nearest_step(std::int64_t value, std::int64_t lowest, std::int64_t highest, std::int64_t step) {
    if (value <= lowest) return lowest;
    if (value >= highest) return highest;
    step = std::max<std::int64_t>(step, 1);
    const std::int64_t snapped = lowest + (value - lowest + step / 2) / step * step;
    return std::clamp(snapped, lowest, highest);
}

std::string typed_number_text(std::int64_t value, std::int64_t per_typed_unit) {
    if (per_typed_unit <= 1) return std::to_string(value);
    const std::uint64_t size = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto unit = static_cast<std::uint64_t>(per_typed_unit);
    std::string text = (value < 0 ? "-" : "") + std::to_string(size / unit);
    if (const std::uint64_t rest = size % unit; rest != 0) {
        // The unit is a power of ten: its digits after the first give the fraction's width.
        const std::size_t width = std::to_string(unit).size() - 1;
        std::string fraction = fmt::format("{:0{}}", rest, width);
        while (fraction.back() == '0') fraction.pop_back();
        text += '.' + fraction;
    }
    return text;
}

Result<std::int64_t> read_typed_number(std::string_view text, const TypedNumberRule& rule) {
    const auto number = parse_typed_number(text);
    if (!number) return fail("ce n'est pas un nombre");
    const auto named = [&](std::int64_t value) {
        return rule.value_text ? rule.value_text(value) : typed_number_text(value, rule.per_typed_unit);
    };
    const std::string out_of_range = fmt::format("hors de la plage {} … {}", named(rule.lowest), named(rule.highest));
    const double held = *number * static_cast<double>(rule.per_typed_unit);
    if (!(std::fabs(held) < kLargestHeld)) return fail(out_of_range);
    const std::int64_t rounded = std::llround(held);
    if (rounded < rule.lowest || rounded > rule.highest) return fail(out_of_range);
    return nearest_step(rounded, rule.lowest, rule.highest, rule.step);
}

}  // namespace varnolt
