#pragma once
// Reading what a worker sent: every waiting message in order, and views of the common kinds.

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "civ/jobs/worker_messages.hpp"

namespace varnolt::testing {

// Every message waiting in the channel, in the order sent.
inline std::vector<WorkerMessage> take_all(WorkerReceiver& receiver) {
    std::vector<WorkerMessage> messages;
    for (;;) {
        auto next = receiver.try_recv();
        auto* message = std::get_if<WorkerMessage>(&next);
        if (message == nullptr) return messages;
        messages.push_back(std::move(*message));
    }
}

template <class Kind>
const Kind* as(const WorkerMessage& message) {
    return std::get_if<Kind>(&message.content);
}
template <class Kind>
Kind* as(WorkerMessage& message) {
    return std::get_if<Kind>(&message.content);
}

struct SeenProgress {
    std::string text;
    float fraction = 0.0f;
    bool operator==(const SeenProgress&) const = default;
};

inline std::vector<SeenProgress> progress_of(const std::vector<WorkerMessage>& messages) {
    std::vector<SeenProgress> seen;
    for (const auto& message : messages) {
        if (const auto* progress = as<WorkerMessage::Progress>(message)) {
            seen.push_back({progress->text, progress->fraction});
        }
    }
    return seen;
}

// "P" for Progress, "M{index}" for MemoryItem, "L" for a failure's journal line, then "D", "F" or
// "X" (Failed) for the final one.
inline std::string kind_of(const WorkerMessage& message) {
    if (as<WorkerMessage::Progress>(message)) return "P";
    if (as<WorkerMessage::JournalLine>(message)) return "L";
    if (const auto* item = as<WorkerMessage::MemoryItem>(message)) return "M" + std::to_string(item->index);
    if (as<WorkerMessage::DumpComplete>(message)) return "D";
    if (as<WorkerMessage::Finished>(message)) return "F";
    return "X";
}

// A journal line as "INFO …", "WARN …" or "ERR …".
inline std::string kind_and_text(const LogEntry& entry) {
    return (entry.kind == LogKind::Warn ? "WARN " : entry.kind == LogKind::Err ? "ERR " : "INFO ") + entry.message;
}

// The failure lines a job sent, "WARN …" or "ERR …", in order.
inline std::vector<std::string> journal_lines_of(const std::vector<WorkerMessage>& messages) {
    std::vector<std::string> lines;
    for (const auto& message : messages) {
        if (const auto* line = as<WorkerMessage::JournalLine>(message)) lines.push_back(kind_and_text(line->entry));
    }
    return lines;
}

// The last `count` lines of a journal (all of it when shorter), each as kind_and_text.
inline std::vector<std::string> last_journal_lines(const std::vector<LogEntry>& journal, std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t i = journal.size() - std::min(count, journal.size()); i < journal.size(); ++i)
        lines.push_back(kind_and_text(journal[i]));
    return lines;
}

inline std::vector<std::string> kinds_of(const std::vector<WorkerMessage>& messages) {
    std::vector<std::string> kinds;
    for (const auto& message : messages) kinds.push_back(kind_of(message));
    return kinds;
}

// The final message is Finished with that text and failure count, carrying the job's own port.
inline void expect_finished(const WorkerMessage& message, std::string_view text, std::size_t failures,
                            const SerialPort* port) {
    const auto* finished = as<WorkerMessage::Finished>(message);
    ASSERT_NE(finished, nullptr) << "not Finished";
    EXPECT_EQ(finished->text, text);
    EXPECT_EQ(finished->failures, failures);
    EXPECT_EQ(finished->port.get(), port);
}

inline void expect_failed(const WorkerMessage& message, std::string_view text, const SerialPort* port) {
    const auto* failed = as<WorkerMessage::Failed>(message);
    ASSERT_NE(failed, nullptr) << "not Failed";
    EXPECT_EQ(failed->text, text);
    EXPECT_EQ(failed->port.get(), port);
}

}  // namespace varnolt::testing
