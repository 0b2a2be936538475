#pragma once
// CI-V frames: layout, addresses, the error carrier, hex dumps and the refused-write rule.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace varnolt {

// FE FE, receiver, sender, command, optional sub-command, optional data, FD.
using CivFrame = std::vector<std::uint8_t>;

// The French text of a failed radio operation, carried as the error side of a Result.
using CivError = Error;

inline constexpr std::uint8_t kCivPreamble = 0xFE;
inline constexpr std::uint8_t kCivEnd = 0xFD;
inline constexpr std::uint8_t kCivOk = 0xFB;
inline constexpr std::uint8_t kCivRefused = 0xFA;
inline constexpr std::uint8_t kControllerAddress = 0xE0;
inline constexpr std::uint8_t kDefaultRadioAddress = 0x94;

// FE FE radio E0, the body (command, sub-command, data), FD.
CivFrame make_frame(std::uint8_t radio_address, std::span<const std::uint8_t> body);
CivFrame make_frame(std::uint8_t radio_address, std::initializer_list<std::uint8_t> body);

// Upper-case two-digit bytes separated by single spaces: "FE FE 94 E0 1A 00 00 01 FD".
std::string hex_dump(std::span<const std::uint8_t> bytes);

// A write is refused when FA occurs anywhere in the reply; FB is never looked for.
bool is_refused(std::span<const std::uint8_t> reply);

// "{head} | TX: [{}] | RX: [{}]", the text of a refused write.
std::string refusal_text(std::string_view head, std::span<const std::uint8_t> sent,
                         std::span<const std::uint8_t> reply);

// Position of the first occurrence of the command bytes in a reply, where readers decode from.
std::optional<std::size_t> find_bytes(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle);
std::optional<std::size_t> find_bytes(std::span<const std::uint8_t> haystack,
                                      std::initializer_list<std::uint8_t> needle);

}  // namespace varnolt
