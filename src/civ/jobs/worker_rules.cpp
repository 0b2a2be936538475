/*
 * Machinery every worker shares. ExchangeTally folds each exchange into one BlockSummary and
 * journals the failures it adds at once. count, count_write and add note how many failures the
 * summary held, delegate, then report_from sends only those appended since, so no failure is sent
 * twice. run_worker wraps a job's steps so that one final message is delivered whether they return
 * or throw.
 */
#include "civ/jobs/worker_rules.hpp"

#include <exception>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "model/log_entry.hpp"
#include "util/clock.hpp"

namespace varnolt {

// Sleeps through current_clock rather than on the thread directly, so the clock in use sets the
// pause.
void pause(std::chrono::milliseconds duration) { current_clock().sleep_for(duration); }

float fraction_of(std::size_t done, std::size_t total) {
    return static_cast<float>(done) / static_cast<float>(total);
}

std::string percent_text(float fraction) {
    const float percent = fraction * 100.0f;
    // No decimals: 1/3 gives 33.33 and so "33", and 0.4 gives "40".
    return fmt::format("{:.0f}", percent);
}

void deliver(WorkerSender& sender, WorkerMessage message) {
    // The handed-back message dies at the end of this statement.
    (void)sender.send(std::move(message));
}

void send_progress(WorkerSender& sender, std::string text, float fraction) {
    deliver(sender, WorkerMessage{WorkerMessage::Progress{std::move(text), fraction}});
}

ExchangeTally::ExchangeTally(WorkerSender& sender, std::string_view label, LogKind failure_kind)
    : sender_(sender), tag_(fmt::format("[{}]", label)), failure_kind_(failure_kind) {}

bool ExchangeTally::count(std::string_view item, const Status& outcome) {
    const std::size_t before = summary_.failures.size();
    count_exchange(summary_, item, outcome);
    report_from(before);
    return outcome.ok();
}

bool ExchangeTally::count_write(std::string_view item, const Status& outcome) {
    const std::size_t before = summary_.failures.size();
    varnolt::count_write(summary_, item, outcome);
    report_from(before);
    return outcome.ok();
}

void ExchangeTally::add(const BlockSummary& block) {
    const std::size_t before = summary_.failures.size();
    add_summary(summary_, block);
    report_from(before);
}

void ExchangeTally::note_change(const Status& written, std::optional<TextChange> change) {
    note_text_change(summary_, written, std::move(change));
}

void ExchangeTally::report_changes() {
    // With no change noted, no line goes out; otherwise every noted change shares a single WARN
    // line.
    if (summary_.changed.empty()) return;
    deliver(sender_, WorkerMessage{WorkerMessage::JournalLine{
                         make_log_entry(LogKind::Warn, text_changes_text(tag_, summary_.changed))}});
}

void ExchangeTally::begin_block(std::size_t index) {
    block_ = index;
    // Keeps attempted as it was on entry: entering at 12 and still finding 12 later means nothing
    // was counted in this block.
    counted_before_block_ = summary_.attempted;
}

std::string_view ExchangeTally::last_counted_in_block() const {
    if (summary_.attempted == counted_before_block_) return {};
    return summary_.last_counted;
}

void ExchangeTally::report_from(std::size_t first) {
    for (std::size_t i = first; i < summary_.failures.size(); ++i) {
        deliver(sender_, WorkerMessage{WorkerMessage::JournalLine{
                             make_log_entry(failure_kind_, failure_text(tag_, summary_.failures[i]))}});
    }
}

void run_worker(WorkerSender& sender, SerialPortHandle& port, std::string_view stopped,
                const std::function<WorkerMessage()>& steps) noexcept {
    try {
        // Only the steps are guarded here. An exception from them falls through to the Failed
        // message below, so the port is handed back even then.
        WorkerMessage final_message = [&]() -> WorkerMessage {
            try {
                return steps();
            } catch (const std::exception& error) {
                // The exception's own words are for the developer, often in English: the log keeps them.
                spdlog::error("{} par une erreur interne : {}", stopped, error.what());
            } catch (...) {
                spdlog::error("{} par une erreur interne inconnue", stopped);
            }
            return WorkerMessage{
                WorkerMessage::Failed{fmt::format("{} par une erreur interne.", stopped), std::move(port)}};
        }();
        // The send is guarded only by the outer try. If making or queueing the final message
        // throws, the handler below takes it, and the function stays noexcept.
        deliver(sender, std::move(final_message));
    } catch (...) {
        // Not even the final message could be made or queued: the port is released with the job.
    }
}

}  // namespace varnolt
