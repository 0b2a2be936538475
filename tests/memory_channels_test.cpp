/*
 * Checks the memory-channel layer of the CI-V code at two levels: the frame builders and the reply
 * decoder get hand-built byte sequences, then read, write and select run against a simulated radio
 * through a fake port on a fake clock. Frequencies travel as five little-endian BCD bytes and
 * channels and tones as BCD, so 145.6 MHz is 00 00 60 45 01 and channel 12 is 00 12. The decoder
 * tests mirror the builders' layout in reverse, and the operation tests join both by writing a
 * record and reading it back.
 */
#include <gtest/gtest.h>

#include "civ/memory_channels.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;
using testing::SimMemoryChannel;
using Bytes = std::vector<std::uint8_t>;

// Concatenates the parts in order, so a long expected frame can be laid out as one labelled group
// per field.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A fully filled record used as the base of most cases: channel 12, 145.6 MHz FM, Plus duplex with
// a 600 kHz offset, so the transmit side works out to 146.2 MHz. The tone fields are written as
// their decimal digits, 1230 as 00 12 30 and 885 as 00 08 85.
MemoryChannel repeater() {
    MemoryChannel c;
    c.Channel = 12;
    c.Name = "Relais R5";
    c.FrequencyHz = 145'600'000;
    c.Mode = OperatingMode::FM;
    c.Filter = 2;
    c.DataMode = false;
    c.Duplex = DuplexMode::Plus;
    c.OffsetHz = 600'000;
    c.ToneMode = ToneMode::Tone;
    c.ToneHz = 1230;
    c.TSqlHz = 885;
    return c;
}

// The channel number becomes two BCD bytes after the 1A 00 read command or the 08 select command:
// 100 gives 01 00, 7 gives 00 07 and 45 gives 00 45. The radio address goes in byte 2 and E0 in
// byte 3.
TEST(MemoryFrames, RequestAndSelectFrames) {
    EXPECT_EQ(memory_read_request(0x94, 100), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x01, 0x00, 0xFD}));
    EXPECT_EQ(memory_read_request(0x94, 7), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x07, 0xFD}));
    EXPECT_EQ(memory_select_frame(0x94, 101), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x08, 0x01, 0x01, 0xFD}));
    EXPECT_EQ(memory_select_frame(0x5C, 45), (Bytes{0xFE, 0xFE, 0x5C, 0xE0, 0x08, 0x00, 0x45, 0xFD}));
}

// With DataMode on and Tone mode, the data/tone byte is 0x11, with data in the high nibble and
// tone mode 1 in the low one. Both blocks share one 14-byte shape (frequency, mode, filter,
// data/tone, two 3-byte tones), and the name is padded to 10 bytes, giving 48 bytes in all.
TEST(MemoryFrames, WriteFrameByteByByte) {
    MemoryChannel c = repeater();
    c.DataMode = true;
    const Bytes expected = join({
        {0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x12},
        {0x10},                                                          // split on: +DUP with an offset
        {0x00, 0x00, 0x60, 0x45, 0x01, 0x05, 0x02, 0x11},                // receive, FM, FIL2, data + TONE
        {0x00, 0x12, 0x30, 0x00, 0x08, 0x85},                            // tones
        {0x00, 0x00, 0x20, 0x46, 0x01, 0x05, 0x02, 0x11},                // transmit 146.2 MHz
        {0x00, 0x12, 0x30, 0x00, 0x08, 0x85},
        {'R', 'e', 'l', 'a', 'i', 's', ' ', 'R', '5', ' '},
        {0xFD},
    });
    EXPECT_EQ(memory_write_frame(0x94, c), expected);
}

