#pragma once
// Numbers typed into the text entry of a slider or a drag value, read as the user means them, or
// refused with a French reason. No GUI here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace varnolt {

// A decimal number as typed: blanks around it, an optional sign, digits with at most one decimal
// separator, a point or a comma ("88,5", "-600", "0.6", ",5", "5."). Nothing for anything else: an
// empty text, a second separator, a blank between digits, a letter or a unit.
std::optional<double> parse_typed_number(std::string_view text);

// What a whole-number field takes: values of lowest … highest on its steps (lowest + k × step), in
// the unit the field holds; one typed unit is `per_typed_unit` of them, a power of ten (10 for a
// tone held in tenths of a hertz and typed in hertz). `value_text` names a held value for the user ("100 %").
struct TypedNumberRule {
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    std::int64_t step = 1;
    std::int64_t per_typed_unit = 1;
    std::function<std::string(std::int64_t)> value_text;
    // When set, the field's own values within the range, which take the place of the steps: the
    // one nearest a value.
    std::function<std::int64_t(std::int64_t)> grid;
};

// The value a typed text gives: the number in held units, rounded to the nearest whole one (halves
// away from zero); refused when that lies outside lowest … highest, else brought to the nearest
// step (a half step goes up) or to the rule's grid. A number other than 0 that would be kept as 0 is refused too: a
// typed 0,1 kHz never becomes no offset. `rounded` says that the value kept is not the one typed.
// The reason of a refusal: "ce n'est pas un nombre", "hors de la plage 0 % … 100 %" or "trop
// petit : arrondi, il donnerait 0 kHz".
struct TypedNumber {
    std::int64_t value = 0;
    bool rounded = false;
};
Result<TypedNumber> read_typed_number(std::string_view text, const TypedNumberRule& rule);

// The nearest value of lowest + k × step within lowest … highest; both ends stay reachable.
std::int64_t nearest_step(std::int64_t value, std::int64_t lowest, std::int64_t highest, std::int64_t step);

// A held value as the text a number entry opens with: 885 tenths gives "88.5", -1 234 500 Hz
// typed in kHz gives "-1234.5". Trailing zeros of the fraction are dropped.
std::string typed_number_text(std::int64_t value, std::int64_t per_typed_unit);

// A held value as the rule names it for the user: its `value_text`, else typed_number_text.
std::string held_value_text(std::int64_t value, const TypedNumberRule& rule);

}  // namespace varnolt
