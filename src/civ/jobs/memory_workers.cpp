#include "civ/jobs/memory_workers.hpp"

#include <chrono>
#include <utility>

#include <fmt/format.h>

#include "civ/item_names.hpp"
#include "civ/jobs/worker_rules.hpp"
#include "civ/memory_channels.hpp"
#include "model/factory.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr auto kChannelPause = 30ms;
constexpr std::string_view kReadLabel = "Lecture des canaux";
constexpr std::string_view kWriteLabel = "Écriture des canaux";

WorkerMessage read_every_channel(MemoryJob& job) {
    const std::size_t total = job.channel_numbers.size();
    ExchangeTally tally(job.sender, kReadLabel, LogKind::Warn);
    const LinkWatch watch;
    for (std::size_t i = 0; i < total && !watch.stopped(); ++i) {
        const std::uint16_t number = job.channel_numbers[i];
        MemoryChannel record = make_default_memory_channel(number);
        if (tally.count(channel_item(number), read_memory_channel(job.port.get(), job.civ_address, record))) {
            deliver(job.sender, WorkerMessage{WorkerMessage::MemoryItem{std::move(record), i}});
        }
        const float fraction = fraction_of(i + 1, total);
        send_progress(job.sender, fmt::format("Lecture canal {}/{} ({}%)", number, total, percent_text(fraction)),
                      fraction);
        pause(kChannelPause);
    }
    if (auto end = early_end(kReadLabel, tally, watch)) {
        if (end->failed) return failed_message(std::move(*end), tally, std::move(job.port));
        return WorkerMessage{WorkerMessage::Finished{
            fmt::format("{} {}/{} canaux mis à jour.{}", end->text, tally.succeeded(), total, tally.failed_items()),
            std::move(job.port), tally.failed()}};
    }
    return WorkerMessage{WorkerMessage::Finished{
        fmt::format("Lecture terminée : {}/{} canaux mis à jour.{}", tally.succeeded(), total, tally.failed_items()),
        std::move(job.port), tally.failed()}};
}

WorkerMessage write_every_channel(MemoryJob& job) {
    const std::size_t total = job.channels.size();
    ExchangeTally tally(job.sender, kWriteLabel, LogKind::Err);
    const LinkWatch watch;
    for (std::size_t i = 0; i < total && !watch.stopped(); ++i) {
        const MemoryChannel& channel = job.channels[i];
        tally.count(channel_item(channel.Channel), write_memory_channel(job.port.get(), job.civ_address, channel));
        const float fraction = fraction_of(i + 1, total);
        send_progress(job.sender,
                      fmt::format("Écriture canal {}/{} ({}%)", channel.Channel, total, percent_text(fraction)),
                      fraction);
        pause(kChannelPause);
    }
    if (auto end = early_end(kWriteLabel, tally, watch)) {
        if (end->failed) return failed_message(std::move(*end), tally, std::move(job.port));
        return WorkerMessage{WorkerMessage::Finished{
            fmt::format("{} {}/{} canaux acceptés.{}", end->text, tally.succeeded(), total, tally.failed_items()),
            std::move(job.port), tally.failed()}};
    }
    std::string text =
        tally.failed() == 0
            ? fmt::format("Écriture terminée : {} canaux transmis.", total)
            : fmt::format("Écriture terminée : {}/{} canaux acceptés ({} refusés ou sans réponse).{}",
                          tally.succeeded(), total, tally.failed(), tally.failed_items());
    return WorkerMessage{WorkerMessage::Finished{std::move(text), std::move(job.port), tally.failed()}};
}

}  // namespace

void run_memory_read_job(MemoryJob job) {
    run_worker(job.sender, job.port, kReadLabel, [&] { return read_every_channel(job); });
}

void run_memory_write_job(MemoryJob job) {
    run_worker(job.sender, job.port, kWriteLabel, [&] { return write_every_channel(job); });
}

}  // namespace varnolt
