#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "csv_engine/section_table.hpp"
#include "ui/app/app.hpp"

namespace varnolt {

SavedConfiguration saved_configuration_of(const App& app) {
    SavedConfiguration configuration{transfer_blocks_of(app), app.voice_memories, app.metadata};
    // The twin PBT and notch are operating controls sent on demand, in no file: no edit to lose.
    configuration.blocks.twin_pbt_notch = {};
    return configuration;
}

void mark_configuration_saved(App& app) { app.saved = saved_configuration_of(app); }

bool has_unsaved_edits(const App& app) { return app.saved != saved_configuration_of(app); }

bool memories_unsaved(const App& app) { return app.memories != app.saved.blocks.channels; }

namespace {

// The channels as a read from the radio replaces them: their scan-skip flags stay as they are.
std::vector<MemoryChannel> without_skip(std::vector<MemoryChannel> channels) {
    for (MemoryChannel& channel : channels) channel.Skip = false;
    return channels;
}

// The blocks as a read from the radio replaces them.
TransferBlocks as_read_from_radio(TransferBlocks blocks) {
    blocks.channels = without_skip(std::move(blocks.channels));
    blocks.twin_pbt_notch = {};
    blocks.sd_recorder = {};
    return blocks;
}

}  // namespace

bool radio_blocks_unsaved(const App& app) {
    return as_read_from_radio(transfer_blocks_of(app)) != as_read_from_radio(app.saved.blocks);
}

bool memories_unsaved_on_radio(const App& app) {
    return without_skip(app.memories) != without_skip(app.saved.blocks.channels);
}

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

void mark_imported(App& app, const SavedConfiguration& before, std::span<const std::string> missing_sections) {
    mark_configuration_saved(app);
    SavedConfiguration& saved = app.saved;
    using csv_format::Section;
    for (const std::string& title : missing_sections) {
        switch (csv_format::section_titled(title)) {
            case Section::Metadata: saved.metadata = before.metadata; break;
            case Section::Memories: saved.blocks.channels = before.blocks.channels; break;
            case Section::BandEdges: saved.blocks.band_edges = before.blocks.band_edges; break;
            case Section::CwMemories: saved.blocks.cw_memories = before.blocks.cw_memories; break;
            case Section::RttyMemories: saved.blocks.rtty_memories = before.blocks.rtty_memories; break;
            case Section::VoiceMemories: saved.voice_memories = before.voice_memories; break;
            case Section::ScopeFixedEdges: saved.blocks.scope_bands = before.blocks.scope_bands; break;
            case Section::PresetsData: saved.blocks.data_presets = before.blocks.data_presets; break;
            case Section::DspFilters: saved.blocks.dsp_filter_sets = before.blocks.dsp_filter_sets; break;
            case Section::AdvancedSettings: saved.blocks.advanced = before.blocks.advanced; break;
            case Section::BandStackingRegisters: saved.blocks.band_stacks = before.blocks.band_stacks; break;
            case Section::RttyDecoderSettings: saved.blocks.rtty_decoder = before.blocks.rtty_decoder; break;
            case Section::KeyAssignments: saved.blocks.key_assignments = before.blocks.key_assignments; break;
            case Section::SdRecorderSettings: saved.blocks.sd_recorder = before.blocks.sd_recorder; break;
            case Section::None:
            case Section::Unrecognised: break;
        }
    }
}

void note_dump_applied(App& app, LogKind closing_kind) {
    if (closing_kind == LogKind::Info || app.dump_started_saved) mark_blocks_on_radio(app, transfer_blocks_of(app));
}

}  // namespace varnolt
