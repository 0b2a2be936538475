#include "civ/band_stacks.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include <fmt/format.h>

#include "civ/band_codes.hpp"
#include "civ/encoding.hpp"
#include "civ/item_names.hpp"
#include "model/mode_codes.hpp"
#include "serial_port/client.hpp"
#include "util/clock.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Counted from the 1A of the echo.
constexpr std::size_t kBandAt = 2, kRegisterAt = 3, kFrequencyAt = 4, kModeAt = 9, kFilterAt = 10, kToneDataAt = 11, kToneAt = 13, kTSqlAt = 16;

}  // namespace

std::optional<CivFrame> build_stack_register_read(std::uint8_t address, std::uint8_t band_code,
                                                  std::uint8_t register_number) {
    const auto band = radio_band_byte(band_code);
    if (!band) return std::nullopt;
    return make_frame(address, {0x1A, 0x01, *band, register_number});
}

std::optional<CivFrame> build_stack_register_frame(std::uint8_t address, std::uint8_t band_code,
                                                   const StackRegister& stack_register) {
    const auto band = radio_band_byte(band_code);
    if (!band) return std::nullopt;
    // An index of 100 or more would wrap onto a real register; 99 names none and is refused.
    const auto index = to_bcd(std::min<unsigned>(stack_register.StackIndex, 99));
    std::array<std::uint8_t, 18> body{0x1A, 0x01, *band, index};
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

Status parse_stack_register_reply(std::span<const std::uint8_t> reply, std::uint8_t band_code,
                                  StackRegister& stack_register) {
    const auto at = find_bytes(reply, {0x1A, 0x01});
    if (!at) return fail("Signature CI-V 1A 01 non trouvée dans la réponse");
    // Positions count the closing FD like any other byte.
    const auto present = [&](std::size_t n) { return *at + n < reply.size(); };
    const auto byte = [&](std::size_t n) { return reply[*at + n]; };
    if (!present(kFilterAt)) return fail("Trame de réponse 1A 01 incomplète");
    if (byte(kBandAt) != radio_band_byte(band_code) || byte(kRegisterAt) != stack_register.StackIndex)
        return fail(fmt::format("Réponse CI-V 1A 01 d'un autre registre que bande {} registre {}", band_code,
                                stack_register.StackIndex));
    stack_register.FrequencyHz = read_frequency(reply.subspan(*at + kFrequencyAt).first<5>());
    stack_register.Mode = mode_from_radio_code(byte(kModeAt));
    stack_register.Filter = decode_filter(byte(kFilterAt));
    if (present(kToneDataAt)) {
        const ToneAndData tone_data = decode_tone_data(byte(kToneDataAt));
        stack_register.ToneMode = tone_data.tone;
        stack_register.DataMode = tone_data.data;
    }
    if (present(kToneAt + 1)) stack_register.RepeaterToneHz = decode_tone(byte(kToneAt), byte(kToneAt + 1));
    if (present(kTSqlAt + 1)) stack_register.TSqlHz = decode_tone(byte(kTSqlAt), byte(kTSqlAt + 1));
    return {};
}

BlockSummary read_band_stacks(SerialPort* port, std::uint8_t address, std::span<BandStack> bands, LogList* log) {
    BlockSummary summary;
    if (port == nullptr) return summary;
    for (BandStack& band : bands) {
        if (!radio_band_byte(band.BandCode)) note_not_available(log, band_stack_setting(band.BandCode));
        for (std::uint8_t number = 1; number <= 3 && !link_stopped(); ++number) {
            const auto target = std::find_if(band.registers.begin(), band.registers.end(),
                                             [&](const StackRegister& r) { return r.StackIndex == number; });
            if (target == band.registers.end()) continue;
            const auto request = build_stack_register_read(address, band.BandCode, number);
            if (!request) {
                ++summary.skipped;
                continue;
            }
            const auto reply = send_and_wait_reply(port, *request, 200ms, ReplyKind::Data);
            const std::string item = stack_register_item(band.BandCode, number);
            if (!reply) {
                count_exchange(summary, item, Status{fail(reply.error())});
            } else if (is_refused(*reply)) {
                count_exchange(summary, item, false, true, refusal_text("NAK 0xFA lecture", *request, *reply));
            } else {
                count_exchange(summary, item, parse_stack_register_reply(*reply, band.BandCode, *target));
            }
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
        for (const StackRegister& stack_register : band.registers) {
            if (link_stopped()) break;
            const auto frame = build_stack_register_frame(address, band.BandCode, stack_register);
            if (!frame) {
                ++summary.skipped;
                continue;
            }
            const auto reply = send_and_wait_reply(port, *frame, 300ms, ReplyKind::Acknowledgement);
            const std::string item = stack_register_item(band.BandCode, stack_register.StackIndex);
            if (!reply)
                count_exchange(summary, item, Status{fail(reply.error())});
            else if (is_refused(*reply))
                count_exchange(summary, item, false, true, refusal_text("NAK 0xFA écriture", *frame, *reply));
            else
                count_exchange(summary, item, Status{});
            current_clock().sleep_for(30ms);
        }
    }
    return summary;
}

}  // namespace varnolt
