/*
 * Maps numeric codes from records and from the radio to the texts and colours the screens show.
 * Each look-up indexes a fixed table by the code and falls back to the table's first entry when
 * the code lies past its end.
 */
#include "model/labels.hpp"

#include <array>

#include <fmt/format.h>

namespace varnolt {

std::string format_channel_label(std::uint16_t channel) {
    if (channel == 100) return "P1";
    if (channel == 101) return "P2";
    return fmt::format("{:02}", channel);
}

std::string_view format_mode_label(std::uint8_t mode) {
    // The index is the OperatingMode code. The views refer to string literals, so they stay valid
    // for the whole program.
    static constexpr std::array<std::string_view, 8> kLabels{"LSB", "USB", "AM", "CW", "RTTY", "FM", "CW-R", "RTTY-R"};
    return mode < kLabels.size() ? kLabels[mode] : kLabels[0];
}

std::string_view format_key_function_label(std::uint8_t function) {
    static constexpr std::array<std::string_view, 14> kLabels{
        "Fréquence VFO (UP/DOWN)",
        "Canaux Mémoires (CH+/CH-)",
        "Émettre Voice T1",
        "Émettre Voice T2",
        "Émettre Voice T3",
        "Émettre Voice T4",
        "Émettre CW M1",
        "Émettre CW M2",
        "Émettre CW M3",
        "Émettre CW M4",
        "Accord AutoTune CW",
        "Quick Split (Écart instantané)",
        "Tonalité 1750 Hz (Relais)",
        "Désactivé (Aucune action)",
    };
    return function < kLabels.size() ? kLabels[function] : kLabels[0];
}

const LogKindStyle& log_kind_style(LogKind kind) {
    // Built on the first call. Each row holds the label, then the badge fill, badge text and
    // message colours as RGBA, indexed by the LogKind code. The returned reference lives as long
    // as the program.
    static const std::array<LogKindStyle, 5> kStyles{{
        {"INFO", {32, 36, 44, 255}, {0, 190, 240, 255}, {240, 240, 245, 255}},
        {"TX >>", {30, 80, 140, 255}, {255, 255, 255, 255}, {0, 190, 240, 255}},
        {"<< RX", {35, 110, 60, 255}, {255, 255, 255, 255}, {46, 204, 113, 255}},
        {"WARN", {150, 90, 20, 255}, {255, 255, 255, 255}, {230, 126, 34, 255}},
        {"ERR", {160, 30, 30, 255}, {255, 255, 255, 255}, {231, 76, 60, 255}},
    }};
    const auto code = static_cast<std::uint8_t>(kind);
    return code < kStyles.size() ? kStyles[code] : kStyles[0];
}

}  // namespace varnolt
