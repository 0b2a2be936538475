/*
 * Reads and writes the advanced settings through kSetModeSteps, one step per setting, in table
 * order. A step's exchange kind picks its command (1A 05, 14, 16 or 0F) and its accessor; its
 * conversion maps between the radio's byte and the stored value; and it names one or two
 * AdvancedSettings fields. A read converts the answer, checks that the field can hold it, then
 * stores it. A write range-checks the field's value, converts it and sends it. walk_steps runs
 * every step with pauses, counts each outcome, and takes each failure's reason from the journal
 * line the step wrote.
 */
#include "civ/set_mode_steps.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/frame.hpp"
#include "civ/not_available.hpp"
#include "civ/reply_checks.hpp"
#include "civ/transport.hpp"
#include "model/radio_limits.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using A = AdvancedSettings;
using C = StepConversion;

// A step on command 1A 05 hi lo whose byte goes through `conversion`.
SetModeStep item(std::string_view name, std::uint8_t hi, std::uint8_t lo, StepConversion conversion,
                 AdvancedField field) {
    return {name, StepExchange::SetModeByte, hi, lo, conversion, field, {}, {}};
}

// A percentage on 1A 05 00 lo. `also` gets the same value, so AF Out Level fills both the USB and
// the ACC output levels.
SetModeStep percent_item(std::string_view name, std::uint8_t lo, AdvancedField field, AdvancedField also = {}) {
    return {name, StepExchange::SetModePercent, 0x00, lo, C::Percent, field, also, {}};
}

// The name and sub-command come from the level table; `range` is the display scale onto which the
// radio's 0-255 level is mapped.
SetModeStep level(Level id, DisplayRange range, AdvancedField field) {
    const LevelRow& row = level_row(id);
    return {row.name, StepExchange::Level, 0x00, row.sub, C::Scaled, field, {}, range};
}

SetModeStep function(Function id, StepConversion conversion, AdvancedField field) {
    const FunctionRow& row = function_row(id);
    return {row.name, StepExchange::Function, 0x00, row.sub, conversion, field, {}, {}};
}

SetModeStep repeater_offset(std::string_view name, std::uint8_t lo, AdvancedField field) {
    return {name, StepExchange::RepeaterOffset, 0x00, lo, C::Offset, field, {}, {}};
}

constexpr DisplayRange kPercent{0, 100};
constexpr std::chrono::milliseconds kPauseBetweenSteps{20};

// A step with no second field leaves `also` as monostate, which set_field_value ignores.
void store(AdvancedSettings& settings, const SetModeStep& step, std::int64_t value) {
    set_field_value(settings, step.field, value);
    set_field_value(settings, step.also, value);
}

// A refused write is told apart from any other failure by the error that the write returned.
StepOutcome write_outcome(const Status& status) {
    if (status.ok()) return StepOutcome::Done;
    return is_refusal(status.error()) ? StepOutcome::Refused : StepOutcome::Failed;
}

// The exchanges the step table gives a line of their own: "{head} -> 🟢 ACK" or "🔴 NAK"; a link
// error adds no line.
StepOutcome own_write(SerialPort* port, const CivFrame& request, const std::string& head, LogList* log) {
    // A link error adds no line here; count_step then takes the reason from last_exchange_error.
    const auto reply = send_and_wait_reply(port, request, kSetModeTimeLimit, ReplyKind::Acknowledgement);
    if (!reply) return StepOutcome::Failed;
    const bool refused = is_refused(*reply);
    append_line(log, refused ? LogKind::Err : LogKind::Info,
                fmt::format("{} -> {}", head, refused ? "🔴 NAK" : "🟢 ACK"));
    return refused ? StepOutcome::Refused : StepOutcome::Done;
}

// "[CI-V READ 0031] FM Offset 28M -> Réponse corrompue (…) | RX: [..]", for the exchanges the step
// table reads with lines of its own.
StepOutcome corrupt_read(const std::string& tag, const Error& error, LogList* log) {
    // Always a failure. The Err line reads "tag -> reason", which count_step later cuts back to
    // the reason.
    append_line(log, LogKind::Err, fmt::format("{} -> {}", tag, error.text));
    return StepOutcome::Failed;
}

