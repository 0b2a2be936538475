// The dump and the restore through the real port against the simulated radio, the line losing,
// damaging or the radio refusing what the walk over the modes needs: the mode in use (04) and the
// selection back (06). Each job ends with the radio in the mode it was found in, or its closing line
// says, first, where the radio may be.

#ifndef _WIN32

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "support/pauseless_clock.hpp"
#include "support/pty_link.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::as;
using testing::PtyLink;
using testing::RadioSimulator;
using Bytes = std::vector<std::uint8_t>;

// The time limits last four times longer than on the radio, so that a loaded machine's pause is not
// taken for a lost answer.
constexpr int kStretch = 4;

// The radio is found in LSB FIL2, a selection the walk itself never makes: the selection back is the
// only 06 00 02.
const Bytes kSelectBack{0x06, 0x00, 0x02};

// The job on its own thread, as the App starts it; its final message's text.
std::string run_job(void (*run)(TransferJob), PtyLink& link) {
    auto port = open_serial_port(link.slave_path(), 115200);
    EXPECT_TRUE(port.ok()) << port.error();
    if (!port.ok()) return {};
    auto [sender, receiver] = make_channel<WorkerMessage>();
    std::thread worker(run, TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(*port), 0x94});
    worker.join();
    const auto messages = testing::take_all(receiver);
    if (messages.empty()) return {};
    if (const auto* done = as<WorkerMessage::DumpComplete>(messages.back())) return done->text;
    if (const auto* finished = as<WorkerMessage::Finished>(messages.back())) return finished->text;
    if (const auto* failed = as<WorkerMessage::Failed>(messages.back())) return failed->text;
    return {};
}

std::size_t count_of(const std::vector<Bytes>& bodies, const Bytes& body) {
    return static_cast<std::size_t>(std::count(bodies.begin(), bodies.end(), body));
}

TEST(ModeWalkThroughPty, TheRadioEndsInItsModeOrTheClosingLineSaysWhereItIs) {
    const struct {
        const char* name;
        std::function<void(RadioSimulator&)> fault;
        std::size_t mode_reads;  // 04 the radio received
        bool walked;             // any mode was selected
        bool back;               // the radio ends in LSB FIL2
        bool said;               // the closing line begins with where the radio may be
    } cases[] = {
        {"04 reply lost once", [](RadioSimulator& r) { r.options.lost_requests = {{{0x04}, 1, true}}; }, 2, true, true,
         false},
        {"04 reply damaged once", [](RadioSimulator& r) { r.options.lost_bytes = {{{0x04}, 5, 1}}; }, 2, true, true,
         false},
        {"04 reply damaged every time", [](RadioSimulator& r) { r.options.lost_bytes = {{{0x04}, 6}}; }, 3, false, true,
         false},
        {"04 refused", [](RadioSimulator& r) { r.options.refused = {{0x04}}; }, 1, false, true, false},
        {"selection back lost once", [](RadioSimulator& r) { r.options.lost_requests = {{kSelectBack, 1}}; }, 1, true,
         true, false},
        {"selection back lost every time", [](RadioSimulator& r) { r.options.lost_requests = {{kSelectBack, 3}}; }, 1,
         true, false, true},
        // The radio went back, but never said so: the line still says where it may be.
        {"selection back's answer lost every time",
         [](RadioSimulator& r) { r.options.lost_requests = {{kSelectBack, 3, true}}; }, 1, true, true, true},
    };
    const struct {
        const char* name;
        void (*run)(TransferJob);
        const char* label;
    } jobs[] = {
        {"dump", run_full_dump_job, "Dump Intégral"},
        {"restore", run_full_restore_job, "Restore Intégral"},
    };
    for (const auto& job : jobs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(job.name) + ", " + c.name);
            testing::PauselessClock clock(kStretch);
            const ScopedClock installed(clock);
            RadioSimulator radio;
            testing::fill_radio(radio.state);
            radio.state.filters.mode = 0x00;
            radio.state.filters.filter = 2;
            c.fault(radio);
            PtyLink link(std::move(radio));
            ASSERT_EQ(link.error(), "");

            const std::string text = run_job(job.run, link);

            std::vector<Bytes> bodies;
            const auto [mode, filter] = link.with_simulator([&](RadioSimulator& r) {
                for (const auto& frame : r.received())
                    if (frame.size() > 5) bodies.emplace_back(frame.begin() + 4, frame.end() - 1);
                return std::make_pair(r.state.filters.mode, r.state.filters.filter);
            });
            EXPECT_EQ(count_of(bodies, {0x04}), c.mode_reads);
            const bool selected = std::any_of(bodies.begin(), bodies.end(), [](const Bytes& b) { return b[0] == 0x06; });
            EXPECT_EQ(selected, c.walked);
            if (c.back) {
                EXPECT_EQ(mode, 0x00);
                EXPECT_EQ(filter, 2);
            } else {
                EXPECT_EQ(mode, 0x02);  // AM FIL3, the walk's last selection
                EXPECT_EQ(filter, 3);
            }
            const std::string where = std::string(job.label) +
                                      " : la radio est peut-être restée en AM FIL3 ; elle était en LSB FIL2. " +
                                      job.label + " achevé avec ";
            EXPECT_EQ(text.starts_with(where), c.said) << text;
            if (c.said) {
                EXPECT_NE(text.find("Retour au mode et filtre en cours (06)"), std::string::npos) << text;
            }
            if (!c.walked) {
                // The widths were named as not exchanged, for that reason, and the job is no success.
                EXPECT_NE(text.find("12 non envoyés : mode et filtre en cours inconnus"), std::string::npos) << text;
                EXPECT_NE(text.find("Non envoyés : Filtre DSP SSB FIL1"), std::string::npos) << text;
            }
            if (c.walked && !c.said) {
                EXPECT_TRUE(text.ends_with("succès (12/12 blocs synchronisés).") ||
                            text == "Restore Intégral achevé avec succès vers l'IC-7300.")
                    << text;
            }
        }
    }
}

}  // namespace
}  // namespace varnolt

#endif
