/*
 * Exercises the RadioSimulator used by the other tests. It covers framing from a byte stream,
 * which frames get answered, acknowledged (FB) or refused (FA), the timing and fault options, and
 * memory channel storage, reading, clearing and selection. answer() takes raw bytes and returns
 * the reply bytes, while receive() returns timed pieces. state, options and received() are
 * inspected or set directly by each test.
 */
#include <array>
#include <utility>

#include <gtest/gtest.h>

#include "civ/frame.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"

namespace varnolt::testing {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Builds a request: two FE bytes, the destination address, E0, the body, then FD.
Bytes frame(std::initializer_list<std::uint8_t> body, std::uint8_t to = 0x94) {
    Bytes f{0xFE, 0xFE, to, 0xE0};
    f.insert(f.end(), body);
    f.push_back(0xFD);
    return f;
}

// Builds a reply from address 94 to E0, with the header in the reverse order of frame().
Bytes reply(std::initializer_list<std::uint8_t> body) {
    Bytes f{0xFE, 0xFE, 0xE0, 0x94};
    f.insert(f.end(), body);
    f.push_back(0xFD);
    return f;
}

// An unknown command, a frame with no command byte, and 1A followed by an unknown sub-command are
// all refused.
TEST(RadioSimulator, UnknownCommandsAndEmptyFramesAreRefused) {
    RadioSimulator radio;
    EXPECT_EQ(radio.answer(frame({0x99, 0x01})), reply({0xFA}));
    EXPECT_EQ(radio.answer(frame({})), reply({0xFA}));
    EXPECT_EQ(radio.answer(frame({0x1A, 0x7F})), reply({0xFA}));
}

TEST(RadioSimulator, FramesToAnotherAddressAreLoggedButNotAnswered) {
    RadioSimulator radio;
    // The frame is logged but gets no reply. Once the radio's own address is 70, the same read is
    // answered from 70; the trailing FF marks channel 1 as empty.
    EXPECT_TRUE(radio.answer(frame({0x1A, 0x00, 0x00, 0x01}, 0x70)).empty());
    ASSERT_EQ(radio.received().size(), 1u);
    radio.state.address = 0x70;
    EXPECT_EQ(radio.answer(frame({0x1A, 0x00, 0x00, 0x01}, 0x70)),
              (Bytes{0xFE, 0xFE, 0xE0, 0x70, 0x1A, 0x00, 0x00, 0x01, 0xFF, 0xFD}));
}

TEST(RadioSimulator, FramingAcrossSplitInputNoiseAndRepeatedPreambles) {
    RadioSimulator radio;
    const Bytes request = frame({0x1A, 0x00, 0x00, 0x01});
    // Five bytes complete no frame, so nothing is sent until the rest arrives.
    EXPECT_TRUE(radio.receive(Bytes(request.begin(), request.begin() + 5)).empty());
    const auto sent = radio.receive(Bytes(request.begin() + 5, request.end()));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, reply({0x1A, 0x00, 0x00, 0x01, 0xFF}));
    // Leading noise and a third FE are skipped, and 08 with no data is acknowledged.
    EXPECT_EQ(radio.answer(Bytes{0x00, 0x17, 0xFE, 0xFE, 0xFE, 0x94, 0xE0, 0x08, 0xFD}), reply({0xFB}));
    // Bytes ending in FD with no FE FE start are dropped silently and not logged.
    EXPECT_TRUE(radio.answer(Bytes{0x12, 0x34, 0xFD}).empty());
    // Two frames in one write are both answered, in order.
    Bytes two = frame({0x08, 0x00, 0x03});
    const Bytes second = frame({0x99});
    two.insert(two.end(), second.begin(), second.end());
    EXPECT_EQ(radio.answer(two), [] {
        Bytes b = reply({0xFB});
        const Bytes r = reply({0xFA});
        b.insert(b.end(), r.begin(), r.end());
        return b;
    }());
    // The four logged frames are the split one, the noisy one kept from its first FE, and the two
    // from the single write.
    EXPECT_EQ(radio.received().size(), 4u);
    EXPECT_EQ(radio.received()[1], (Bytes{0xFE, 0xFE, 0xFE, 0x94, 0xE0, 0x08, 0xFD}));
}

TEST(RadioSimulator, EchoLatencyNoiseAndPieces) {
    RadioSimulator radio;
    radio.options.echo = true;
    radio.options.latency = 12ms;
    radio.options.garbage = {0x00, 0xFE};
    radio.options.piece_size = 4;
    radio.options.piece_gap = 3ms;
    const Bytes request = frame({0x08});
    // The echo comes back at once. The reply, with the two garbage bytes in front, becomes 8 bytes
    // cut into two pieces of 4: the first after the 12 ms latency, the second 3 ms later at 15 ms.
    const auto sent = radio.receive(request);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].delay, 0ms);
    EXPECT_EQ(sent[0].bytes, request);
    EXPECT_EQ(sent[1].delay, 12ms);
    EXPECT_EQ(sent[1].bytes, (Bytes{0x00, 0xFE, 0xFE, 0xFE}));
    EXPECT_EQ(sent[2].delay, 15ms);
    EXPECT_EQ(sent[2].bytes, (Bytes{0xE0, 0x94, 0xFB, 0xFD}));
}

