#pragma once
// An open serial port, owned by one side at a time (the App, a job, a worker message) through a
// move-only handle. Abstract so that tests can put an in-memory port in its place.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "util/result.hpp"

namespace varnolt {

// How long a read waits for a first byte before it returns empty-handed.
inline constexpr int kPortReadTimeoutMs = 15;

class SerialPort {
public:
    SerialPort() = default;
    virtual ~SerialPort() = default;  // releases the system handle
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Discards what has been received and not yet read.
    virtual Status purge_input() = 0;
    // Discards both what has been received and what waits to be sent.
    virtual Status purge_all() = 0;
    virtual Status write_all(std::span<const std::uint8_t> bytes) = 0;
    // Waits until every written byte has left the port.
    virtual Status flush() = 0;
    // Reads what has arrived, waiting up to the read time-out for a first byte; 0 bytes when
    // nothing came in time. Errors are the system's own description.
    virtual Result<std::size_t> read(std::span<std::uint8_t> into) = 0;
    // A pseudo-terminal may refuse the modem lines: callers ignore those failures.
    virtual Status set_dtr(bool on) = 0;
    virtual Status set_rts(bool on) = 0;

    // The transport's text for the first I/O error met on this port (a read, write or flush that
    // failed: the device is gone or broken). Its owner drops such a port as a disconnection.
    const std::optional<std::string>& lost() const { return lost_; }
    void mark_lost(std::string error) {
        if (!lost_) lost_ = std::move(error);
    }

    // Kept by the transport, so that it follows the port from thread to thread: whoever holds the
    // port next gets back in step with the device before sending, and never takes a late answer to
    // an earlier request for its own. The rule: after a time-out, only the whole reply to the last
    // query asked, a name asked once since the port was last in step, ends the wait; the radio
    // answering in order, nothing is owed after it. Safe whatever else is asked or ignored.
    struct ResyncState {
        // Whether the port needs a resync: the time limit of the last request that got no answer.
        std::optional<std::chrono::milliseconds> owed_limit;
        // The last query asked (its place in the transport's list), whether its reply is awaited,
        // and when it was asked. A round asks each name once, a read answered in every mode last;
        // asked again (repeating), that name's reply only starts a new round without it
        // (round_ended_by), for its later asks may still be owed.
        std::uint8_t last_query = 0;
        bool awaited = false;
        std::chrono::milliseconds asked_at{0};
        bool repeating = false;
        std::uint8_t round_ended_by = 0;
        // How long the device took to answer the last query that put the port back in step.
        std::optional<std::chrono::milliseconds> answer_time;
    };
    ResyncState& resync() { return resync_; }

    // Kept by the transport too (see radio_silent in civ/transport.hpp): what the radio's own
    // frames to the controller have shown of it on this port. Its holder alone touches it.
    struct Hearing {
        // Frames from the radio to the controller since the port opened, and when the last came.
        std::uint64_t frames = 0;
        std::optional<std::chrono::milliseconds> heard_at;
        bool silent = false;
    };
    Hearing& hearing() { return hearing_; }
    const Hearing& hearing() const { return hearing_; }

private:
    std::optional<std::string> lost_;
    ResyncState resync_;
    Hearing hearing_;
};

using SerialPortHandle = std::unique_ptr<SerialPort>;

// Takes the port out of the slot, lowers DTR then RTS (failures ignored) and releases it.
void close_port(SerialPortHandle& slot);

// Opens a port by name (COM3 on Windows, a device path elsewhere) at the given speed, 8N1, raw,
// without flow control, with RTS lowered right after the open. The error text is
// "Impossible d'ouvrir le port {} : {}" with the name and the system's description.
Result<SerialPortHandle> open_serial_port(const std::string& name, std::uint32_t baud_rate);

}  // namespace varnolt
