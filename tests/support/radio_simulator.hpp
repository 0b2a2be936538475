#pragma once
// A model of an IC-7300 answering CI-V as the radio does. It decodes and encodes the wire with its
// own code, never with the program's encoders, so that it is a second opinion on every byte.
//
// Use it directly (answer(): frame in, reply bytes out), wired to a FakePort (FakePort::connect) or
// behind a pseudo-terminal (PtyLink). The core does the framing, the echo, the answer latency, the
// faults and the log of received frames; each command family lives in its own file.
//
// Adding a command family:
//  1. put the radio's state for it in a plain struct and add a member to RadioState below;
//  2. write tests/support/radio_simulator_<family>.cpp with handlers of type SimHandler
//     (radio_simulator_commands.hpp): a handler gets the state and the whole frame body
//     (command, sub-command, data) and returns the reply body (sim_ok(), sim_ng() or the
//     command echo plus data); decode with the sim_* wire helpers, never with src/civ;
//  3. give the file an add_<family>_commands(SimCommandTable&) that registers each command prefix
//     (the longest matching prefix wins), declare it in radio_simulator_commands.hpp and call it
//     from command_table() in radio_simulator.cpp.
// A command that no family registers is answered FA, as the radio does.

#include <array>
#include <chrono>
#include <map>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace varnolt::testing {

// One half (receive or transmit) of a memory channel as the radio stores it; a band-stacking register
// holds the same.
struct SimMemoryHalf {
    std::uint64_t frequency_hz = 0;
    std::uint8_t mode = 0x01;       // the radio's own mode code
    std::uint8_t filter = 1;        // 1-3
    std::uint8_t data_tone = 0x00;  // data mode in the high nibble, tone type in the low nibble
    std::uint16_t tone = 885;       // tenths of Hz
    std::uint16_t tsql = 885;       // tenths of Hz
    bool operator==(const SimMemoryHalf&) const = default;
};

struct SimMemoryChannel {
    bool empty = true;
    bool split = false;            // record byte 0, high nibble
    std::uint8_t select_group = 0;  // record byte 0, low nibble: 0 OFF, 1-3 for ★1-★3
    SimMemoryHalf receive;
    SimMemoryHalf transmit;
    std::string name = std::string(10, ' ');  // exactly 10 characters
    bool operator==(const SimMemoryChannel&) const = default;
};

// A pair of limits: a user band edge (1E 03) or a bandscope fixed edge (27 1E).
struct SimEdge {
    std::uint64_t lower_hz = 0;
    std::uint64_t upper_hz = 0;
    bool operator==(const SimEdge&) const = default;
};

// How the radio holds a Set Mode item: a code (00 up to max), one BCD byte (0 up to max), a level
// (0000-0255), a repeater offset (three BCD bytes and a direction), the date or the time.
enum class SimItemKind { Code, Bcd, Level, Offset, Date, Time };
struct SimItem {
    unsigned number;
    SimItemKind kind;
    unsigned max;  // Code and Bcd
};

// Set Mode items (1A 05), levels (14), functions (16) and split (0F). An item, level or function
// that was never written reads as its default (radio_simulator_settings.cpp).
struct SimSettings {
    std::map<unsigned, std::vector<std::uint8_t>> items;  // item number (0191 is 191) -> data bytes
    std::map<std::uint8_t, unsigned> levels;               // sub-command -> 0-255
    std::map<std::uint8_t, std::uint8_t> functions;        // sub-command -> value
    bool split = false;
};

// The selected mode and filter (04, 06) and the DSP width index of each (1A 03).
struct SimFilters {
    std::uint8_t mode = 0x01;
    std::uint8_t filter = 1;
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t> width_index;  // (mode, filter) -> index
};

// The radio's real-time clock (1A 05 00 94 / 00 95).
struct SimClock {
    unsigned year = 2024;
    unsigned month = 1;
    unsigned day = 1;
    unsigned hour = 0;
    unsigned minute = 0;
    // Set: the time reply carries this seconds byte after the minutes, as some radios send it.
    std::optional<unsigned> second;
};

// What the radio put on the air: text keyed by send-CW (17) and voice tracks started or
// cancelled (28 00 n, 0 for the cancel), in order.
struct SimTransmitter {
    std::string keyed_cw;
    std::vector<std::uint8_t> voice_commands;
    std::array<bool, 8> voice_recorded{true, true, true, true, true, true, true, true};  // T1-T8 on the SD card
};

// Every Set Mode item, function (sub-command and largest value; AGC 12 starts at 1) and level
// (sub-command) that the simulated radio knows, for tests that fill each of them.
std::span<const SimItem> sim_set_mode_items();
std::span<const std::pair<std::uint8_t, std::uint8_t>> sim_functions();
std::span<const std::uint8_t> sim_levels();

