#pragma once
// An unbounded multi-producer channel between a worker thread and the frame loop.
// `try_recv` never waits and tells a message, an empty channel and one whose senders are all
// gone apart; `send` hands the message back once the receiver has been dropped, so that the
// sender keeps what it sent (a worker still owns the serial port inside it and releases it).

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace varnolt {

namespace channel_detail {
template <class T>
struct State {
    std::mutex mutex;
    std::deque<T> queue;
    int senders = 1;
    bool receiver_alive = true;
    std::function<void()> on_send;  // wakes the frame loop; called outside the lock
};
}  // namespace channel_detail

struct ChannelEmpty {};
struct ChannelDisconnected {};

template <class T>
using TryRecv = std::variant<T, ChannelEmpty, ChannelDisconnected>;

template <class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() {
        if (!state_) return;
        std::function<void()> wake;
        {
            std::lock_guard lock(state_->mutex);
            --state_->senders;
            wake = state_->on_send;
        }
        if (wake) wake();  // the frame loop must notice the disconnection too
    }

    // Returns the message when the receiver is gone; nothing when it was queued.
    std::optional<T> send(T message) {
        std::function<void()> wake;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return std::optional<T>(std::move(message));
            state_->queue.push_back(std::move(message));
            wake = state_->on_send;
        }
        if (wake) wake();
        return std::nullopt;
    }

private:
    std::shared_ptr<channel_detail::State<T>> state_;
};

template <class T>
class Receiver {
public:
    explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        release();
        state_ = std::move(other.state_);
        return *this;
    }
    ~Receiver() { release(); }

    TryRecv<T> try_recv() {
        std::lock_guard lock(state_->mutex);
        if (!state_->queue.empty()) {
            T message = std::move(state_->queue.front());
            state_->queue.pop_front();
            return TryRecv<T>(std::in_place_index<0>, std::move(message));
        }
        if (state_->senders == 0) return ChannelDisconnected{};
        return ChannelEmpty{};
    }

private:
    void release() {
        if (!state_) return;
        std::deque<T> dropped;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            dropped.swap(state_->queue);
            state_->on_send = nullptr;
        }
        state_.reset();
    }

    std::shared_ptr<channel_detail::State<T>> state_;
};

// `on_send` (optional) is called after every send and when the last sender goes away.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::function<void()> on_send = {}) {
    auto state = std::make_shared<channel_detail::State<T>>();
    state->on_send = std::move(on_send);
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace varnolt
