/*
 * Checks the label and style lookups. Channel numbers, mode codes and key-function codes each map
 * to a fixed text, and unknown codes fall back to a default. Each log kind maps to a badge label
 * and three colours.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/labels.hpp"

namespace varnolt {
namespace {

TEST(ChannelLabel, ScanEdgesNamedOthersTwoDigitsAtLeast) {
    // Numbers below 100 are padded to two digits, 100 and 101 become P1 and P2, and from 102 the
    // plain decimal number is used, up to 65535.
    const std::vector<std::pair<std::uint16_t, std::string>> cases{
        {0, "00"}, {1, "01"}, {5, "05"}, {99, "99"}, {100, "P1"}, {101, "P2"}, {102, "102"}, {65535, "65535"}};
    for (const auto& [channel, label] : cases) EXPECT_EQ(format_channel_label(channel), label) << channel;
}

TEST(ModeLabel, EveryCodeAndFallbackToLsb) {
    const std::vector<std::pair<int, std::string>> cases{{0, "LSB"},  {1, "USB"},    {2, "AM"},  {3, "CW"},
                                                         {4, "RTTY"}, {5, "FM"},     {6, "CW-R"}, {7, "RTTY-R"},
                                                         {8, "LSB"},  {128, "LSB"}, {255, "LSB"}};
    // Each code goes through both the raw byte overload and the OperatingMode overload, which must
    // agree. Codes 8 and above read LSB, the label of code 0.
    for (const auto& [code, label] : cases) {
        EXPECT_EQ(format_mode_label(static_cast<std::uint8_t>(code)), label) << code;
        EXPECT_EQ(format_mode_label(static_cast<OperatingMode>(code)), label) << code;
    }
}

TEST(KeyFunctionLabel, EveryCodeAndFallbackToVfo) {
    // Codes 2–5 and 6–9 form two numbered runs whose ends are listed here, with the inner codes 3
    // and 8 checked below. Codes 14 and above fall back to code 0's label.
    const std::vector<std::pair<int, std::string>> cases{
        {0, "Fréquence VFO (UP/DOWN)"},
        {1, "Canaux Mémoires (CH+/CH-)"},
        {2, "Émettre Voice T1"},
        {5, "Émettre Voice T4"},
        {6, "Émettre CW M1"},
        {9, "Émettre CW M4"},
        {10, "Accord AutoTune CW"},
        {11, "Quick Split (Écart instantané)"},
        {12, "Tonalité 1750 Hz (Relais)"},
        {13, "Désactivé (Aucune action)"},
        {14, "Fréquence VFO (UP/DOWN)"},
        {255, "Fréquence VFO (UP/DOWN)"},
    };
    for (const auto& [code, label] : cases) {
        EXPECT_EQ(format_key_function_label(static_cast<std::uint8_t>(code)), label) << code;
        EXPECT_EQ(format_key_function_label(static_cast<KeyFunction>(code)), label) << code;
    }
    EXPECT_EQ(format_key_function_label(std::uint8_t{3}), "Émettre Voice T2");
    EXPECT_EQ(format_key_function_label(std::uint8_t{8}), "Émettre CW M3");
}

TEST(LogKindStyle, LabelsAndColoursOfEachKind) {
    struct Case {
        LogKind kind;
        std::string label;
        Rgba fill, text, message;
    };
    // Codes 5 and 255 name no listed kind and get Info's label and colours.
    const std::vector<Case> cases{
        {LogKind::Info, "INFO", {32, 36, 44, 255}, {0, 190, 240, 255}, {240, 240, 245, 255}},
        {LogKind::Tx, "TX >>", {30, 80, 140, 255}, {255, 255, 255, 255}, {0, 190, 240, 255}},
        {LogKind::Rx, "<< RX", {35, 110, 60, 255}, {255, 255, 255, 255}, {46, 204, 113, 255}},
        {LogKind::Warn, "WARN", {150, 90, 20, 255}, {255, 255, 255, 255}, {230, 126, 34, 255}},
        {LogKind::Err, "ERR", {160, 30, 30, 255}, {255, 255, 255, 255}, {231, 76, 60, 255}},
        {static_cast<LogKind>(5), "INFO", {32, 36, 44, 255}, {0, 190, 240, 255}, {240, 240, 245, 255}},
        {static_cast<LogKind>(255), "INFO", {32, 36, 44, 255}, {0, 190, 240, 255}, {240, 240, 245, 255}},
    };
    for (const Case& c : cases) {
        // Bound by const reference. The fields are compared one by one, with the numeric kind
        // streamed on failure.
        const LogKindStyle& style = log_kind_style(c.kind);
        const int code = static_cast<int>(c.kind);
        EXPECT_EQ(style.label, c.label) << code;
        EXPECT_EQ(style.badge_fill, c.fill) << code;
        EXPECT_EQ(style.badge_text, c.text) << code;
        EXPECT_EQ(style.message, c.message) << code;
    }
}

}  // namespace
}  // namespace varnolt