// Reads 1A 05 hi lo. After the four echoed command bytes it expects three BCD bytes, the direction
// byte and FD: 13 bytes in all.
StepOutcome read_repeater_offset(SerialPort* port, std::uint8_t address, const SetModeStep& step,
                                 std::int64_t& value, LogList* log) {
    const CivFrame request = make_frame(address, {0x1A, 0x05, step.hi, step.lo});
    const auto reply = send_and_wait_reply(port, request, kSetModeTimeLimit, ReplyKind::Data);
    // A link error or a NAK returns without a line; count_step writes one.
    if (!reply) return StepOutcome::Failed;
    if (is_refused(*reply)) return StepOutcome::Refused;
    const std::string tag = fmt::format("[CI-V READ {:02X}{:02X}] {}", step.hi, step.lo, step.name);
    // A reply to another command is a plain failure with no line of its own.
    if (!echoes_command(*reply, std::span(request).subspan(kReplyHeaderSize, 4))) return StepOutcome::Failed;
    // Three BCD bytes and the direction byte.
    constexpr std::size_t kDataAt = kReplyHeaderSize + 4;
    if (const Status length = check_reply_length(*reply, {kDataAt + 5}); !length)
        return corrupt_read(tag, fail(length.error()), log);
    std::array<std::uint8_t, 4> bytes{};
    std::copy_n(reply->begin() + static_cast<std::ptrdiff_t>(kDataAt), 4, bytes.begin());
    const auto offset = decode_repeater_offset(bytes);
    if (!offset)
        return corrupt_read(tag,
                            corrupt_reply(fmt::format("décalage {:02X} {:02X} {:02X} {:02X} illisible", bytes[0],
                                                      bytes[1], bytes[2], bytes[3]),
                                          *reply),
                            log);
    // value is written only once the offset decodes, so a failed read leaves the caller's value
    // untouched.
    value = *offset;
    append_line(log, LogKind::Info, fmt::format("{} -> {} Hz", tag, value));
    return StepOutcome::Done;
}

// The one data byte of a reply FE FE E0 radio, the command, the byte, FD, no larger than `highest`.
StepOutcome read_command_byte(SerialPort* port, const CivFrame& request, std::size_t command_size,
                              std::uint8_t highest, const std::string& tag, LogList* log, std::uint8_t& value) {
    // The reply is header, command, one byte and FD: 7 bytes for 0F, 8 for a 16 xx read.
    const auto reply = send_and_wait_reply(port, request, kSetModeTimeLimit, ReplyKind::Data);
    if (!reply) return StepOutcome::Failed;
    if (is_refused(*reply)) return StepOutcome::Refused;
    if (!echoes_command(*reply, std::span(request).subspan(kReplyHeaderSize, command_size))) return StepOutcome::Failed;
    const std::size_t value_at = kReplyHeaderSize + command_size;
    if (const Status length = check_reply_length(*reply, {value_at + 2}); !length)
        return corrupt_read(tag, fail(length.error()), log);
    ReplyFields fields(*reply);
    // A byte above `highest` makes the fields unsound, and the read fails with an Err line.
    value = fields.code(value_at, highest, "valeur");
    if (!fields.sound()) return corrupt_read(tag, fields.error(), log);
    return StepOutcome::Done;
}

StepOutcome read_split(SerialPort* port, std::uint8_t address, const SetModeStep& step, std::int64_t& stored,
                       LogList* log) {
    const std::string tag = fmt::format("[CI-V READ 0F] {}", step.name);
    std::uint8_t value = 0;
    // 0F takes no sub-command, so step.hi and step.lo go unused. The byte must be 0 or 1 and is
    // stored exactly as read.
    const StepOutcome outcome = read_command_byte(port, make_frame(address, {0x0F}), 1, 1, tag, log, value);
    if (outcome != StepOutcome::Done) return outcome;
    stored = value;
    append_line(log, LogKind::Info, fmt::format("{} -> {}", tag, value != 0 ? "ON" : "OFF"));
    return StepOutcome::Done;
}

StepOutcome read_preamp(SerialPort* port, std::uint8_t address, const SetModeStep& step, std::int64_t& stored,
                        LogList* log) {
    const std::string tag = fmt::format("[CI-V READ 16{:02X}] {}", step.lo, step.name);
    std::uint8_t value = 0;
    const StepOutcome outcome =
        read_command_byte(port, make_frame(address, {0x16, step.lo}), 2, PreampChoice::Amp2, tag, log, value);
    if (outcome != StepOutcome::Done) return outcome;
    stored = step_value_from_byte(step.conversion, value);
    append_line(log, LogKind::Info, fmt::format("{} -> P.AMP {}", tag, stored));
    return StepOutcome::Done;
}

