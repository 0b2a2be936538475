#pragma once
// A radio that answers in order, on fake time: each frame written is answered after the answer
// to the frame before it has gone out, whatever the transport sends, resync queries included. The
// test chooses, frame by frame, how long the radio takes and what the line does to the answer;
// the port keeps which written frame every byte it delivered answers, so that a test can tell
// whose answer a request was given.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fake_clock.hpp"
#include "serial_port/serial_port.hpp"

namespace varnolt::testing {

// What the line does to one answer on its way back.
enum class LineFate : std::uint8_t {
    Intact,
    DropByte,  // one byte of it is lost (the frame's fourth from the end, or its first when shorter)
    Cut,       // it stops after its first half: no end mark
    Lost,      // nothing of it arrives
};

class InOrderPort : public SerialPort {
public:
    using Bytes = std::vector<std::uint8_t>;
    explicit InOrderPort(FakeClock& clock) : clock_(clock), unasked_from_(clock.now()) {}

    // Frame n (counted from 0 in the order written) and its bytes: what the radio answers (empty:
    // nothing; by default answer_like_a_radio), how long it takes once the answer before has gone
    // out (by default 20 ms), and what the line does to the answer (by default nothing).
    std::function<Bytes(std::size_t, std::span<const std::uint8_t>)> answer;
    std::function<std::chrono::milliseconds(std::size_t, std::span<const std::uint8_t>)> latency;
    std::function<LineFate(std::size_t, std::span<const std::uint8_t>)> fate;
    // Bytes of line noise that arrive right before frame n's answer (by default none).
    std::function<Bytes(std::size_t, std::span<const std::uint8_t>)> noise;
    // The process that reads the port is held up this long right after it read the first half of
    // frame n's answer and took the time, the rest arriving meanwhile (by default never). Needs the
    // HeldUpClock below installed as the program's clock.
    std::function<std::chrono::milliseconds(std::size_t, std::span<const std::uint8_t>)> held_up;
    // Frames nobody asked for, in between the answers: frame n (counted from 0) comes `unasked_gap(n)`
    // after the one before (the first after the port's creation), each gap asked once; by default
    // none. Its bytes are
    // `unasked(n)`, by default the radio's transceive broadcast of its frequency (FE FE 00 94 00 ..).
    std::function<std::chrono::milliseconds(std::size_t)> unasked_gap;
    std::function<Bytes(std::size_t)> unasked;
    // "CI-V USB Echo Back": every frame written comes back at once, before anything else due later.
    bool echo = false;
    // Answers that are due by the time of a read come in that one read.
    bool joined = false;
    // The next writes or reads fail with this text until it is cleared.
    std::optional<std::string> write_error, read_error;

    // The written frame whose answer the reply taken last was, found in the latest read; nothing
    // when that frame is not one answer, whole and alone, of that read.
    std::optional<std::size_t> owner_of(std::span<const std::uint8_t> reply) const;
    // A radio held up (answers due far later) lets go of every answer it owes, in order, one every
    // `each` from now.
    void release(std::chrono::milliseconds each);
    const std::vector<Bytes>& written() const { return written_; }
    // How many answers the line damaged (dropped a byte of or cut), and lost.
    std::size_t answers_damaged() const { return damaged_; }
    std::size_t answers_lost() const { return lost_; }

    Status purge_input() override;
    Status purge_all() override { return purge_input(); }
    Status write_all(std::span<const std::uint8_t> bytes) override;
    Status flush() override { return {}; }
    Result<std::size_t> read(std::span<std::uint8_t> into) override;
    Status set_dtr(bool) override { return {}; }
    Status set_rts(bool) override { return {}; }

    // Where the port puts the hold-ups of `held_up`.
    struct HeldUpClock* hold_on = nullptr;

private:
    struct Arrival {
        std::chrono::milliseconds at;
        std::size_t owner;
        Bytes bytes;
        // Bytes up to which a read stops, then holds the reader up for `hold`.
        std::size_t hold_after = 0;
        std::chrono::milliseconds hold{0};
    };
    // Bytes that answer no written frame (an echo, an unasked frame).
    static constexpr std::size_t kNoOwner = static_cast<std::size_t>(-1);
    // Puts an arrival among the pending ones in the order of their times.
    void arrive(Arrival arrival);
    // Adds the unasked frames due up to `until`, from now on (those of times gone by are dropped).
    void schedule_unasked(std::chrono::milliseconds until);

    FakeClock& clock_;
    std::chrono::milliseconds unasked_from_;
    std::optional<std::chrono::milliseconds> next_unasked_at_;
    std::size_t unasked_count_ = 0;
    std::vector<Bytes> written_;
    std::deque<Arrival> pending_;
    std::chrono::milliseconds radio_free_at_{0};
    Bytes stream_;
    std::vector<std::size_t> owners_;
    std::size_t last_read_from_ = 0;
    std::size_t damaged_ = 0;
    std::size_t lost_ = 0;
};

// The fake clock as the program sees it, with a process that can be held up: after a hold-up is
// set, the next look at the time is the last before it, and the time has moved on at the one after.
struct HeldUpClock final : Clock {
    explicit HeldUpClock(FakeClock& clock) : inner(clock) {}
    std::chrono::milliseconds now() override {
        const auto time = inner.now();
        if (pending.count() > 0) inner.advance(std::exchange(pending, std::chrono::milliseconds{0}));
        return time;
    }
    void sleep_for(std::chrono::milliseconds duration) override { inner.sleep_for(duration); }

    FakeClock& inner;
    std::chrono::milliseconds pending{0};
};

// An IC-7300 at the address asked, as far as the transport's tests need: 19 00 gives its address,
// a level read (14 sub) the level 128, a function read (16 sub) 01, a memory channel read (1A 00
// channel) an empty channel, anything else FB.
InOrderPort::Bytes answer_like_a_radio(std::span<const std::uint8_t> frame);

// The transport's resync query: a level or function read, FE FE radio E0 14|16 sub FD.
bool is_resync_query(std::span<const std::uint8_t> frame);

}  // namespace varnolt::testing
