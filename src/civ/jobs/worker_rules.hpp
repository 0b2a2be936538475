#pragma once
// What every worker does alike: fixed pauses on the injectable clock, progress texts, sends whose
// receiver may be gone, the failed exchanges named one by one and the one final message on every path.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "civ/block_summary.hpp"
#include "civ/jobs/worker_messages.hpp"
#include "civ/transport.hpp"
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

// The exchanges of one job, item by item. Each one that fails is sent at once as a journal line
// "[{label}] {item} : {reason}" (WARN for a job that reads, ERR for one that writes); the closing
// line names them again. A job whose every exchange succeeds sends no line of its own.
class ExchangeTally {
public:
    ExchangeTally(WorkerSender& sender, std::string_view label, LogKind failure_kind);

    // Counts the exchange; true when it succeeded.
    bool count(std::string_view item, const Status& outcome);
    // The same for a write that stores a value (count_write).
    bool count_write(std::string_view item, const Status& outcome);
    // A whole-block operation's exchanges; its refusals count as failures, its skipped settings not at all.
    void add(const BlockSummary& block);
    // Notes the change, if any, of a text the radio accepted.
    void note_change(const Status& written, std::optional<TextChange> change);
    // Sends the one WARN line "[{label}] Textes adaptés à la radio : …" when texts went out changed.
    void report_changes();
    std::size_t changed() const { return summary_.changed.size(); }

    const BlockSummary& summary() const { return summary_; }
    std::size_t attempted() const { return summary_.attempted; }
    std::size_t failed() const { return std::size_t{summary_.failed} + summary_.refused; }
    std::size_t succeeded() const { return summary_.succeeded(); }
    // The closing line's list of the failed items, empty without failures.
    std::string failed_items() const { return failed_items_text(summary_.failures); }

    // The job enters its block `index` (its place in the job's table of blocks), so that a stop can
    // tell where it left the job.
    void begin_block(std::size_t index);
    std::size_t block() const { return block_; }
    // The last item counted in the current block, whatever its outcome, empty when none was: what
    // follows it never went out.
    std::string_view last_counted_in_block() const;

private:
    void report_from(std::size_t first);

    WorkerSender& sender_;
    std::string tag_;
    LogKind failure_kind_;
    BlockSummary summary_;
    std::size_t block_ = 0;
    std::size_t counted_before_block_ = 0;
};

// Runs the job's steps, which return the final message, and sends it. Whatever the steps throw
// ends the job with Failed instead, "{stopped} par une erreur interne.", the port still handed back;
// what was thrown goes to the log only. Nothing escapes.
void run_worker(WorkerSender& sender, SerialPortHandle& port, std::string_view stopped,
                const std::function<WorkerMessage()>& steps) noexcept;

}  // namespace varnolt