// Byte 8 is the split flag and bytes 23 to 27 are the transmit frequency, after the 8-byte header,
// the split byte and the 14-byte receive block. Plus and Minus shift the transmit side by the
// offset and set split 0x10, while Off, a zero offset or an unlisted duplex value (7) keep the
// receive frequency with split 0x00. Minus 5 MHz from 1 MHz still sets 0x10 but writes a zero
// transmit frequency.
TEST(MemoryFrames, TransmitSideFollowsDuplexAndOffset) {
    const struct {
        DuplexMode duplex;
        std::uint64_t rx, offset;
        std::uint8_t split;
        Bytes tx;
    } cases[] = {
        {DuplexMode::Plus, 145'600'000, 600'000, 0x10, {0x00, 0x00, 0x20, 0x46, 0x01}},
        {DuplexMode::Minus, 145'600'000, 600'000, 0x10, {0x00, 0x00, 0x00, 0x45, 0x01}},
        {DuplexMode::Off, 145'600'000, 600'000, 0x00, {0x00, 0x00, 0x60, 0x45, 0x01}},
        {DuplexMode::Plus, 145'600'000, 0, 0x00, {0x00, 0x00, 0x60, 0x45, 0x01}},
        {DuplexMode::Minus, 1'000'000, 5'000'000, 0x10, {0x00, 0x00, 0x00, 0x00, 0x00}},
        {static_cast<DuplexMode>(7), 7'100'000, 1'000, 0x00, {0x00, 0x00, 0x10, 0x07, 0x00}},
    };
    for (const auto& c : cases) {
        MemoryChannel channel = repeater();
        channel.Duplex = c.duplex;
        channel.FrequencyHz = c.rx;
        channel.OffsetHz = c.offset;
        const Bytes frame = memory_write_frame(0x94, channel);
        ASSERT_EQ(frame.size(), 48u);
        EXPECT_EQ(frame[8], c.split) << int(c.duplex);
        // The streamed duplex and offset identify the failing row, since this table carries no
        // names.
        EXPECT_EQ(Bytes(frame.begin() + 23, frame.begin() + 28), c.tx) << int(c.duplex) << " " << c.offset;
    }
}

// Either a Blank record or one with frequency 0 produces the same short write: the channel header,
// then FF and FD, with no split byte, blocks or name.
TEST(MemoryFrames, BlankOrSilentRecordsGiveTheBlankingWrite) {
    MemoryChannel c = repeater();
    c.Blank = true;
    const Bytes blanking{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x12, 0xFF, 0xFD};
    EXPECT_EQ(memory_write_frame(0x94, c), blanking);
    c.Blank = false;
    c.FrequencyHz = 0;
    EXPECT_EQ(memory_write_frame(0x94, c), blanking);
}

// A reply to a read of channel 5: the header, then the given data bytes and FD.
Bytes read_reply(const Bytes& data) { return join({{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x05}, data, {0xFD}}); }

// Builds 39 data bytes: split byte 00, the 14-byte receive block, a 5-byte transmit frequency, a
// fixed 9-byte rest of the transmit block (mode 05, filter 01, data/tone 00, two 885 tones) and a
// name that callers give as 10 characters.
Bytes full_data(const Bytes& receive_14, const Bytes& transmit_5, const std::string& name) {
    Bytes d{0x00};
    d.insert(d.end(), receive_14.begin(), receive_14.end());
    d.insert(d.end(), transmit_5.begin(), transmit_5.end());
    d.insert(d.end(), {0x05, 0x01, 0x00, 0x00, 0x08, 0x85, 0x00, 0x08, 0x85});
    d.insert(d.end(), name.begin(), name.end());
    return d;
}

// The receive block is 145.6 MHz, FM, filter 3, data/tone 0x12 (data on, TSql), tone 1000 and
// squelch tone 1235. Only the transmit frequency changes between cases: 146.2 MHz gives Plus
// 600000, 145.0 gives Minus 600000, and an equal or zero frequency gives Off with 0.
TEST(MemoryReplyDecoder, DecodesEveryField) {
    const Bytes receive{0x00, 0x00, 0x60, 0x45, 0x01, 0x05, 0x03, 0x12, 0x00, 0x10, 0x00, 0x00, 0x12, 0x35};
    const struct {
        const char* name;
        Bytes data;
        DuplexMode duplex;
        std::uint64_t offset;
    } cases[] = {
        {"transmit above", full_data(receive, {0x00, 0x00, 0x20, 0x46, 0x01}, " Rel 1    "), DuplexMode::Plus, 600'000},
        {"transmit below", full_data(receive, {0x00, 0x00, 0x00, 0x45, 0x01}, " Rel 1    "), DuplexMode::Minus, 600'000},
        {"transmit equal", full_data(receive, {0x00, 0x00, 0x60, 0x45, 0x01}, " Rel 1    "), DuplexMode::Off, 0},
        {"transmit zero", full_data(receive, {0x00, 0x00, 0x00, 0x00, 0x00}, " Rel 1    "), DuplexMode::Off, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record starts with values the decoder must overwrite (Blank, Duplex, OffsetHz) or
        // keep (Channel, Skip), so the checks show which fields a reply sets.
        MemoryChannel channel;
        channel.Channel = 5;
        channel.Blank = true;
        channel.Duplex = DuplexMode::Minus;
        channel.OffsetHz = 1;
        channel.Skip = true;
        ASSERT_EQ(c.data.size(), 39u);
        ASSERT_TRUE(decode_memory_reply(read_reply(c.data), channel).ok());
        EXPECT_FALSE(channel.Blank);
        EXPECT_EQ(channel.Channel, 5);
        EXPECT_TRUE(channel.Skip);
        EXPECT_EQ(channel.FrequencyHz, 145'600'000u);
        EXPECT_EQ(channel.Mode, OperatingMode::FM);
        EXPECT_EQ(channel.Filter, 3);
        EXPECT_TRUE(channel.DataMode);
        EXPECT_EQ(channel.ToneMode, ToneMode::TSql);
        EXPECT_EQ(channel.ToneHz, 1000);
        EXPECT_EQ(channel.TSqlHz, 1235);
        EXPECT_EQ(channel.Duplex, c.duplex);
        EXPECT_EQ(channel.OffsetHz, c.offset);
        // The padded name " Rel 1    " comes back with the spaces trimmed on both sides.
        EXPECT_EQ(channel.Name, "Rel 1");
    }
}

// By these cases, modes 0x06 and 0x0A read as USB, 0x08 as RTTY_R and 0x07 as CW_R; filters 0 and
// 7 become 1 while 2 and 3 stay. The data/tone high nibble sets DataMode, and low nibble 1 or 2
// gives Tone or TSql while 0 and 3 give Off. Tone values 0 and 2550 read as 885, while 670 and
// 2541 are kept.
TEST(MemoryReplyDecoder, LenientByteRules) {
    const struct {
        std::uint8_t mode, filter, tone_data;
        Bytes tone;
        OperatingMode expected_mode;
        std::uint8_t expected_filter;
        ToneMode expected_tone_mode;
        bool expected_data;
        std::uint16_t expected_tone;
    } cases[] = {
        {0x06, 0x00, 0x10, {0x00, 0x00, 0x00}, OperatingMode::USB, 1, ToneMode::Off, true, 885},
        {0x0A, 0x07, 0x01, {0x00, 0x25, 0x50}, OperatingMode::USB, 1, ToneMode::Tone, false, 885},
        {0x08, 0x02, 0x13, {0x00, 0x06, 0x70}, OperatingMode::RTTY_R, 2, ToneMode::Off, true, 670},
        {0x07, 0x03, 0x02, {0x00, 0x25, 0x41}, OperatingMode::CW_R, 3, ToneMode::TSql, false, 2541},
    };
    for (const auto& c : cases) {
        // 00 40 07 14 00 is 14.074 MHz; the transmit frequency repeats it, and the all-space name
        // decodes as empty.
        Bytes receive{0x00, 0x40, 0x07, 0x14, 0x00, c.mode, c.filter, c.tone_data};
        receive.insert(receive.end(), c.tone.begin(), c.tone.end());
        receive.insert(receive.end(), {0x00, 0x08, 0x85});
        MemoryChannel channel;
        channel.Channel = 5;
        ASSERT_TRUE(decode_memory_reply(read_reply(full_data(receive, {0x00, 0x40, 0x07, 0x14, 0x00}, "          ")),
                                        channel)
                        .ok());
        EXPECT_EQ(channel.Mode, c.expected_mode) << int(c.mode);
        EXPECT_EQ(channel.Filter, c.expected_filter) << int(c.filter);
        EXPECT_EQ(channel.ToneMode, c.expected_tone_mode) << int(c.tone_data);
        EXPECT_EQ(channel.DataMode, c.expected_data) << int(c.tone_data);
        EXPECT_EQ(channel.ToneHz, c.expected_tone);
        EXPECT_EQ(channel.Name, "");
    }
}

// An FF right after the channel digits marks it empty: Blank is set and the name, frequency,
// offset and duplex are reset. The mode is switched to CW first so that kept values can be told
// apart from the defaults.
TEST(MemoryReplyDecoder, BlankChannel) {
    MemoryChannel channel = repeater();
    channel.Channel = 5;
    channel.Mode = OperatingMode::CW;
    const MemoryChannel before = channel;
    ASSERT_TRUE(decode_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x05, 0xFF, 0xFD}, channel).ok());
    EXPECT_TRUE(channel.Blank);
    EXPECT_EQ(channel.Name, "");
    EXPECT_EQ(channel.FrequencyHz, 0u);
    EXPECT_EQ(channel.OffsetHz, 0u);
    EXPECT_EQ(channel.Duplex, DuplexMode::Off);
    // The operating parameters keep their values.
    EXPECT_EQ(channel.Mode, before.Mode);
    EXPECT_EQ(channel.Filter, before.Filter);
    EXPECT_EQ(channel.ToneMode, before.ToneMode);
    EXPECT_EQ(channel.ToneHz, before.ToneHz);
    EXPECT_EQ(channel.TSqlHz, before.TSqlHz);
    EXPECT_EQ(channel.Channel, before.Channel);
}

// 18 data bytes are the least that decodes: the split byte, the 14-byte receive block and 3 bytes
// of the transmit frequency. Fields the reply does not reach keep their old values, so the Minus
// duplex and 5 MHz offset set beforehand survive.
TEST(MemoryReplyDecoder, ShortReplies) {
    Bytes receive{0x00, 0x00, 0x60, 0x45, 0x01, 0x05, 0x01, 0x00, 0x00, 0x08, 0x85, 0x00, 0x08, 0x85};
    Bytes eighteen{0x00};
    eighteen.insert(eighteen.end(), receive.begin(), receive.end());
    eighteen.insert(eighteen.end(), {0x00, 0x00, 0x20});  // 18 data bytes, the FD is the 19th
    MemoryChannel channel = repeater();
    channel.Channel = 5;
    channel.Duplex = DuplexMode::Minus;
    channel.OffsetHz = 5'000'000;
    channel.Name = "avant";
    ASSERT_TRUE(decode_memory_reply(read_reply(eighteen), channel).ok());
    EXPECT_EQ(channel.FrequencyHz, 145'600'000u);
    EXPECT_EQ(channel.Duplex, DuplexMode::Minus);  // no transmit frequency: duplex and offset stay
    EXPECT_EQ(channel.OffsetHz, 5'000'000u);

    // With 19 data bytes the FD would be the last transmit digit: it is not read as one.
    Bytes nineteen = eighteen;
    nineteen.push_back(0x46);
    channel.Duplex = DuplexMode::Minus;
    ASSERT_TRUE(decode_memory_reply(read_reply(nineteen), channel).ok());
    EXPECT_EQ(channel.Duplex, DuplexMode::Minus);
    EXPECT_EQ(channel.OffsetHz, 5'000'000u);
    // With 20 data bytes the full transmit frequency 146.2 MHz is read, so duplex becomes Plus
    // with 600000.
    Bytes twenty = nineteen;
    twenty.push_back(0x01);
    ASSERT_TRUE(decode_memory_reply(read_reply(twenty), channel).ok());
    EXPECT_EQ(channel.Duplex, DuplexMode::Plus);
    EXPECT_EQ(channel.OffsetHz, 600'000u);

    // Each failure is tried on a blank record and a filled one. A missing 1A 00 after the
    // addresses gives the header error, whether FB or FA follows. A frame cut at or before the
    // channel digits gives the too-short error, and fewer than 18 data bytes give the
    // incomplete-data error.
    const struct {
        const char* name;
        Bytes reply;
        const char* error;
    } failures[] = {
        {"no 1A 00", {0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}, "En-tête CI-V 1A 00 non trouvé"},
        {"refusal", {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, "En-tête CI-V 1A 00 non trouvé"},
        {"ends after the channel", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x05}, "Trame trop courte"},
        {"ends inside the channel", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00}, "Trame trop courte"},
        {"data byte 0 is the FD", read_reply({}), "Données de mémoire incomplètes"},
        {"17 data bytes", read_reply(Bytes(eighteen.begin(), eighteen.end() - 1)), "Données de mémoire incomplètes"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        for (const bool blank : {false, true}) {
            MemoryChannel record = repeater();
            record.Channel = 5;
            record.Blank = blank;
            const MemoryChannel before = record;
            const auto decoded = decode_memory_reply(f.reply, record);
            ASSERT_FALSE(decoded.ok());
            EXPECT_EQ(decoded.error(), f.error);
            EXPECT_EQ(record, before);  // a failed read changes nothing, Blank included
        }
    }
}

// The reply echoes channel 100 as 01 00, matching the channel asked for, so the blank reply is
// applied and Channel stays 100.
TEST(MemoryReplyDecoder, TheChannelEchoedMustBeTheOneAsked) {
    MemoryChannel channel;
    channel.Channel = 100;
    ASSERT_TRUE(decode_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x01, 0x00, 0xFF, 0xFD}, channel).ok());
    EXPECT_TRUE(channel.Blank);
    EXPECT_EQ(channel.Channel, 100);
}

// --- the operations against the simulated radio ---------------------------------------------------

struct Bench {
    // Members are built in declaration order, so time exists before port takes its clock; the
    // radio is attached before any test uses the port.
    FakeTime time;
    RadioSimulator radio;
    FakePort port{time.clock};
    Bench() { port.connect(radio); }
    // The callers pause between operations, which lets the answer to a selection arrive and be
    // purged instead of being taken for the next reply.
    void pause() { time.clock.advance(30ms); }
};

// The simulator holds raw blocks: a receive side at 50.51 MHz with mode 0x05, filter 1 and
// data/tone 0x01, a transmit side 1 MHz lower, and split 0x10. These decode as FM, Tone and Minus
// with 1000000. The first frame the radio receives is the read request for channel 100.
TEST(MemoryOperations, ReadsAStoredChannel) {
    Bench bench;
    SimMemoryChannel& stored = bench.radio.state.memory(100);
    stored.empty = false;
    stored.split_select = 0x10;
    stored.receive = {50'510'000, 0x05, 1, 0x01, 885, 885};
    stored.transmit = {49'510'000, 0x05, 1, 0x01, 885, 885};
    stored.name = "6m rep    ";
    MemoryChannel channel;
    channel.Channel = 100;
    ASSERT_TRUE(read_memory_channel(&bench.port, 0x94, channel).ok());
    EXPECT_EQ(bench.radio.received().front(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x01, 0x00, 0xFD}));
    EXPECT_FALSE(channel.Blank);
    EXPECT_EQ(channel.FrequencyHz, 50'510'000u);
    EXPECT_EQ(channel.Mode, OperatingMode::FM);
    EXPECT_EQ(channel.ToneMode, ToneMode::Tone);
    EXPECT_EQ(channel.Duplex, DuplexMode::Minus);
    EXPECT_EQ(channel.OffsetHz, 1'000'000u);
    EXPECT_EQ(channel.Name, "6m rep");
}

// Channel 12 was never stored in the simulator, so the read reports it blank with frequency 0 even
// though the record started filled.
TEST(MemoryOperations, ReadsABlankChannel) {
    Bench bench;
    MemoryChannel channel = repeater();
    ASSERT_TRUE(read_memory_channel(&bench.port, 0x94, channel).ok());
    EXPECT_TRUE(channel.Blank);
    EXPECT_EQ(channel.FrequencyHz, 0u);
}

// Each record gets a fresh Bench, so no earlier write remains in the simulated memory, and the
// pause lets the selection's answer be purged before the read. The read must rebuild every field
// for back to equal record across Plus, Minus and default duplex, data on and off, and channels
// 12, 1 and 101.
TEST(MemoryOperations, WriteThenReadBackGivesTheSameRecord) {
    std::vector<MemoryChannel> records;
    records.push_back(repeater());
    {
        MemoryChannel c = repeater();
        c.Channel = 1;
        c.Duplex = DuplexMode::Minus;
        c.ToneMode = ToneMode::TSql;
        c.DataMode = true;
        c.Mode = OperatingMode::USB;
        c.Filter = 1;
        records.push_back(c);
    }
    {
        MemoryChannel c;
        c.Channel = 101;
        c.Name = "FT8 20m";
        c.FrequencyHz = 14'074'000;
        c.Mode = OperatingMode::RTTY_R;
        c.Filter = 3;
        c.ToneHz = 2541;
        c.TSqlHz = 670;
        records.push_back(c);
    }
    for (const auto& record : records) {
        SCOPED_TRACE(record.Channel);
        Bench bench;
        ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, record).ok());
        bench.pause();
        MemoryChannel back;
        back.Channel = record.Channel;
        ASSERT_TRUE(read_memory_channel(&bench.port, 0x94, back).ok());
        EXPECT_EQ(back, record);
    }
}

// A successful write is followed by a select frame for the same channel; the last sleep on the
// fake clock is 20 ms and the two sends are at least 20 ms apart. The stored block shows data/tone
// 0x01 for DataMode off with Tone, and the name padded to 10 characters.
TEST(MemoryOperations, AnAcceptedWriteIsFollowedBySelectionAfter20Ms) {
    Bench bench;
    const MemoryChannel record = repeater();
    ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, record).ok());
    const auto& stored = bench.radio.state.memory(12);
    EXPECT_FALSE(stored.empty);
    EXPECT_EQ(stored.split_select, 0x10);
    EXPECT_EQ(stored.receive.frequency_hz, 145'600'000u);
    EXPECT_EQ(stored.transmit.frequency_hz, 146'200'000u);
    EXPECT_EQ(stored.receive.data_tone, 0x01);
    EXPECT_EQ(stored.receive.tone, 1230);
    EXPECT_EQ(stored.name, "Relais R5 ");
    EXPECT_EQ(bench.radio.state.selected_memory, 12);

    const auto& written = bench.port.written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].bytes, (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x08, 0x00, 0x12, 0xFD}));
    const auto pauses = bench.time.clock.sleeps();
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.back(), 20ms);
    EXPECT_GE(written[1].at - written[0].at, 20ms);
}

