/*
 * Starts a full dump or full restore of the radio's settings on a detached worker thread.
 * transfer_blocks_of gathers the App's record lists into one TransferBlocks. start_transfer checks
 * for a port and the busy flag, marks the App busy, and journals a framed announcement. It then
 * opens a channel whose receiver the App keeps in worker_rx, and moves the port, the blocks and
 * the channel's sender into a job that the worker receives. The dump and restore entry points
 * differ only in their texts and worker function. While the worker runs the App has no port; this
 * code gives it back only when the thread cannot be started.
 */
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "civ/full_dump.hpp"
#include "civ/full_restore.hpp"
#include "ui/app.hpp"

namespace varnolt {

// Builds the job's blocks field by field from the App; the PBT/notch block is computed by
// twin_pbt_notch_of rather than read from an App field.
TransferBlocks transfer_blocks_of(const App& app) {
    TransferBlocks blocks;
    blocks.channels = app.memories;
    blocks.band_stacks = app.band_stacks;
    blocks.band_edges = app.band_edges;
    blocks.cw_memories = app.cw_memories;
    blocks.rtty_memories = app.rtty_memories;
    blocks.scope_bands = app.scope_bands;
    blocks.data_presets = app.data_presets;
    blocks.advanced = app.advanced;
    blocks.dsp_filter_sets = app.dsp_filter_sets;
    blocks.twin_pbt_notch = twin_pbt_notch_of(app);
    blocks.rtty_decoder = app.rtty_decoder;
    blocks.key_assignments = app.key_assignments;
    blocks.sd_recorder = app.sd_recorder;
    return blocks;
}

void start_transfer(App& app, const TransferTexts& texts, TransferWorker worker) {
    // Without a port nothing starts: the refusal text is journalled as an error, and busy,
    // progress and status stay as they were.
    if (!app.port) {
        app.journal_line(LogKind::Err, std::string(texts.refusal));
        return;
    }
    // While a transfer is running, a second start does nothing and journals nothing.
    if (app.busy) return;

    app.busy = true;
    app.progress = 0.0f;
    app.task_status = std::string(texts.start_status);
    // A line of 50 '=' characters is journalled above and below the announcement.
    const std::string rule(50, '=');
    app.journal_line(LogKind::Info, rule);
    app.journal_line(LogKind::Info, std::string(texts.announcement));
    app.journal_line(LogKind::Info, rule);

    // The channel is built with wake_frame_loop. Any previous receiver in worker_rx is dropped
    // before the new one is placed.
    auto [sender, receiver] = make_channel<WorkerMessage>(app.wake_frame_loop);
    app.worker_rx.reset();
    app.worker_rx.emplace(std::move(receiver));
    // Shared until the thread runs, so that a thread that cannot start leaves the port with us.
    auto job = std::make_shared<TransferJob>(
        TransferJob{std::move(sender), transfer_blocks_of(app), std::move(app.port), app.civ_address});
    try {
        // The lambda captures the shared job by copy. Inside the thread it moves the job out and
        // drops its own reference before calling the worker, so the worker owns the port, blocks
        // and sender outright.
        std::thread([job, worker = std::move(worker)]() mutable {
            TransferJob owned = std::move(*job);
            job.reset();
            worker(std::move(owned));
        }).detach();
    } catch (const std::exception& error) {
        // If std::thread throws (for example std::system_error when no thread can be created), the
        // job was never moved from. The port is taken back from it, and busy, progress, status and
        // the receiver return to idle before the error is journalled.
        app.port = std::move(job->port);
        app.busy = false;
        app.progress = 0.0f;
        app.task_status.clear();
        app.worker_rx.reset();
        app.journal_line(LogKind::Err, fmt::format("Impossible de démarrer le transfert : {}", error.what()));
    }
}

// Dump entry point: start_transfer with the dump's texts and run_full_dump_job as the worker.
void start_full_dump(App& app) {
    start_transfer(app,
                   {"Connexion série requise pour le Dump Intégral.", "Démarrage du Dump Intégral...",
                    "DÉMARRAGE DU DUMP INTÉGRAL DE L'IC-7300 (12 BLOCS)..."},
                   &run_full_dump_job);
}

// Restore entry point: the same with the restore's texts and run_full_restore_job.
void start_full_restore(App& app) {
    start_transfer(app,
                   {"Connexion série requise pour le Restore Intégral.", "Initialisation du Restore...",
                    "DÉMARRAGE DU RESTORE INTÉGRAL (12 BLOCS)..."},
                   &run_full_restore_job);
}

}  // namespace varnolt
