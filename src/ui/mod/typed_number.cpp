#include "ui/mod/typed_number.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

namespace varnolt {
namespace {

// Fraction digits past these change nothing a double holds.
constexpr std::size_t kFractionDigits = 17;
// More digits than this in held units lie beyond every field's range (and 64 bits).
constexpr std::size_t kHeldDigits = 18;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool digits_only(std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; }

// A decimal as typed: its sign and its digits before and after the separator.
struct TypedDecimal {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

std::optional<TypedDecimal> split_typed_decimal(std::string_view text) {
    text = trim_blanks(text);
    TypedDecimal decimal;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        decimal.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t separator = text.find_first_of(".,");
    decimal.whole = text.substr(0, separator);
    if (separator != std::string_view::npos) decimal.fraction = text.substr(separator + 1);
    if (!digits_only(decimal.whole) || !digits_only(decimal.fraction)) return std::nullopt;
    if (decimal.whole.empty() && decimal.fraction.empty()) return std::nullopt;
    return decimal;
}

// The number of zeros of a unit that is a power of ten (10 gives 1).
std::size_t zeros_of(std::int64_t unit) {
    std::size_t zeros = 0;
    for (; unit >= 10; unit /= 10) ++zeros;
    return zeros;
}

// The typed decimal in held units, exactly: the whole units (nothing beyond kHeldDigits digits) and
// whether a part of one was left over, and whether it was half a unit or more.
struct HeldUnits {
    std::uint64_t whole = 0;
    bool part_left = false;
    bool half_or_more = false;
};
std::optional<HeldUnits> held_units(const TypedDecimal& decimal, std::int64_t per_typed_unit) {
    const std::size_t shifted = std::min(zeros_of(per_typed_unit), decimal.fraction.size());
    std::string digits(decimal.whole);
    digits += decimal.fraction.substr(0, shifted);
    digits.append(zeros_of(per_typed_unit) - shifted, '0');
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > kHeldDigits) return std::nullopt;
    HeldUnits held;
    for (const char c : digits) held.whole = held.whole * 10 + static_cast<std::uint64_t>(c - '0');
    const std::string_view rest = decimal.fraction.substr(shifted);
    held.part_left = rest.find_first_not_of('0') != std::string_view::npos;
    held.half_or_more = !rest.empty() && rest.front() >= '5';
    return held;
}

}  // namespace

std::optional<double> parse_typed_number(std::string_view text) {
    const auto decimal = split_typed_decimal(text);
    if (!decimal) return std::nullopt;
    double whole = 0.0;
    for (const char c : decimal->whole) whole = whole * 10.0 + static_cast<double>(c - '0');
    std::uint64_t fraction = 0;
    const std::string_view counted = decimal->fraction.substr(0, kFractionDigits);
    for (const char c : counted) fraction = fraction * 10 + static_cast<std::uint64_t>(c - '0');
    const double value =
        whole + static_cast<double>(fraction) / std::pow(10.0, static_cast<double>(counted.size()));
    return decimal->negative ? -value : value;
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

std::string held_value_text(std::int64_t value, const TypedNumberRule& rule) {
    return rule.value_text ? rule.value_text(value) : typed_number_text(value, rule.per_typed_unit);
}

Result<TypedNumber> read_typed_number(std::string_view text, const TypedNumberRule& rule) {
    const auto decimal = split_typed_decimal(text);
    if (!decimal) return fail("ce n'est pas un nombre");
    const auto named = [&rule](std::int64_t value) { return held_value_text(value, rule); };
    const std::string out_of_range = fmt::format("hors de la plage {} … {}", named(rule.lowest), named(rule.highest));
    const auto held = held_units(*decimal, rule.per_typed_unit);
    if (!held) return fail(out_of_range);
    // Halves away from zero: the sign applies to the rounded size.
    const auto size = static_cast<std::int64_t>(held->whole + (held->half_or_more ? 1 : 0));
    const std::int64_t rounded = decimal->negative ? -size : size;
    if (rounded < rule.lowest || rounded > rule.highest) return fail(out_of_range);
    const std::int64_t kept =
        rule.grid ? rule.grid(rounded) : nearest_step(rounded, rule.lowest, rule.highest, rule.step);
    const bool typed_zero = held->whole == 0 && !held->part_left;
    if (kept == 0 && !typed_zero) return fail(fmt::format("trop petit : arrondi, il donnerait {}", named(0)));
    return TypedNumber{kept, held->part_left || kept != rounded};
}

}  // namespace varnolt