// Frequency 0 sends the 10-byte blanking write, which empties channel 12 in the simulator, and the
// selection still follows.
TEST(MemoryOperations, AnAcceptedBlankingWriteClearsAndSelects) {
    Bench bench;
    bench.radio.state.memory(12).empty = false;
    MemoryChannel record = repeater();
    record.FrequencyHz = 0;
    ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, record).ok());
    EXPECT_TRUE(bench.radio.state.memory(12).empty);
    ASSERT_EQ(bench.port.written().size(), 2u);
    EXPECT_EQ(bench.port.written()[0].bytes.size(), 10u);
    EXPECT_EQ(bench.radio.state.selected_memory, 12);
}

// 1 MHz minus 5 MHz is written as a zero transmit frequency, and a zero transmit frequency decodes
// as Off with offset 0.
TEST(MemoryOperations, MinusDuplexBeyondTheFrequencyReadsBackAsSimplex) {
    Bench bench;
    MemoryChannel record = repeater();
    record.FrequencyHz = 1'000'000;
    record.Duplex = DuplexMode::Minus;
    record.OffsetHz = 5'000'000;
    ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, record).ok());
    bench.pause();
    MemoryChannel back;
    back.Channel = 12;
    ASSERT_TRUE(read_memory_channel(&bench.port, 0x94, back).ok());
    EXPECT_EQ(back.Duplex, DuplexMode::Off);
    EXPECT_EQ(back.OffsetHz, 0u);
}

