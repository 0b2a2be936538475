/*
 * Opens a pseudo-terminal pair with the slave side in raw mode and serves a RadioSimulator on the
 * master side from a thread, while tests open slave_path() with the real serial code. The thread
 * polls the master and a wake pipe, and the destructor writes to the pipe to end it. Each read
 * goes to the simulator under the mutex, and the two condition variables then wake tests waiting
 * on frames received or on replies written. The hang-up and silence limits are checked inside that
 * locked step.
 */
#ifndef _WIN32

#include "pty_link.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace varnolt::testing {
namespace {

void write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

PtyLink::PtyLink(RadioSimulator simulator) : simulator_(std::move(simulator)) {
    // Each failure keeps a message and returns before the thread starts, so error() is not empty
    // and the destructor finds no thread to join.
    const auto failed = [this](const char* what) {
        error_ = std::string(what) + ": " + std::system_category().message(errno);
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) { failed("posix_openpt"); return; }
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) { failed("grantpt/unlockpt"); return; }
    const char* name = ::ptsname(master_);
    if (name == nullptr) { failed("ptsname"); return; }
    slave_path_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) { failed("open slave"); return; }
    // cfmakeraw turns off echo, line editing and byte translation, so the CI-V bytes pass through
    // unchanged.
    termios raw{};
    if (::tcgetattr(slave_, &raw) != 0) { failed("tcgetattr"); return; }
    ::cfmakeraw(&raw);
    if (::tcsetattr(slave_, TCSANOW, &raw) != 0) { failed("tcsetattr"); return; }
    if (::pipe(wake_) != 0) { failed("pipe"); return; }
    thread_ = std::thread([this] { run(); });
}

PtyLink::~PtyLink() {
    if (thread_.joinable()) {
        // Any byte on the pipe ends the loop; its value does not matter.
        const char stop = 0;
        (void)!::write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : {wake_[0], wake_[1], slave_, master_}) {
        if (fd >= 0) ::close(fd);
    }
}

bool PtyLink::wait_for_frames(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return frames_arrived_.wait_for(lock, limit, [&] { return simulator_.received().size() >= count; });
}

bool PtyLink::wait_for_replies(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return replies_written_.wait_for(lock, limit, [&] { return answered_frames_ >= count; });
}

void PtyLink::run() {
    std::array<std::uint8_t, 256> buffer{};
    for (;;) {
        pollfd watch[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(watch, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The pipe is checked before the data, so a stop request wins over pending bytes.
        if (watch[1].revents != 0) return;
        if ((watch[0].revents & POLLIN) == 0) continue;
        const ssize_t n = ::read(master_, buffer.data(), buffer.size());
        // A read error or an empty read is skipped and the loop polls again.
        if (n <= 0) continue;
        std::vector<Transmission> sent;
        std::size_t received = 0;
        bool hang_up = false;
        {
            std::lock_guard lock(mutex_);
            sent = simulator_.receive(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
            received = simulator_.received().size();
            // The count includes the frame just read, so with silent_after(3) the third frame
            // already goes unanswered.
            if (silent_after_ && received >= *silent_after_) sent.clear();
            // With hang_up_after(2), the second frame is logged and counted, then both ends close
            // before any reply.
            hang_up = hang_up_after_ && received >= *hang_up_after_;
            if (hang_up) {
                ::close(master_);
                ::close(slave_);
                master_ = slave_ = -1;
            }
        }
        frames_arrived_.notify_all();
        if (hang_up) return;
        const auto start = std::chrono::steady_clock::now();
        for (const auto& piece : sent) {
            std::this_thread::sleep_until(start + piece.delay);
            write_all(master_, piece.bytes);
        }
        {
            std::lock_guard lock(mutex_);
            // Set only after the writes, so wait_for_replies returns once the bytes are on the
            // master side.
            answered_frames_ = received;
        }
        replies_written_.notify_all();
    }
}

}  // namespace varnolt::testing

#endif