// The step's value as the radio gives it, converted; nothing is stored yet.
StepOutcome read_step_value(SerialPort* port, std::uint8_t address, const SetModeStep& step, std::int64_t& value,
                            LogList* log) {
    // Takes an accessor's result. An empty result is a failure; otherwise the converted value
    // lands in `value`.
    const auto answered = [&](const auto& read, auto convert) {
        if (!read) return StepOutcome::Failed;
        value = convert(*read);
        return StepOutcome::Done;
    };
    const auto from_byte = [&](std::uint8_t byte) { return step_value_from_byte(step.conversion, byte); };
    switch (step.exchange) {
        case StepExchange::SetModeByte:
            // The accessor gets the byte range of the step's conversion, e.g. at most 10 for a
            // tone.
            return answered(
                read_set_mode_byte(port, address, step.name, step.hi, step.lo, log, step_byte_range(step.conversion)),
                from_byte);
        case StepExchange::SetModePercent:
            return answered(read_set_mode_percent(port, address, step.name, step.lo, log),
                            [](std::uint8_t percent) { return std::int64_t{percent}; });
        case StepExchange::Level:
        case StepExchange::CwPitch:
            // Level and CwPitch are read alike, through command 14. display_from_level puts the
            // 0-255 level onto the step's range, e.g. 300-900 Hz for the CW pitch.
            return answered(read_level(port, address, step.lo, step.name, log),
                            [&](std::uint32_t level) { return display_from_level(step.range, level); });
        case StepExchange::Function:
            return answered(read_function(port, address, step.lo, step.name, log, step_byte_range(step.conversion)),
                            from_byte);
        case StepExchange::RepeaterOffset:
            return read_repeater_offset(port, address, step, value, log);
        case StepExchange::Split:
            return read_split(port, address, step, value, log);
        case StepExchange::Preamp:
            return read_preamp(port, address, step, value, log);
        // A step with no exchange returns Skipped without touching the radio.
        case StepExchange::NotAvailable:
            break;
    }
    return StepOutcome::Skipped;
}

}  // namespace

