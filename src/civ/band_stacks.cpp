/*
 * Builds, decodes and runs the CI-V 1A 01 exchanges for the band-stacking registers, turning a
 * band code into the band's byte through radio_band_byte and using the not-available text when
 * there is none. A read decodes into a copy and commits it only if every field passes; a write
 * sends only a frame the builder accepts. read_band_stacks and write_band_stacks loop over the
 * bands, count each register into a BlockSummary and pause on the shared clock after each
 * exchange.
 */
#include "civ/band_stacks.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include <fmt/format.h>

#include "civ/band_codes.hpp"
#include "civ/encoding.hpp"
#include "civ/item_names.hpp"
#include "civ/reply_checks.hpp"
#include "civ/settings.hpp"
#include "civ/transport.hpp"
#include "civ/write_exchange.hpp"
#include "model/mode_codes.hpp"
#include "model/radio_limits.hpp"
#include "model/record_lookup.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Reply layout, counted from the first FE: header, 1A 01, band, register, the 14 data bytes, FD.
constexpr std::size_t kBandAt = 6, kRegisterAt = 7, kFrequencyAt = 8, kModeAt = 13, kFilterAt = 14,
                      kToneDataAt = 15, kToneAt = 16, kTSqlAt = 19, kReplySize = 23;

}  // namespace

std::optional<CivFrame> build_stack_register_read(std::uint8_t address, std::uint8_t band_code,
                                                  std::uint8_t register_number) {
    // A band without a wire byte (codes 11 and 13, or a code outside the table) gets no frame.
    const auto band = radio_band_byte(band_code);
    if (!band) return std::nullopt;
    return make_frame(address, {0x1A, 0x01, *band, register_number});
}

Result<CivFrame> build_stack_register_frame(std::uint8_t address, std::uint8_t band_code,
                                            const StackRegister& stack_register) {
    const auto band = radio_band_byte(band_code);
    // The band is checked before the values, so an unavailable band reports its not-available text
    // whatever the register holds.
    if (!band) return fail(not_available_text(band_stack_setting(band_code)));
    if (const auto value = stack_register_out_of_range(stack_register))
        return fail(out_of_range_reason(*value));
    // Body: 1A 01, band and register (0-3), frequency 4-8, mode 9, filter 10, tone/data byte 11,
    // repeater tone 12-14, TSQL tone 15-17, 18 bytes in all.
    std::array<std::uint8_t, 18> body{0x1A, 0x01, *band, to_bcd(stack_register.StackIndex)};
    const auto frequency = encode_frequency(stack_register.FrequencyHz);
    std::copy(frequency.begin(), frequency.end(), body.begin() + 4);
    body[9] = mode_to_radio_code(stack_register.Mode);
    body[10] = stack_register.Filter;
    body[11] = encode_tone_data(stack_register.ToneMode, stack_register.DataMode);
    const auto tone = encode_tone(stack_register.RepeaterToneHz);
    const auto tsql = encode_tone(stack_register.TSqlHz);
    std::copy(tone.begin(), tone.end(), body.begin() + 12);
    std::copy(tsql.begin(), tsql.end(), body.begin() + 15);
    return make_frame(address, body);
}

// Per the constants: FE FE and two address bytes (0-3), 1A 01 (4-5), band 6, register 7, frequency
// 8-12, mode 13, filter 14, tone/data 15, tone 16-18, TSQL 19-21, FD 22, so 23 bytes.
Status parse_stack_register_reply(std::span<const std::uint8_t> reply, std::uint8_t band_code,
                                  StackRegister& stack_register) {
    if (!echoes_command(reply, {0x1A, 0x01})) return fail("Signature CI-V 1A 01 non trouvée dans la réponse");
    if (const Status length = check_reply_length(reply, {kReplySize}); !length) return length;
    // An empty optional never equals a reply byte, so for a band without registers this check
    // fails too.
    if (reply[kBandAt] != radio_band_byte(band_code) || reply[kRegisterAt] != to_bcd(stack_register.StackIndex))
        return fail(fmt::format("Réponse CI-V 1A 01 d'un autre registre que bande {} registre {}", band_code,
                                stack_register.StackIndex));
    ReplyFields fields(reply);
    // Fields decode into a copy, so a reply that fails any check leaves the caller's register
    // unchanged.
    StackRegister decoded = stack_register;
    decoded.FrequencyHz = fields.tunable_frequency(kFrequencyAt);
    decoded.Mode = fields.mode(kModeAt);
    decoded.Filter = fields.filter(kFilterAt);
    const ToneAndData tone_data = fields.tone_data(kToneDataAt);
    decoded.ToneMode = tone_data.tone;
    decoded.DataMode = tone_data.data;
    decoded.RepeaterToneHz = fields.tone(kToneAt);
    decoded.TSqlHz = fields.tone(kTSqlAt, "tonalité TSQL");
    if (!fields.sound()) return fields.error();
    stack_register = decoded;
    return {};
}