TEST(RadioSimulator, FaultOptions) {
    RadioSimulator radio;
    radio.options.nak_all = true;
    EXPECT_EQ(radio.answer(frame({0x1A, 0x00, 0x00, 0x01, 0xFF})), reply({0xFA}));
    // Channel 1 is marked full and then cleared with data FF while nak_all is on. The refusal must
    // leave it full.
    radio.state.memory(1).empty = false;
    radio.answer(frame({0x1A, 0x00, 0x00, 0x01, 0xFF}));
    EXPECT_FALSE(radio.state.memory(1).empty);  // a refused command changes nothing

    radio.options.nak_all = false;
    // Only the first five reply bytes are sent, so the closing FD never arrives.
    radio.options.cut_after = 5;
    EXPECT_EQ(radio.answer(frame({0x08})), (Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFB}));

    radio.options.echo = true;
    // silent suppresses every answer, the echo included, yet each frame is still logged, giving
    // four across this test.
    radio.options.silent = true;
    EXPECT_TRUE(radio.answer(frame({0x08})).empty());
    EXPECT_EQ(radio.received().size(), 4u);
}

TEST(RadioSimulator, RefusesTheCommandsItIsToldTo) {
    RadioSimulator radio;
    // Both the listed bytes and the same bytes followed by FF are refused, while channel 08 is
    // still answered as empty.
    radio.options.refused = {{0x1A, 0x00, 0x00, 0x07}};
    EXPECT_EQ(radio.answer(frame({0x1A, 0x00, 0x00, 0x07})), reply({0xFA}));
    EXPECT_EQ(radio.answer(frame({0x1A, 0x00, 0x00, 0x07, 0xFF})), reply({0xFA}));
    EXPECT_EQ(radio.answer(frame({0x1A, 0x00, 0x00, 0x08})), reply({0x1A, 0x00, 0x00, 0x08, 0xFF}));
}

TEST(RadioSimulator, ASlowRadioAnswersLateButInOrder) {
    testing::FakeTime time;
    RadioSimulator radio;
    radio.options.latency = 100ms;
    radio.options.echo = true;
    testing::FakePort port(time.clock);
    port.connect(radio);
    const auto start = time.clock.now();
    ASSERT_TRUE(port.write_all(frame({0x08, 0x00, 0x01})).ok());
    time.clock.advance(10ms);
    ASSERT_TRUE(port.write_all(frame({0x08, 0x00, 0x02})).ok());
    // The answer to the first frame, then the second frame's echo and answer: never overtaken.
    std::vector<std::pair<std::chrono::milliseconds, Bytes>> arrivals;
    std::array<std::uint8_t, 64> chunk{};
    // Polls the port until 300 ms of fake time have passed, recording each non-empty read with its
    // time since start.
    while (time.clock.now() - start < 300ms) {
        const auto count = port.read(chunk);
        ASSERT_TRUE(count.ok());
        if (*count > 0) arrivals.emplace_back(time.clock.now() - start, Bytes(chunk.begin(), chunk.begin() + *count));
    }
    ASSERT_EQ(arrivals.size(), 4u);
    EXPECT_EQ(arrivals[0], std::make_pair(10ms, frame({0x08, 0x00, 0x01})));  // read after the second write
    // The second echo, due at 10 ms, waits behind the first reply at 100 ms. The second reply
    // follows at 10 + 100 = 110 ms.
    EXPECT_EQ(arrivals[1], std::make_pair(100ms, reply({0xFB})));
    EXPECT_EQ(arrivals[2], std::make_pair(100ms, frame({0x08, 0x00, 0x02})));
    EXPECT_EQ(arrivals[3], std::make_pair(110ms, reply({0xFB})));
}

TEST(RadioSimulatorMemory, ReadsWritesAndClears) {
    RadioSimulator radio;
    // Record layout: a split byte, then receive and transmit halves of 14 bytes each, then a
    // 10-character name. The frequency is five BCD bytes, least significant first, so 00 00 60 45
    // 01 reads 0145600000 = 145,600,000 Hz; tone 12 30 reads 1230.
    const Bytes record{0x10,                                                 // split
                       0x00, 0x00, 0x60, 0x45, 0x01, 0x05, 0x02, 0x11, 0x00, 0x12, 0x30, 0x00, 0x08, 0x85,
                       0x00, 0x00, 0x20, 0x46, 0x01, 0x05, 0x02, 0x11, 0x00, 0x12, 0x30, 0x00, 0x08, 0x85,
                       'R', 'e', 'l', 'a', 'i', 's', ' ', 'R', '5', ' '};
    Bytes write = frame({0x1A, 0x00, 0x01, 0x00});
    // The record goes just before the closing FD; 01 00 is channel 100 in BCD.
    write.insert(write.end() - 1, record.begin(), record.end());
    EXPECT_EQ(radio.answer(write), reply({0xFB}));
    const auto& p1 = radio.state.memory(100);
    EXPECT_FALSE(p1.empty);
    EXPECT_EQ(p1.receive.frequency_hz, 145'600'000u);
    EXPECT_EQ(p1.transmit.frequency_hz, 146'200'000u);
    EXPECT_EQ(p1.receive.tone, 1230);
    EXPECT_EQ(p1.name, "Relais R5 ");

    Bytes expected{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x01, 0x00};
    expected.insert(expected.end(), record.begin(), record.end());
    expected.push_back(0xFD);
    // Reading the channel back returns the written record byte for byte.
    EXPECT_EQ(radio.answer(frame({0x1A, 0x00, 0x01, 0x00})), expected);

    // Data FF alone clears the channel, after which a read answers with FF in place of the record.
    EXPECT_EQ(radio.answer(frame({0x1A, 0x00, 0x01, 0x00, 0xFF})), reply({0xFB}));
    EXPECT_TRUE(radio.state.memory(100).empty);
    EXPECT_EQ(radio.answer(frame({0x1A, 0x00, 0x01, 0x00})), reply({0x1A, 0x00, 0x01, 0x00, 0xFF}));
}

