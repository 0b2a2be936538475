#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ui/mod/frequency_field.hpp"

namespace varnolt {
namespace {

struct ParseCase {
    std::string text;
    std::uint64_t hz;
};

TEST(ParseFrequencyMhz, AcceptedForms) {
    const std::vector<ParseCase> cases{
        {"14.074", 14'074'000},
        {"14.074.000", 14'074'000},
        {"14074000", 14'074'000},
        {"14", 14'000'000},
        {"7.1", 7'100'000},
        {"145.5", 145'500'000},
        {"14.074.000 Hz", 14'074'000},
        {"14.074.000Hz", 14'074'000},
        {"14.074 MHz", 14'074'000},
        {"7 MHz", 7'000'000},
        {"07.000.000 Hz", 7'000'000},
        {"00.000.500 Hz", 500},
        {"99999", 99'999'000'000},
        {"100000", 100'000},
        // A unit of hertz says what a whole number is.
        {"14074000 Hz", 14'074'000},
        {"500 Hz", 500},
        {"14 074 000 hz", 14'074'000},
        // A French decimal comma is a point; commas may also part the M.K.H groups.
        {"14,074", 14'074'000},
        {"7,1", 7'100'000},
        {"1,81", 1'810'000},
        {"0,5", 500'000},
        {"14,074,000", 14'074'000},
        {"14.", 14'000'000},
        {"14.074567", 14'074'567},
        {"14.0745670", 14'074'567},  // zeros past the hertz change nothing
        {" 14.074 ", 14'074'000},
        {"\t7,1\t", 7'100'000},
        // Groups of three digits parted by blanks, no-break ones included.
        {"14 074 000", 14'074'000},
        {"14\xC2\xA0" "074\xE2\x80\xAF" "000", 14'074'000},
        {"100 000", 100'000},
        {"14 074 MHz", 14'074'000'000},  // the unit says what the grouped number is
        {"000000000000000000001", 1'000'000},  // leading zeros never overflow
        {"0", 0},
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709.551615", std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709.551.615", std::numeric_limits<std::uint64_t>::max()},
    };
    for (const auto& c : cases) {
        const auto result = parse_frequency_mhz(c.text);
        ASSERT_TRUE(result.ok()) << c.text << ": " << result.error();
        EXPECT_EQ(*result, c.hz) << c.text;
    }
}

struct FailCase {
    std::string text;
    std::string error;
};

TEST(ParseFrequencyMhz, RejectedFormsAndTheirTexts) {
    const std::string nines(20, '9');
    const std::string only = " refusé : chiffres, espaces, point ou virgule seulement";
    const std::string mixed = "point et virgule mêlés (ex: 14.074.500 ou 14,0745)";
    const std::string khz_width = "kHz invalide : trois chiffres attendus (ex: 14.074.000)";
    const std::string hz_width = "Hz invalide : trois chiffres attendus (ex: 14.074.000)";
    const std::string groups = "groupes de chiffres mal formés (ex: 14 074 000)";
    const std::string blank_inside = "espace au milieu du nombre (ex: 14.074.000)";
    const std::vector<FailCase> cases{
        {"", "Entrée vide"},
        {"   ", "Entrée vide"},
        {"Hz", "Entrée vide"},
        {" MHz", "Entrée vide"},
        // No character is dropped: a letter, a sign, an exponent, a base are no frequency.
        {"abc", "caractère « a »" + only},
        {"1e3", "caractère « e »" + only},
        {"1O.5", "caractère « O »" + only},
        {"14.O74", "caractère « O »" + only},
        {"-7.1", "caractère « - »" + only},
        {"+14.074", "caractère « + »" + only},
        {"0x10", "caractère « x »" + only},
        {"600 kHz", "caractère « k »" + only},
        {"14.074?", "caractère « ? »" + only},
        {"\xD9\xA1" "7", "caractère « \xD9\xA1 »" + only},  // an Arabic-Indic digit is not a digit here
        {"7\xE2\x80\x8B" "1", "caractère « \xE2\x80\x8B »" + only},  // a zero-width space
        // A point and a comma mixed: 14 074,5 kHz in French, or 14.074,5 MHz?
        {"14.074,5", mixed},
        {"14,074.000", mixed},
        // Groups of the M.K.H form of another width than three.
        {"14.1234.5", khz_width},
        {"14.74.000", khz_width},
        {"14.074.5", hz_width},
        {"14,074,5", hz_width},
        {"1.810.0000", hz_width},
        // Blanks only between groups of three of a whole number.
        {"1 4", groups},
        {"14 07 000", groups},
        {"1400 000", groups},
        // Thousands grouped below 100 000: 14 074 kHz, or 14 074 MHz as a plain number would be?
        {"14 074", "groupes de milliers sous 100 000 : écrire 14 074 000 (Hz) ou 14,074 (MHz)"},
        {"1 000", "groupes de milliers sous 100 000 : écrire 14 074 000 (Hz) ou 14,074 (MHz)"},
        {" 1 4 . 0 7 4 ", blank_inside},
        {"14 074,5", blank_inside},
        // A unit that says otherwise than the form.
        {"14.074 Hz", "« Hz » suit des hertz : 14.074.000 Hz ou 14074000 Hz"},
        {"14.074.000 MHz", "« MHz » suit des mégahertz : 14.074 MHz"},
        // A part of a hertz.
        {"14.0745678", "plus fin que le hertz (six décimales au plus)"},
        {nines, "Nombre invalide"},
        {"99999999999999 MHz", "Nombre invalide"},
        {".5", "MHz invalide"},
        {".", "MHz invalide"},
        {nines + ".", "MHz invalide"},
        {nines + ".100.100", "MHz invalide"},
        {"14..074", "kHz invalide"},
        {"14.074.", "Hz invalide"},
        {"..", "MHz invalide"},
        {"1.2.3.4", "Format incorrect (ex: 14.074.000 ou 14.074)"},
        {"1,2,3,4", "Format incorrect (ex: 14.074.000 ou 14.074)"},
        {"14,,074", "kHz invalide"},
        {"...", "Format incorrect (ex: 14.074.000 ou 14.074)"},
        // Parts that each fit 64 bits but whose sum does not.
        {"18446744073710.0", "MHz invalide"},
        {"18446744073709.551616", "MHz invalide"},
        {"18446744073710.000.000", "MHz invalide"},
        {"18446744073709.552.000", "kHz invalide"},
        {"18446744073709.551.616", "Hz invalide"},
    };
    for (const auto& c : cases) {
        const auto result = parse_frequency_mhz(c.text);
        ASSERT_FALSE(result.ok()) << c.text << " gave " << *result;
        EXPECT_EQ(result.error(), c.error) << c.text;
    }
}

TEST(ParseFrequencyMhz, PartsAreReadInOrderBeforeTheSum) {
    // The kilohertz part is empty: its own error comes before the megahertz overflow of the sum.
    const auto result = parse_frequency_mhz("99999999999999999..5");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "kHz invalide");
}

TEST(ParseFrequencyMhz, DisplayFormReadsBack) {
    for (const std::uint64_t hz : {std::uint64_t{0}, std::uint64_t{500}, std::uint64_t{30'000},
                                   std::uint64_t{7'000'000}, std::uint64_t{14'074'000},
                                   std::uint64_t{74'800'000}, std::uint64_t{145'500'000},
                                   std::uint64_t{123'456'789'012}}) {
        const auto result = parse_frequency_mhz(format_mhz_field(static_cast<double>(hz) / 1e6));
        ASSERT_TRUE(result.ok()) << hz;
        EXPECT_EQ(*result, hz);
    }
}

TEST(FormatMhzField, DisplayFormWithSaturation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, std::string>> cases{
        {14.074, "14.074.000 Hz"},
        {7.0, "07.000.000 Hz"},
        {145.5, "145.500.000 Hz"},
        {0.0005, "00.000.500 Hz"},
        {14.0740004, "14.074.000 Hz"},
        {14.0740006, "14.074.001 Hz"},
        {-1.0, "00.000.000 Hz"},
        {-0.0, "00.000.000 Hz"},
        {nan, "00.000.000 Hz"},
        {-inf, "00.000.000 Hz"},
        {inf, "18446744073709.551.615 Hz"},
        {1e300, "18446744073709.551.615 Hz"},
    };
    for (const auto& [mhz, text] : cases) EXPECT_EQ(format_mhz_field(mhz), text) << mhz;
}

TEST(ParseMhzField, MegahertzOrNothing) {
    EXPECT_DOUBLE_EQ(parse_mhz_field("14.074").value(), 14.074);
    EXPECT_DOUBLE_EQ(parse_mhz_field("14074000").value(), 14.074);
    EXPECT_DOUBLE_EQ(parse_mhz_field("7").value(), 7.0);
    EXPECT_DOUBLE_EQ(parse_mhz_field("00.030.000 Hz").value(), 0.03);
    EXPECT_FALSE(parse_mhz_field("").has_value());
    EXPECT_FALSE(parse_mhz_field("1.2.3.4").has_value());
    EXPECT_FALSE(parse_mhz_field("14..074").has_value());
}

TEST(FormatKhzText, WholeKilohertzOrTheExactFraction) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases{
        {0, "0 kHz"},          {600'000, "600 kHz"},  {1'500, "1.5 kHz"},         {1'234, "1.234 kHz"},
        {500'500, "500.5 kHz"}, {999, "0.999 kHz"},   {150'000'000, "150000 kHz"}, {10, "0.01 kHz"}};
    for (const auto& [hz, text] : cases) EXPECT_EQ(format_khz_text(hz), text) << hz;
}

TEST(FormatDbField, ExplicitSignNoDecimals) {
    const std::vector<std::pair<double, std::string>> cases{
        {3, "+3 dB"}, {-5, "-5 dB"}, {0, "+0 dB"}, {5, "+5 dB"}, {-1, "-1 dB"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(format_db_field(value), text) << value;
}

}  // namespace
}  // namespace varnolt
