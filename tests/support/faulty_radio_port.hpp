#pragma once
// A FakePort answered by the simulated radio, except for chosen frames: the radio refuses them
// (FA) or does not answer them at all, or falls silent for good, or acts on every frame from one on
// without its replies coming back, or the port breaks. Frames are counted from 0 in the order they
// are written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>

#include "fake_port.hpp"
#include "radio_simulator.hpp"

namespace varnolt::testing {

class FaultyRadioPort final : public SerialPort {
public:
    FaultyRadioPort(FakeClock& clock, RadioSimulator& radio) : inner_(clock), radio_(radio) { inner_.connect(radio); }

    std::set<std::size_t> refused;
    std::set<std::size_t> unanswered;
    std::optional<std::size_t> silent_from;  // the radio switched off before this frame
    std::optional<std::size_t> replies_lost_from;  // from this frame on the radio acts, its replies are lost
    std::optional<std::size_t> broken_from;  // the cable pulled before this frame: every write and read fails
    static constexpr const char* kBrokenText = "Input/output error";
    // Called as the port is released, while what it recorded is still there.
    std::function<void()> on_release;
    ~FaultyRadioPort() override {
        if (on_release) on_release();
    }

    FakePort& inner() { return inner_; }

    Status write_all(std::span<const std::uint8_t> bytes) override {
        // The radio answers as soon as the frame is written: the fault lasts for that frame only.
        if (broken_from && writes_ >= *broken_from) {
            broken_ = true;
            ++writes_;
            return fail(kBrokenText);
        }
        const SimOptions usual = radio_.options;
        if (refused.count(writes_) > 0) radio_.options.nak_all = true;
        if (unanswered.count(writes_) > 0 || (silent_from && writes_ >= *silent_from)) radio_.options.silent = true;
        if (replies_lost_from && writes_ >= *replies_lost_from) radio_.options.replies_lost = true;
        ++writes_;
        const Status written = inner_.write_all(bytes);
        radio_.options = usual;
        return written;
    }
    Status purge_input() override { return inner_.purge_input(); }
    Status purge_all() override { return inner_.purge_all(); }
    Status flush() override { return inner_.flush(); }
    Result<std::size_t> read(std::span<std::uint8_t> into) override {
        if (broken_) return fail(kBrokenText);
        return inner_.read(into);
    }
    Status set_dtr(bool on) override { return inner_.set_dtr(on); }
    Status set_rts(bool on) override { return inner_.set_rts(on); }

private:
    FakePort inner_;
    RadioSimulator& radio_;
    std::size_t writes_ = 0;
    bool broken_ = false;
};

}  // namespace varnolt::testing
