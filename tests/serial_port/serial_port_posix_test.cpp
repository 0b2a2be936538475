/*
 * Exercises the POSIX serial port on real devices. It covers open errors for a missing path, a
 * plain file and an unsupported speed, and opening the pseudo-terminal from PtyLink at each listed
 * baud rate. It also covers exclusive access, the short wait of an empty read, and port
 * enumeration. The whole file compiles only outside Windows.
 */
#ifndef _WIN32

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "serial_port/enumeration.hpp"
#include "serial_port/serial_port.hpp"
#include "support/ordinary_user.hpp"
#include "support/pty_link.hpp"
#include "support/temp_path.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::PtyLink;

TEST(PosixSerialPort, OpenFailuresNameThePortAndTheSystemReason) {
    // The error text joins the port name with a French description of the system reason.
    const auto missing = open_serial_port("/dev/varnolt-no-such-port", 115200);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(),
              "Impossible d'ouvrir le port /dev/varnolt-no-such-port : fichier ou dossier introuvable");

    // A file that is no terminal cannot be configured: the open fails and releases it.
    const auto file = testing::unique_temp_path("varnolt-not-a-tty");
    // Creates an empty regular file to be opened as a port.
    std::fclose(std::fopen(file.c_str(), "w"));
    const auto not_tty = open_serial_port(file.string(), 115200);
    // The file is removed before the assertions, so a failed check does not leave it behind.
    std::filesystem::remove(file);
    ASSERT_FALSE(not_tty.ok());
    EXPECT_EQ(not_tty.error(), "Impossible d'ouvrir le port " + file.string() + " : ce n'est pas un port série");

    PtyLink link;
    ASSERT_EQ(link.error(), "");
    // 12345 is not among the offered rates, and opening the pseudo-terminal with it fails with the
    // invalid-parameter message.
    const auto odd_speed = open_serial_port(link.slave_path(), 12345);
    ASSERT_FALSE(odd_speed.ok());
    EXPECT_EQ(odd_speed.error(), "Impossible d'ouvrir le port " + link.slave_path() + " : paramètre non valable");
}

TEST(PosixSerialPort, OpensAPseudoTerminalAtEverySpeedOffered) {
    PtyLink link;
    ASSERT_EQ(link.error(), "");
    for (const std::uint32_t baud : {4800u, 9600u, 19200u, 38400u, 57600u, 115200u}) {
        auto port = open_serial_port(link.slave_path(), baud);
        ASSERT_TRUE(port.ok()) << baud << ": " << port.error();
        // The connection's own set-up: a pseudo-terminal may refuse the modem lines, which is ignored.
        (void)(*port)->set_dtr(true);
        (void)(*port)->set_rts(false);
        EXPECT_TRUE((*port)->purge_all().ok());
    }
}

TEST(PosixSerialPort, TheOpenPortIsExclusive) {
    // The superuser is exempt from TIOCEXCL.
    testing::run_as_ordinary_user([] {
        PtyLink link;
        ASSERT_EQ(link.error(), "");
        // While the first handle is open, a second open of the same path fails; after reset
        // releases it, a new open succeeds.
        auto first = open_serial_port(link.slave_path(), 115200);
        ASSERT_TRUE(first.ok()) << first.error();
        EXPECT_FALSE(open_serial_port(link.slave_path(), 115200).ok());
        first->reset();
        EXPECT_TRUE(open_serial_port(link.slave_path(), 115200).ok());
    });
}

TEST(PosixSerialPort, ReadWaitsBrieflyAndReturnsEmptyHanded) {
    PtyLink link;
    ASSERT_EQ(link.error(), "");
    auto port = open_serial_port(link.slave_path(), 115200);
    ASSERT_TRUE(port.ok()) << port.error();
    std::array<std::uint8_t, 64> chunk{};
    const auto start = std::chrono::steady_clock::now();
    const auto read = (*port)->read(chunk);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, 0u);
    // The empty read returns a count of 0 only after waiting at least 14 ms, not at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 14ms);
}

TEST(PortEnumeration, ListsTheSystemPortsWithTheirNames) {
    const auto ports = list_serial_ports();
    ASSERT_TRUE(ports.ok()) << ports.error();
    // Every listed port has a name, and only USB ports may carry a vendor id.
    for (const auto& port : *ports) {
        EXPECT_FALSE(port.name.empty());
        if (port.type != PortType::Usb) {
            EXPECT_FALSE(port.vendor_id.has_value()) << port.name;
        }
    }
}

}  // namespace
}  // namespace varnolt

#endif
