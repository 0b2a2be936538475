/*
 * Looks a band code up in kBandCodeTable to name its band stack for the journal and to give the
 * band's byte on the wire.
 */
#include "civ/band_codes.hpp"

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "model/record_lookup.hpp"

namespace varnolt {
namespace {

const BandCodeRow* find_row(std::uint8_t band_code) {
    return first_record_with(kBandCodeTable, &BandCodeRow::band_code, band_code);
}

}  // namespace

std::string band_stack_setting(std::uint8_t band_code) {
    const BandCodeRow* row = find_row(band_code);
    return row ? std::string(row->setting) : fmt::format("Pile de bande {}", band_code);
}

std::optional<std::uint8_t> radio_band_byte(std::uint8_t band_code) {
    const BandCodeRow* row = find_row(band_code);
    // Codes 11 and 13 have radio code 0, so, like codes outside the table, they get no byte.
    if (row == nullptr || row->radio_code == 0) return std::nullopt;
    return to_bcd(row->radio_code);
}

}  // namespace varnolt