// With every command refused, the error holds the NAK code, the sent frame as hex and the reply FE
// FE E0 94 FA FD. Only the write frame goes out and no channel is selected.
TEST(MemoryOperations, ARefusedWriteSelectsNothing) {
    Bench bench;
    bench.radio.options.nak_all = true;
    const MemoryChannel record = repeater();
    const auto written = write_memory_channel(&bench.port, 0x94, record);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "NAK 0xFA | TX: [" + hex_dump(memory_write_frame(0x94, record)) +
                                   "] | RX: [FE FE E0 94 FA FD]");
    EXPECT_EQ(bench.port.written().size(), 1u);
    EXPECT_EQ(bench.radio.state.selected_memory, 0);
}

// The radio's own address 0xFA equals the refusal code. The write result is an error starting with
// NAK 0xFA even though the simulator stored the channel.
TEST(MemoryOperations, ARadioAtAddressFaRefusesEveryWrite) {
    Bench bench;
    bench.radio.state.address = 0xFA;
    const auto written = write_memory_channel(&bench.port, 0xFA, repeater());
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().rfind("NAK 0xFA | TX: [", 0), 0u);
    EXPECT_FALSE(bench.radio.state.memory(12).empty);  // the radio took it; the program cannot tell
}

// Each case runs a read that must time out after at least 400 ms of fake time and leave the record
// untouched. Only silence also fails a write: a cut after 20 bytes ends the long read reply but
// not the short acknowledgement, and 450 ms of latency is longer than a read waits.
TEST(MemoryOperations, SilenceAndCutRepliesLeaveTheRecordUnchanged) {
    const struct {
        const char* name;
        void (*arm)(RadioSimulator&);
        bool write_fails;
    } cases[] = {
        {"silence", [](RadioSimulator& r) { r.options.silent = true; }, true},
        {"cut reply", [](RadioSimulator& r) { r.options.cut_after = 20; }, false},  // FB fits in 20 bytes
        {"too slow", [](RadioSimulator& r) { r.options.latency = 450ms; }, false},  // a write waits 500 ms
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        c.arm(bench.radio);
        bench.radio.state.memory(12).empty = false;
        MemoryChannel channel = repeater();
        const MemoryChannel before = channel;
        const auto start = bench.time.clock.now();
        const auto read = read_memory_channel(&bench.port, 0x94, channel);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), "Timeout CI-V");
        EXPECT_EQ(channel, before);
        EXPECT_GE(bench.time.clock.now() - start, 400ms);
        if (!c.write_fails) continue;
        // The two written frames are the read request and this write, so a third would be a
        // selection.
        const auto written = write_memory_channel(&bench.port, 0x94, channel);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error(), "Timeout CI-V");
        EXPECT_EQ(bench.port.written().size(), 2u);  // no selection after a failed write
    }
}

