/*
 * Gathers the shared helpers for worker jobs: pauses on the current clock, progress fractions and
 * their percent text, messages queued to the sender, a tally of exchange outcomes, and the choice
 * of an early-end text from that tally and the thread's link watch. run_worker wraps a job's steps
 * so that an exception becomes a Failed message carrying the port, and no exception leaves the
 * function.
 */
#include "civ/worker_rules.hpp"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "util/clock.hpp"

namespace varnolt {

void pause(std::chrono::milliseconds duration) { current_clock().sleep_for(duration); }

float fraction_of(std::size_t done, std::size_t total) {
    return static_cast<float>(done) / static_cast<float>(total);
}

// Rounds to a whole percent: 0.456 gives "46".
std::string percent_text(float fraction) {
    const float percent = fraction * 100.0f;
    return fmt::format("{:.0f}", percent);
}

void deliver(WorkerSender& sender, WorkerMessage message) {
    // The handed-back message dies at the end of this statement.
    (void)sender.send(std::move(message));
}

void send_progress(WorkerSender& sender, std::string text, float fraction) {
    deliver(sender, WorkerMessage{WorkerMessage::Progress{std::move(text), fraction}});
}

// Returns whether the exchange succeeded; only the first failure's text is kept, and later
// failures only raise the count.
bool ExchangeTally::count(const Status& outcome) {
    ++attempted;
    if (outcome.ok()) return true;
    if (failed == 0) first_error = outcome.error();
    ++failed;
    return false;
}

// A block's failed and refused exchanges both count as failures: attempted 10, failed 2 and
// refused 1 add 10 attempted and 3 failed.
void ExchangeTally::add(const BlockSummary& summary) {
    const std::size_t block_failures = std::size_t{summary.failed} + summary.refused;
    // The block keeps no error text of its own.
    if (failed == 0 && block_failures > 0) first_error = "réponse absente, refusée ou illisible";
    attempted += summary.attempted;
    failed += block_failures;
}

namespace {

std::string stopped_answering(std::string_view label, const LinkWatch& watch) {
    return fmt::format("{} : transfert arrêté, la radio a cessé de répondre après {} échanges.", label,
                       watch.answered_through());
}

}  // namespace

// Checks in order: when nothing was answered, a port error comes first, then refusal of
// everything, then a stop after some answer, and otherwise plain silence, each marked true; when
// something was answered, a port error or a stop ends the job, and none means nothing stopped it.
std::optional<EarlyEnd> early_end(std::string_view label, const ExchangeTally& tally, const LinkWatch& watch) {
    if (tally.none_answered()) {
        if (watch.port_error())
            return EarlyEnd{fmt::format("{} : liaison série perdue ({}).", label, *watch.port_error()), true};
        if (watch.all_refused())
            return EarlyEnd{
                fmt::format("{} : la radio a refusé toutes les demandes ({}).", label, watch.first_refusal()), true};
        // A radio that refused what it was asked and then fell silent did answer: it stopped.
        if (watch.stopped() && watch.answered_through() > 0) return EarlyEnd{stopped_answering(label, watch), true};
        return EarlyEnd{fmt::format("{} : aucune réponse de la radio ({}).", label, tally.first_error), true};
    }
    if (watch.port_error())
        return EarlyEnd{fmt::format("{} : transfert arrêté après {} échanges, liaison série perdue ({}).", label,
                                    watch.exchanges(), *watch.port_error())};
    if (watch.stopped()) return EarlyEnd{stopped_answering(label, watch)};
    return std::nullopt;
}

WorkerMessage failed_message(EarlyEnd end, SerialPortHandle port) {
    return WorkerMessage{WorkerMessage::Failed{std::move(end.text), std::move(port)}};
}

void run_worker(WorkerSender& sender, SerialPortHandle& port, std::string_view label,
                const std::function<WorkerMessage()>& steps) noexcept {
    try {
        // An exception from steps becomes the final message, and the port is moved into that
        // message.
        WorkerMessage final_message = [&]() -> WorkerMessage {
            try {
                return steps();
            } catch (const std::exception& error) {
                return WorkerMessage{WorkerMessage::Failed{
                    fmt::format("{} : interrompu par une erreur interne ({}).", label, error.what()), std::move(port)}};
            } catch (...) {
                return WorkerMessage{WorkerMessage::Failed{
                    fmt::format("{} : interrompu par une erreur interne inconnue.", label), std::move(port)}};
            }
        }();
        deliver(sender, std::move(final_message));
    } catch (...) {
        // Not even the final message could be made or queued: the port is released with the job.
    }
}

}  // namespace varnolt
