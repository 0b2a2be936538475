#pragma once
// What every reply decoder checks before it stores anything: the reply's exact length, its
// decimal BCD digits and the range of each field, read at fixed places after the header. A reply
// that fails is a corrupt reply, reported with the received bytes.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "civ/encoding.hpp"
#include "civ/frame.hpp"
#include "util/result.hpp"

namespace varnolt {

// FE FE E0 radio: a reply's command starts right after them.
inline constexpr std::size_t kReplyHeaderSize = 4;
// What a radio whose USB port is linked to the CI-V jack sends when two talkers collide.
inline constexpr std::uint8_t kCivCollision = 0xFC;

// FC after the header: the frame is the wreck of a collision on the bus.
bool holds_collision(std::span<const std::uint8_t> reply);

// "Réponse corrompue ({what}) | RX: [..]", or "Collision sur le bus CI-V (code FC) | RX: [..]" for a
// frame that holds FC.
std::string corrupt_reply_text(std::string_view what, std::span<const std::uint8_t> reply);
inline Error corrupt_reply(std::string_view what, std::span<const std::uint8_t> reply) {
    return fail(corrupt_reply_text(what, reply));
}

// True when the reply begins FE FE E0, any sender, then the command bytes.
bool echoes_command(std::span<const std::uint8_t> reply, std::span<const std::uint8_t> command);
bool echoes_command(std::span<const std::uint8_t> reply, std::initializer_list<std::uint8_t> command);

// The corrupt-reply error "longueur 17 au lieu de 18" (or "… au lieu de 34 ou 48") unless the reply
// has one of the lengths, FD counted.
Status check_reply_length(std::span<const std::uint8_t> reply, std::initializer_list<std::size_t> lengths);

// Reads the fields of a reply at fixed places, checking each: decimal BCD digits, values the radio
// can hold. The first field that fails is kept as the reason; reads after it give neutral values,
// so that a decoder reads top to bottom and asks once at the end whether the reply was sound.
class ReplyFields {
public:
    explicit ReplyFields(std::span<const std::uint8_t> reply) : reply_(reply) {}

    std::uint8_t byte(std::size_t at) const { return at < reply_.size() ? reply_[at] : 0; }
    // One BCD pair 00-99.
    unsigned bcd(std::size_t at);
    // Five BCD pairs, least significant first.
    std::uint64_t frequency(std::size_t at);
    // A frequency the radio can tune.
    std::uint64_t tunable_frequency(std::size_t at, std::string_view what = "fréquence");
    // 00 hh ll, a tone of the radio's list, tenths of Hz.
    std::uint16_t tone(std::size_t at, std::string_view what = "tonalité");
    // Hundreds digit 00-02 then a BCD pair, at most 255.
    std::uint32_t level(std::size_t at);
    // A byte no larger than `highest`.
    std::uint8_t code(std::size_t at, std::uint8_t highest, std::string_view what);
    // The operating-parameter bytes of a channel or a band-stacking register: a radio mode code,
    // a filter 01-03, data mode 0-1 in the high nibble and tone type 0-2 in the low one.
    OperatingMode mode(std::size_t at);
    std::uint8_t filter(std::size_t at);
    ToneAndData tone_data(std::size_t at);

    // Marks the reply corrupt for that reason unless `holds` (the first reason stays).
    void require(bool holds, std::string_view reason);

    bool sound() const { return !reason_; }
    // The corrupt-reply error naming the first field that failed.
    Error error() const { return corrupt_reply(reason_.value_or(""), reply_); }

private:
    std::span<const std::uint8_t> reply_;
    std::optional<std::string> reason_;
};

}  // namespace varnolt
