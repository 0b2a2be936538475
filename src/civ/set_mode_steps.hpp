#pragma once
// The Set Mode block: 53 steps in a fixed order, shared by the Set Mode tab and the full dump and
// restore. Each row names the setting, the command it travels on, its conversion and its field.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "civ/block_summary.hpp"
#include "civ/settings.hpp"
#include "model/records.hpp"
#include "serial_port/serial_port.hpp"

namespace varnolt {

enum class StepExchange : std::uint8_t {
    SetModeByte,     // 1A 05 hi lo, one data byte
    SetModePercent,  // 1A 05 00 lo, a 0-255 level shown as a percentage
    Level,           // 14 lo, a 0-255 level
    Function,        // 16 lo, one data byte
    RepeaterOffset,  // 1A 05 00 lo, three BCD bytes and a direction byte
    Split,           // 0F, one data byte
    CwPitch,         // 14 lo, read as a level, written with a line of its own
    Preamp,          // 16 lo, exchanged with lines of its own
    NotAvailable,    // the IC-7300 has no command for it: nothing is sent
};

enum class StepConversion : std::uint8_t {
    None,
    Tone,         // byte 00..10 <-> -5..+5 dB
    Code,         // byte 0..2, held at 2
    Flag,         // 00 off, anything else on; written 00 / 01
    VoxDelay,     // BCD tenths of a second <-> ms
    ScreenSaver,  // 0..3 <-> 0, 15, 30, 60 minutes
    Percent,      // carried by the percent accessors
    Scaled,       // 0..255 level <-> the step's display range
    Offset,       // repeater offset in Hz
};

using AdvancedField =
    std::variant<std::monostate, std::int8_t AdvancedSettings::*, std::uint8_t AdvancedSettings::*,
                 std::uint16_t AdvancedSettings::*, std::uint32_t AdvancedSettings::*,
                 std::int64_t AdvancedSettings::*, bool AdvancedSettings::*>;

// A display range mapped linearly onto the levels 0..255, each way to the nearest integer. A level
// read is stored as that gives it, whatever step the setting's slider moves by: written back, every
// level of a range finer than 0..255 comes back exactly, and every level of a coarser one stays
// within the value it was stored as.
struct DisplayRange {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

struct SetModeStep {
    std::string_view name;  // the item name of the journal lines
    StepExchange exchange;
    std::uint8_t hi;  // high byte of a 1A 05 item
    std::uint8_t lo;  // low byte of a 1A 05 item, or the 14 / 16 sub-command
    StepConversion conversion;
    AdvancedField field;
    AdvancedField also;  // a second field that a read sets to the same value
    DisplayRange range;  // Scaled and CwPitch steps
};

inline constexpr std::size_t kSetModeStepCount = 53;
extern const std::array<SetModeStep, kSetModeStepCount> kSetModeSteps;

// The command bytes between the addresses and the data (1A 05 00 02, 14 0A, 0F …); empty when nothing is sent.
std::vector<std::uint8_t> step_command(const SetModeStep& step);

std::int64_t field_value(const AdvancedSettings& settings, const AdvancedField& field);
// Held within the field's type, so that no value wraps.
void set_field_value(AdvancedSettings& settings, const AdvancedField& field, std::int64_t value);
// True when the field keeps the value exactly (a switch 0 or 1); always true for no field.
bool field_holds(const AdvancedField& field, std::int64_t value);

// One-byte conversions (Tone, Code, Flag, VoxDelay, ScreenSaver). A read takes only the bytes of
// step_byte_range: BCD 00-10 for a tone, 00-02 for a code, 00-01 for a flag, BCD 00-20 for the VOX
// delay, 00-03 for the screen saver.
ByteRange step_byte_range(StepConversion conversion);
std::int64_t step_value_from_byte(StepConversion conversion, std::uint8_t byte);
// The step's value when the radio cannot hold it ("valeur 150"), or nothing: -5..+5, 0-2, VOX delay
// 0-2000 ms by 100, screen saver 0/15/30/60, percentages 0-100, a level step's display range, an
// offset of whole kilohertz within ±9 999 kHz. Such a value is never written.
std::optional<std::string> step_value_out_of_range(const SetModeStep& step, std::int64_t value);
std::uint8_t step_byte_from_value(StepConversion conversion, std::int64_t value);
// The same for the field as the Set Mode write takes it: its value that the write would refuse, or
// nothing; nothing too for a field that no step sends.
std::optional<std::string> set_mode_field_out_of_range(const AdvancedSettings& settings, AdvancedField field);

std::int64_t display_from_level(DisplayRange range, std::uint32_t level);
std::uint32_t level_from_display(DisplayRange range, std::int64_t value);

enum class StepOutcome : std::uint8_t { Done, Failed, Refused, Skipped };

// One step, one exchange (none for a setting the radio has no command for, which is journalled as a
// warning). A read stores the converted value only when the radio answered it with a sound reply; a
// corrupt reply fails with its ERR line. A read is Done only once its value is stored: a value its
// field cannot keep fails with its line. A value out of range is not written: it fails with its ERR
// line "{name} : valeur … hors de la plage de l'IC-7300, non envoyé".
StepOutcome read_set_mode_step(SerialPort* port, std::uint8_t address, const SetModeStep& step,
                               AdvancedSettings& settings, LogList* log);
StepOutcome write_set_mode_step(SerialPort* port, std::uint8_t address, const SetModeStep& step,
                                const AdvancedSettings& settings, LogList* log);

// Every step in table order, 20 ms between two exchanges. `outcomes`, when given, receives the
// outcome of each step in table order. Every failed step is one ItemFailure of the summary, named
// after the step, with the reason its line gives (also without a line list).
BlockSummary read_set_mode_steps(SerialPort* port, std::uint8_t address, AdvancedSettings& settings, LogList* log,
                                 std::vector<StepOutcome>* outcomes = nullptr);
BlockSummary write_set_mode_steps(SerialPort* port, std::uint8_t address, const AdvancedSettings& settings,
                                  LogList* log);

// FM repeater offset, signed Hz (negative downwards): three BCD bytes of the size in 100 Hz units,
// least significant first, then the direction 00 (+) or 01 (−). Whole kilohertz within ±9.999 MHz.
std::array<std::uint8_t, 4> encode_repeater_offset(std::int64_t hz);
// Nothing when a digit is not decimal, the 100 Hz digit is not 0, the size exceeds 9.999 MHz or the
// direction byte is neither 00 nor 01.
std::optional<std::int64_t> decode_repeater_offset(const std::array<std::uint8_t, 4>& bytes);

}  // namespace varnolt
