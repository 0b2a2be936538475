/*
 * Starts background transfer jobs against the radio and records how each one ends. start_job
 * allows only one job at a time, needs an open port, resets the progress state, and keeps the
 * channel's receiving end in app.worker_rx. It then moves the port and the sending end into a new
 * thread. start_transfer adds a snapshot of the App's blocks and app.civ_address for the worker to
 * use. transfer_blocks_of and set_transfer_blocks copy those blocks out of the App and back in.
 * When a job ends, note_transfer_end keeps any failing closing line and runs the one-shot
 * job_end_marks callback, which a full restore sets so its blocks are marked as written.
 */
#include <array>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "civ/keyer_memories.hpp"
#include "ui/app/app.hpp"
#include "util/system_errors.hpp"

namespace varnolt {
namespace {

// A thread the system refuses comes as std::system_error, whose own text is English; anything else
// is an internal error, whose own words go to the log only.
std::string start_failure_text(const std::exception& error) {
    // A refused thread start is reported by the text of its error code; any other exception is
    // logged in full and shown to the user only as a generic phrase.
    if (const auto* refused = dynamic_cast<const std::system_error*>(&error)) return error_code_text(refused->code());
    spdlog::error("Impossible de démarrer le transfert, erreur interne : {}", error.what());
    return "erreur interne";
}

}  // namespace

// Copies all 13 block fields out of the App, including channels from app.memories, into one value.
// Because start_transfer captures this copy by value, edits made in the UI after a job starts
// never reach the running worker.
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
    blocks.twin_pbt_notch = app.twin_pbt_notch;
    blocks.rtty_decoder = app.rtty_decoder;
    blocks.key_assignments = app.key_assignments;
    blocks.sd_recorder = app.sd_recorder;
    return blocks;
}

// Does the reverse of transfer_blocks_of and consumes blocks: every field is written back into the
// App, with channels going to app.memories.
void set_transfer_blocks(App& app, TransferBlocks blocks) {
    app.memories = std::move(blocks.channels);
    app.band_stacks = std::move(blocks.band_stacks);
    app.band_edges = std::move(blocks.band_edges);
    app.cw_memories = std::move(blocks.cw_memories);
    app.rtty_memories = std::move(blocks.rtty_memories);
    app.scope_bands = std::move(blocks.scope_bands);
    app.data_presets = std::move(blocks.data_presets);
    app.advanced = blocks.advanced;
    app.dsp_filter_sets = blocks.dsp_filter_sets;
    app.twin_pbt_notch = blocks.twin_pbt_notch;
    app.rtty_decoder = blocks.rtty_decoder;
    app.key_assignments = blocks.key_assignments;
    app.sd_recorder = blocks.sd_recorder;
}

// Only an Err or Warn closing line is kept as failed_transfer_line, together with whether every
// exchange happened; any other kind clears the previous failure.
void note_transfer_end(App& app, const LogEntry& closing, bool every_exchange_made) {
    if (closing.kind == LogKind::Err || closing.kind == LogKind::Warn) {
        app.failed_transfer_line = closing;
        app.failed_transfer_made_every_exchange = every_exchange_made;
    } else {
        app.failed_transfer_line.reset();
    }
    // std::exchange clears job_end_marks before the callback is called, so each callback runs at
    // most once for its job.
    if (app.job_end_marks) std::exchange(app.job_end_marks, nullptr)(app, every_exchange_made);
}

