/*
 * Opens and drives a serial port through the Win32 communications API. open_serial_port builds the
 * device path, opens it with no sharing and wraps the handle at once, so that any later failure
 * closes it. It then lowers RTS, and configure sets 8N1 without flow control, with time-outs that
 * make ReadFile a bounded wait for a first byte. Each failing call is reported with the system's
 * text for its error code.
 */
#include "util/win32_text.hpp"  // windows.h first

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "serial_port/serial_port.hpp"

namespace varnolt {
namespace {

Error last_error() { return fail(system_text(::GetLastError())); }

class Win32SerialPort final : public SerialPort {
public:
    explicit Win32SerialPort(HANDLE handle) : handle_(handle) {}
    ~Win32SerialPort() override { ::CloseHandle(handle_); }

    Status purge_input() override { return purge(PURGE_RXCLEAR | PURGE_RXABORT); }
    Status purge_all() override { return purge(PURGE_RXCLEAR | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_TXABORT); }

    Status write_all(std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // Each WriteFile call is capped at 0x10000 bytes; a 200 000-byte span, for example,
            // goes out in calls of 65 536, 65 536, 65 536 and 3 392 bytes.
            const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 0x10000));
            DWORD written = 0;
            if (!::WriteFile(handle_, bytes.data() + done, wanted, &written, nullptr)) return last_error();
            // The write time-out ran out without a single byte taken: the line is stuck.
            if (written == 0) return fail(system_text(ERROR_TIMEOUT));
            done += written;
        }
        return {};
    }

    Status flush() override {
        if (!::FlushFileBuffers(handle_)) return last_error();
        return {};
    }

    Result<std::size_t> read(std::span<std::uint8_t> into) override {
        if (into.empty()) return std::size_t{0};
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), 0x10000));
        DWORD received = 0;
        if (!::ReadFile(handle_, into.data(), wanted, &received, nullptr)) {
            const DWORD code = ::GetLastError();
            // A time-out is reported as 0 bytes, the same as a read that returns with nothing
            // received.
            if (code == ERROR_TIMEOUT) return std::size_t{0};
            return fail(system_text(code));
        }
        return static_cast<std::size_t>(received);
    }

    Status set_dtr(bool on) override { return escape(on ? SETDTR : CLRDTR); }
    Status set_rts(bool on) override { return escape(on ? SETRTS : CLRRTS); }

private:
    Status purge(DWORD flags) {
        if (!::PurgeComm(handle_, flags)) return last_error();
        return {};
    }

    Status escape(DWORD function) {
        if (!::EscapeCommFunction(handle_, function)) return last_error();
        return {};
    }

    HANDLE handle_;
};

Status configure(HANDLE handle, std::uint32_t baud_rate) {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (!::GetCommState(handle, &dcb)) return last_error();
    dcb.BaudRate = baud_rate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    // Neither line is driven by handshaking, so only set_dtr and set_rts, through
    // EscapeCommFunction, change them.
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    // With fAbortOnError off, a line error does not stop the reads and writes that follow until
    // ClearCommError is called.
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(handle, &dcb)) return last_error();

    // A read returns at once with what has arrived, or waits up to the time-out for a first byte.
    COMMTIMEOUTS timeouts{};
    // With MAXDWORD for both the interval and the multiplier and a finite constant, a byte already
    // queued returns at once; otherwise the read waits up to kPortReadTimeoutMs for the first one.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = kPortReadTimeoutMs;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    // A write gets the same 15 ms in total, whatever its size; a write that takes nothing in that
    // time is the stuck line that write_all reports.
    timeouts.WriteTotalTimeoutConstant = kPortReadTimeoutMs;
    if (!::SetCommTimeouts(handle, &timeouts)) return last_error();
    return {};
}

}  // namespace

Result<SerialPortHandle> open_serial_port(const std::string& name, std::uint32_t baud_rate) {
    // Names not starting with a backslash get the device prefix, so COM3 becomes \\.\COM3, the
    // form needed for ports numbered above 9; a full path is used as given.
    const std::string path = (!name.empty() && name.front() == '\\') ? name : "\\\\.\\" + name;
    const HANDLE handle = ::CreateFileW(wide_from_utf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return fail(fmt::format("Impossible d'ouvrir le port {} : {}", name, system_text(::GetLastError())));
    }
    auto port = std::make_unique<Win32SerialPort>(handle);
    (void)port->set_rts(false);
    if (const auto configured = configure(handle, baud_rate); !configured) {
        return fail(fmt::format("Impossible d'ouvrir le port {} : {}", name, configured.error()));
    }
    return SerialPortHandle(std::move(port));
}

}  // namespace varnolt
