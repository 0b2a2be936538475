#pragma once
// One ordered record of what a worker did: the frames it wrote ("1A 00 00 01", the command bytes
// between the addresses and FD), the pauses it took ("pause 30") and the messages it sent ("P {text}",
// "M{index}", "D", "F", "X"), so that a test compares a whole run with the order it expects.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "civ/frame.hpp"
#include "civ/jobs/worker_messages.hpp"
#include "fake_port.hpp"
#include "worker_inbox.hpp"

namespace varnolt::testing {

class Timeline {
public:
    void note(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

inline std::string frame_event(std::span<const std::uint8_t> frame) {
    if (frame.size() < 5) return "frame " + hex_dump(frame);
    return hex_dump(frame.subspan(4, frame.size() - 5));
}

// The fake clock, with every pause noted on the timeline.
class RecordingClock final : public Clock {
public:
    RecordingClock(FakeClock& inner, Timeline& timeline) : inner_(inner), timeline_(timeline) {}
    std::chrono::milliseconds now() override { return inner_.now(); }
    void sleep_for(std::chrono::milliseconds duration) override {
        timeline_.note(fmt::format("pause {}", duration.count()));
        inner_.sleep_for(duration);
    }

private:
    FakeClock& inner_;
    Timeline& timeline_;
};

// A FakePort that notes every frame written on the timeline.
class RecordingPort final : public SerialPort {
public:
    RecordingPort(FakeClock& clock, Timeline& timeline) : inner_(clock), timeline_(timeline) {}
    FakePort& fake() { return inner_; }

    // Frames that are noted but never reach the FakePort, so that nothing answers them.
    std::function<bool(std::span<const std::uint8_t>)> unanswered;

    Status purge_input() override { return inner_.purge_input(); }
    Status purge_all() override { return inner_.purge_all(); }
    Status write_all(std::span<const std::uint8_t> bytes) override {
        timeline_.note(frame_event(bytes));
        if (unanswered && unanswered(bytes)) return {};
        return inner_.write_all(bytes);
    }
    Status flush() override { return inner_.flush(); }
    Result<std::size_t> read(std::span<std::uint8_t> into) override { return inner_.read(into); }
    Status set_dtr(bool on) override { return inner_.set_dtr(on); }
    Status set_rts(bool on) override { return inner_.set_rts(on); }

private:
    FakePort inner_;
    Timeline& timeline_;
};

// The receiving end of a job's channel: takes each message the moment it is sent and notes it
// ("P {text}" for progress, the kind of kinds_of for the others).
class RecordingInbox {
public:
    explicit RecordingInbox(Timeline& timeline) : timeline_(timeline) {
        auto [sender, receiver] = make_channel<WorkerMessage>([this] { take_waiting(); });
        receiver_.emplace(std::move(receiver));
        sender_.emplace(std::move(sender));
    }
    RecordingInbox(const RecordingInbox&) = delete;
    RecordingInbox& operator=(const RecordingInbox&) = delete;

    WorkerSender take_sender() { return std::move(*sender_); }
    // The App goes away: every later send is handed back to the worker.
    void drop() { receiver_.reset(); }
    std::vector<WorkerMessage>& messages() { return messages_; }

private:
    void take_waiting() {
        for (;;) {
            if (!receiver_) return;
            auto next = receiver_->try_recv();
            auto* message = std::get_if<WorkerMessage>(&next);
            if (message == nullptr) return;
            const auto* progress = as<WorkerMessage::Progress>(*message);
            timeline_.note(progress != nullptr ? "P " + progress->text : kind_of(*message));
            messages_.push_back(std::move(*message));
        }
    }

    Timeline& timeline_;
    std::vector<WorkerMessage> messages_;
    std::optional<WorkerReceiver> receiver_;
    std::optional<WorkerSender> sender_;
};

}  // namespace varnolt::testing
