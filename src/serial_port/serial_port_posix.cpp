/*
 * Opens and drives a serial port through POSIX terminal calls. open_serial_port opens the device
 * without waiting for a carrier and wraps the descriptor in a PosixSerialPort at once, so that any
 * later failure closes it through the destructor. It then lowers RTS, and configure claims the
 * device exclusively and sets raw 8N1 at a listed speed before making the descriptor blocking
 * again. Reads wait in poll() for at most kPortReadTimeoutMs and report a quiet line as 0 bytes.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "serial_port/serial_port.hpp"
#include "util/system_errors.hpp"

namespace varnolt {
namespace {

Error last_error() { return fail(posix_error_text(errno)); }

// Only the eight listed rates map to a termios constant; any other, such as 14400, fails with the
// text of EINVAL, which open_serial_port wraps in its error message.
Result<speed_t> speed_constant(std::uint32_t baud_rate) {
    switch (baud_rate) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return fail(posix_error_text(EINVAL));
    }
}

class PosixSerialPort final : public SerialPort {
public:
    explicit PosixSerialPort(int fd) : fd_(fd) {}

    ~PosixSerialPort() override {
        // Give the exclusivity back, so that whoever opens the device next is not refused.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }

    Status purge_input() override { return flush_queue(TCIFLUSH); }
    Status purge_all() override { return flush_queue(TCIOFLUSH); }

    Status write_all(std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A write may take only part of the span: the loop resumes from the first byte not
            // taken, and retries after a signal.
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return last_error();
            }
            done += static_cast<std::size_t>(n);
        }
        return {};
    }

    Status flush() override {
        // tcdrain blocks until the output queue is empty; a signal interrupting it restarts the
        // wait rather than failing.
        while (::tcdrain(fd_) != 0) {
            if (errno != EINTR) return last_error();
        }
        return {};
    }

    Result<std::size_t> read(std::span<std::uint8_t> into) override {
        if (into.empty()) return std::size_t{0};
        pollfd watch{fd_, POLLIN, 0};
        const int ready = ::poll(&watch, 1, kPortReadTimeoutMs);
        // A signal during the wait counts as nothing received, like a time-out, so the caller
        // simply reads again.
        if (ready < 0) return errno == EINTR ? Result<std::size_t>(std::size_t{0}) : last_error();
        if (ready == 0) return std::size_t{0};
        const ssize_t n = ::read(fd_, into.data(), into.size());
        if (n < 0) {
            // These codes mean no data after all, so they give 0 bytes rather than an error.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return std::size_t{0};
            return last_error();
        }
        // Nothing to read from a line that said it was ready: the device or the other end is gone.
        if (n == 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return fail(posix_error_text(EIO));
        return static_cast<std::size_t>(n);
    }

    Status set_dtr(bool on) override { return modem_line(TIOCM_DTR, on); }
    Status set_rts(bool on) override { return modem_line(TIOCM_RTS, on); }

private:
    Status flush_queue(int which) {
        if (::tcflush(fd_, which) != 0) return last_error();
        return {};
    }

    Status modem_line(int line, bool on) {
        if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0) return last_error();
        return {};
    }

    int fd_;
};

// Raw 8N1 at the given speed, no flow control; reads never block in the driver: the wait for a
// first byte is done by poll().
Status configure(int fd, std::uint32_t baud_rate) {
    const auto speed = speed_constant(baud_rate);
    if (!speed) return fail(speed.error());
    // TIOCEXCL makes further opens of the device fail until the destructor's TIOCNXCL; it is taken
    // before any setting changes.
    if (::ioctl(fd, TIOCEXCL) != 0) return last_error();
    termios tty{};
    if (::tcgetattr(fd, &tty) != 0) return last_error();
    ::cfmakeraw(&tty);
    tty.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE | CRTSCTS);
    tty.c_cflag |= CS8 | CLOCAL | CREAD;
    tty.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at 0, a read returns at once with whatever is queued, possibly nothing.
    tty.c_cc[VMIN] = 0;
    tty.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tty, *speed) != 0 || ::cfsetospeed(&tty, *speed) != 0) return last_error();
    if (::tcsetattr(fd, TCSANOW, &tty) != 0) return last_error();
    const int flags = ::fcntl(fd, F_GETFL);
    // Clearing O_NONBLOCK only after CLOCAL is set keeps later writes and tcdrain blocking, so
    // write_all and flush wait for the line.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return last_error();
    return {};
}

}  // namespace

Result<SerialPortHandle> open_serial_port(const std::string& name, std::uint32_t baud_rate) {
    // O_NONBLOCK only so that the open does not wait for a carrier; it is cleared once CLOCAL is set.
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(fmt::format("Impossible d'ouvrir le port {} : {}", name, posix_error_text(errno)));
    auto port = std::make_unique<PosixSerialPort>(fd);
    (void)port->set_rts(false);
    if (const auto configured = configure(fd, baud_rate); !configured) {
        return fail(fmt::format("Impossible d'ouvrir le port {} : {}", name, configured.error()));
    }
    return SerialPortHandle(std::move(port));
}

}  // namespace varnolt