bool start_job(App& app, TransferDirection direction, std::string_view refusal, std::string_view start_status,
               std::span<const std::string> announcement, JobBody body) {
    // Only one job runs at a time: a busy App refuses with the running-transfer text, and a
    // missing port refuses with the caller's own text.
    if (app.busy) {
        app.journal_line(LogKind::Err, transfer_running_text(app) + ".");
        return false;
    }
    if (!app.port) {
        app.journal_line(LogKind::Err, std::string(refusal));
        return false;
    }

    // job_end_marks is cleared here so that a mark left by an earlier job cannot fire. Callers
    // such as start_full_restore set a new one only after this function returns true.
    app.busy = true;
    app.job_end_marks = nullptr;
    app.job_direction = direction;
    app.failed_transfer_line.reset();
    app.progress = 0.0f;
    app.task_status = std::string(start_status);
    for (const std::string& line : announcement) app.journal_line(LogKind::Info, line);

    // The previous receiver is dropped before the new one is stored, so app.worker_rx only ever
    // holds the channel of the current job.
    auto [sender, receiver] = make_channel<WorkerMessage>(app.wake_frame_loop);
    app.worker_rx.reset();
    app.worker_rx.emplace(std::move(receiver));
    struct Handover {
        WorkerSender sender;
        SerialPortHandle port;
    };
    // Shared until the thread runs, so that a thread that cannot start leaves the port with us.
    auto handover = std::make_shared<Handover>(Handover{std::move(sender), std::move(app.port)});
    try {
        app.job_thread.start([handover, body = std::move(body)]() mutable {
            // The thread moves the contents out and drops its own reference, so from here on the
            // port and sender belong to the body alone.
            Handover owned = std::move(*handover);
            handover.reset();
            body(std::move(owned.sender), std::move(owned.port));
        });
    } catch (const std::exception& error) {
        // The thread never ran, so the port is still inside the handover; it goes back to the App
        // and the idle state is restored so that a later job can start.
        app.port = std::move(handover->port);
        app.busy = false;
        app.progress = 0.0f;
        app.task_status.clear();
        app.worker_rx.reset();
        app.journal_line(LogKind::Err,
                         fmt::format("Impossible de démarrer le transfert : {}", start_failure_text(error)));
        return false;
    }
    return true;
}

bool start_transfer(App& app, const TransferTexts& texts, TransferWorker worker) {
    // The announcement is framed by two rules of 50 '=' characters. The worker receives the blocks
    // snapshot and the address as they were when the job started.
    const std::string rule(50, '=');
    const std::array<std::string, 3> announcement{rule, std::string(texts.announcement), rule};
    return start_job(app, texts.direction, texts.refusal, texts.start_status, announcement,
              [blocks = transfer_blocks_of(app), address = app.civ_address, worker = std::move(worker)](
                  WorkerSender sender, SerialPortHandle port) mutable {
                  worker(TransferJob{std::move(sender), std::move(blocks), std::move(port), address});
              });
}

void start_full_dump(App& app) {
    // The snapshot is taken before the job starts but is stored in dump_before only if the job
    // actually starts; a refused dump leaves the previous dump_before untouched.
    TransferBlocks before = transfer_blocks_of(app);
    if (start_transfer(app,
                   {"Connexion série requise pour le Dump Intégral.", "Démarrage du Dump Intégral...",
                    "DÉMARRAGE DU DUMP INTÉGRAL DE L'IC-7300 (12 BLOCS)...", TransferDirection::Reads},
                       &run_full_dump_job)) {
        app.dump_before = std::move(before);
    }
}

void start_full_restore(App& app) {
    // Said before the CW block: the radio may then refuse one of the memories holding '*'.
    if (app.port && !app.busy) {
        // The warning is journaled only when the restore can actually start, since a busy App or a
        // missing port makes start_job refuse.
        if (const auto warning = contest_number_warning(app.cw_memories)) app.journal_line(LogKind::Warn, *warning);
    }
    // These are the same values start_transfer hands to the worker, because nothing changes the
    // App between the two snapshots. They are marked as written only when every exchange was made.
    TransferBlocks written = transfer_blocks_of(app);
    if (start_transfer(app,
                       {"Connexion série requise pour le Restore Intégral.", "Initialisation du Restore...",
                        "DÉMARRAGE DU RESTORE INTÉGRAL (12 BLOCS)...", TransferDirection::Writes},
                       &run_full_restore_job)) {
        // Only a restore that wrote everything leaves the radio holding the configuration.
        app.job_end_marks = [written = std::move(written)](App& ended, bool every_exchange_made) {
            if (every_exchange_made) mark_written(ended, kAllBlocks, written);
        };
    }
}

}  // namespace varnolt
