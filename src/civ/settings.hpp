#pragma once
// The Set Mode accessors: one setting read or written with one exchange, as a level (14 sub), a
// function (16 sub) or a Set Mode item (1A 05 hi lo). The level and function tables hold every
// sub-command number the program uses.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civ/frame.hpp"
#include "civ/not_available.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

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

inline constexpr std::chrono::milliseconds kSetModeTimeLimit{150};

// An accessor given a list appends its line: reads and accepted writes as INFO, refused writes and
// corrupt replies as ERR. Without a list it behaves alike and records nothing. A read takes only a
// reply of exactly the command, its data bytes and FD; a level must be decimal digits no larger
// than 255, and a byte read must lie in the range its caller gives.

// What a byte read must be: at most `highest`, counted as a BCD pair when `bcd`.
struct ByteRange {
    std::uint8_t highest = 0xFF;
    bool bcd = false;
};

std::optional<std::uint32_t> read_level(SerialPort* port, std::uint8_t address, std::uint8_t sub,
                                        std::string_view name, LogList* log);
Status write_level(SerialPort* port, std::uint8_t address, std::uint8_t sub, std::string_view name,
                   std::uint32_t level, LogList* log);
std::optional<std::uint8_t> read_function(SerialPort* port, std::uint8_t address, std::uint8_t sub,
                                          std::string_view name, LogList* log, ByteRange range = {});
Status write_function(SerialPort* port, std::uint8_t address, std::uint8_t sub, std::string_view name,
                      std::uint8_t value, LogList* log);
std::optional<std::uint8_t> read_set_mode_byte(SerialPort* port, std::uint8_t address, std::string_view name,
                                               std::uint8_t hi, std::uint8_t lo, LogList* log, ByteRange range = {});
Status write_set_mode_byte(SerialPort* port, std::uint8_t address, std::string_view name, std::uint8_t hi,
                           std::uint8_t lo, std::uint8_t value, LogList* log);
// Item page 00; the percentage stands for a level 0-255.
std::optional<std::uint8_t> read_set_mode_percent(SerialPort* port, std::uint8_t address, std::string_view name,
                                                  std::uint8_t item, LogList* log);
Status write_set_mode_percent(SerialPort* port, std::uint8_t address, std::string_view name, std::uint8_t item,
                              std::uint8_t percent, LogList* log);

// FE FE radio E0 1A 05 00 item data FD.
CivFrame build_set_mode_frame(std::uint8_t address, std::uint8_t item, std::span<const std::uint8_t> data);

// " | TX: [..] | RX: [..]", the tail of every line that shows an exchange.
std::string exchange_text(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> reply);
void append_line(LogList* log, LogKind kind, std::string text);

}  // namespace varnolt
