#pragma once
// An in-memory serial port on fake time: scripted replies (whole, in pieces, late, or none), or a
// RadioSimulator answering every write; I/O errors on demand; every written frame recorded with
// its time stamp.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fake_clock.hpp"
#include "serial_port/serial_port.hpp"

namespace varnolt::testing {

class RadioSimulator;

// Bytes that reach the port some time after the write that caused them.
struct Arrival {
    std::chrono::milliseconds delay{0};
    std::vector<std::uint8_t> bytes;
};

struct WrittenFrame {
    std::vector<std::uint8_t> bytes;
    std::chrono::milliseconds at{0};
};

class FakePort final : public SerialPort {
public:
    explicit FakePort(FakeClock& clock) : clock_(clock) {}

    // The reply to the next write not yet scripted; an empty list is silence.
    void script_reply(std::vector<Arrival> pieces) {
        script_.push_back([pieces = std::move(pieces)](std::span<const std::uint8_t>) { return pieces; });
    }
    void script_reply(std::vector<std::uint8_t> bytes) { script_reply({Arrival{{}, std::move(bytes)}}); }
    // The reply to the next write not yet scripted, made from what is written (a resync query, whose
    // bytes the test does not choose).
    using Answerer = std::function<std::vector<Arrival>(std::span<const std::uint8_t>)>;
    void script_reply(Answerer answerer) { script_.push_back(std::move(answerer)); }
    // Every write from now on is answered by the simulator (scripted replies are then unused).
    void connect(RadioSimulator& simulator) { simulator_ = &simulator; }
    // Bytes arriving at a given delay from now, whatever is written.
    void arrive(std::chrono::milliseconds delay, std::vector<std::uint8_t> bytes);

    // Faults: the next calls of that kind fail with the text until it is cleared.
    std::optional<std::string> write_error, flush_error, read_error, purge_error, line_error;

    const std::vector<WrittenFrame>& written() const { return written_; }
    int input_purges() const { return input_purges_; }
    int full_purges() const { return full_purges_; }
    std::optional<bool> dtr() const { return dtr_; }
    std::optional<bool> rts() const { return rts_; }
    // Modem-line changes ("DTR on", "RTS off") and the release ("released"), in order, kept in a
    // list that outlives the port.
    void keep_history(std::vector<std::string>* history) { history_ = history; }
    ~FakePort() override;

    Status purge_input() override;
    Status purge_all() override;
    Status write_all(std::span<const std::uint8_t> bytes) override;
    Status flush() override;
    Result<std::size_t> read(std::span<std::uint8_t> into) override;
    Status set_dtr(bool on) override;
    Status set_rts(bool on) override;

private:
    struct Pending {
        std::chrono::milliseconds at;
        std::vector<std::uint8_t> bytes;
    };
    void schedule(std::chrono::milliseconds at, std::vector<std::uint8_t> bytes);
    Status purge(bool everything);
    Status line(const char* name, std::optional<bool>& state, bool on);

    FakeClock& clock_;
    RadioSimulator* simulator_ = nullptr;
    std::deque<Answerer> script_;
    std::deque<Pending> pending_;  // in order of arrival
    std::chrono::milliseconds radio_free_at_{0};  // when the simulator's last transmission arrives
    std::vector<WrittenFrame> written_;
    int input_purges_ = 0;
    int full_purges_ = 0;
    std::optional<bool> dtr_, rts_;
    std::vector<std::string>* history_ = nullptr;
};

// A scripted reply that answers whatever is written as the radio would, after the delay: for the
// resync's query, whatever it asks.
FakePort::Answerer answer_as_the_radio(std::chrono::milliseconds delay);

// A fake port that the simulated radio answers.
inline std::unique_ptr<FakePort> port_to_radio(FakeClock& clock, RadioSimulator& radio) {
    auto port = std::make_unique<FakePort>(clock);
    port->connect(radio);
    return port;
}

}  // namespace varnolt::testing