// Table order is the exchange order for both walks. The Split step's hi and lo are never sent, and
// Auto Repeater has no exchange. The CW pitch reads like a level but has its own kind, so that its
// write journals a line of its own.
const std::array<SetModeStep, kSetModeStepCount> kSetModeSteps{{
    item("SSB RX Bass", 0x00, 0x02, C::Tone, &A::SSB_RX_Bass),
    item("SSB RX Treble", 0x00, 0x03, C::Tone, &A::SSB_RX_Treble),
    item("AM RX Bass", 0x00, 0x05, C::Tone, &A::AM_RX_Bass),
    item("AM RX Treble", 0x00, 0x06, C::Tone, &A::AM_RX_Treble),
    item("FM RX Bass", 0x00, 0x08, C::Tone, &A::FM_RX_Bass),
    item("FM RX Treble", 0x00, 0x09, C::Tone, &A::FM_RX_Treble),
    item("SSB TX Bass", 0x00, 0x12, C::Tone, &A::SSB_TX_Bass),
    item("SSB TX Treble", 0x00, 0x13, C::Tone, &A::SSB_TX_Treble),
    item("AM TX Bass", 0x00, 0x17, C::Tone, &A::AM_TX_Bass),
    item("AM TX Treble", 0x00, 0x18, C::Tone, &A::AM_TX_Treble),
    item("FM TX Bass", 0x00, 0x19, C::Tone, &A::FM_TX_Bass),
    item("FM TX Treble", 0x00, 0x20, C::Tone, &A::FM_TX_Treble),
    function(Function::SsbTransmitBandwidth, C::Code, &A::TBW_Selected),
    percent_item("Beep Level", 0x21, &A::Beep_Level),
    percent_item("AF Out Level", 0x60, &A::USB_AF_Out_Level, &A::ACC_AF_Out_Level),
    percent_item("ACC MOD Level", 0x64, &A::ACC_MOD_Level),
    percent_item("USB MOD Level", 0x65, &A::USB_MOD_Level),
    item("USB SEND", 0x00, 0x78, C::Code, &A::USB_Send),
    item("USB Keying CW", 0x00, 0x79, C::Code, &A::USB_Keying_CW),
    item("USB Keying RTTY", 0x00, 0x80, C::Code, &A::USB_Keying_RTTY),
    item("CI-V Transceive", 0x00, 0x71, C::Flag, &A::CIV_Transceive),
    item("CI-V Port Unlink", 0x00, 0x74, C::Flag, &A::CIV_USB_Port_Unlink),
    item("CI-V Echo Back", 0x00, 0x75, C::Flag, &A::CIV_USB_Echo_Back),
    repeater_offset("FM Offset 28M", 0x31, &A::FM_Repeater_Offset_28M_Hz),
    repeater_offset("FM Offset 50M", 0x32, &A::FM_Repeater_Offset_50M_Hz),
    {"Auto Repeater", StepExchange::NotAvailable, 0x00, 0x00, C::None, &A::Auto_Repeater, {}, {}},
    {"Split Mode", StepExchange::Split, 0x00, 0x00, C::Flag, &A::Split_Mode, {}, {}},
    item("Quick Split", 0x00, 0x30, C::Flag, &A::Quick_Split),
    item("PTT Tune", 0x00, 0x35, C::Flag, &A::PTT_Tune),
    item("Split Lock", 0x00, 0x33, C::Flag, &A::Split_Lock),
    item("Dial Auto TS", 0x00, 0x47, C::Code, &A::Dial_Auto_TS),
    item("Tuner Auto Start", 0x00, 0x34, C::Flag, &A::Tuner_Auto_Start),
    level(Level::RfPower, kPercent, &A::RF_Power),
    level(Level::MicGain, kPercent, &A::Mic_Gain),
    function(Function::Compressor, C::Flag, &A::Compressor_On),
    level(Level::CompressorLevel, {0, 10}, &A::Compressor_Level),
    function(Function::Monitor, C::Flag, &A::Monitor_On),
    level(Level::MonitorLevel, kPercent, &A::Monitor_Level),
    function(Function::Vox, C::Flag, &A::VOX_On),
    level(Level::VoxGain, kPercent, &A::VOX_Gain),
    level(Level::AntiVox, kPercent, &A::Anti_VOX),
    item("VOX Delay", 0x01, 0x91, C::VoxDelay, &A::VOX_Delay_ms),
    function(Function::BreakIn, C::Code, &A::CW_Break_In),
    level(Level::BreakInDelay, {0, 1000}, &A::CW_Break_In_Delay_ms),
    {level_row(Level::CwPitch).name, StepExchange::CwPitch, 0x00, level_row(Level::CwPitch).sub, C::Scaled,
     &A::CW_Pitch_Hz, {}, {300, 900}},
    function(Function::NoiseReduction, C::Flag, &A::NR_On),
    level(Level::NrLevel, {0, 15}, &A::NR_Level),
    function(Function::NoiseBlanker, C::Flag, &A::NB_On),
    level(Level::NbLevel, kPercent, &A::NB_Level),
    {function_row(Function::Preamp).name, StepExchange::Preamp, 0x00, function_row(Function::Preamp).sub, C::Code,
     &A::Preamp, {}, {}},
    percent_item("LCD Backlight", 0x81, &A::LCD_Backlight),
    item("Screen Saver", 0x00, 0x89, C::ScreenSaver, &A::Screen_Saver_min),
    item("Meter Peak Hold", 0x00, 0x84, C::Flag, &A::Meter_Peak_Hold),
}};

// The command bytes of a step, used in journal tags, e.g. 14 and its sub-command for a level. A
// step with no exchange gives none.
std::vector<std::uint8_t> step_command(const SetModeStep& step) {
    switch (step.exchange) {
        case StepExchange::SetModeByte:
        case StepExchange::SetModePercent:
        case StepExchange::RepeaterOffset:
            return {0x1A, 0x05, step.hi, step.lo};
        case StepExchange::Level:
        case StepExchange::CwPitch:
            return {0x14, step.lo};
        case StepExchange::Function:
        case StepExchange::Preamp:
            return {0x16, step.lo};
        case StepExchange::Split:
            return {0x0F};
        case StepExchange::NotAvailable:
            break;
    }
    return {};
}

// A monostate field reads as 0, and a bool as 0 or 1.
std::int64_t field_value(const AdvancedSettings& settings, const AdvancedField& field) {
    return std::visit(
        [&](auto member) -> std::int64_t {
            if constexpr (std::is_same_v<decltype(member), std::monostate>)
                return 0;
            else
                return static_cast<std::int64_t>(settings.*member);
        },
        field);
}

