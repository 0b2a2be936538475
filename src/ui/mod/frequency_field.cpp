#include "ui/mod/frequency_field.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "model/frequency_text.hpp"

namespace varnolt {
namespace {

constexpr std::uint64_t kHzPerMhz = 1'000'000;
constexpr std::uint64_t kHzPerKhz = 1'000;
constexpr std::uint64_t kMegahertzLimit = 100'000;  // a plain number from here up is hertz

// A non-empty run of ASCII digits as a 64-bit number; nothing when empty or too large.
std::optional<std::uint64_t> read_decimal(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::uint64_t> checked_multiply(std::uint64_t a, std::uint64_t b) {
    if (b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b) return std::nullopt;
    return a * b;
}

std::optional<std::uint64_t> checked_add(std::uint64_t a, std::uint64_t b) {
    if (a > std::numeric_limits<std::uint64_t>::max() - b) return std::nullopt;
    return a + b;
}

std::vector<std::string_view> split_at_points(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t point = text.find('.', start);
        parts.push_back(text.substr(start, point == std::string_view::npos ? std::string_view::npos : point - start));
        if (point == std::string_view::npos) return parts;
        start = point + 1;
    }
}

// The fraction of "M.F" as millionths: padded on the right to six digits, digits past the
// sixth dropped.
std::uint64_t read_millionths(std::string_view fraction) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        value = value * 10 + (i < fraction.size() ? static_cast<std::uint64_t>(fraction[i] - '0') : 0);
    }
    return value;
}

Result<std::uint64_t> parse_megahertz_and_fraction(std::string_view megahertz, std::string_view fraction) {
    const auto mhz = read_decimal(megahertz);
    if (!mhz) return fail("MHz invalide");
    const auto whole = checked_multiply(*mhz, kHzPerMhz);
    const auto hz = whole ? checked_add(*whole, read_millionths(fraction)) : std::nullopt;
    if (!hz) return fail("MHz invalide");
    return *hz;
}

Result<std::uint64_t> parse_megahertz_kilohertz_hertz(std::string_view megahertz, std::string_view kilohertz,
                                                      std::string_view hertz) {
    const auto mhz = read_decimal(megahertz);
    if (!mhz) return fail("MHz invalide");
    const auto khz = read_decimal(kilohertz);
    if (!khz) return fail("kHz invalide");
    const auto hz = read_decimal(hertz);
    if (!hz) return fail("Hz invalide");

    // A sum beyond 64 bits fails with the text of the part that makes it overflow.
    const auto mhz_part = checked_multiply(*mhz, kHzPerMhz);
    if (!mhz_part) return fail("MHz invalide");
    const auto khz_part = checked_multiply(*khz, kHzPerKhz);
    const auto with_khz = khz_part ? checked_add(*mhz_part, *khz_part) : std::nullopt;
    if (!with_khz) return fail("kHz invalide");
    const auto total = checked_add(*with_khz, *hz);
    if (!total) return fail("Hz invalide");
    return *total;
}

}  // namespace

Result<std::uint64_t> parse_frequency_mhz(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        // A French user's decimal comma is a point.
        if ((c >= '0' && c <= '9') || c == '.') kept.push_back(c);
        if (c == ',') kept.push_back('.');
    }
    if (kept.empty()) return fail("Entrée vide");

    const std::vector<std::string_view> parts = split_at_points(kept);
    switch (parts.size()) {
        case 1: {
            const auto number = read_decimal(parts[0]);
            if (!number) return fail("Nombre invalide");
            return *number < kMegahertzLimit ? *number * kHzPerMhz : *number;
        }
        case 2:
            return parse_megahertz_and_fraction(parts[0], parts[1]);
        case 3:
            return parse_megahertz_kilohertz_hertz(parts[0], parts[1], parts[2]);
        default:
            return fail("Format incorrect (ex: 14.074.000 ou 14.074)");
    }
}

Result<std::uint64_t> read_typed_frequency(std::string_view text, bool zero_refused) {
    auto hz = parse_frequency_mhz(text);
    if (hz && zero_refused && *hz == 0) return fail(std::string(kZeroFrequencyRefusal));
    return hz;
}

std::uint64_t mhz_to_hz(double mhz) {
    const double hz = std::round(mhz * 1'000'000.0);
    if (!(hz > 0.0)) return 0;  // negative, zero and NaN
    // 2^64 is the first double past the range; the conversion is defined below it.
    if (hz >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(hz);
}

std::string format_mhz_field(double mhz) { return format_frequency_text(mhz_to_hz(mhz)); }

std::optional<double> parse_mhz_field(std::string_view text) {
    const auto hz = parse_frequency_mhz(text);
    if (!hz) return std::nullopt;
    return static_cast<double>(*hz) / 1'000'000.0;
}

std::string format_khz_text(std::uint64_t hz) {
    std::string text = std::to_string(hz / kHzPerKhz);
    if (const std::uint64_t rest = hz % kHzPerKhz; rest != 0) {
        std::string fraction = fmt::format("{:03}", rest);
        while (fraction.back() == '0') fraction.pop_back();
        text += '.' + fraction;
    }
    return text + " kHz";
}

std::string format_db_field(double value) { return fmt::format("{:+.0f} dB", value); }

}  // namespace varnolt
