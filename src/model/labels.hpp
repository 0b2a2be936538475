#pragma once
// Display texts of codes: channel numbers, operating modes, key functions, journal kinds.
// Every look-up is safe for any value a file or the radio can bring.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/records.hpp"

namespace varnolt {

// "P1" for 100, "P2" for 101, otherwise at least two digits ("05", "99", "102").
std::string format_channel_label(std::uint16_t channel);

// Labels of the OperatingMode codes; "LSB" for 0 and for every code above 7.
std::string_view format_mode_label(std::uint8_t mode);
inline std::string_view format_mode_label(OperatingMode mode) {
    return format_mode_label(static_cast<std::uint8_t>(mode));
}

// Labels of the KeyFunction codes; codes above 13 get the label of 0.
std::string_view format_key_function_label(std::uint8_t function);
inline std::string_view format_key_function_label(KeyFunction function) {
    return format_key_function_label(static_cast<std::uint8_t>(function));
}

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    bool operator==(const Rgba&) const = default;
};

// How the journal view draws an entry of a kind.
struct LogKindStyle {
    std::string_view label;
    Rgba badge_fill;
    Rgba badge_text;
    Rgba message;
};

// A kind outside INFO..ERR is drawn as INFO.
const LogKindStyle& log_kind_style(LogKind kind);

}  // namespace varnolt