// A bool becomes true for any non-zero value. An integer field takes the value clamped to its
// type, so 300 would store 255 in an 8-bit unsigned field. A monostate stores nothing.
void set_field_value(AdvancedSettings& settings, const AdvancedField& field, std::int64_t value) {
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                using T = std::remove_reference_t<decltype(settings.*member)>;
                if constexpr (std::is_same_v<T, bool>) {
                    settings.*member = value != 0;
                } else {
                    const auto held = std::clamp<std::int64_t>(value, std::numeric_limits<T>::min(),
                                                               std::numeric_limits<T>::max());
                    settings.*member = static_cast<T>(held);
                }
            }
        },
        field);
}

// Whether the value fits the field without clamping. read_set_mode_step checks this before
// storing, so a value read is never silently cut. A bool accepts only 0 and 1; a monostate accepts
// anything.
bool field_holds(const AdvancedField& field, std::int64_t value) {
    return std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                return true;
            } else {
                using T = std::remove_reference_t<decltype(std::declval<AdvancedSettings&>().*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    return value == 0 || value == 1;
                else
                    return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
            }
        },
        field);
}

// The largest value each conversion's byte may carry: 10, 2, 1, 20 and 3. The flag is set for tone
// and VOX delay, the two that step_value_from_byte reads as BCD; any other conversion gets the
// default.
ByteRange step_byte_range(StepConversion conversion) {
    switch (conversion) {
        case C::Tone: return {10, true};
        case C::Code: return {2, false};
        case C::Flag: return {1, false};
        case C::VoxDelay: return {20, true};
        case C::ScreenSaver: return {3, false};
        default: return {};
    }
}

std::int64_t step_value_from_byte(StepConversion conversion, std::uint8_t byte) {
    switch (conversion) {
        case C::Tone: {
            // A tone byte is BCD 00-10, mapped onto -5..5: 0x07 reads as 7 and gives 2. A digit
            // above 10 counts as 10, and a byte that is not BCD gives -5.
            return is_valid_bcd(byte) ? static_cast<std::int64_t>(std::min(bcd_value(byte), 10u)) - 5 : -5;
        }
        case C::Code:
            return std::min<int>(byte, 2);
        case C::Flag:
            return byte != 0 ? 1 : 0;
        case C::VoxDelay:
            // The VOX delay byte is BCD in hundreds of milliseconds: 0x05 gives 500 ms. A byte
            // that is not BCD gives 0.
            return is_valid_bcd(byte) ? 100 * static_cast<std::int64_t>(bcd_value(byte)) : 0;
        case C::ScreenSaver: {
            static constexpr std::array<std::int64_t, 4> kMinutes{0, 15, 30, 60};
            // Bytes 0-3 give 0, 15, 30 and 60 minutes; any higher byte gives 0.
            return byte < kMinutes.size() ? kMinutes[byte] : 0;
        }
        default:
            return byte;
    }
}

std::optional<std::string> step_value_out_of_range(const SetModeStep& step, std::int64_t value) {
    const auto within = [&](std::int64_t low, std::int64_t high, std::int64_t step_size = 1) {
        // The value must lie within low..high and sit a whole number of steps above low. A VOX
        // delay of 250 fails; 300 passes.
        return value >= low && value <= high && (value - low) % step_size == 0;
    };
    bool held = true;
    switch (step.conversion) {
        case C::Tone: held = within(-5, 5); break;
        case C::Code: held = within(0, 2); break;
        case C::VoxDelay: held = within(0, 2000, 100); break;
        case C::ScreenSaver: held = value == 0 || value == 15 || value == 30 || value == 60; break;
        case C::Percent: held = within(0, 100); break;
        case C::Scaled: held = within(step.range.low, step.range.high); break;
        // Whole kilohertz up to 9,999 kHz either way: -600000 passes, 1500 fails.
        case C::Offset: held = within(-9'999'000, 9'999'000, 1000); break;
        case C::Flag:
        case C::None: break;
    }
    if (held) return std::nullopt;
    return fmt::format("valeur {}", value);
}

// Judges the field by the first exchanging step that fills it as `field`. A field filled only as
// another step's `also` finds no step and is never out of range.
std::optional<std::string> set_mode_field_out_of_range(const AdvancedSettings& settings, AdvancedField field) {
    for (const SetModeStep& step : kSetModeSteps) {
        if (step.field != field || step.exchange == StepExchange::NotAvailable) continue;
        return step_value_out_of_range(step, field_value(settings, field));
    }
    return std::nullopt;
}

