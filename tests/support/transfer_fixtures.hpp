#pragma once
// Blocks for full dump and restore jobs, and a simulated radio with something in every block.

#include "civ/jobs/worker_messages.hpp"
#include "model/factory.hpp"
#include "radio_simulator.hpp"

namespace varnolt::testing {

inline TransferBlocks factory_transfer_blocks() {
    TransferBlocks blocks;
    blocks.channels = make_default_memory_channels();
    blocks.band_stacks = make_default_band_stacks();
    blocks.band_edges = make_default_band_edges();
    blocks.cw_memories = make_default_cw_memories();
    blocks.rtty_memories = make_default_rtty_memories();
    blocks.scope_bands = make_default_scope_bands();
    blocks.data_presets = make_default_data_presets();
    blocks.advanced = make_default_advanced_settings();
    blocks.dsp_filter_sets = make_default_dsp_filter_sets();
    blocks.twin_pbt_notch = make_default_twin_pbt_notch();
    blocks.rtty_decoder = make_default_rtty_decoder();
    blocks.key_assignments = make_default_key_assignments();
    blocks.sd_recorder = make_default_sd_recorder();
    return blocks;
}

// Channel 1 and P1 hold an FT8 frequency; band edge 1, keyer memory M1, bandscope edge 2 of range 5,
// SSB RX bass (+2) and RF power (level 128) hold values a dump can be seen to read. Every other band
// edge holds 100 kHz of its own, so that what a dump reads can be written back as it is.
inline void fill_radio(RadioState& state) {
    SimMemoryChannel ft8;
    ft8.empty = false;
    ft8.receive.frequency_hz = 7'074'000;
    ft8.receive.mode = 0x01;
    ft8.receive.filter = 2;
    ft8.transmit = ft8.receive;
    ft8.name = "FT8 40m   ";
    state.memory(1) = ft8;
    state.memory(100) = ft8;
    for (std::size_t slot = 1; slot < state.band_edges.size(); ++slot)
        state.band_edges[slot] = {1'000'000 * (slot + 1), 1'000'000 * (slot + 1) + 100'000};
    state.band_edges[0] = {1'810'000, 1'850'000};
    state.keyer_memories[0] = "CQ TEST F4XYZ";
    state.scope_edges[4][1] = {10'100'000, 10'130'000};
    state.settings.items[2] = {0x07};
    state.settings.levels[0x0A] = 128;
}

}  // namespace varnolt::testing
