#pragma once
// The radio's level (14 sub) and function (16 sub) commands that the program exchanges, one row per
// setting; every sub-command number lives here and nowhere else.

#include <array>
#include <cstdint>
#include <string_view>

namespace varnolt {

enum class Level : std::uint8_t {
    RfPower, MicGain, CompressorLevel, MonitorLevel, VoxGain, AntiVox, BreakInDelay, CwPitch, NrLevel,
    NbLevel, TwinPbtInside, TwinPbtOutside, NotchPosition,
};

enum class Function : std::uint8_t {
    Preamp, NoiseBlanker, NoiseReduction, AutoNotch, Compressor, Monitor, Vox, BreakIn, ManualNotch,
    TwinPeakFilter, SsbTransmitBandwidth,
};

struct LevelRow {
    Level id;
    std::string_view name;  // the setting as the journal lines name it
    std::uint8_t sub;
};

struct FunctionRow {
    Function id;
    std::string_view name;
    std::uint8_t sub;
};

inline constexpr std::array<LevelRow, 13> kLevelTable{{
    {Level::RfPower, "RF Power", 0x0A},
    {Level::MicGain, "Mic Gain", 0x0B},
    {Level::CompressorLevel, "Compressor Level", 0x0E},
    {Level::MonitorLevel, "Monitor Level", 0x15},
    {Level::VoxGain, "VOX Gain", 0x16},
    {Level::AntiVox, "Anti-VOX", 0x17},
    {Level::BreakInDelay, "CW Break-In Delay", 0x0F},
    {Level::CwPitch, "CW Pitch", 0x09},
    {Level::NrLevel, "NR Level (14 06)", 0x06},
    {Level::NbLevel, "NB Level", 0x12},
    {Level::TwinPbtInside, "Twin PBT Inside", 0x07},
    {Level::TwinPbtOutside, "Twin PBT Outside", 0x08},
    {Level::NotchPosition, "Notch Position", 0x0D},
}};

inline constexpr std::array<FunctionRow, 11> kFunctionTable{{
    {Function::Preamp, "Préamplificateur", 0x02},
    {Function::NoiseBlanker, "Noise Blanker", 0x22},
    {Function::NoiseReduction, "Noise Reduction", 0x40},
    {Function::AutoNotch, "Auto Notch", 0x41},
    {Function::Compressor, "Compressor ON/OFF", 0x44},
    {Function::Monitor, "Monitor ON/OFF", 0x45},
    {Function::Vox, "VOX ON/OFF", 0x46},
    {Function::BreakIn, "CW Break-In Mode", 0x47},
    {Function::ManualNotch, "Manual Notch", 0x48},
    {Function::TwinPeakFilter, "Twin Peak Filter", 0x4F},
    {Function::SsbTransmitBandwidth, "SSB TBW", 0x58},
}};

// The rows are listed in enumeration order, so the enumerator indexes its row.
constexpr const LevelRow& level_row(Level id) { return kLevelTable[static_cast<std::size_t>(id)]; }
constexpr const FunctionRow& function_row(Function id) { return kFunctionTable[static_cast<std::size_t>(id)]; }

constexpr bool rows_follow_enumeration() {
    for (std::size_t i = 0; i < kLevelTable.size(); ++i)
        if (static_cast<std::size_t>(kLevelTable[i].id) != i) return false;
    for (std::size_t i = 0; i < kFunctionTable.size(); ++i)
        if (static_cast<std::size_t>(kFunctionTable[i].id) != i) return false;
    return true;
}
static_assert(rows_follow_enumeration());

// a × b / c to the nearest integer, a half going up.
constexpr std::uint64_t nearest_ratio(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    return (2 * a * b + c) / (2 * c);
}

std::uint8_t percent_from_level(std::uint32_t level);
std::uint32_t level_from_percent(std::uint32_t percent);  // capped at 255

}  // namespace varnolt
