// The port's record of the radio's last exchange (radio_silent), whatever sent the request: silent
// only once a request finds it has sent nothing for a job's patience, or had never been heard, or
// stops the thread's link watch; any frame from it ends the silence.

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "civ/frame.hpp"
#include "civ/transport.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;

constexpr std::chrono::milliseconds kLimit{150};

// LosesTheAnswer: the reply to the request never arrives as a frame (its address byte lost), while
// the radio answers everything else.
enum class Radio { Answers, Refuses, LosesTheAnswer, Silent };

struct Step {
    std::chrono::milliseconds after;  // time that passes before the request
    Radio radio;
    bool silent_after;  // what the port's record says once the request is over
};

void ask(SerialPort& port) {
    const CivFrame request = make_frame(0x94, {0x1A, 0x05, 0x00, 0x94});
    (void)send_and_wait_reply(&port, request, kLimit, ReplyKind::Data);
}

TEST(LinkState, TheRadioIsSilentOnlyAfterAJobsPatienceWithoutAFrameAndAnyFrameEndsIt) {
    const auto patience = LinkWatch::kSilenceAfterAnswers;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"never heard on the port", {{0ms, Radio::Silent, true}}},
        {"one answer lost while the radio answers", {{0ms, Radio::Answers, false}, {1s, Radio::Silent, false}}},
        {"one answer lost after a long quiet", {{0ms, Radio::Answers, false}, {10s, Radio::LosesTheAnswer, false}}},
        {"two answers lost within the patience",
         {{0ms, Radio::Answers, false}, {0ms, Radio::Silent, false}, {1s, Radio::Silent, false}}},
        {"nothing from the radio for the patience",
         {{0ms, Radio::Answers, false}, {1s, Radio::Silent, false}, {patience, Radio::Silent, true}}},
        {"a refusal is an answer", {{0ms, Radio::Refuses, false}, {patience, Radio::Refuses, false}}},
        {"silent, then answering", {{0ms, Radio::Silent, true}, {10s, Radio::Answers, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        RadioSimulator radio;
        FakePort port(time.clock);
        port.connect(radio);
        EXPECT_FALSE(radio_silent(port));
        for (const Step& step : c.steps) {
            time.clock.advance(step.after);
            radio.options.silent = step.radio == Radio::Silent;
            radio.options.nak_all = step.radio == Radio::Refuses;
            radio.options.lost_bytes.clear();
            if (step.radio == Radio::LosesTheAnswer) radio.options.lost_bytes.push_back({{0x1A, 0x05, 0x00, 0x94}, 2});
            const auto heard = radio_frames_heard(port);
            ask(port);
            EXPECT_EQ(radio_silent(port), step.silent_after);
            EXPECT_EQ(radio_frames_heard(port) > heard, step.radio != Radio::Silent);
        }
    }
}

// A job's watch that stops the link for silence leaves the port silent, though the radio answered
// less than the patience before.
TEST(LinkState, AWatchStoppedForSilenceLeavesThePortSilent) {
    FakeTime time;
    RadioSimulator radio;
    FakePort port(time.clock);
    port.connect(radio);
    ask(port);
    ASSERT_FALSE(radio_silent(port));
    const auto answered_at = time.clock.now();
    radio.options.silent = true;
    {
        const LinkWatch watch;
        while (!watch.stopped()) ask(port);
        EXPECT_LT(time.clock.now() - answered_at, LinkWatch::kSilenceAfterAnswers);
    }
    EXPECT_TRUE(radio_silent(port));
}

}  // namespace
}  // namespace varnolt
