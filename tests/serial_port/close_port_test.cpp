/*
 * Checks close_port on a FakePort that records its history. The port clears DTR before RTS, then
 * is released and the SerialPortHandle is emptied, and the release still happens when both line
 * calls fail. An empty handle passes through and stays null.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serial_port/serial_port.hpp"
#include "support/fake_port.hpp"

namespace varnolt {
namespace {

using testing::FakePort;
using testing::FakeTime;

TEST(ClosePort, LowersDtrThenRtsReleasesAndEmptiesTheSlot) {
    FakeTime time;
    const struct {
        bool lines_fail;
        std::vector<std::string> history;
    } cases[] = {{false, {"DTR off", "RTS off", "released"}}, {true, {"released"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines_fail);
        std::vector<std::string> history;
        auto port = std::make_unique<FakePort>(time.clock);
        // With line_error set, both line changes fail and only the release is recorded.
        if (c.lines_fail) port->line_error = "Inappropriate ioctl for device";
        port->keep_history(&history);
        SerialPortHandle slot = std::move(port);
        close_port(slot);
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(history, c.history);
    }
    SerialPortHandle empty;
    close_port(empty);
    EXPECT_EQ(empty, nullptr);
}

}  // namespace
}  // namespace varnolt