TEST(RadioSimulatorMemory, RefusesMalformedRecordsAndChannels) {
    Bytes good{0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0x01, 0x01, 0x00, 0x00, 0x08, 0x85, 0x00, 0x08, 0x85,
               0x00, 0x40, 0x07, 0x14, 0x00, 0x01, 0x01, 0x00, 0x00, 0x08, 0x85, 0x00, 0x08, 0x85,
               'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    const struct {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    } corruptions[] = {{"frequency not BCD", 2, 0x4A}, {"mode 06", 6, 0x06},       {"filter 0", 7, 0x00},
                       {"filter 4", 7, 0x04},          {"tone type 3", 8, 0x03},  {"data nibble 2", 8, 0x20},
                       {"tone prefix", 9, 0x01},       {"tone not BCD", 11, 0x8F}, {"name control byte", 30, 0x07},
                       {"split nibble", 0, 0x20}};
    for (const auto& c : corruptions) {
        SCOPED_TRACE(c.name);
        RadioSimulator radio;
        Bytes record = good;
        record[c.at] = c.value;
        Bytes write = frame({0x1A, 0x00, 0x00, 0x07});
        write.insert(write.end() - 1, record.begin(), record.end());
        EXPECT_EQ(radio.answer(write), reply({0xFA}));
        EXPECT_TRUE(radio.state.memory(7).empty);
    }
    RadioSimulator radio;
    Bytes short_write = frame({0x1A, 0x00, 0x00, 0x07});
    // A record one byte short, missing its last name character, is refused as well.
    short_write.insert(short_write.end() - 1, good.begin(), good.end() - 1);
    EXPECT_EQ(radio.answer(short_write), reply({0xFA}));
    // On read, channel 0, channel 102, the non-BCD 1A and a one-byte channel number are all
    // refused.
    for (const auto& channel : {Bytes{0x00, 0x00}, Bytes{0x01, 0x02}, Bytes{0x00, 0x1A}, Bytes{0x00}}) {
        Bytes read{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00};
        read.insert(read.end(), channel.begin(), channel.end());
        read.push_back(0xFD);
        EXPECT_EQ(radio.answer(read), reply({0xFA})) << hex_dump(read);
    }
}

TEST(RadioSimulatorMemory, Selection) {
    RadioSimulator radio;
    // 08 with a two-byte BCD channel selects that channel and sets memory mode: 00 45 selects 45
    // and 01 01 selects 101.
    EXPECT_EQ(radio.answer(frame({0x08, 0x00, 0x45})), reply({0xFB}));
    EXPECT_EQ(radio.state.selected_memory, 45);
    EXPECT_TRUE(radio.state.memory_mode);
    EXPECT_EQ(radio.answer(frame({0x08, 0x01, 0x01})), reply({0xFB}));
    EXPECT_EQ(radio.state.selected_memory, 101);
    // 102 and a one-byte number are refused and leave the selection at 101.
    EXPECT_EQ(radio.answer(frame({0x08, 0x01, 0x02})), reply({0xFA}));
    EXPECT_EQ(radio.answer(frame({0x08, 0x00})), reply({0xFA}));
    EXPECT_EQ(radio.state.selected_memory, 101);
    // A channel that holds something puts the radio in its mode and filter; an empty one does not.
    EXPECT_EQ(std::make_pair(radio.state.filters.mode, radio.state.filters.filter),
              std::make_pair(std::uint8_t{0x01}, std::uint8_t{1}));
    radio.state.memory(7).empty = false;
    // Channel 7 is filled directly in state with mode 03 and filter 2, so selecting it must
    // replace the 01/1 set while empty channels were selected.
    radio.state.memory(7).receive = {7'074'000, 0x03, 2, 0x00, 885, 885};
    EXPECT_EQ(radio.answer(frame({0x08, 0x00, 0x07})), reply({0xFB}));
    EXPECT_EQ(std::make_pair(radio.state.filters.mode, radio.state.filters.filter),
              std::make_pair(std::uint8_t{0x03}, std::uint8_t{2}));
}

}  // namespace
}  // namespace varnolt::testing
