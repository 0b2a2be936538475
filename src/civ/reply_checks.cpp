/*
 * Checks that CI-V replies have the expected shape, and decodes their fields. Echo and length
 * checks come first. ReplyFields then reads bytes as BCD digits, frequencies, tones, levels and
 * codes. Each reader records through require only the first reason a field fails, and returns a
 * neutral value instead. Callers test sound() after a group of reads before trusting the values.
 * Corrupt-reply texts name a bus collision when an FC byte follows the header.
 */
#include "civ/reply_checks.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "model/mode_codes.hpp"
#include "model/radio_limits.hpp"

namespace varnolt {

bool holds_collision(std::span<const std::uint8_t> reply) {
    // A reply no longer than its header has nothing after it that could hold the collision code.
    if (reply.size() <= kReplyHeaderSize) return false;
    const auto after_header = reply.subspan(kReplyHeaderSize);
    return std::find(after_header.begin(), after_header.end(), kCivCollision) != after_header.end();
}

std::string corrupt_reply_text(std::string_view what, std::span<const std::uint8_t> reply) {
    if (holds_collision(reply)) return fmt::format("Collision sur le bus CI-V (code FC) | RX: [{}]", hex_dump(reply));
    return fmt::format("Réponse corrompue ({}) | RX: [{}]", what, hex_dump(reply));
}

bool echoes_command(std::span<const std::uint8_t> reply, std::span<const std::uint8_t> command) {
    if (reply.size() < kReplyHeaderSize + command.size()) return false;
    // The reply must start with two preambles and the controller's address before the command is
    // compared at the header's end.
    if (reply[0] != kCivPreamble || reply[1] != kCivPreamble || reply[2] != kControllerAddress) return false;
    return std::equal(command.begin(), command.end(), reply.begin() + kReplyHeaderSize);
}

bool echoes_command(std::span<const std::uint8_t> reply, std::initializer_list<std::uint8_t> command) {
    return echoes_command(reply, std::span<const std::uint8_t>(command.begin(), command.size()));
}

Status check_reply_length(std::span<const std::uint8_t> reply, std::initializer_list<std::size_t> lengths) {
    // A reply is accepted only when its size is one of those listed and it ends with FD.
    if (std::find(lengths.begin(), lengths.end(), reply.size()) != lengths.end() && reply.back() == kCivEnd)
        return {};
    std::string expected;
    for (auto it = lengths.begin(); it != lengths.end(); ++it) {
        // The expected lengths join as "1, 2 ou 3", or as "11 ou 12" when there are two.
        if (it != lengths.begin()) expected += std::next(it) == lengths.end() ? " ou " : ", ";
        expected += std::to_string(*it);
    }
    // A missing FD is reported ahead of a wrong length.
    if (reply.size() >= 1 && reply.back() != kCivEnd) return corrupt_reply("fin de trame FD absente", reply);
    return corrupt_reply(fmt::format("longueur {} au lieu de {}", reply.size(), expected), reply);
}

void ReplyFields::require(bool holds, std::string_view reason) {
    // Later failures never overwrite the first reason, so the error names the earliest bad field.
    if (!holds && !reason_) reason_ = std::string(reason);
}

unsigned ReplyFields::bcd(std::size_t at) {
    const std::uint8_t b = byte(at);
    if (!is_valid_bcd(b)) {
        // The byte is named 1-based in the message, and 0 stands in as the value.
        require(false, fmt::format("chiffre BCD invalide 0x{:02X} à l'octet {}", b, at + 1));
        return 0;
    }
    return bcd_value(b);
}

std::uint64_t ReplyFields::frequency(std::size_t at) {
    std::uint64_t hz = 0;
    // The five BCD bytes run least significant first: 00 00 50 45 01 builds 1, 145, 14550,
    // 1455000, 145500000 Hz.
    for (std::size_t k = 5; k-- > 0;) hz = hz * 100 + bcd(at + k);
    return sound() ? hz : 0;
}

std::uint64_t ReplyFields::tunable_frequency(std::size_t at, std::string_view what) {
    const std::uint64_t hz = frequency(at);
    // The range is checked only after the digits are valid, so a bad digit is not also called out
    // of range.
    if (!sound()) return 0;
    require(radio_can_tune(hz), fmt::format("{} {} hors de la plage de l'IC-7300", what, format_hz_grouped(hz)));
    return sound() ? hz : 0;
}

std::uint16_t ReplyFields::tone(std::size_t at, std::string_view what) {
    if (!sound()) return 0;
    require(byte(at) == 0x00, fmt::format("{} : premier octet 0x{:02X} au lieu de 00", what, byte(at)));
    // The two bytes after the 00 give tenths of a hertz: 00 08 85 makes 885, which is 88.5 Hz.
    const unsigned tenths = 100 * bcd(at + 1) + bcd(at + 2);
    if (!sound()) return 0;
    require(radio_has_tone(static_cast<std::uint16_t>(tenths)),
            fmt::format("{} {:.1f} Hz hors de la liste de l'IC-7300", what, tenths / 10.0));
    return sound() ? static_cast<std::uint16_t>(tenths) : 0;
}

std::uint32_t ReplyFields::level(std::size_t at) {
    const unsigned hundreds = bcd(at);
    const unsigned rest = bcd(at + 1);
    if (!sound()) return 0;
    // Two BCD bytes are read as one decimal number: 01 28 gives 128, while 02 56 gives 256 and is
    // refused.
    const unsigned value = 100 * hundreds + rest;
    require(value <= 255, fmt::format("niveau {} au-delà de 255", value));
    return sound() ? value : 0;
}

std::uint8_t ReplyFields::code(std::size_t at, std::uint8_t highest, std::string_view what) {
    const std::uint8_t b = byte(at);
    require(b <= highest, fmt::format("{} = 0x{:02X}, hors des valeurs de l'IC-7300", what, b));
    return sound() ? b : 0;
}

OperatingMode ReplyFields::mode(std::size_t at) {
    const auto mode = mode_from_radio_code(byte(at));
    require(mode.has_value(), fmt::format("mode = 0x{:02X}, hors des valeurs de l'IC-7300", byte(at)));
    // On failure LSB is returned, so the caller must check sound() before using the mode.
    return mode.value_or(OperatingMode::LSB);
}

std::uint8_t ReplyFields::filter(std::size_t at) {
    const std::uint8_t b = byte(at);
    require(b >= 1 && b <= 3, fmt::format("filtre = 0x{:02X}, hors des valeurs de l'IC-7300", b));
    // A failed filter reads as 1, a value the radio does accept.
    return sound() ? b : 1;
}

ToneAndData ReplyFields::tone_data(std::size_t at) {
    const std::uint8_t b = byte(at);
    // The high nibble is the data flag (0 or 1) and the low nibble the tone type (0 to 2): 0x12
    // means data on, with tone type 2.
    require((b >> 4) <= 1 && (b & 0x0F) <= 2,
            fmt::format("mode data / type de tonalité = 0x{:02X}, hors des valeurs de l'IC-7300", b));
    if (!sound()) return {};
    return ToneAndData{static_cast<ToneMode>(b & 0x0F), (b >> 4) == 1};
}

}  // namespace varnolt
