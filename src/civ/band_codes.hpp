#pragma once
// The program's band codes 1-13 and the radio's band-stacking register codes (1A 01).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnolt {

struct BandCodeRow {
    std::uint8_t band_code;   // as the records and the file hold it
    std::uint8_t radio_code;  // 0: the IC-7300 keeps no band-stacking register for this band
    std::string_view setting;
};

inline constexpr std::array<BandCodeRow, 13> kBandCodeTable{{
    {1, 1, "Pile de bande 1.8 MHz"},
    {2, 2, "Pile de bande 3.5 MHz"},
    {3, 3, "Pile de bande 7 MHz"},
    {4, 4, "Pile de bande 10 MHz"},
    {5, 5, "Pile de bande 14 MHz"},
    {6, 6, "Pile de bande 18 MHz"},
    {7, 7, "Pile de bande 21 MHz"},
    {8, 8, "Pile de bande 24 MHz"},
    {9, 9, "Pile de bande 28 MHz"},
    {10, 10, "Pile de bande 50 MHz"},
    {11, 0, "Pile de bande 70 MHz (4m)"},
    {12, 11, "Pile de bande GENE"},
    {13, 0, "Pile de bande 5 MHz (60m)"},
}};

// The band's setting as the journal names it; a code outside the table is named by its number.
std::string band_stack_setting(std::uint8_t band_code);

// The BCD byte that names the band on the wire, or nothing when the radio has no register for it.
std::optional<std::uint8_t> radio_band_byte(std::uint8_t band_code);

}  // namespace varnolt
