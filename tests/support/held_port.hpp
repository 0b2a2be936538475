#pragma once
// A port that holds every write until the test lets it go, then passes it on to the port it wraps:
// a job started over it stays running, across as many frames as the test likes, until let go.

#include <future>
#include <memory>
#include <utility>

#include "serial_port/serial_port.hpp"

namespace varnolt::testing {

class PortGate {
public:
    PortGate() : opened_(promise_.get_future().share()) {}
    ~PortGate() { open(); }
    PortGate(const PortGate&) = delete;
    PortGate& operator=(const PortGate&) = delete;

    void open() {
        if (!open_) promise_.set_value();
        open_ = true;
    }
    std::shared_future<void> opened() const { return opened_; }

private:
    std::promise<void> promise_;
    std::shared_future<void> opened_;
    bool open_ = false;
};

class HeldPort final : public SerialPort {
public:
    HeldPort(SerialPortHandle inner, std::shared_future<void> opened)
        : inner_(std::move(inner)), opened_(std::move(opened)) {}

    Status purge_input() override { return inner_->purge_input(); }
    Status purge_all() override { return inner_->purge_all(); }
    Status write_all(std::span<const std::uint8_t> bytes) override {
        opened_.wait();
        return inner_->write_all(bytes);
    }
    Status flush() override { return inner_->flush(); }
    Result<std::size_t> read(std::span<std::uint8_t> into) override { return inner_->read(into); }
    Status set_dtr(bool on) override { return inner_->set_dtr(on); }
    Status set_rts(bool on) override { return inner_->set_rts(on); }

private:
    SerialPortHandle inner_;
    std::shared_future<void> opened_;
};

}  // namespace varnolt::testing
