/*
 * Reads or writes every memory channel as a job of a single block, using the same block walk,
 * tally and endings as the full transfers. Each job runs its channel loop inside one JobBlock,
 * sending its own progress and pausing after each channel, then turns the tally and the LinkWatch
 * into a JobOutcome. early_end then chooses the message. It is Failed when not one channel
 * answered. Otherwise it is Finished, whose text either follows the stop line or opens with the
 * job's own words, with counts over the job's total.
 */
#include "civ/jobs/memory_workers.hpp"

#include <array>
#include <chrono>
#include <utility>

#include <fmt/format.h>

#include "civ/item_names.hpp"
#include "civ/jobs/job_blocks.hpp"
#include "civ/jobs/job_endings.hpp"
#include "civ/jobs/transfer_steps.hpp"
#include "civ/jobs/worker_rules.hpp"
#include "civ/memory_channels.hpp"
#include "model/factory.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

// Wait after each channel, answered or not.
constexpr auto kChannelPause = 30ms;
// The read job's nothing_sent text is empty, because reading holds nothing back.
constexpr JobTexts kReadTexts{"Lecture des canaux", "Lecture des canaux interrompue", "Non lus", {}};
constexpr JobTexts kWriteTexts{"Écriture des canaux", "Écriture des canaux interrompue", "Non écrits",
                               "aucun canal envoyé"};

WorkerMessage read_every_channel(MemoryJob& job) {
    // total is the number of the App's records; it is the denominator of both the progress and the
    // final count.
    const std::size_t total = job.channel_numbers.size();
    // Read failures are logged as warnings, while the write job below logs errors.
    ExchangeTally tally(job.sender, kReadTexts.label, LogKind::Warn);
    const LinkWatch watch;
    const auto read_channels = [&] {
        // The stop is checked before each channel, so the channels not yet reached are never asked
        // for and keep the App's records.
        for (std::size_t i = 0; i < total && !link_stopped(); ++i) {
            const std::uint16_t number = job.channel_numbers[i];
            MemoryChannel record = make_default_memory_channel(number);
            // Only an answered channel is delivered, with its position i in the App's list; the
            // others keep the App's record.
            if (tally.count(channel_item(number), read_memory_channel(job.port.get(), job.civ_address, record))) {
                deliver(job.sender, WorkerMessage{WorkerMessage::MemoryItem{std::move(record), i}});
            }
            // i + 1 makes the fraction count the channel just handled; with 50 channels, the first
            // gives fraction_of(1, 50) and the last fraction_of(50, 50).
            const float fraction = fraction_of(i + 1, total);
            send_progress(job.sender, fmt::format("Lecture canal {}/{} ({}%)", number, total, percent_text(fraction)),
                          fraction);
            pause(kChannelPause);
        }
    };
    // A single block with no progress text and no closing pause, because the loop sends and waits
    // itself; its items let a stop name the channels that were left.
    const std::array<JobBlock, 1> blocks{{{kChannelsBlock, {}, 0.0f, read_channels, false,
                                           channel_items(job.channel_numbers)}}};
    run_blocks(job.sender, tally, blocks);

    const JobOutcome outcome = job_outcome(tally, watch);
    const auto end = early_end(kReadTexts, blocks, outcome);
    // An ending that did not fail is always a stop, since early_end returns an ending without a
    // stop only when nothing was answered; end.has_value() therefore serves as the stop flag
    // below.
    if (end && end->failed) return failed_message(*end, outcome, std::move(job.port));
    // Refusals, and channels never asked for once the radio stopped answering, are counted apart.
    return WorkerMessage{WorkerMessage::Finished{
        fmt::format("{} {}/{} canaux mis à jour{}.{}", end ? end->text : std::string("Lecture terminée :"),
                    tally.succeeded(), total, split_failure_counts(tally.summary(), outcome.first_refusal),
                    tally.failed_items()),
        std::move(job.port), tally.failed(), end.has_value()}};
}

WorkerMessage write_every_channel(MemoryJob& job) {
    const std::size_t total = job.channels.size();
    ExchangeTally tally(job.sender, kWriteTexts.label, LogKind::Err);
    const LinkWatch watch;
    const auto write_channels = [&] {
        for (std::size_t i = 0; i < total && !link_stopped(); ++i) {
            const MemoryChannel& channel = job.channels[i];
            // The channel's outcome reaches the tally through write_counted_channel.
            write_counted_channel(tally, job.port.get(), job.civ_address, channel);
            const float fraction = fraction_of(i + 1, total);
            send_progress(job.sender,
                          fmt::format("Écriture canal {}/{} ({}%)", channel.Channel, total, percent_text(fraction)),
                          fraction);
            pause(kChannelPause);
        }
    };
    // The same single block as the read job, listing the job's copies in order so a stop can name
    // the channels left.
    const std::array<JobBlock, 1> blocks{{{kChannelsBlock, {}, 0.0f, write_channels, false,
                                           channel_items(job.channels)}}};
    run_blocks(job.sender, tally, blocks);
    // Called once, after the channel loop and before job_outcome reads the summary.
    tally.report_changes();

    const JobOutcome outcome = job_outcome(tally, watch);
    const auto end = early_end(kWriteTexts, blocks, outcome);
    // As with the read job, a non-failed ending here can only come from a stop.
    if (end && end->failed) return failed_message(*end, outcome, std::move(job.port));
    // Refused or unanswered channels and those held back by the range check are counted apart.
    const std::string counts = failure_counts(tally.summary(), outcome.first_refusal);
    // After a stop, the stop text is followed by the accepted count over total; a run with no
    // failure just says how many channels were sent; otherwise, for example, 98 of 100 accepted
    // gives "98/100 canaux acceptés" with the failure counts and the failed channels.
    std::string text =
        end ? fmt::format("{} {}/{} canaux acceptés{}.{}", end->text, tally.succeeded(), total, counts,
                          tally.failed_items())
        : tally.failed() == 0
            ? fmt::format("Écriture terminée : {} canaux transmis.", total)
            : fmt::format("Écriture terminée : {}/{} canaux acceptés{}.{}", tally.succeeded(), total, counts,
                          tally.failed_items());
    // Appended in all three cases, after the failed channels.
    text += text_changes_sentence(tally.changed());
    return WorkerMessage{WorkerMessage::Finished{std::move(text), std::move(job.port), tally.failed(), end.has_value(),
                                                 tally.changed()}};
}

}  // namespace

void run_memory_read_job(MemoryJob job) {
    // The job stays in this frame while run_worker runs; the lambda reaches it by reference.
    run_worker(job.sender, job.port, kReadTexts.stopped, [&] { return read_every_channel(job); });
}

void run_memory_write_job(MemoryJob job) {
    // Same frame rule as the read job: write_every_channel works on this copy through the lambda's
    // reference.
    run_worker(job.sender, job.port, kWriteTexts.stopped, [&] { return write_every_channel(job); });
}

}  // namespace varnolt
