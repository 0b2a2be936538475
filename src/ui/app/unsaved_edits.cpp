#include <cstddef>
#include <span>

#include "ui/app/app.hpp"

namespace varnolt {

SavedConfiguration saved_configuration_of(const App& app) {
    return SavedConfiguration{transfer_blocks_of(app), app.voice_memories, app.metadata};
}

void mark_configuration_saved(App& app) { app.saved = saved_configuration_of(app); }

bool has_unsaved_edits(const App& app) { return app.saved != saved_configuration_of(app); }

bool memories_unsaved(const App& app) { return app.memories != app.saved.blocks.channels; }

void mark_channels_on_radio(App& app, std::span<const MemoryChannel> radio) {
    std::vector<MemoryChannel>& saved = app.saved.blocks.channels;
    // Another list of channels than the one saved cannot be matched record by record: it stays
    // unsaved.
    if (saved.size() != radio.size()) return;
    for (std::size_t i = 0; i < radio.size(); ++i) {
        const bool skip = saved[i].Skip;
        saved[i] = radio[i];
        saved[i].Skip = skip;
    }
}

void mark_channel_on_radio(App& app, std::size_t index) {
    std::vector<MemoryChannel>& saved = app.saved.blocks.channels;
    if (index >= app.memories.size() || index >= saved.size()) return;
    const bool skip = saved[index].Skip;
    saved[index] = app.memories[index];
    saved[index].Skip = skip;
}

void mark_blocks_on_radio(App& app, const TransferBlocks& radio) {
    TransferBlocks& saved = app.saved.blocks;
    mark_channels_on_radio(app, radio.channels);
    saved.band_stacks = radio.band_stacks;
    saved.band_edges = radio.band_edges;
    saved.cw_memories = radio.cw_memories;
    saved.rtty_memories = radio.rtty_memories;
    saved.scope_bands = radio.scope_bands;
    saved.data_presets = radio.data_presets;
    saved.advanced = radio.advanced;
    saved.dsp_filter_sets = radio.dsp_filter_sets;
    saved.rtty_decoder = radio.rtty_decoder;
    saved.key_assignments = radio.key_assignments;
}

void note_dump_applied(App& app, LogKind closing_kind) {
    if (closing_kind == LogKind::Info || app.dump_started_saved) mark_blocks_on_radio(app, transfer_blocks_of(app));
}

}  // namespace varnolt
