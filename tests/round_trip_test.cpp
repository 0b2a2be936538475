// A backup restored gives back the radio it came from. A radio holding a value of its own in every
// item the program exchanges is dumped through the real port, exported, the configuration emptied,
// the file imported and restored into a radio fresh from the factory: the two radios then hold the
// same, item by item. Only what the program does not exchange (its README says which) differs.

#ifndef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "support/app_with_file_dialogs.hpp"
#include "support/pauseless_clock.hpp"
#include "support/pty_link.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioSimulator;
using testing::RadioState;
using testing::SimEdge;
using testing::SimItemKind;
using testing::SimMemoryChannel;
using testing::SimMemoryHalf;

// The 50 CTCSS tones the radio holds, in tenths of Hz.
constexpr std::uint16_t kTones[] = {
    670, 693, 719, 744, 770, 797, 825, 854, 885, 915, 948, 974, 1000, 1035, 1072, 1109, 1148,
    1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799,
    1835, 1862, 1899, 1928, 1966, 1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541,
};
constexpr std::uint8_t kModes[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08};

// Printable ASCII only, as the radio holds a name; never a leading blank, which the program trims.
std::string channel_name(unsigned channel) {
    static const std::string kCharacters = "ABCXYZ az09 -/+.#&()~!";
    std::string name;
    for (unsigned i = 0; i < 10; ++i) name += kCharacters[(channel * 7 + i * 3) % kCharacters.size()];
    if (name.front() == ' ') name.front() = '*';
    return name;
}

SimMemoryHalf operating_half(unsigned i, std::uint64_t frequency_hz) {
    SimMemoryHalf half;
    half.frequency_hz = frequency_hz;
    half.mode = kModes[i % std::size(kModes)];
    half.filter = static_cast<std::uint8_t>(1 + i % 3);
    const bool data = half.mode == 0x00 || half.mode == 0x01 || half.mode == 0x02 || half.mode == 0x05;
    half.data_tone = static_cast<std::uint8_t>(((data && i % 2 == 1) ? 0x10 : 0x00) | (i % 3));
    half.tone = kTones[(i * 7) % std::size(kTones)];
    half.tsql = kTones[(i * 11 + 3) % std::size(kTones)];
    return half;
}

void fill_memories(RadioState& radio) {
    for (unsigned channel = 1; channel <= 101; ++channel) {
        SimMemoryChannel& memory = radio.memory(static_cast<std::uint16_t>(channel));
        if (channel % 17 == 0) continue;  // a few left empty
        memory.empty = false;
        const std::uint64_t receive = 1'800'000 + channel * 512'300 + channel % 10;
        memory.receive = operating_half(channel, receive);
        // Two thirds of them with a transmit frequency of their own, below or above, split on; one
        // in five of those with split off, the transmit half holding the other VFO. Of the rest,
        // one in two with split on and both halves on one frequency.
        std::uint64_t transmit = receive;
        if (channel % 3 == 1) transmit = receive - 100'000 - channel * 10;
        if (channel % 3 == 2) transmit = receive + 600'000;
        memory.split = transmit != receive;
        if (memory.split && channel % 5 == 0) {
            memory.split = false;
            transmit = 14'074'000 + channel;
        }
        if (channel % 6 == 0) memory.split = true;
        memory.transmit = memory.receive;
        memory.transmit.frequency_hz = transmit;
        memory.select_group = static_cast<std::uint8_t>(channel % 4);
        memory.name = channel_name(channel);
    }
}

