#pragma once
// Frequencies typed by the user and the texts of the drag fields that show them. No GUI here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace varnolt {

// Hertz from a frequency as typed, or a French refusal; a text that is no frequency is never read
// as one. Accepted: digits with blanks around them; a whole number ("14074000", "14 074 000" in
// groups of three), taken as megahertz below 100 000 and as hertz from there; M.F with one point or
// one comma ("14.074", "7,1"), at most six decimals that count (the hertz); M.K.H with groups of
// three ("14.074.000", "1,810,000"). The display form's " Hz" may follow a number of hertz (a whole
// number then always means hertz), " MHz" a number of megahertz. Without a unit, digits grouped by
// thousands below 100 000 are refused: they write hertz, and would be read as megahertz. Refused: any other character (a
// letter, a sign, an exponent), a point and a comma mixed, a group of another width, blanks inside a
// number with a separator.
Result<std::uint64_t> parse_frequency_mhz(std::string_view text);

// What a frequency field takes from a typed text: the frequency it gives, exactly as typed, whether
// the radio can tune it or not (the field marks it, the writers hold it back), or the parser's
// error. With `zero_refused`, 0 Hz is refused too: a typed value never empties a channel, only its
// clear action does.
Result<std::uint64_t> read_typed_frequency(std::string_view text, bool zero_refused);
inline constexpr std::string_view kZeroFrequencyRefusal = "0 Hz ne vide pas le canal (🗑 le vide)";

// The display form of a drag value in megahertz: 14.074 gives "14.074.000 Hz". Negative values
// and NaN show 0 Hz; values beyond the 64-bit range of hertz show the largest one.
std::string format_mhz_field(double mhz);

// The typed text of that drag value read back in megahertz; nothing when it does not parse.
std::optional<double> parse_mhz_field(std::string_view text);

// An offset in hertz as kilohertz, as stored: 600 000 gives "600 kHz", 1 500 gives "1.5 kHz".
std::string format_khz_text(std::uint64_t hz);

// The tone-control value text: 3 gives "+3 dB", -5 gives "-5 dB", 0 gives "+0 dB".
std::string format_db_field(double value);

// Hertz of a value in megahertz, rounded to the nearest hertz (halves away from zero) and
// saturated at both ends of the 64-bit range; NaN gives 0.
std::uint64_t mhz_to_hz(double mhz);

}  // namespace varnolt
