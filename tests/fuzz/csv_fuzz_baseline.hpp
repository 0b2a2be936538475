#pragma once
// What the two CSV fuzz targets share: a small configuration to read into, and the checks that a
// read never changes the shape of the lists, changes nothing when it fails, and counts its rows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "csv_engine/csv_engine.hpp"
#include "support/csv_config.hpp"

namespace csv_fuzz {

using varnolt::test_support::CsvConfig;

// Keeps the first and last records of a list (and a few more memories), so that each run's
// write and second read stay cheap under the sanitizers.
template <class List, class Keep>
inline void thin_out(List& list, Keep keep) {
    std::erase_if(list, [&](const auto& record) { return !keep(record); });
}

inline const CsvConfig& baseline() {
    static const CsvConfig config = [] {
        CsvConfig c = varnolt::test_support::make_factory_config();
        thin_out(c.memories, [](const auto& m) { return m.Channel <= 2 || m.Channel >= 99; });
        thin_out(c.band_edges, [](const auto& e) { return e.Slot == 1 || e.Slot == 30; });
        thin_out(c.cw_memories, [](const auto& m) { return m.Slot == 1 || m.Slot == 8; });
        thin_out(c.rtty_memories, [](const auto& m) { return m.Slot == 1 || m.Slot == 8; });
        thin_out(c.voice_memories, [](const auto& m) { return m.Slot == 1 || m.Slot == 8; });
        thin_out(c.scope_bands, [](const auto& b) { return b.BandNumber == 1 || b.BandNumber == 13; });
        thin_out(c.band_stacks, [](const auto& b) { return b.BandCode == 1 || b.BandCode == 13; });
        thin_out(c.data_presets, [](const auto& p) { return p.Slot == 1 || p.Slot == 4; });
        return c;
    }();
    return config;
}

inline void require(bool condition) {
    if (!condition) std::abort();
}

inline bool same_keys(const CsvConfig& a, const CsvConfig& b) {
    if (a.memories.size() != b.memories.size() || a.band_stacks.size() != b.band_stacks.size()) return false;
    for (std::size_t i = 0; i < a.memories.size(); ++i) {
        if (a.memories[i].Channel != b.memories[i].Channel) return false;
    }
    for (std::size_t i = 0; i < a.band_stacks.size(); ++i) {
        for (std::size_t r = 0; r < 3; ++r) {
            if (a.band_stacks[i].registers[r].StackIndex != b.band_stacks[i].registers[r].StackIndex) return false;
        }
    }
    return a.band_edges.size() == b.band_edges.size() && a.cw_memories.size() == b.cw_memories.size() &&
           a.rtty_memories.size() == b.rtty_memories.size() && a.voice_memories.size() == b.voice_memories.size() &&
           a.scope_bands.size() == b.scope_bands.size() && a.data_presets.size() == b.data_presets.size();
}


// The input read into the baseline, with the checks every read must pass.
inline CsvConfig read_checked(const std::uint8_t* data, std::size_t size) {
    CsvConfig config = baseline();
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    const varnolt::Result<varnolt::CsvReadReport> read = varnolt::read_csv(file, config.targets());
    require(same_keys(config, baseline()));
    if (!read.ok()) {
        // All or nothing: a read that fails leaves every record as it was.
        require(config == baseline());
    } else {
        std::size_t applied = 0;
        std::size_t ignored = 0;
        for (const auto& section : read->sections) {
            applied += section.applied;
            ignored += section.ignored;
            require(section.ignored == 0 || !section.first_reason.empty());
        }
        require(read->applied > 0 && applied == read->applied && ignored == read->ignored);
    }
    // Only values their fields hold: the baseline holds such values, and a cell outside keeps it.
    for (const auto& m : config.memories) {
        require(static_cast<unsigned>(m.Mode) <= 7 && m.Filter >= 1 && m.Filter <= 3);
        require(static_cast<unsigned>(m.Duplex) <= 2 && static_cast<unsigned>(m.ToneMode) <= 2 && m.Select <= 3);
        require(m.Blank == (m.FrequencyHz == 0));
    }
    for (const auto& p : config.data_presets) {
        require(static_cast<unsigned>(p.DataModSource) <= 4 && p.UsbModLevel <= 100);
        require(static_cast<unsigned>(p.AgcSpeed) <= 3 && p.FilterBwHz >= 50 && p.FilterBwHz <= 3600);
    }
    const auto& k = config.key_assignments;
    require(static_cast<unsigned>(k.MicUpKey) <= 13 && static_cast<unsigned>(k.MicDownKey) <= 13);
    require(static_cast<unsigned>(k.MicSpeed) <= 2 && static_cast<unsigned>(k.MultiDialRole) <= 6);
    const auto& a = config.advanced;
    for (const std::int8_t tone : {a.SSB_TX_Bass, a.SSB_RX_Treble, a.FM_RX_Bass, a.RTTY_RX_Bass, a.RTTY_RX_Treble}) {
        require(tone >= -5 && tone <= 5);
    }
    for (const std::uint8_t percent : {a.Beep_Level, a.Mic_Gain, a.Drive_Gain, a.ACC_AF_Out_Level, a.LCD_Backlight}) {
        require(percent <= 100);
    }
    require(a.NB_Depth >= 1 && a.NB_Depth <= 10 && a.NB_Width >= 1 && a.NB_Width <= 100);
    require(a.Attenuator_dB % 6 == 0 && a.Attenuator_dB <= 18 && a.Auto_Repeater <= 2 && a.Preamp <= 2);
    require(a.Screen_Saver_min == 0 || a.Screen_Saver_min == 15 || a.Screen_Saver_min == 30 ||
            a.Screen_Saver_min == 60);
    return config;
}

}  // namespace csv_fuzz
