/*
 * Builds whole CsvConfig values for tests: one with sized lists whose records are numbered from 1
 * and otherwise default, and one assembled from the model's make_default_ builders. Each is
 * returned by value, so every caller gets its own copy to change.
 */
#pragma once
// Configurations to read and write in tests, fuzzing and benchmarks.

#include <cstdint>
#include <vector>

#include "csv_engine/csv_engine.hpp"
#include "model/factory.hpp"
#include "model/records.hpp"

namespace varnolt::test_support {

using varnolt::CsvConfig;

// Lists of the factory configuration's lengths, each record carrying its own key and otherwise
// the records' default values.
inline CsvConfig make_numbered_config() {
    CsvConfig c;
    c.memories.resize(101);
    // Keys start at 1, not 0: memories[0] gets Channel 1 and memories[100] gets Channel 101.
    for (std::size_t i = 0; i < c.memories.size(); ++i) c.memories[i].Channel = static_cast<std::uint16_t>(i + 1);
    c.band_edges.resize(30);
    for (std::size_t i = 0; i < c.band_edges.size(); ++i) c.band_edges[i].Slot = static_cast<std::uint8_t>(i + 1);
    c.cw_memories.resize(8);
    c.rtty_memories.resize(8);
    c.voice_memories.resize(8);
    for (std::size_t i = 0; i < 8; ++i) {
        // The chained assignment gives the CW, RTTY and voice memories at one index the same slot;
        // index 7 gets slot 8 in all three.
        c.cw_memories[i].Slot = c.rtty_memories[i].Slot = c.voice_memories[i].Slot = static_cast<std::uint8_t>(i + 1);
    }
    c.scope_bands.resize(13);
    c.band_stacks.resize(13);
    for (std::size_t i = 0; i < 13; ++i) {
        // The scope band and band stack at one index share a number from 1 to 13, and each stack's
        // first three registers get StackIndex 1 to 3.
        c.scope_bands[i].BandNumber = c.band_stacks[i].BandCode = static_cast<std::uint8_t>(i + 1);
        for (std::size_t r = 0; r < 3; ++r) c.band_stacks[i].registers[r].StackIndex = static_cast<std::uint8_t>(r + 1);
    }
    c.data_presets.resize(4);
    for (std::size_t i = 0; i < c.data_presets.size(); ++i) c.data_presets[i].Slot = static_cast<std::uint8_t>(i + 1);
    // dsp_filter_sets, advanced, rtty_decoder, key_assignments, sd_recorder and metadata are never
    // set here, so they stay as CsvConfig's default construction leaves them.
    return c;
}

// The factory configuration as the program builds it at start-up.
inline CsvConfig make_factory_config() {
    CsvConfig c;
    c.memories = make_default_memory_channels();
    c.band_edges = make_default_band_edges();
    c.cw_memories = make_default_cw_memories();
    c.rtty_memories = make_default_rtty_memories();
    c.voice_memories = make_default_voice_memories();
    c.scope_bands = make_default_scope_bands();
    c.data_presets = make_default_data_presets();
    c.dsp_filter_sets = make_default_dsp_filter_sets();
    c.advanced = make_default_advanced_settings();
    c.band_stacks = make_default_band_stacks();
    c.rtty_decoder = make_default_rtty_decoder();
    c.key_assignments = make_default_key_assignments();
    c.sd_recorder = make_default_sd_recorder();
    c.metadata = make_default_metadata();
    return c;
}

}  // namespace varnolt::test_support
