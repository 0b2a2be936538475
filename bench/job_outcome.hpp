#pragma once
// What a transfer job said in its final message: the port it hands back, and its failure if it
// reported one. A benchmark of a job that failed prints that failure, not a time.

#include <optional>
#include <string>
#include <variant>

#include "civ/jobs/worker_messages.hpp"

namespace varnolt::bench {

struct JobOutcome {
    SerialPortHandle port;
    std::optional<std::string> failure;  // the final message's text when it tells of a failure
};

// Takes the job's messages up to its final one (the job has ended: they are all there).
inline JobOutcome take_job_outcome(WorkerReceiver& receiver) {
    for (;;) {
        auto next = receiver.try_recv();
        auto* message = std::get_if<WorkerMessage>(&next);
        if (message == nullptr) return {nullptr, "the job sent no final message"};
        if (auto* done = std::get_if<WorkerMessage::DumpComplete>(&message->content)) {
            return {std::move(done->port), done->failures == 0 ? std::nullopt : std::optional(done->text)};
        }
        if (auto* done = std::get_if<WorkerMessage::Finished>(&message->content)) {
            return {std::move(done->port), done->failures == 0 ? std::nullopt : std::optional(done->text)};
        }
        if (auto* failed = std::get_if<WorkerMessage::Failed>(&message->content)) {
            return {std::move(failed->port), failed->text};
        }
    }
}

}  // namespace varnolt::bench
