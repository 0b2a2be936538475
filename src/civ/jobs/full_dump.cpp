/*
 * Reads the radio's whole configuration into the job's copies of the App's data, in twelve blocks
 * that run_blocks walks in order on the worker. Channels are read one by one, and each answered
 * record goes to the App at once. The other blocks hand their results to the shared ExchangeTally.
 * After the walk, the tally and the LinkWatch give a JobOutcome, transfer_ending words it as the
 * closing line, and the port goes back inside either Failed or DumpComplete.
 */
#include "civ/jobs/full_dump.hpp"

#include <array>
#include <chrono>
#include <utility>

#include "civ/band_edges.hpp"
#include "civ/band_stacks.hpp"
#include "civ/data_presets.hpp"
#include "civ/dsp_filters.hpp"
#include "civ/item_names.hpp"
#include "civ/jobs/job_blocks.hpp"
#include "civ/jobs/job_endings.hpp"
#include "civ/jobs/transfer_steps.hpp"
#include "civ/key_assignments.hpp"
#include "civ/keyer_memories.hpp"
#include "civ/memory_channels.hpp"
#include "civ/rtty_decoder.hpp"
#include "civ/scope_edges.hpp"
#include "civ/set_mode_steps.hpp"
#include "model/factory.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Wait after each channel, whether it was answered or not, before the next request.
constexpr auto kChannelPause = 30ms;
// Wait between the items of the blocks that for_each_item walks.
constexpr auto kItemPause = 25ms;

// A channel that answers replaces the job's copy and is delivered at once; one that does not keeps
// the App's record.
void read_channels(TransferJob& job, ExchangeTally& tally) {
    auto& channels = job.blocks.channels;
    // The stop is checked before each channel, so a stopped link ends the loop and the channels
    // not yet reached keep the App's values.
    for (std::size_t i = 0; i < channels.size() && !link_stopped(); ++i) {
        // The read fills a fresh record built for the same channel number; only a counted success
        // copies it over the job's entry.
        MemoryChannel record = make_default_memory_channel(channels[i].Channel);
        if (tally.count(channel_item(record.Channel), read_memory_channel(job.port.get(), job.civ_address, record))) {
            channels[i] = record;
            // The message carries i, the record's position in the job's channel list, along with
            // the record itself.
            deliver(job.sender, WorkerMessage{WorkerMessage::MemoryItem{std::move(record), i}});
        }
        // Progress goes out for every channel, answered or not, measured against the whole list.
        send_channel_progress(job.sender, channels[i].Channel, i, channels.size());
        pause(kChannelPause);
    }
}

// Read failures are logged with LogKind::Warn, because an unread value keeps the App's.
WorkerMessage dump(TransferJob& job) {
    ExchangeTally tally(job.sender, kFullDumpTexts.label, LogKind::Warn);
    const LinkWatch watch;
    SerialPort* port = job.port.get();
    const std::uint8_t address = job.civ_address;
    TransferBlocks& blocks = job.blocks;

    // The channel block has no progress text and no closing pause, because read_channels sends its
    // own progress and pauses after each channel. The other fractions rise from 0.45 to 0.99 in
    // block order. Blocks whose last field is false exchange nothing on the wire, so a stop never
    // names them as undone.
    const std::array<JobBlock, 12> steps{{
        {kChannelsBlock, {}, 0.0f, [&] { read_channels(job, tally); }, false, channel_items(blocks.channels)},
        {"Piles de bandes", "2/12 Lecture 33 Piles de Bandes (1A 01)...", 0.45f,
         [&] { tally.add(read_band_stacks(port, address, blocks.band_stacks)); }, true, {}},
        {"Limites de bandes", "3/12 Lecture 30 Band Edges (1E 03)...", 0.55f,
         [&] { tally.add(read_band_edges(port, address, blocks.band_edges)); }, true, {}},
        {"Mémoires CW", "4/12 Lecture Mémoires CW (M1..M8)...", 0.62f,
         [&] { tally.add(read_cw_memories(port, address, blocks.cw_memories)); }, true, {}},
        {"Mémoires RTTY", "5/12 Lecture Mémoires RTTY (RT1..RT8)...", 0.68f,
         [&] { for_each_item(blocks.rtty_memories, kItemPause, [](RttyMemory&) { /* no command: nothing is read */ }); },
         true, {}, false},
        {"Décodeur RTTY", "6/12 Lecture Décodeur RTTY (1A 05 / 16 4F)...", 0.73f,
         [&] { tally.add(read_rtty_decoder(port, address, blocks.rtty_decoder)); }, true, {}},
        {"Limites du Bandscope", "7/12 Lecture Bandscope (27 1E)...", 0.8f,
         [&] { tally.add(read_scope_edges(port, address, blocks.scope_bands)); }, true, {}},
        {"Presets FT8", "8/12 Lecture Presets FT8...", 0.88f,
         [&] { for_each_item(blocks.data_presets, kItemPause, [](DataPreset& preset) { (void)read_data_preset(preset); }); },
         true, {}, false},
        {"Filtres DSP", "9/12 Lecture Filtres DSP (1A 03)...", 0.92f,
         [&] { tally.add(read_dsp_filters(port, address, blocks.dsp_filter_sets)); }, true, {}},
        {"Set Mode", "10/12 Lecture Set Mode Avancé (1A 05)...", 0.95f,
         [&] { tally.add(read_set_mode_steps(port, address, blocks.advanced, nullptr)); }, true, {}},
        {"Touches", "11/12 Lecture Touches Physiques...", 0.98f,
         [&] { tally.add(read_key_assignments(blocks.key_assignments)); }, true, {}, false},
        {"Enregistreur SD", "12/12 Lecture Enregistreur SD...", 0.99f, [] {}, false, {}, false},
    }};
    // Returns between blocks once the link has stopped; the tally still holds the block it stopped
    // in and the last item counted there.
    run_blocks(job.sender, tally, steps);

    const JobOutcome outcome = job_outcome(tally, watch);
    JobEnding end = transfer_ending(kFullDumpTexts, steps, outcome);
    // Failed carries only the text and the port; the values read so far are not handed back.
    if (end.failed)
        return WorkerMessage{WorkerMessage::Failed{std::move(end.text), std::move(job.port)}};
    // DumpComplete hands back every block, read or kept, with tally.failed() and whether the watch
    // stopped the job.
    return WorkerMessage{WorkerMessage::DumpComplete{std::move(job.blocks), std::move(end.text), std::move(job.port),
                                                     tally.failed(), end.stopped}};
}

}  // namespace

void run_full_dump_job(TransferJob job) {
    // The job lives in this frame for the whole run, and dump works on it through the reference
    // the lambda captures.
    run_worker(job.sender, job.port, kFullDumpTexts.stopped, [&] { return dump(job); });
}

}  // namespace varnolt