StackRegisterRead read_band_stack_register(SerialPort* port, std::uint8_t address, std::uint8_t band_code,
                                           StackRegister& stack_register, std::chrono::milliseconds time_limit) {
    const auto request = build_stack_register_read(address, band_code, stack_register.StackIndex);
    // Nothing is sent for a band without registers.
    if (!request) return {fail(not_available_text(band_stack_setting(band_code)))};
    const auto reply = send_and_wait_reply(port, *request, time_limit, ReplyKind::Data);
    if (!reply) return {fail(reply.error())};
    const Status decoded = parse_stack_register_reply(*reply, band_code, stack_register);
    // The flag is set only when decoding failed on an FA reply, so the outcome carries the
    // decoder's text while the flag tells the summary it was a refusal.
    return {decoded, !decoded.ok() && is_refused(*reply)};
}

Status write_band_stack_register(SerialPort* port, std::uint8_t address, std::uint8_t band_code,
                                 const StackRegister& stack_register, std::chrono::milliseconds time_limit) {
    const auto frame = build_stack_register_frame(address, band_code, stack_register);
    if (!frame) return fail(frame.error());
    return send_write(port, *frame, time_limit, "NAK 0xFA");
}

BlockSummary read_band_stacks(SerialPort* port, std::uint8_t address, std::span<BandStack> bands, LogList* log) {
    BlockSummary summary;
    // Without a port nothing is counted, not even the skips.
    if (port == nullptr) return summary;
    for (BandStack& band : bands) {
        // The band is warned of once, and then each of its registers is counted as skipped.
        if (!radio_band_byte(band.BandCode)) note_not_available(log, band_stack_setting(band.BandCode));
        // Registers are taken by index 1 to 3, the first one holding each index; an index with no
        // register is passed over uncounted.
        for (std::uint8_t number = 1; number <= 3 && !link_stopped(); ++number) {
            StackRegister* target = first_record_with(band.registers, &StackRegister::StackIndex, number);
            if (target == nullptr) continue;
            if (!radio_band_byte(band.BandCode)) {
                ++summary.skipped;
                continue;
            }
            const StackRegisterRead read = read_band_stack_register(port, address, band.BandCode, *target, 200ms);
            const std::string_view reason = read.outcome.ok() ? std::string_view{} : read.outcome.error();
            count_exchange(summary, stack_register_item(band.BandCode, number), read.outcome.ok(), read.refused,
                           reason);
            // The pause follows every exchange, whatever its outcome; skipped registers get none.
            current_clock().sleep_for(25ms);
        }
    }
    return summary;
}

BlockSummary write_band_stacks(SerialPort* port, std::uint8_t address, std::span<const BandStack> bands,
                               LogList* log) {
    BlockSummary summary;
    if (port == nullptr) return summary;
    for (const BandStack& band : bands) {
        if (!radio_band_byte(band.BandCode)) note_not_available(log, band_stack_setting(band.BandCode));
        // Unlike the read, registers go in stored order, each one sent under its own StackIndex.
        for (const StackRegister& stack_register : band.registers) {
            // The stop ends this band's registers; each later band is stopped here again before
            // anything is sent.
            if (link_stopped()) break;
            if (!radio_band_byte(band.BandCode)) {
                ++summary.skipped;
                continue;
            }
            count_write(summary, stack_register_item(band.BandCode, stack_register.StackIndex),
                        write_band_stack_register(port, address, band.BandCode, stack_register, 300ms));
            current_clock().sleep_for(30ms);
        }
    }
    return summary;
}

}  // namespace varnolt