std::uint8_t step_byte_from_value(StepConversion conversion, std::int64_t value) {
    switch (conversion) {
        case C::Tone:
            // A tone of -5..5 is shifted to 0..10 and sent as BCD: -2 becomes 3, sent as byte
            // 0x03.
            return to_bcd(static_cast<unsigned>(std::clamp<std::int64_t>(value, -5, 5) + 5));
        case C::Code:
            return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 2));
        case C::Flag:
            return value != 0 ? 0x01 : 0x00;
        case C::VoxDelay:
            // 1500 ms becomes 15 and is sent as 0x15; the count of hundreds is first clamped to
            // 0-20.
            return to_bcd(static_cast<unsigned>(std::clamp<std::int64_t>(value / 100, 0, 20)));
        case C::ScreenSaver:
            // 60, 30 and 15 minutes send 03, 02 and 01; any other value sends 00.
            return value == 60 ? 0x03 : value == 30 ? 0x02 : value == 15 ? 0x01 : 0x00;
        default:
            return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
    }
}

// The level is capped at 255, scaled onto the range's width, and added to the range's low end.
std::int64_t display_from_level(DisplayRange range, std::uint32_t level) {
    const std::uint32_t span = range.high - range.low;
    return static_cast<std::int64_t>(range.low + nearest_ratio(std::min<std::uint32_t>(level, 255), span, 255));
}

std::uint32_t level_from_display(DisplayRange range, std::int64_t value) {
    // The value is clamped into the range first, so a pitch of 1000 Hz on 300-900 is sent as the
    // level for 900 Hz.
    const auto held = std::clamp<std::int64_t>(value, range.low, range.high);
    const auto above_low = static_cast<std::uint64_t>(held - range.low);
    return static_cast<std::uint32_t>(nearest_ratio(above_low, 255, range.high - range.low));
}

std::array<std::uint8_t, 4> encode_repeater_offset(std::int64_t hz) {
    // The radio keeps whole kilohertz up to 9.999 MHz each way; its 100 Hz digit is always 0.
    const std::uint64_t size = hz < 0 ? 0 - static_cast<std::uint64_t>(hz) : static_cast<std::uint64_t>(hz);
    // Anything below a kilohertz is dropped and anything past 9999 kHz is capped. -600000 Hz gives
    // 600 kHz, which is 6000 hundreds of hertz: bytes 00 60 00, then direction 01.
    const auto khz = static_cast<unsigned>(std::min<std::uint64_t>(size / 1000, 9999));
    const unsigned hundreds_of_hz = khz * 10;
    // An offset that comes to zero kilohertz is always sent with the positive direction.
    const std::uint8_t direction = hz < 0 && khz != 0 ? 0x01 : 0x00;
    return {to_bcd(hundreds_of_hz % 100), to_bcd(hundreds_of_hz / 100 % 100), to_bcd(hundreds_of_hz / 10000),
            direction};
}