// What a radio fresh from its factory reset holds in its band-stacking registers (a frequency of
// each band, USB, FIL1) and bandscope edges (each range split in four).
std::array<std::array<SimMemoryHalf, 3>, 11> sim_default_band_stacks();
std::array<std::array<SimEdge, 4>, 13> sim_default_scope_edges();

// Everything the radio remembers. Plain data: tests set and inspect it directly.
struct RadioState {
    std::uint8_t address = 0x94;
    std::array<SimMemoryChannel, 101> memories{};  // channels 1-99, then P1 (100) and P2 (101)
    bool memory_mode = false;
    std::uint16_t selected_memory = 0;  // 0: none selected yet
    std::array<std::array<SimMemoryHalf, 3>, 11> band_stacks = sim_default_band_stacks();  // 01-11 (11 is GENE)
    std::array<SimEdge, 30> band_edges{};
    std::array<std::array<SimEdge, 4>, 13> scope_edges = sim_default_scope_edges();  // ranges 01-13, edges 1-4
    std::array<std::string, 8> keyer_memories{};           // M1-M8, as written (up to 70 characters)
    SimSettings settings;
    SimFilters filters;
    SimClock clock;
    SimTransmitter transmitter;

    SimMemoryChannel& memory(std::uint16_t number) { return memories.at(number - 1u); }
};

// One byte lost on the way back, as a noisy link or a collision on the bus loses it: in every reply
// to a request whose body begins with `request` (or only the first `times` of them), the byte at
// `position` (counted from the reply's first FE) never arrives.
struct SimByteLoss {
    std::vector<std::uint8_t> request;
    std::size_t position = 0;
    std::optional<std::size_t> times = std::nullopt;
};

// A request lost on its way to the radio: the first `times` frames whose body begins with `request`
// never reach it; it neither acts on them nor answers. With `reply_only`, the radio gets them and
// acts on them, and only its replies are lost on the way back.
struct SimRequestLoss {
    std::vector<std::uint8_t> request;
    std::size_t times = 1;
    bool reply_only = false;
};

struct SimOptions {
    bool echo = false;                           // "CI-V USB Echo Back": each frame is sent back first
    // The reply delay: from the request to the first byte of the reply. A slow radio (4800 bauds,
    // echo on) answers tens of milliseconds late, one frame after the other, never out of order.
    std::chrono::milliseconds latency{5};
    bool nak_all = false;                        // every command is answered FA
    std::vector<std::vector<std::uint8_t>> refused;  // commands whose body begins so are answered FA
    bool silent = false;                         // nothing at all comes back (radio off)
    bool replies_lost = false;                   // the radio acts on every frame; its replies never arrive
    std::vector<std::uint8_t> garbage;           // noise sent just before each reply
    std::size_t piece_size = 0;                  // not 0: the reply leaves in pieces of this size
    std::chrono::milliseconds piece_gap{10};     // between two pieces
    std::optional<std::size_t> cut_after;        // the reply stops after this many bytes
    std::vector<SimByteLoss> lost_bytes;         // bytes dropped from chosen replies
    std::vector<SimRequestLoss> lost_requests;   // chosen requests that never arrive
    // A line that loses bytes at random on their way from the radio: each byte is dropped with this
    // chance, drawn from a generator seeded with loss_seed on the first byte.
    double byte_loss = 0.0;
    std::uint32_t loss_seed = 1;
};

// Bytes the radio sends, some time after the bytes that caused them arrived.
struct Transmission {
    std::chrono::milliseconds delay{0};
    std::vector<std::uint8_t> bytes;
};

class RadioSimulator {
public:
    RadioState state;
    SimOptions options;

    // Bytes from the controller, split anyhow; returns what the radio sends back, in order.
    std::vector<Transmission> receive(std::span<const std::uint8_t> bytes);
    // One frame in, every byte sent back (echo, noise, reply) joined.
    std::vector<std::uint8_t> answer(std::span<const std::uint8_t> frame);
    // The reply body to one command body (command, sub-command, data), faults aside.
    std::vector<std::uint8_t> respond(std::span<const std::uint8_t> body);

    // Every complete frame received, from FE to FD, whoever it was addressed to.
    const std::vector<std::vector<std::uint8_t>>& received() const { return received_; }
    // How many of the radio's frames the lossy line damaged.
    std::size_t frames_damaged() const { return frames_damaged_; }

private:
    // Drops bytes as the lossy line does; true when it dropped any.
    bool lose_bytes(std::vector<std::uint8_t>& bytes);

    std::vector<Transmission> take_frame(std::span<const std::uint8_t> segment);

    std::vector<std::uint8_t> incoming_;
    std::vector<std::vector<std::uint8_t>> received_;
    std::size_t frames_damaged_ = 0;
    std::optional<std::mt19937> loss_random_;
    // How many times each entry of lost_bytes and lost_requests has struck, by its position.
    std::map<std::size_t, std::size_t> bytes_lost_;
    std::map<std::size_t, std::size_t> requests_lost_;
};

}  // namespace varnolt::testing
