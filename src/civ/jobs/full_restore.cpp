/*
 * Writes the job's copies of the App's configuration to the radio, in the same twelve blocks as
 * the dump and in the same order. Each block hands its outcome to a shared ExchangeTally, which
 * logs failures as errors. After the walk, the tally reports the texts that changed, then the
 * tally and the LinkWatch yield the JobOutcome that transfer_ending words. Nothing read comes
 * back: the job ends with Finished, or with Failed when not one item answered, and both return the
 * port.
 */
#include "civ/jobs/full_restore.hpp"

#include <array>
#include <chrono>
#include <utility>

#include "civ/band_edges.hpp"
#include "civ/band_stacks.hpp"
#include "civ/data_presets.hpp"
#include "civ/dsp_filters.hpp"
#include "civ/jobs/job_blocks.hpp"
#include "civ/jobs/job_endings.hpp"
#include "civ/jobs/transfer_steps.hpp"
#include "civ/key_assignments.hpp"
#include "civ/keyer_memories.hpp"
#include "civ/rtty_decoder.hpp"
#include "civ/scope_edges.hpp"
#include "civ/set_mode_steps.hpp"
#include "model/log_entry.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Wait after each channel and between the items of the blocks that for_each_item walks.
constexpr auto kItemPause = 30ms;

void write_channels(TransferJob& job, ExchangeTally& tally) {
    const auto& channels = job.blocks.channels;
    // Checked before each channel, so a stop leaves the rest unwritten; undone_text later names
    // them, starting after the last channel counted.
    for (std::size_t i = 0; i < channels.size() && !link_stopped(); ++i) {
        // The channel's outcome reaches the tally through write_counted_channel; this loop counts
        // nothing itself.
        write_counted_channel(tally, job.port.get(), job.civ_address, channels[i]);
        send_channel_progress(job.sender, channels[i].Channel, i, channels.size());
        pause(kItemPause);
    }
}

WorkerMessage restore(TransferJob& job) {
    ExchangeTally tally(job.sender, kFullRestoreTexts.label, LogKind::Err);
    const LinkWatch watch;
    SerialPort* port = job.port.get();
    const std::uint8_t address = job.civ_address;
    // The blocks are const because a restore only sends the copies and never changes them.
    const TransferBlocks& blocks = job.blocks;

    // As in the dump, the channel block sends its own progress and pauses after each channel, so
    // it has no progress text and no closing pause. Blocks ending in false are left out of a
    // stop's undone list.
    const std::array<JobBlock, 12> steps{{
        {kChannelsBlock, {}, 0.0f, [&] { write_channels(job, tally); }, false, channel_items(blocks.channels)},
        {"Piles de bandes", "2/12 Écriture 33 Piles de Bandes...", 0.45f,
         [&] { tally.add(write_band_stacks(port, address, blocks.band_stacks)); }, true, {}},
        {"Limites de bandes", "3/12 Écriture 30 Band Edges...", 0.55f,
         [&] {
             // Free slots stay as the radio holds them: no documented command empties one.
             if (const auto warning = empty_slots_warning(blocks.band_edges))
                 deliver(job.sender, WorkerMessage{WorkerMessage::JournalLine{make_log_entry(LogKind::Warn, *warning)}});
             // The write runs after the warning, so the filled slots are still sent while the free
             // ones stay as the radio holds them.
             tally.add(write_band_edges(port, address, blocks.band_edges));
         },
         true, {}},
        {"Mémoires CW", "4/12 Écriture Mémoires CW...", 0.62f,
         [&] { tally.add(write_cw_memories(port, address, blocks.cw_memories)); }, true, {}},
        {"Mémoires RTTY", "5/12 Écriture Mémoires RTTY...", 0.68f,
         [&] {
             for_each_item(blocks.rtty_memories, kItemPause,
                           [](const RttyMemory&) { /* no command: nothing is sent */ });
         },
         true, {}, false},
        {"Décodeur RTTY", "6/12 Écriture Décodeur RTTY...", 0.73f,
         [&] { tally.add(write_rtty_decoder(port, address, blocks.rtty_decoder)); }, true, {}},
        {"Limites du Bandscope", "7/12 Écriture Bandscope...", 0.8f,
         [&] { tally.add(write_scope_edges(port, address, blocks.scope_bands)); }, true, {}},
        {"Presets FT8", "8/12 Écriture Presets FT8...", 0.88f,
         [&] {
             for_each_item(blocks.data_presets, kItemPause,
                           [](const DataPreset& preset) { (void)write_data_preset(preset); });
         },
         true, {}, false},
        {"Filtres DSP", "9/12 Écriture Filtres DSP...", 0.92f,
         [&] { tally.add(write_dsp_filters(port, address, blocks.dsp_filter_sets)); }, true, {}},
        {"Set Mode", "10/12 Écriture Set Mode...", 0.95f,
         [&] { tally.add(write_set_mode_steps(port, address, blocks.advanced, nullptr)); }, true, {}},
        {"Touches", "11/12 Écriture Touches...", 0.98f,
         [&] { tally.add(write_key_assignments(blocks.key_assignments)); }, true, {}, false},
        {"Enregistreur SD", "12/12 Écriture Enregistreur SD...", 0.99f, [] {}, false, {}, false},
    }};
    run_blocks(job.sender, tally, steps);
    // Called once, after the last block has run and before job_outcome reads the summary.
    tally.report_changes();

    const JobOutcome outcome = job_outcome(tally, watch);
    JobEnding end = transfer_ending(kFullRestoreTexts, steps, outcome);
    // Failed carries only the text and the port.
    if (end.failed)
        return WorkerMessage{WorkerMessage::Failed{std::move(end.text), std::move(job.port)}};
    // Finished carries the failure flag, the stop flag and tally.changed() beside the text and the
    // port.
    return WorkerMessage{
        WorkerMessage::Finished{std::move(end.text), std::move(job.port), tally.failed(), end.stopped,
                                tally.changed()}};
}

}  // namespace

void run_full_restore_job(TransferJob job) {
    // The job stays in this frame while run_worker runs; restore reaches it through the reference
    // the lambda captures.
    run_worker(job.sender, job.port, kFullRestoreTexts.stopped, [&] { return restore(job); });
}

}  // namespace varnolt