std::optional<std::int64_t> decode_repeater_offset(const std::array<std::uint8_t, 4>& bytes) {
    // The direction byte may only be 00 or 01.
    if (bytes[3] > 0x01) return std::nullopt;
    std::int64_t hundreds_of_hz = 0;
    // Bytes 2 down to 0 hold the digits, most significant first: 00 60 00 reads as 6000 hundreds
    // of hertz.
    for (int k = 2; k >= 0; --k) {
        if (!is_valid_bcd(bytes[k])) return std::nullopt;
        hundreds_of_hz = hundreds_of_hz * 100 + bcd_value(bytes[k]);
    }
    // Whole kilohertz up to 9.999 MHz.
    if (hundreds_of_hz % 10 != 0 || hundreds_of_hz > 99'990) return std::nullopt;
    // Direction 01 negates: 6000 with 01 gives -600000 Hz.
    return bytes[3] == 0x01 ? -hundreds_of_hz * 100 : hundreds_of_hz * 100;
}

StepOutcome read_set_mode_step(SerialPort* port, std::uint8_t address, const SetModeStep& step,
                               AdvancedSettings& settings, LogList* log) {
    std::int64_t value = 0;
    const StepOutcome outcome = read_step_value(port, address, step, value, log);
    // A skipped step is noted as unavailable. A refused or failed step returns without storing
    // anything.
    if (outcome == StepOutcome::Skipped) note_not_available(log, step.name);
    if (outcome != StepOutcome::Done) return outcome;
    // Both fields must hold the value. Otherwise neither is stored, and an Err line names the
    // command and the value read.
    if (!field_holds(step.field, value) || !field_holds(step.also, value)) {
        append_line(log, LogKind::Err,
                    fmt::format("[CI-V READ {}] {} : valeur {} lue, impossible à conserver",
                                hex_dump(step_command(step)), step.name, value));
        return StepOutcome::Failed;
    }
    store(settings, step, value);
    return StepOutcome::Done;
}

StepOutcome write_set_mode_step(SerialPort* port, std::uint8_t address, const SetModeStep& step,
                                const AdvancedSettings& settings, LogList* log) {
    // Only the main field is sent; a step's `also` field is never consulted for a write.
    const std::int64_t value = field_value(settings, step.field);
    // A step with no exchange skips the range check and falls through to the unavailable note.
    if (step.exchange != StepExchange::NotAvailable) {
        if (const auto out = step_value_out_of_range(step, value)) {
            append_line(log, LogKind::Err, out_of_range_text(step.name, *out));
            return StepOutcome::Failed;
        }
    }
    switch (step.exchange) {
        case StepExchange::SetModeByte:
            return write_outcome(write_set_mode_byte(port, address, step.name, step.hi, step.lo,
                                                     step_byte_from_value(step.conversion, value), log));
        case StepExchange::SetModePercent: {
            // Clamped to a byte, although step_value_out_of_range has already held it to 0-100.
            const auto percent = static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
            return write_outcome(write_set_mode_percent(port, address, step.name, step.lo, percent, log));
        }
        case StepExchange::Level: {
            const std::uint32_t level = level_from_display(step.range, value);
            return write_outcome(write_level(port, address, step.lo, step.name, level, log));
        }
        case StepExchange::Function:
            return write_outcome(
                write_function(port, address, step.lo, step.name, step_byte_from_value(step.conversion, value), log));
        case StepExchange::CwPitch: {
            // encode_level gives the two level bytes sent after 14 and the sub-command; the head
            // of the line shows the pitch in hertz.
            const auto level = encode_level(level_from_display(step.range, value));
            return own_write(port, make_frame(address, {0x14, step.lo, level[0], level[1]}),
                             fmt::format("[CI-V WRITE 14{:02X}] {} ({} Hz)", step.lo, step.name, value), log);
        }
        case StepExchange::RepeaterOffset:
            return own_write(port,
                             build_set_mode_frame(address, step.lo, encode_repeater_offset(value)),
                             fmt::format("[CI-V WRITE {:02X}{:02X}] {} ({} Hz)", step.hi, step.lo, step.name, value),
                             log);
        case StepExchange::Split:
            return own_write(port, make_frame(address, {0x0F, step_byte_from_value(StepConversion::Flag, value)}),
                             fmt::format("[CI-V WRITE 0F] {}", step.name), log);
        case StepExchange::Preamp: {
            // Counted by the walk, which journals it only when it fails.
            const auto reply = send_and_wait_reply(
                port, make_frame(address, {0x16, step.lo, step_byte_from_value(step.conversion, value)}),
                kSetModeTimeLimit, ReplyKind::Acknowledgement);
            // A link error and a NAK both return here without writing a line.
            if (!reply) return StepOutcome::Failed;
            return is_refused(*reply) ? StepOutcome::Refused : StepOutcome::Done;
        }
        case StepExchange::NotAvailable:
            break;
    }
    // Reached only by a step with no exchange.
    note_not_available(log, step.name);
    return StepOutcome::Skipped;
}

namespace {

// The reason a step's line gives after the step's name: "… RF Power -> Réponse corrompue (…)" gives
// "Réponse corrompue (…)", "… FM Offset 28M : valeur … non envoyé" gives "valeur … non envoyé".
std::string reason_in_line(std::string_view line, std::string_view name) {
    // Returns the text after the step's name, with one leading " -> ", " : " or " " removed, then
    // a leading "Erreur: " removed. A line that does not contain the name is returned whole.
    const std::size_t at = line.find(name);
    if (at == std::string_view::npos) return std::string(line);
    std::string_view rest = line.substr(at + name.size());
    // The separators are tried in order, so " -> " and " : " win over the bare space they start
    // with.
    for (const std::string_view lead : {" -> ", " : ", " "}) {
        if (rest.starts_with(lead)) {
            rest.remove_prefix(lead.size());
            break;
        }
    }
    constexpr std::string_view kLinkError = "Erreur: ";
    if (rest.starts_with(kLinkError)) rest.remove_prefix(kLinkError.size());
    return std::string(rest);
}

// Counts the step by its name, a failure with the reason of the step's own line when it wrote one.
// A failed step gets one journal line: the accessor's own, raised to `failure_kind`, or one of its
// own when the accessor wrote none (a link error, the preamplifier).
void count_step(BlockSummary& summary, const SetModeStep& step, StepOutcome outcome, LogList& lines,
                std::size_t lines_before, LogKind failure_kind, bool reading) {
    // A skipped step only adds to the skipped count and gets no line.
    if (outcome == StepOutcome::Skipped) {
        ++summary.skipped;
        return;
    }
    // This holds because walk_steps takes lines_before just before the step runs, so any line
    // added since is the step's own.
    const bool wrote_line = lines.size() > lines_before;
    std::string reason;
    if (outcome == StepOutcome::Refused) reason = "refusé par la radio (NAK 0xFA)";
    if (outcome == StepOutcome::Failed) {
        // The step's last line gives the reason. Without one, last_exchange_error gives it, and an
        // empty reason becomes the generic text.
        reason = wrote_line ? reason_in_line(lines.back().message, step.name) : last_exchange_error();
        if (reason.empty()) reason = "réponse sans la valeur attendue";
    }
    if (reading)
        count_exchange(summary, step.name, outcome == StepOutcome::Done, outcome == StepOutcome::Refused, reason);
    else
        count_write(summary, step.name, outcome == StepOutcome::Done, outcome == StepOutcome::Refused, reason);
    if (outcome == StepOutcome::Done) return;
    if (wrote_line) {
        // An Info line from a failed step is raised to Warn for a read or to Err for a write; an
        // Err line stays as it is.
        if (lines.back().kind == LogKind::Info) lines.back().kind = failure_kind;
        return;
    }
    const std::string tag = fmt::format("[CI-V {} {}]", reading ? "READ" : "WRITE", hex_dump(step_command(step)));
    // A step that wrote no line gets one, built from its command's tag and the last failure the
    // summary holds.
    append_line(&lines, failure_kind, failure_text(tag, summary.failures.back()));
}

// Without the caller's list the steps still write their lines, into one of the walk's own, so that
// each failure keeps the reason its line gives.
template <class Settings, class RunStep>
BlockSummary walk_steps(Settings& settings, RunStep run_step, LogList* log, bool reading,
                        std::vector<StepOutcome>* outcomes = nullptr) {
    BlockSummary summary;
    LogList own_lines;
    // Without the caller's list, lines go into own_lines. It is cleared before each step, so it
    // never holds more than one step's lines.
    LogList& lines = log != nullptr ? *log : own_lines;
    bool exchanged_before = false;
    // A failed read is journalled as a warning, a failed write as an error.
    const LogKind failure_kind = reading ? LogKind::Warn : LogKind::Err;
    for (const SetModeStep& step : kSetModeSteps) {
        if (link_stopped()) break;
        const bool exchanges = step.exchange != StepExchange::NotAvailable;
        // A 20 ms pause comes before an exchanging step, but only once some earlier step has
        // exchanged. Steps with no exchange neither pause nor start the pacing.
        if (exchanges && exchanged_before) current_clock().sleep_for(kPauseBetweenSteps);
        own_lines.clear();
        const std::size_t lines_before = lines.size();
        const StepOutcome outcome = run_step(step, settings, &lines);
        // One outcome per step run, in table order; a stopped link ends the list early.
        if (outcomes != nullptr) outcomes->push_back(outcome);
        count_step(summary, step, outcome, lines, lines_before, failure_kind, reading);
        exchanged_before = exchanged_before || exchanges;
    }
    return summary;
}

}  // namespace

// Reads every step into settings; `outcomes`, when given, receives each step's outcome.
BlockSummary read_set_mode_steps(SerialPort* port, std::uint8_t address, AdvancedSettings& settings, LogList* log,
                                 std::vector<StepOutcome>* outcomes) {
    return walk_steps(
        settings,
        [&](const SetModeStep& step, AdvancedSettings& s, LogList* lines) {
            return read_set_mode_step(port, address, step, s, lines);
        },
        log, true, outcomes);
}

// Writes every step from settings; no outcomes are gathered.
BlockSummary write_set_mode_steps(SerialPort* port, std::uint8_t address, const AdvancedSettings& settings,
                                  LogList* log) {
    return walk_steps(
        settings,
        [&](const SetModeStep& step, const AdvancedSettings& s, LogList* lines) {
            return write_set_mode_step(port, address, step, s, lines);
        },
        log, false);
}

}  // namespace varnolt
