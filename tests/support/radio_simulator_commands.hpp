#pragma once
// What the simulator's command families share: the dispatch table, reply bodies and the wire
// helpers, written from the radio reference independently of src/civ.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "radio_simulator.hpp"

namespace varnolt::testing {

using SimBytes = std::vector<std::uint8_t>;
// Gets the whole frame body (command, sub-command, data); returns the reply body.
using SimHandler = SimBytes (*)(RadioState& state, std::span<const std::uint8_t> body);

struct SimCommand {
    SimBytes prefix;
    SimHandler handler;
};
using SimCommandTable = std::vector<SimCommand>;

const SimCommandTable& command_table();

void add_memory_commands(SimCommandTable& table);
void add_settings_commands(SimCommandTable& table);
void add_band_commands(SimCommandTable& table);
void add_keyer_commands(SimCommandTable& table);
void add_filter_commands(SimCommandTable& table);
void add_identity_commands(SimCommandTable& table);
void add_send_cw_commands(SimCommandTable& table);
void add_voice_commands(SimCommandTable& table);

inline SimBytes sim_ok() { return {0xFB}; }
inline SimBytes sim_ng() { return {0xFA}; }

// Two decimal digits, tens in the high nibble; nothing for a byte that is not BCD.
std::optional<unsigned> sim_bcd(std::uint8_t byte);
std::uint8_t sim_to_bcd(unsigned value);
// Five BCD bytes, least significant pair first.
std::optional<std::uint64_t> sim_read_frequency(std::span<const std::uint8_t> five);
void sim_put_frequency(SimBytes& out, std::uint64_t hz);
// 00 hh ll, tenths of Hz.
std::optional<std::uint16_t> sim_read_tone(std::span<const std::uint8_t> three);
void sim_put_tone(SimBytes& out, std::uint16_t tenths);
// 00 01-00 99, 01 00 (P1), 01 01 (P2).
std::optional<std::uint16_t> sim_read_channel(std::span<const std::uint8_t> two);
void sim_put_channel(SimBytes& out, std::uint16_t number);
// The radio's mode codes 00-05, 07, 08.
bool sim_known_mode(std::uint8_t code);
// Frequency, mode, filter, data/tone byte and both tones, 14 bytes: a memory channel's half or a
// band-stacking register.
std::optional<SimMemoryHalf> sim_read_half(std::span<const std::uint8_t> fourteen);
void sim_put_half(SimBytes& out, const SimMemoryHalf& half);

}  // namespace varnolt::testing
