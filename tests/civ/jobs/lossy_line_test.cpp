// A full restore over a line that loses bytes at random on their way from the radio: the link is
// never called silent, and an item is left unwritten only when its own answer was damaged, never
// because a resync kept it back.

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "civ/jobs/full_restore.hpp"
#include "support/fake_port.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"

namespace varnolt {
namespace {

using testing::as;
using testing::FakeTime;
using testing::RadioSimulator;

TEST(LossyLine, ARestoreIsNeverStoppedAsSilentAndFailsOnlyWhereItsOwnAnswerWasDamaged) {
    for (const double loss : {0.01, 0.03}) {
        for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            SCOPED_TRACE(fmt::format("{} % of bytes lost, seed {}", loss * 100, seed));
            FakeTime time;
            RadioSimulator radio;
            testing::fill_radio(radio.state);
            radio.options.byte_loss = loss;
            radio.options.loss_seed = seed;
            auto [sender, receiver] = make_channel<WorkerMessage>();
            run_full_restore_job(TransferJob{std::move(sender), testing::factory_transfer_blocks(),
                                             testing::port_to_radio(time.clock, radio), 0x94});
            const auto messages = testing::take_all(receiver);
            ASSERT_FALSE(messages.empty());
            const auto* finished = as<WorkerMessage::Finished>(messages.back());
            ASSERT_NE(finished, nullptr) << testing::kind_of(messages.back());
            EXPECT_EQ(finished->text.find("interrompu"), std::string::npos) << finished->text;
            for (const std::string& line : testing::journal_lines_of(messages)) {
                EXPECT_EQ(line.find("ne répond plus"), std::string::npos) << line;
            }
            EXPECT_GT(radio.frames_damaged(), 0u);
            EXPECT_LE(finished->failures, radio.frames_damaged()) << finished->text;
        }
    }
}

}  // namespace
}  // namespace varnolt
