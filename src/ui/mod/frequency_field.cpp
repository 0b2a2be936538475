#include "ui/mod/frequency_field.hpp"

#include <algorithm>
#include <array>
#include <cctype>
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

std::vector<std::string_view> split_at(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t point = text.find(separator, start);
        parts.push_back(text.substr(start, point == std::string_view::npos ? std::string_view::npos : point - start));
        if (point == std::string_view::npos) return parts;
        start = point + 1;
    }
}

// The blanks a typed frequency may hold: spaces and tabs, and the no-break spaces a French
// spreadsheet or word processor puts between groups of digits.
constexpr std::array<std::string_view, 5> kBlanks{" ", "\t", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"};

// The byte length of the blank that starts `text`; 0 when none does.
std::size_t blank_at(std::string_view text) {
    for (const std::string_view blank : kBlanks) {
        if (text.starts_with(blank)) return blank.size();
    }
    return 0;
}

std::string_view trim_frequency_blanks(std::string_view text) {
    while (const std::size_t size = blank_at(text)) text.remove_prefix(size);
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view blank : kBlanks) {
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                trimmed = true;
            }
        }
    }
    return text;
}

// The whole UTF-8 character that starts `text`, for naming it in a refusal.
std::string_view first_character(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t size = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(0, size);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool ends_with_unit(std::string_view text, std::string_view unit) {
    if (text.size() < unit.size()) return false;
    const std::string_view end = text.substr(text.size() - unit.size());
    return std::equal(end.begin(), end.end(), unit.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

enum class Unit : std::uint8_t { none, hertz, megahertz };

// The unit written after the number, taken off the text.
Unit take_unit(std::string_view& text) {
    if (!ends_with_unit(text, "hz")) return Unit::none;
    text.remove_suffix(2);
    Unit unit = Unit::hertz;
    if (ends_with_unit(text, "m")) {
        text.remove_suffix(1);
        unit = Unit::megahertz;
    }
    text = trim_frequency_blanks(text);
    return unit;
}

// The digits of a whole number written in groups: blanks may stand between groups of three digits
// after a first group of one to three ("14 074 000"). Nothing when a group has another width.
std::optional<std::string> join_digit_groups(std::string_view text) {
    std::string digits;
    std::size_t group = 0;
    bool grouped = false;
    while (!text.empty()) {
        if (const std::size_t blank = blank_at(text)) {
            if (group == 0 || (grouped && group != 3) || (!grouped && group > 3)) return std::nullopt;
            grouped = true;
            group = 0;
            text.remove_prefix(blank);
            continue;
        }
        digits.push_back(text.front());
        ++group;
        text.remove_prefix(1);
    }
    if (grouped && group != 3) return std::nullopt;
    return digits;
}

constexpr std::string_view kFinerThanHertz = "plus fin que le hertz (six décimales au plus)";

Result<std::uint64_t> parse_whole_number(std::string_view text, Unit unit) {
    const auto digits = join_digit_groups(text);
    if (!digits) return fail("groupes de chiffres mal formés (ex: 14 074 000)");
    const auto number = read_decimal(*digits);
    if (!number) return fail("Nombre invalide");
    // Digits grouped by thousands write hertz; below 100 000 they would be read as megahertz.
    const bool grouped = digits->size() != text.size();
    if (grouped && unit == Unit::none && *number < kMegahertzLimit) {
        return fail("groupes de milliers sous 100 000 : écrire 14 074 000 (Hz) ou 14,074 (MHz)");
    }
    const bool megahertz = unit == Unit::megahertz || (unit == Unit::none && *number < kMegahertzLimit);
    if (!megahertz) return *number;
    const auto hz = checked_multiply(*number, kHzPerMhz);
    if (!hz) return fail("Nombre invalide");
    return *hz;
}

// The fraction of "M.F" as millionths, padded on the right to six digits; nothing when a digit past
// the sixth is not 0 (a part of a hertz, which no field holds).
std::optional<std::uint64_t> read_millionths(std::string_view fraction) {
    if (fraction.size() > 6 && fraction.find_first_not_of('0', 6) != std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        value = value * 10 + (i < fraction.size() ? static_cast<std::uint64_t>(fraction[i] - '0') : 0);
    }
    return value;
}

Result<std::uint64_t> parse_megahertz_and_fraction(std::string_view megahertz, std::string_view fraction) {
    const auto mhz = read_decimal(megahertz);
    if (!mhz) return fail("MHz invalide");
    const auto millionths = read_millionths(fraction);
    if (!millionths) return fail(std::string(kFinerThanHertz));
    const auto whole = checked_multiply(*mhz, kHzPerMhz);
    const auto hz = whole ? checked_add(*whole, *millionths) : std::nullopt;
    if (!hz) return fail("MHz invalide");
    return *hz;
}

// A group of the M.K.H form: three digits; `name` says which in the refusal.
Result<std::uint64_t> read_group_of_three(std::string_view group, std::string_view name) {
    if (group.empty()) return fail(fmt::format("{} invalide", name));
    if (group.size() != 3) return fail(fmt::format("{} invalide : trois chiffres attendus (ex: 14.074.000)", name));
    return *read_decimal(group);
}

Result<std::uint64_t> parse_megahertz_kilohertz_hertz(std::string_view megahertz, std::string_view kilohertz,
                                                      std::string_view hertz) {
    const auto mhz = read_decimal(megahertz);
    if (!mhz) return fail("MHz invalide");
    const auto khz = read_group_of_three(kilohertz, "kHz");
    if (!khz) return fail(khz.error());
    const auto hz = read_group_of_three(hertz, "Hz");
    if (!hz) return fail(hz.error());

    // A sum beyond 64 bits fails with the text of the part that makes it overflow.
    const auto mhz_part = checked_multiply(*mhz, kHzPerMhz);
    if (!mhz_part) return fail("MHz invalide");
    const auto with_khz = checked_add(*mhz_part, *khz * kHzPerKhz);
    if (!with_khz) return fail("kHz invalide");
    const auto total = checked_add(*with_khz, *hz);
    if (!total) return fail("Hz invalide");
    return *total;
}

}  // namespace

Result<std::uint64_t> parse_frequency_mhz(std::string_view text) {
    text = trim_frequency_blanks(text);
    const Unit unit = take_unit(text);
    if (text.empty()) return fail("Entrée vide");

    char separator = 0;
    bool blanks = false;
    for (std::string_view rest = text; !rest.empty();) {
        if (const std::size_t blank = blank_at(rest)) {
            blanks = true;
            rest.remove_prefix(blank);
            continue;
        }
        const char c = rest.front();
        if (c == '.' || c == ',') {
            if (separator != 0 && separator != c) return fail("point et virgule mêlés (ex: 14.074.500 ou 14,0745)");
            separator = c;
        } else if (!is_digit(c)) {
            return fail(fmt::format("caractère « {} » refusé : chiffres, espaces, point ou virgule seulement",
                                    first_character(rest)));
        }
        rest.remove_prefix(1);
    }
    if (separator == 0) return parse_whole_number(text, unit);
    if (blanks) return fail("espace au milieu du nombre (ex: 14.074.000)");

    const std::vector<std::string_view> parts = split_at(text, separator);
    switch (parts.size()) {
        case 2:
            if (unit == Unit::hertz) return fail("« Hz » suit des hertz : 14.074.000 Hz ou 14074000 Hz");
            return parse_megahertz_and_fraction(parts[0], parts[1]);
        case 3:
            if (unit == Unit::megahertz) return fail("« MHz » suit des mégahertz : 14.074 MHz");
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