// The simulator echoes sent frames, adds the noise bytes 00 FE 13 and delivers replies in 7-byte
// pieces 9 ms apart; the write and read must still give back a record equal to the original.
TEST(MemoryOperations, EchoNoiseAndPiecesAreTolerated) {
    Bench bench;
    bench.radio.options.echo = true;
    bench.radio.options.garbage = {0x00, 0xFE, 0x13};
    bench.radio.options.piece_size = 7;
    bench.radio.options.piece_gap = 9ms;
    const MemoryChannel record = repeater();
    ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, record).ok());
    bench.pause();
    MemoryChannel back;
    back.Channel = 12;
    ASSERT_TRUE(read_memory_channel(&bench.port, 0x94, back).ok());
    EXPECT_EQ(back, record);
}

// All three calls run while the initializer list is built; each must fail with the same
// not-connected error and leave the record as it was.
TEST(MemoryOperations, WithoutAPortNothingHappens) {
    MemoryChannel channel = repeater();
    const MemoryChannel before = channel;
    for (const auto& result : {read_memory_channel(nullptr, 0x94, channel), write_memory_channel(nullptr, 0x94, channel),
                               select_memory_channel(nullptr, 0x94, 3)}) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "Port série non connecté");
    }
    EXPECT_EQ(channel, before);
}

}  // namespace
}  // namespace varnolt
