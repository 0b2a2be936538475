/*
 * Tracks which configuration values differ from the reference kept in app.saved, which holds the
 * values last saved to a file or known to be in the radio. saved_configuration_of builds the
 * comparable current state, and after reads, writes and imports the mark_* functions fold the
 * relevant values into app.saved. A BlocksPart copies one slice of a TransferBlocks into another:
 * kAllBlocks copies everything, while channel_part and band_edge_part copy a single entry.
 * read_replaces_edits and change_replaces_edits predict, before an operation runs, whether it
 * would overwrite edited values.
 */
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "civ/jobs/exchanged_fields.hpp"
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

const BlocksPart kAllBlocks = [](TransferBlocks& into, const TransferBlocks& from) { into = from; };

BlocksPart channel_part(std::size_t index) {
    return [index](TransferBlocks& into, const TransferBlocks& from) {
        // An index outside either side copies nothing; for example, index 101 against 101 channels
        // (indices 0 to 100) is a no-op.
        if (index < into.channels.size() && index < from.channels.size()) into.channels[index] = from.channels[index];
    };
}

BlocksPart band_edge_part(std::size_t index) {
    return [index](TransferBlocks& into, const TransferBlocks& from) {
        if (index < into.band_edges.size() && index < from.band_edges.size())
            into.band_edges[index] = from.band_edges[index];
    };
}

namespace {

// The saved blocks with `part` taken from `blocks`.
TransferBlocks saved_with(const App& app, const BlocksPart& part, const TransferBlocks& blocks) {
    // Starts from the saved blocks and overlays only the part; for example, channel_part(3) gives
    // the saved blocks with the current channel 3.
    TransferBlocks mixed = app.saved.blocks;
    part(mixed, blocks);
    return mixed;
}

}  // namespace

bool read_replaces_edits(const App& app, const BlocksPart& part) {
    // If the part holds no edit, the mixed blocks equal the saved ones and nothing is replaced;
    // the comparison covers only what exchanged_differ treats as read.
    return exchanged_differ(saved_with(app, part, transfer_blocks_of(app)), app.saved.blocks, Exchange::Read);
}

void mark_read(App& app, const BlocksPart& part, const TransferBlocks& before, bool complete) {
    // An incomplete read passes the pre-read blocks on unchanged, so values it may not have
    // reached are judged against what was there before.
    TransferBlocks from = before;
    // A complete read brought every value of its part: each is the radio's, edited before or not.
    if (complete) part(from, app.saved.blocks);
    take_read(app.saved.blocks, from, transfer_blocks_of(app));
}

void mark_written(App& app, const BlocksPart& part, const TransferBlocks& sent) {
    // Only the part is taken from what was sent; the rest of the saved blocks stays as it was
    // before the write.
    take_written(app.saved.blocks, saved_with(app, part, sent));
}

void mark_imported(App& app, const SavedConfiguration& before, std::span<const std::string> missing_sections) {
    // Everything is first marked as saved from the import. Each section the file lacked then gets
    // its earlier saved value back, so edits in those sections stay unsaved. Unrecognised titles
    // are ignored.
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

bool change_replaces_edits(const App& app, const std::function<void(App&)>& change) {
    // Tried on a scratch copy of the configuration: what it would replace is what it changes.
    App trial;
    set_transfer_blocks(trial, transfer_blocks_of(app));
    trial.selected_preset = app.selected_preset;
    change(trial);
    return replaces_edits(app.saved.blocks, saved_configuration_of(app).blocks, saved_configuration_of(trial).blocks);
}

}  // namespace varnolt