void fill_bands(RadioState& radio) {
    for (std::size_t band = 0; band < radio.band_stacks.size(); ++band) {
        for (std::size_t r = 0; r < 3; ++r) {
            SimMemoryHalf& reg = radio.band_stacks[band][r];
            const unsigned i = static_cast<unsigned>(band * 3 + r);
            reg = operating_half(i + 5, reg.frequency_hz + 1'000 * (r + 1) + i);
        }
    }
    for (std::size_t slot = 0; slot < radio.band_edges.size(); ++slot) {
        const std::uint64_t lower = 1'000'000 + slot * 1'700'000 + slot * 13;
        radio.band_edges[slot] = {lower, lower + 50'000 + slot * 1'000};
    }
    for (auto& range : radio.scope_edges) {
        for (std::size_t e = 0; e < 3; ++e) {
            const std::uint64_t width = range[e].upper_hz - range[e].lower_hz;
            range[e] = {range[e].lower_hz + 1'000 * (e + 1), range[e].upper_hz - width / 3};
        }
    }
}

void fill_keyer(RadioState& radio) {
    radio.keyer_memories = {"CQ CQ DE F4XYZ F4XYZ K",
                            "5NN *",
                            "TU 73 @ ^ / ? , .",
                            "",
                            std::string(70, 'E'),
                            "QRL?",
                            "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                            "R R TU"};
}

// The levels that the program keeps in a coarser unit than the radio's 0-255 (per cent, compressor
// 0-10, NR 0-15): a restore gives back the setting, not the level read, so these hold the level of
// a setting. Set Mode items by number, levels by sub-command.
constexpr std::pair<unsigned, unsigned> kCoarseItems[] = {{21, 100}, {60, 100}, {64, 100}, {65, 100}, {81, 100}};
constexpr std::pair<std::uint8_t, unsigned> kCoarseLevels[] = {{0x06, 15},  {0x0A, 100}, {0x0B, 100}, {0x0E, 10},
                                                                 {0x12, 100}, {0x15, 100}, {0x16, 100}, {0x17, 100}};

template <class Key, std::size_t N>
std::optional<unsigned> settings_of(const std::pair<Key, unsigned> (&table)[N], unsigned key) {
    for (const auto& [k, settings] : table)
        if (k == key) return settings;
    return std::nullopt;
}

// The level of the setting nearest to `level` on a scale of `settings` steps.
unsigned level_of_setting(unsigned level, unsigned settings) {
    const unsigned setting = (level * settings + 127) / 255;
    return (setting * 255 + settings / 2) / settings;
}

std::vector<std::uint8_t> level_bytes(unsigned level) {
    return {static_cast<std::uint8_t>(level / 100), static_cast<std::uint8_t>((((level % 100) / 10) << 4) | (level % 10))};
}

// Each Set Mode item, level and function holds a value of its own, spread over its scale.
void fill_settings(RadioState& radio, unsigned shift) {
    unsigned i = shift;
    for (const testing::SimItem& item : testing::sim_set_mode_items()) {
        ++i;
        std::vector<std::uint8_t> data;
        switch (item.kind) {
            case SimItemKind::Code: data = {static_cast<std::uint8_t>(item.max - (i % 2 == 0 && item.max > 1 ? 1 : 0))}; break;
            case SimItemKind::Bcd: {
                const unsigned value = (i * 3) % (item.max + 1) == 5 ? 6 : (i * 3) % (item.max + 1);
                data = {static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10))};
                break;
            }
            case SimItemKind::Level: {
                static constexpr unsigned kPoints[] = {0, 1, 37, 101, 127, 128, 203, 254, 255, 13, 77};
                unsigned level = kPoints[i % std::size(kPoints)];
                if (const auto settings = settings_of(kCoarseItems, item.number)) level = level_of_setting(level, *settings);
                data = level_bytes(level);
                break;
            }
            case SimItemKind::Offset:
                // 28 MHz: -100 kHz, as 10 m repeaters use; 50 MHz: +1.7 MHz.
                data = item.number == 31 ? std::vector<std::uint8_t>{0x00, 0x10, 0x00, 0x01}
                                         : std::vector<std::uint8_t>{0x00, 0x70, 0x01, 0x00};
                break;
            case SimItemKind::Date:
            case SimItemKind::Time: continue;  // the clock is set from the PC, not restored
        }
        radio.settings.items[item.number] = data;
    }
    static constexpr unsigned kLevelPoints[] = {0, 255, 1, 254, 3, 101, 128, 127, 200, 17, 64, 191, 250, 5, 99, 160, 222};
    std::size_t n = shift;
    for (const std::uint8_t level : testing::sim_levels()) {
        unsigned value = kLevelPoints[n++ % std::size(kLevelPoints)];
        if (const auto settings = settings_of(kCoarseLevels, level)) value = level_of_setting(value, *settings);
        radio.settings.levels[level] = value;
    }
    for (const auto& [function, largest] : testing::sim_functions()) radio.settings.functions[function] = largest;
    radio.settings.split = true;
}

void fill_filters(RadioState& radio) {
    // (mode, filter) -> width index: SSB and CW 0-40, RTTY 0-31, AM 0-49.
    const std::pair<std::uint8_t, std::uint8_t> kLargest[] = {{0x01, 40}, {0x03, 40}, {0x04, 31}, {0x02, 49}};
    for (const auto& [mode, largest] : kLargest) {
        for (std::uint8_t filter = 1; filter <= 3; ++filter)
        {
            const unsigned index = (largest * filter) / 4 + mode;  // sent as two BCD digits
            radio.filters.width_index[{mode, filter}] = static_cast<std::uint8_t>(((index / 10) << 4) | (index % 10));
        }
    }
}

std::string describe_settings(const SimMemoryHalf& half) {
    return fmt::format("mode {:02X} FIL{} data/tone {:02X} tone {} tsql {}", half.mode, half.filter, half.data_tone,
                       half.tone, half.tsql);
}
std::string describe(const SimMemoryHalf& half) {
    return fmt::format("{} Hz {}", half.frequency_hz, describe_settings(half));
}
// With split off the radio transmits on the receive frequency: the program keeps no transmit
// frequency of such a channel.
std::string describe(const SimMemoryChannel& memory) {
    if (memory.empty) return "empty";
    return fmt::format("split {} select {} «{}» RX {} TX {}", memory.split, memory.select_group, memory.name,
                       describe(memory.receive),
                       memory.split ? describe(memory.transmit) : describe_settings(memory.transmit));
}
std::string describe(const SimEdge& edge) { return fmt::format("{}-{} Hz", edge.lower_hz, edge.upper_hz); }

RadioSimulator filled_radio(unsigned shift) {
    RadioSimulator radio;
    fill_memories(radio.state);
    fill_bands(radio.state);
    fill_keyer(radio.state);
    fill_settings(radio.state, shift);
    fill_filters(radio.state);
    return radio;
}

// What the dump asked the radio: the exchanged items, whose values must come back.
using Bytes = std::vector<std::uint8_t>;
bool was_read(const std::vector<Bytes>& frames, Bytes body) {
    body.insert(body.begin(), {0xFE, 0xFE, 0x94, 0xE0});
    body.push_back(0xFD);
    return std::find(frames.begin(), frames.end(), body) != frames.end();
}
std::uint8_t bcd(unsigned value) { return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10)); }
std::string trimmed_right(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

std::string shown(const Bytes& bytes) { return fmt::format("{:02X}", fmt::join(bytes, " ")); }
std::string shown(unsigned value) { return std::to_string(value); }

// Every entry of `before` that the dump asked the radio for (`request` gives its read) holds the
// same in `after`; how many were compared.
template <class Map, class Request, class Name>
std::size_t expect_read_and_restored(const Map& before, const Map& after, const std::vector<Bytes>& asked,
                                     Request request, Name name) {
    std::size_t compared = 0;
    for (const auto& [key, value] : before) {
        if (!was_read(asked, request(key))) continue;
        ++compared;
        const auto found = after.find(key);
        EXPECT_TRUE(found != after.end() && found->second == value)
            << name(key) << ": " << shown(value) << " restored as " << (found == after.end() ? "nothing" : shown(found->second));
    }
    return compared;
}

// The Set Mode levels take a different point of their scale in each run.
class RoundTripEndToEnd : public testing::AppWithFileDialogs<::testing::TestWithParam<unsigned>> {
protected:
    RoundTripEndToEnd() : AppWithFileDialogs("varnolt_round_trip", "sauvegarde.csv") {}

    void connect(testing::PtyLink& link) {
        app.selected_port = link.slave_path();
        connect_port(app);
        ASSERT_TRUE(app.port);
    }
    // Runs frames until the job hands the port back.
    void finish_job() {
        const auto limit = std::chrono::steady_clock::now() + 120s;
        do {
            driver.run_frame();
            std::this_thread::sleep_for(5ms);
        } while (app.busy && std::chrono::steady_clock::now() < limit);
        ASSERT_FALSE(app.busy);
    }
    void menu(const char* title, const char* item) {
        ASSERT_TRUE(driver.click(title));
        ASSERT_TRUE(driver.click(item)) << item;
    }
    std::string journal_since(std::size_t from) const {
        std::string text;
        for (std::size_t i = from; i < app.journal.size(); ++i)
            text += fmt::format("{} {}\n", static_cast<int>(app.journal[i].kind), app.journal[i].message);
        return text;
    }
};

TEST_P(RoundTripEndToEnd, ARestoredBackupGivesBackTheRadioItCameFrom) {
    // The point is what comes back, not how fast: the time limits last four times longer than on
    // the radio, so that a loaded machine's pause is not taken for a silent radio.
    testing::PauselessClock clock(4);
    const ScopedClock installed(clock);
    testing::PtyLink source(filled_radio(GetParam()));
    ASSERT_EQ(source.error(), "");
    testing::PtyLink target;
    ASSERT_EQ(target.error(), "");

    connect(source);
    std::size_t mark = app.journal.size();
    start_full_dump(app);
    finish_job();
    ASSERT_EQ(app.journal.back().kind, LogKind::Info) << journal_since(mark);
    EXPECT_NE(app.journal.back().message.find("succès"), std::string::npos) << journal_since(mark);

    menu("📁 Fichier", "💾 Exporter fichier CSV global...");
    menu("📁 Fichier", "📄 Nouvelle configuration vierge");
    mark = app.journal.size();
    menu("📁 Fichier", "📂 Importer fichier CSV global...");
    ASSERT_EQ(app.journal.back().message, "Configuration importée depuis " + file.string()) << journal_since(mark);

    connect(target);
    mark = app.journal.size();
    start_full_restore(app);
    finish_job();
    ASSERT_EQ(app.journal.back().kind, LogKind::Info) << journal_since(mark);
    EXPECT_NE(app.journal.back().message.find("succès"), std::string::npos) << journal_since(mark);

    const RadioState before = source.with_simulator([](RadioSimulator& radio) { return radio.state; });
    const auto asked = source.with_simulator([](RadioSimulator& radio) { return radio.received(); });
    const RadioState after = target.with_simulator([](RadioSimulator& radio) { return radio.state; });
    for (std::size_t channel = 0; channel < before.memories.size(); ++channel)
        EXPECT_EQ(describe(before.memories[channel]), describe(after.memories[channel])) << "channel " << channel + 1;
    for (std::size_t band = 0; band < before.band_stacks.size(); ++band)
        for (std::size_t r = 0; r < 3; ++r)
            EXPECT_EQ(describe(before.band_stacks[band][r]), describe(after.band_stacks[band][r]))
                << "band " << band + 1 << " register " << r + 1;
    for (std::size_t slot = 0; slot < before.band_edges.size(); ++slot)
        EXPECT_EQ(describe(before.band_edges[slot]), describe(after.band_edges[slot])) << "band edge " << slot + 1;
    for (std::size_t range = 0; range < before.scope_edges.size(); ++range)
        for (std::size_t e = 0; e < 3; ++e)
            EXPECT_EQ(describe(before.scope_edges[range][e]), describe(after.scope_edges[range][e]))
                << "scope range " << range + 1 << " edge " << e + 1;
    for (std::size_t m = 0; m < 8; ++m)
        EXPECT_EQ(trimmed_right(before.keyer_memories[m]), trimmed_right(after.keyer_memories[m])) << "keyer M" << m + 1;
    const std::size_t compared =
        expect_read_and_restored(before.settings.items, after.settings.items, asked,
                                 [](unsigned n) { return Bytes{0x1A, 0x05, bcd(n / 100), bcd(n % 100)}; },
                                 [](unsigned n) { return fmt::format("Set Mode item {:04}", n); }) +
        expect_read_and_restored(before.settings.levels, after.settings.levels, asked,
                                 [](std::uint8_t sub) { return Bytes{0x14, sub}; },
                                 [](std::uint8_t sub) { return fmt::format("level 14 {:02X}", sub); }) +
        expect_read_and_restored(before.settings.functions, after.settings.functions, asked,
                                 [](std::uint8_t sub) { return Bytes{0x16, sub}; },
                                 [](std::uint8_t sub) { return fmt::format("function 16 {:02X}", sub); });
    EXPECT_GT(compared, 40u) << "the dump read hardly any Set Mode item";
    EXPECT_EQ(before.settings.split, after.settings.split);
    for (const auto& [key, index] : before.filters.width_index) {
        const auto found = after.filters.width_index.find(key);
        EXPECT_TRUE(found != after.filters.width_index.end() && found->second == index)
            << fmt::format("DSP width of mode {:02X} FIL{}: index {:02X} restored as {}", key.first, key.second, index,
                           found == after.filters.width_index.end() ? "nothing" : shown(found->second));
    }
}

INSTANTIATE_TEST_SUITE_P(TwoPointsOfEachScale, RoundTripEndToEnd, ::testing::Values(0u, 5u));

}  // namespace
}  // namespace varnolt

#endif
