#pragma once
// What every worker does alike: fixed pauses on the injectable clock, progress texts, sends whose
// receiver may be gone, the count of failed exchanges and the one final message on every path.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "civ/block_summary.hpp"
#include "civ/worker_messages.hpp"
#include "serial_port/client.hpp"
#include "serial_port/serial_port.hpp"
#include "util/result.hpp"

namespace varnolt {

void pause(std::chrono::milliseconds duration);

// done / total in 32-bit floating point.
float fraction_of(std::size_t done, std::size_t total);
// The fraction as a whole percentage with no decimals: 0.5 gives "50".
std::string percent_text(float fraction);

// A message the receiver can no longer take is dropped at once, with whatever it carries: a port
// inside it is released there and then, its modem lines left as they are.
void deliver(WorkerSender& sender, WorkerMessage message);
void send_progress(WorkerSender& sender, std::string text, float fraction);

// The exchanges of one job: a transport error, a refusal or a reply without its signature fails.
struct ExchangeTally {
    std::size_t attempted = 0;
    std::size_t failed = 0;
    std::string first_error;

    // Counts the exchange; true when it succeeded.
    bool count(const Status& outcome);
    // A whole-block operation's exchanges; its refusals count as failures, its skipped settings not at all.
    void add(const BlockSummary& summary);
    std::size_t succeeded() const { return attempted - failed; }
    // Exchanges were attempted and not one succeeded: the radio is off or the port dead.
    bool none_answered() const { return attempted > 0 && failed == attempted; }
};

// How a job ends when it did not run its course: stopped by its link watch, or with not one
// exchange answered. `failed` (nothing was answered) ends it with Failed; otherwise it is a partial
// transfer whose text replaces the job's own closing text.
struct EarlyEnd {
    std::string text;
    bool failed = false;
};
// Nothing answered: "{label} : liaison série perdue ({error}).", "{label} : la radio a refusé toutes
// les demandes ({first refusal}).", the stopped text below when refusals came before the silence,
// or "{label} : aucune réponse de la radio ({first error}).".
// Stopped after some answers: "{label} : transfert arrêté après {n} échanges, liaison série perdue
// ({error})." or "{label} : transfert arrêté, la radio a cessé de répondre après {n} échanges.".
std::optional<EarlyEnd> early_end(std::string_view label, const ExchangeTally& tally, const LinkWatch& watch);
WorkerMessage failed_message(EarlyEnd end, SerialPortHandle port);

// Runs the job's steps, which return the final message, and sends it. Whatever the steps throw
// ends the job with Failed instead, the port still handed back; nothing escapes.
void run_worker(WorkerSender& sender, SerialPortHandle& port, std::string_view label,
                const std::function<WorkerMessage()>& steps) noexcept;

}  // namespace varnolt
