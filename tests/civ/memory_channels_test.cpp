/*
 * Tests the memory channel code: building read, select and write frames for a MemoryChannel,
 * decoding read replies into one, and running read_memory_channel, write_memory_channel and
 * select_memory_channel through a FakePort on a fake clock against RadioSimulator. A full write
 * frame or reply is 48 bytes: an 8-byte header ending in the channel number, byte 0 holding split
 * and select group, a 14-byte receive half, a 14-byte transmit half, 10 name bytes and FD; a blank
 * channel takes 10 bytes and a record without transmit half 34. Values the radio cannot hold are
 * refused before any byte leaves, and a reply that fails to decode leaves the record untouched.
 * The operation tests rely on pauses between calls and on the 20 ms wait before the selection that
 * follows an accepted write.
 */
#include <gtest/gtest.h>

#include "civ/memory_channels.hpp"
#include <fmt/format.h>

#include "civ/encoding.hpp"
#include "civ/transport.hpp"
#include "support/fake_port.hpp"
#include "support/radio_bench.hpp"
#include "support/radio_simulator.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioBench;
using testing::RadioSimulator;
using testing::SimMemoryChannel;
using Bytes = std::vector<std::uint8_t>;

// Concatenates the parts in order, so a frame can be laid out field by field with a comment for
// each.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A 10 m FM repeater: output 29.620 MHz, input 100 kHz below.
MemoryChannel repeater() {
    // Minus duplex with a 100 kHz offset puts transmit at 29,520,000 Hz; tones are in tenths of
    // Hz, 1230 for 123.0 Hz and 885 for 88.5 Hz.
    MemoryChannel c;
    c.Channel = 12;
    c.Name = "Relais R5";
    c.FrequencyHz = 29'620'000;
    c.Mode = OperatingMode::FM;
    c.Filter = 2;
    c.DataMode = false;
    c.Duplex = DuplexMode::Minus;
    c.OffsetHz = 100'000;
    c.ToneMode = ToneMode::Tone;
    c.ToneHz = 1230;
    c.TSqlHz = 885;
    c.Split = true;
    return c;
}

TEST(MemoryFrames, RequestAndSelectFrames) {
    // The channel number goes as two BCD bytes, high pair first: 100 gives 01 00 and 7 gives 00
    // 07.
    EXPECT_EQ(memory_read_request(0x94, 100), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x01, 0x00, 0xFD}));
    EXPECT_EQ(memory_read_request(0x94, 7), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x07, 0xFD}));
    // Selection uses command 08 with the same two channel bytes; the destination is whatever
    // address is passed, as 0x5C shows.
    EXPECT_EQ(memory_select_frame(0x94, 101), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x08, 0x01, 0x01, 0xFD}));
    EXPECT_EQ(memory_select_frame(0x5C, 45), (Bytes{0xFE, 0xFE, 0x5C, 0xE0, 0x08, 0x00, 0x45, 0xFD}));
}

TEST(MemoryFrames, WriteFrameByteByByte) {
    MemoryChannel c = repeater();
    // Data mode sets the high nibble of the data/tone byte, so TONE with data gives 0x11 in both
    // halves.
    c.DataMode = true;
    // Frequencies are five BCD bytes, lowest pair first: 29,620,000 gives 00 00 62 29 00. Each
    // half ends with tone and TSQL as three BCD bytes each, 123.0 Hz as 00 12 30. The name is
    // padded with spaces to 10 bytes, making 48 in all.
    const Bytes expected = join({
        {0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x12},
        {0x10},                                                          // split on
        {0x00, 0x00, 0x62, 0x29, 0x00, 0x05, 0x02, 0x11},                // receive, FM, FIL2, data + TONE
        {0x00, 0x12, 0x30, 0x00, 0x08, 0x85},                            // tones
        {0x00, 0x00, 0x52, 0x29, 0x00, 0x05, 0x02, 0x11},                // transmit 29.52 MHz
        {0x00, 0x12, 0x30, 0x00, 0x08, 0x85},
        {'R', 'e', 'l', 'a', 'i', 's', ' ', 'R', '5', ' '},
        {0xFD},
    });
    EXPECT_EQ(*memory_write_frame(0x94, c), expected);
}

// Split goes out on for a split channel and for one that transmits shifted: an offset is never sent
// with split off, and a split channel with both halves on one frequency keeps its split.
TEST(MemoryFrames, SplitAndTransmitSideFollowSplitDuplexAndOffset) {
    // The split nibble is set when Split is true or when duplex is Plus or Minus with a nonzero
    // offset, and transmit moves off receive only in the latter case: Plus from 29,520,000 by
    // 100,000 transmits at 29,620,000, while Off or a zero offset keeps transmit equal to receive.
    const struct {
        bool split;
        DuplexMode duplex;
        std::uint64_t rx, offset;
        std::uint8_t byte0;
        Bytes tx;
    } cases[] = {
        {true, DuplexMode::Plus, 29'520'000, 100'000, 0x10, {0x00, 0x00, 0x62, 0x29, 0x00}},
        {false, DuplexMode::Plus, 29'520'000, 100'000, 0x10, {0x00, 0x00, 0x62, 0x29, 0x00}},
        {true, DuplexMode::Minus, 29'620'000, 100'000, 0x10, {0x00, 0x00, 0x52, 0x29, 0x00}},
        {false, DuplexMode::Minus, 29'620'000, 100'000, 0x10, {0x00, 0x00, 0x52, 0x29, 0x00}},
        {false, DuplexMode::Off, 29'620'000, 100'000, 0x00, {0x00, 0x00, 0x62, 0x29, 0x00}},
        {true, DuplexMode::Off, 29'620'000, 100'000, 0x10, {0x00, 0x00, 0x62, 0x29, 0x00}},
        {false, DuplexMode::Off, 29'620'000, 0, 0x00, {0x00, 0x00, 0x62, 0x29, 0x00}},
        {true, DuplexMode::Off, 29'620'000, 0, 0x10, {0x00, 0x00, 0x62, 0x29, 0x00}},
        {false, DuplexMode::Plus, 29'620'000, 0, 0x00, {0x00, 0x00, 0x62, 0x29, 0x00}},
        {true, DuplexMode::Plus, 29'620'000, 0, 0x10, {0x00, 0x00, 0x62, 0x29, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("split {} duplex {} offset {}", c.split, int(c.duplex), c.offset));
        MemoryChannel channel = repeater();
        channel.Split = c.split;
        channel.Duplex = c.duplex;
        channel.FrequencyHz = c.rx;
        channel.OffsetHz = c.offset;
        const Bytes frame = *memory_write_frame(0x94, channel);
        // Index 8 is byte 0 and indices 23 to 27 are the transmit frequency, after 8 header bytes,
        // byte 0 and the 14-byte receive half.
        ASSERT_EQ(frame.size(), 48u);
        EXPECT_EQ(frame[8], c.byte0);
        EXPECT_EQ(Bytes(frame.begin() + 23, frame.begin() + 28), c.tx);
    }
}

TEST(MemoryFrames, BlankOrSilentRecordsGiveTheBlankingWrite) {
    MemoryChannel c = repeater();
    c.Blank = true;
    // The blanking frame is header and channel, FF and FD: ten bytes carrying nothing else of the
    // record.
    const Bytes blanking{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x12, 0xFF, 0xFD};
    EXPECT_EQ(*memory_write_frame(0x94, c), blanking);
    c.Blank = false;
    // A frequency of 0 gives the same blanking write as Blank, whatever the other fields hold.
    c.FrequencyHz = 0;
    EXPECT_EQ(*memory_write_frame(0x94, c), blanking);
}

// Byte 0 holds the split in its high nibble and the select-memory group in its low one: writing
// a channel keeps its group (before, every write put it back to OFF).
TEST(MemoryFrames, SplitAndSelectGroupShareByteZero) {
    // Byte 0 is the split nibble shifted up four bits, or'ed with the group: Minus with 100 kHz
    // and group 2 gives 0x12, and Off with no offset leaves only the group.
    const struct {
        DuplexMode duplex;
        std::uint64_t offset;
        std::uint8_t group;
        std::uint8_t byte;
    } cases[] = {
        {DuplexMode::Off, 0, 0, 0x00},       {DuplexMode::Off, 0, 1, 0x01},
        {DuplexMode::Off, 0, 3, 0x03},       {DuplexMode::Minus, 100'000, 0, 0x10},
        {DuplexMode::Minus, 100'000, 2, 0x12}, {DuplexMode::Plus, 600'000, 3, 0x13},
    };
    for (const auto& c : cases) {
        MemoryChannel channel = repeater();
        channel.Split = false;  // the split bit comes from the offset alone here
        channel.Duplex = c.duplex;
        channel.OffsetHz = c.offset;
        channel.Select = c.group;
        const auto frame = memory_write_frame(0x94, channel);
        ASSERT_TRUE(frame.ok()) << frame.error();
        EXPECT_EQ((*frame)[8], c.byte) << int(c.group) << " " << int(c.duplex);
    }
}

// A name is sent, never refused: its first 10 characters (not bytes), the French accented letters
// folded, any other character a space, padded with spaces. name_as_sent is what the screen shows
// of it: the same text without the padding.
TEST(MemoryFrames, NamesAreCutAndFoldedNotRefused) {
    // The third row shows É, é, ç, à and Î folded, € and Ω turned into spaces, and '~' kept.
    // name_as_sent strips only the padding: in the "A\xC3" row the space replacing the bad byte
    // stays.
    const struct {
        std::string name;
        std::string field;    // the 10 bytes of the frame
        std::string as_sent;  // name_as_sent
    } cases[] = {
        {"Relais", "Relais    ", "Relais"},
        {"LONGNAME12345", "LONGNAME12", "LONGNAME12"},
        {"Été€Ωç~àÎx", "Ete  c~aIx", "Ete  c~aIx"},
        {"ÉÉÉÉÉÉÉÉÉÉÉÉ", "EEEEEEEEEE", "EEEEEEEEEE"},  // 24 bytes of UTF-8, 12 characters
        {"A\xC3", "A         ", "A "},                // a byte that starts no character is one space
        {"", "          ", ""},
    };
    for (const auto& c : cases) {
        MemoryChannel channel = repeater();
        channel.Name = c.name;
        const auto frame = memory_write_frame(0x94, channel);
        ASSERT_TRUE(frame.ok()) << c.name << ": " << frame.error();
        ASSERT_EQ(frame->size(), 48u);
        // The name occupies indices 37 to 46, after the header, byte 0 and both 14-byte halves.
        EXPECT_EQ(std::string(frame->begin() + 37, frame->begin() + 47), c.field) << c.name;
        EXPECT_EQ(name_as_sent(c.name), c.as_sent) << c.name;
        // The change told is exactly what the frame carries.
        const auto change = name_change(channel);
        if (c.as_sent == c.name) {
            EXPECT_EQ(change, std::nullopt) << c.name;
        } else {
            EXPECT_EQ(change, (TextChange{"Canal 12", c.name, c.as_sent})) << c.name;
        }
    }
    // A channel written blank carries no name: nothing to tell.
    MemoryChannel blank = repeater();
    blank.Name = "LONGNAME12345";
    blank.Blank = true;
    EXPECT_EQ(name_change(blank), std::nullopt);
    // A frequency of 0 also makes a blanking write, so it too reports no name change.
    blank.Blank = false;
    blank.FrequencyHz = 0;
    EXPECT_EQ(name_change(blank), std::nullopt);
}

// Records a file can hold and the radio cannot: each is refused by its name and value, and no frame
// leaves for it. Before, the offset wrapped past 2^64 to a transmit frequency below the receive one,
// tones were replaced by 88.5 Hz and a channel number beyond P2 was sent as channel 99.
TEST(MemoryFrames, ValuesTheRadioCannotHoldAreNotSent) {
    // Each case alters the repeater record; the same exact error must come from memory_write_frame
    // and from write_memory_channel, and the simulated radio must receive nothing.
    const struct {
        const char* what;
        void (*change)(MemoryChannel&);
        const char* error;
    } cases[] = {
        {"receive beyond 74.8 MHz", [](MemoryChannel& c) { c.Channel = 5, c.FrequencyHz = 145'500'000; },
         "fréquence 145 500 000 Hz hors de la plage de l'IC-7300, non envoyé"},
        {"receive of 1 Hz", [](MemoryChannel& c) { c.FrequencyHz = 1; },
         "fréquence 1 Hz hors de la plage de l'IC-7300, non envoyé"},
        {"offset near 2^64", [](MemoryChannel& c) { c.Duplex = DuplexMode::Plus, c.OffsetHz = 18'446'744'073'689'931'617u; },
         "décalage 18 446 744 073 689 931 617 Hz hors de la plage de l'IC-7300, non envoyé"},
        {"transmit beyond 74.8 MHz", [](MemoryChannel& c) { c.Duplex = DuplexMode::Plus, c.OffsetHz = 50'000'000; },
         "fréquence d'émission 79 620 000 Hz hors de la plage de l'IC-7300, non envoyé"},
        {"-DUP beyond the frequency", [](MemoryChannel& c) { c.OffsetHz = 30'000'000; },
         "décalage 30 000 000 Hz hors de la plage de l'IC-7300, non envoyé"},
        {"tone 0", [](MemoryChannel& c) { c.ToneHz = 0; }, "tonalité 0.0 Hz hors de la plage de l'IC-7300, non envoyé"},
        {"tone 65535", [](MemoryChannel& c) { c.TSqlHz = 65535; },
         "tonalité TSQL 6553.5 Hz hors de la plage de l'IC-7300, non envoyé"},
        {"mode 9", [](MemoryChannel& c) { c.Mode = static_cast<OperatingMode>(9); },
         "mode 9 hors de la plage de l'IC-7300, non envoyé"},
        {"filter 4", [](MemoryChannel& c) { c.Filter = 4; }, "filtre 4 hors de la plage de l'IC-7300, non envoyé"},
        {"duplex 7", [](MemoryChannel& c) { c.Duplex = static_cast<DuplexMode>(7); },
         "duplex 7 hors de la plage de l'IC-7300, non envoyé"},
        {"select group 4", [](MemoryChannel& c) { c.Select = 4; },
         "groupe de sélection 4 hors de la plage de l'IC-7300, non envoyé"},
        {"channel 102", [](MemoryChannel& c) { c.Channel = 102; },
         "canal 102 hors de la plage de l'IC-7300, non envoyé"},
        {"P1", [](MemoryChannel& c) { c.Channel = 100, c.ToneHz = 1; },
         "tonalité 0.1 Hz hors de la plage de l'IC-7300, non envoyé"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryChannel channel = repeater();
        // Transmit is checked as well as receive: Plus 50 MHz gives 79,620,000 Hz, and Minus 30
        // MHz exceeds the 29.62 MHz receive frequency. An offset near 2^64 is refused as an
        // offset, not added. Channel 100 passes the channel check, so its 0.1 Hz tone is what is
        // refused.
        c.change(channel);
        // Messages print frequencies with spaces between thousands and tones in tenths, 65535 as
        // 6553.5 Hz.
        EXPECT_EQ(memory_write_frame(0x94, channel).error(), c.error);
        RadioBench bench;
        EXPECT_EQ(write_memory_channel(&bench.port, 0x94, channel).error(), c.error);
        EXPECT_TRUE(bench.radio.received().empty());
    }
}

// A reply to a read of channel 5: the header, then the given data bytes and FD.
Bytes read_reply(const Bytes& data) { return join({{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x05}, data, {0xFD}}); }

// Receive half: 29,620,000 Hz, FM (05), filter 3, data with TSQL (0x12), tone 100.0 Hz (00 10 00)
// and TSQL 123.0 Hz (00 12 30).
const Bytes kReceive{0x00, 0x00, 0x62, 0x29, 0x00, 0x05, 0x03, 0x12, 0x00, 0x10, 0x00, 0x00, 0x12, 0x30};

Bytes full_data(const Bytes& receive_14, const Bytes& transmit_5, const std::string& name) {
    Bytes d{0x10};
    d.insert(d.end(), receive_14.begin(), receive_14.end());
    d.insert(d.end(), transmit_5.begin(), transmit_5.end());
    d.insert(d.end(), {0x05, 0x01, 0x00, 0x00, 0x08, 0x85, 0x00, 0x08, 0x85});
    d.insert(d.end(), name.begin(), name.end());
    return d;
}

TEST(MemoryReplyDecoder, DecodesEveryField) {
    // Duplex and offset come from comparing the halves: 29.72 MHz gives Plus 100,000, 29.52 MHz
    // Minus 100,000, and an equal or all-zero half Off with offset 0.
    const struct {
        const char* name;
        Bytes data;
        DuplexMode duplex;
        std::uint64_t offset;
    } cases[] = {
        {"transmit above", full_data(kReceive, {0x00, 0x00, 0x72, 0x29, 0x00}, " Rel 1    "), DuplexMode::Plus, 100'000},
        {"transmit below", full_data(kReceive, {0x00, 0x00, 0x52, 0x29, 0x00}, " Rel 1    "), DuplexMode::Minus, 100'000},
        {"transmit equal", full_data(kReceive, {0x00, 0x00, 0x62, 0x29, 0x00}, " Rel 1    "), DuplexMode::Off, 0},
        {"transmit half empty", full_data(kReceive, {0x00, 0x00, 0x00, 0x00, 0x00}, " Rel 1    "), DuplexMode::Off, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record starts with values the reply must replace (Blank, Duplex, OffsetHz) and with
        // Skip, which no reply carries and decoding must leave set.
        MemoryChannel channel;
        channel.Channel = 5;
        channel.Blank = true;
        channel.Duplex = DuplexMode::Minus;
        channel.OffsetHz = 1;
        channel.Skip = true;
        ASSERT_EQ(c.data.size(), 39u);
        const Status decoded = decode_memory_reply(read_reply(c.data), channel);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_FALSE(channel.Blank);
        EXPECT_EQ(channel.Channel, 5);
        EXPECT_TRUE(channel.Skip);
        EXPECT_EQ(channel.FrequencyHz, 29'620'000u);
        EXPECT_EQ(channel.Mode, OperatingMode::FM);
        // Filter and tones come from the receive half; the transmit half's filter 1 and 88.5 Hz
        // tones are not used.
        EXPECT_EQ(channel.Filter, 3);
        EXPECT_TRUE(channel.DataMode);
        EXPECT_EQ(channel.ToneMode, ToneMode::TSql);
        EXPECT_EQ(channel.ToneHz, 1000);
        EXPECT_EQ(channel.TSqlHz, 1230);
        EXPECT_EQ(channel.Duplex, c.duplex);
        EXPECT_EQ(channel.OffsetHz, c.offset);
        EXPECT_TRUE(channel.Split);
        // The padded name " Rel 1    " is trimmed at both ends.
        EXPECT_EQ(channel.Name, "Rel 1");
    }
}

TEST(MemoryReplyDecoder, TheRadiosCodes) {
    // The low nibble of the data/tone byte is the tone type (0 off, 1 TONE, 2 TSQL) and the high
    // nibble data mode, so 0x11 gives TONE with data.
    const struct {
        std::uint8_t mode, filter, tone_data;
        OperatingMode expected_mode;
        ToneMode expected_tone_mode;
        bool expected_data;
    } cases[] = {
        {0x00, 0x01, 0x00, OperatingMode::LSB, ToneMode::Off, false},
        {0x05, 0x02, 0x10, OperatingMode::FM, ToneMode::Off, true},
        {0x07, 0x03, 0x02, OperatingMode::CW_R, ToneMode::TSql, false},
        {0x08, 0x01, 0x11, OperatingMode::RTTY_R, ToneMode::Tone, true},
    };
    for (const auto& c : cases) {
        // 14.074 MHz with tones 00 06 70 and 00 25 41, read as 670 and 2541; a name of ten spaces
        // decodes to empty.
        Bytes receive{0x00, 0x40, 0x07, 0x14, 0x00, c.mode, c.filter, c.tone_data, 0x00, 0x06, 0x70, 0x00, 0x25, 0x41};
        MemoryChannel channel;
        channel.Channel = 5;
        const Status decoded =
            decode_memory_reply(read_reply(full_data(receive, {0x00, 0x40, 0x07, 0x14, 0x00}, "          ")), channel);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(channel.Mode, c.expected_mode) << int(c.mode);
        EXPECT_EQ(channel.Filter, c.filter);
        EXPECT_EQ(channel.ToneMode, c.expected_tone_mode) << int(c.tone_data);
        EXPECT_EQ(channel.DataMode, c.expected_data) << int(c.tone_data);
        EXPECT_EQ(channel.ToneHz, 670);
        EXPECT_EQ(channel.TSqlHz, 2541);
        EXPECT_EQ(channel.Name, "");
    }
}

// A field the radio cannot hold in a reply is a corrupt reply, not a value chosen in its place:
// a tone off the list is no longer read as 88.5 Hz, a mode 06 no longer as USB.
TEST(MemoryReplyDecoder, FieldsTheRadioCannotHoldMakeTheReplyCorrupt) {
    // Each case replaces one receive-half byte; the error gives the reason and the whole reply in
    // hex, and the record must come out unchanged.
    const struct {
        const char* what;
        std::size_t at;  // position in the receive half
        std::uint8_t byte;
        const char* reason;
    } cases[] = {
        {"mode 06", 5, 0x06, "mode = 0x06, hors des valeurs de l'IC-7300"},
        {"mode 0A", 5, 0x0A, "mode = 0x0A, hors des valeurs de l'IC-7300"},
        {"filter 00", 6, 0x00, "filtre = 0x00, hors des valeurs de l'IC-7300"},
        {"tone type 3", 7, 0x03, "mode data / type de tonalité = 0x03, hors des valeurs de l'IC-7300"},
        {"tone 000.0", 9, 0x00, "tonalité 0.0 Hz hors de la liste de l'IC-7300"},
        {"tone 250.0", 9, 0x25, "tonalité 250.0 Hz hors de la liste de l'IC-7300"},
        {"tone squelch 123.5", 13, 0x35, "tonalité TSQL 123.5 Hz hors de la liste de l'IC-7300"},
        {"frequency digit 1A", 2, 0x1A, "chiffre BCD invalide 0x1A à l'octet 12"},
        {"frequency beyond 74.8 MHz", 4, 0x01, "fréquence 129 620 000 Hz hors de la plage de l'IC-7300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes receive = kReceive;
        // Positions count from 1: receive index 2 is reply index 11, reported as byte 12. Index 9
        // is the middle tone byte, so 0x25 gives 250.0 Hz; index 4 is the top frequency pair, so
        // 0x01 gives 129,620,000 Hz.
        receive[c.at] = c.byte;
        const Bytes reply = read_reply(full_data(receive, {0x00, 0x00, 0x52, 0x29, 0x00}, "Relais    "));
        MemoryChannel channel = repeater();
        channel.Channel = 5;
        const MemoryChannel before = channel;
        EXPECT_EQ(decode_memory_reply(reply, channel).error(),
                  fmt::format("Réponse corrompue ({}) | RX: [{}]", c.reason, hex_dump(reply)));
        EXPECT_EQ(channel, before);
    }
}

// The select-memory group is the low nibble of byte 0, beside the split bit; a nibble the radio
// never sends is a garbled reply.
TEST(MemoryReplyDecoder, TheSelectGroupIsKept) {
    // The group comes from the low nibble and split from the high one; Select starts at 2 so every
    // kept value is seen to be read.
    const struct {
        std::uint8_t byte;
        std::uint8_t group;
    } kept[] = {{0x00, 0}, {0x01, 1}, {0x02, 2}, {0x03, 3}, {0x10, 0}, {0x13, 3}};
    for (const auto& c : kept) {
        Bytes data = full_data(kReceive, {0x00, 0x00, 0x52, 0x29, 0x00}, "Relais    ");
        data[0] = c.byte;
        MemoryChannel channel = repeater();
        channel.Channel = 5;
        channel.Select = 2;
        const Status decoded = decode_memory_reply(read_reply(data), channel);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(channel.Select, c.group) << int(c.byte);
        EXPECT_EQ(channel.Split, c.byte >= 0x10) << int(c.byte);
    }
    // Refused bytes have a low nibble above 3 (0x04, 0x0F, 0x14) or a high nibble above 1 (0x20,
    // 0xF3).
    for (const std::uint8_t byte : {0x04, 0x0F, 0x20, 0x14, 0xF3}) {
        Bytes data = full_data(kReceive, {0x00, 0x00, 0x52, 0x29, 0x00}, "Relais    ");
        data[0] = byte;
        const Bytes reply = read_reply(data);
        MemoryChannel channel = repeater();
        channel.Channel = 5;
        const MemoryChannel before = channel;
        EXPECT_EQ(decode_memory_reply(reply, channel).error(),
                  fmt::format("Réponse corrompue (octet split / sélection 0x{:02X}, hors des valeurs de l'IC-7300) | "
                              "RX: [{}]",
                              byte, hex_dump(reply)));
        EXPECT_EQ(channel, before);
    }
}

// Only a split channel transmits on its transmit half: with split off the radio stores the other
// VFO there, and the channel is simplex whatever that half holds. The half is checked all the same:
// a digit no BCD has is a garbled reply, with split on or off.
TEST(MemoryReplyDecoder, TheSplitFlagDecidesWhetherTheTransmitHalfCounts) {
    const Bytes equal{0x00, 0x00, 0x62, 0x29, 0x00};         // 29.620 MHz, as received
    const Bytes other{0x00, 0x40, 0x07, 0x14, 0x00};         // 14.074 MHz
    const Bytes one_digit_off{0x00, 0x00, 0x72, 0x29, 0x00}; // a decimal digit garbled: 29.720 MHz
    const Bytes empty{0x00, 0x00, 0x00, 0x00, 0x00};
    const Bytes not_bcd{0x00, 0x00, 0x6B, 0x29, 0x00};
    const Bytes beyond{0x00, 0x00, 0x62, 0x29, 0x01};         // 129.620 MHz
    // With split off, duplex is Off and offset 0 whatever the transmit half holds; with split on
    // they follow the comparison, so 14.074 MHz below 29.62 gives Minus 15,546,000. Either way the
    // half must be BCD within range: 0x6B at transmit index 2 is reply index 25, reported as byte
    // 26.
    const struct {
        const char* what;
        std::uint8_t byte0;
        Bytes transmit;
        DuplexMode duplex;
        std::uint64_t offset;
        const char* reason;  // of a refused reply
    } cases[] = {
        {"split off, halves equal", 0x00, equal, DuplexMode::Off, 0, nullptr},
        {"split off, the other VFO below", 0x00, other, DuplexMode::Off, 0, nullptr},
        {"split off, a digit garbled", 0x02, one_digit_off, DuplexMode::Off, 0, nullptr},
        {"split off, half empty", 0x00, empty, DuplexMode::Off, 0, nullptr},
        {"split on, halves equal", 0x10, equal, DuplexMode::Off, 0, nullptr},
        {"split on, transmit below", 0x10, other, DuplexMode::Minus, 15'546'000, nullptr},
        {"split on, transmit above", 0x11, one_digit_off, DuplexMode::Plus, 100'000, nullptr},
        {"split on, half empty", 0x10, empty, DuplexMode::Off, 0, nullptr},
        {"split off, no BCD digit", 0x00, not_bcd, DuplexMode::Off, 0, "chiffre BCD invalide 0x6B à l'octet 26"},
        {"split on, no BCD digit", 0x10, not_bcd, DuplexMode::Off, 0, "chiffre BCD invalide 0x6B à l'octet 26"},
        {"split off, beyond the radio", 0x00, beyond, DuplexMode::Off, 0,
         "fréquence d'émission 129 620 000 Hz hors de la plage de l'IC-7300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes data = full_data(kReceive, c.transmit, "Relais    ");
        data[0] = c.byte0;
        const Bytes reply = read_reply(data);
        MemoryChannel channel = repeater();
        channel.Channel = 5;
        channel.Split = (c.byte0 >> 4) == 0;  // the opposite of the reply's, so that the flag shows read
        const MemoryChannel before = channel;
        const Status decoded = decode_memory_reply(reply, channel);
        if (c.reason != nullptr) {
            EXPECT_EQ(decoded.error(), fmt::format("Réponse corrompue ({}) | RX: [{}]", c.reason, hex_dump(reply)));
            EXPECT_EQ(channel, before);
            continue;
        }
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        // Split is read from the high nibble and Select from the low one.
        EXPECT_EQ(channel.Split, (c.byte0 >> 4) == 1);
        EXPECT_EQ(channel.Select, c.byte0 & 0x0F);
        EXPECT_EQ(channel.FrequencyHz, 29'620'000u);
        EXPECT_EQ(channel.Duplex, c.duplex);
        EXPECT_EQ(channel.OffsetHz, c.offset);
    }
}

// A name byte garbled on the way (outside 20-7E) makes the reply corrupt: before, the byte was
// dropped and "Relais R5" read as "Relais 5".
TEST(MemoryReplyDecoder, AGarbledNameByteMakesTheReplyCorrupt) {
    // Name byte 7 is reply index 44 (8 + 1 + 14 + 14 + 7), reported as byte 45; each byte tried
    // lies outside 0x20 to 0x7E.
    for (const std::uint8_t byte : {0x00, 0x1F, 0x7F, 0x80, 0xC3, 0xFE}) {
        std::string name = "Relais R5 ";
        name[7] = static_cast<char>(byte);
        const Bytes reply = read_reply(full_data(kReceive, {0x00, 0x00, 0x52, 0x29, 0x00}, name));
        MemoryChannel channel = repeater();
        channel.Channel = 5;
        const MemoryChannel before = channel;
        EXPECT_EQ(decode_memory_reply(reply, channel).error(),
                  fmt::format("Réponse corrompue (caractère 0x{:02X} dans le nom, à l'octet 45) | RX: [{}]", byte,
                              hex_dump(reply)));
        EXPECT_EQ(channel, before);
    }
}

TEST(MemoryReplyDecoder, BlankChannel) {
    MemoryChannel channel = repeater();
    channel.Channel = 5;
    channel.Mode = OperatingMode::CW;
    channel.Select = 2;
    const MemoryChannel before = channel;
    // FF after the channel bytes marks a blank channel.
    ASSERT_TRUE(decode_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x05, 0xFF, 0xFD}, channel).ok());
    EXPECT_TRUE(channel.Blank);
    EXPECT_EQ(channel.Select, 0);  // an empty channel is in no group
    EXPECT_FALSE(channel.Split);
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

// The record without its transmit half: the channel is simplex.
TEST(MemoryReplyDecoder, RecordWithoutItsTransmitHalf) {
    // Byte 0, the receive half and the name, with no transmit half, make the 34-byte form.
    Bytes data{0x00};
    data.insert(data.end(), kReceive.begin(), kReceive.end());
    data.insert(data.end(), {'S', 'i', 'm', 'p', 'l', 'e', 'x', ' ', ' ', ' '});
    MemoryChannel channel = repeater();
    channel.Channel = 5;
    // The repeater starts with Split and Minus duplex; a reply without a transmit half resets both
    // to simplex.
    const Status decoded = decode_memory_reply(read_reply(data), channel);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(read_reply(data).size(), 34u);
    EXPECT_EQ(channel.FrequencyHz, 29'620'000u);
    EXPECT_EQ(channel.Duplex, DuplexMode::Off);
    EXPECT_EQ(channel.OffsetHz, 0u);
    EXPECT_FALSE(channel.Split);
    EXPECT_EQ(channel.Name, "Simplex");

    data[0] = 0x10;  // split on, yet no transmit frequency
    const MemoryChannel before = channel;
    // Split on with no transmit half is refused, and the record decoded just before stays as it
    // was.
    EXPECT_EQ(decode_memory_reply(read_reply(data), channel).error(),
              "Réponse corrompue (split sans fréquence d'émission) | RX: [" + hex_dump(read_reply(data)) + "]");
    EXPECT_EQ(channel, before);
}

TEST(MemoryReplyDecoder, RepliesOfAnotherLengthAreCorrupt) {
    const Bytes whole = full_data(kReceive, {0x00, 0x00, 0x52, 0x29, 0x00}, "Relais R5 ");
    // Only 10, 34 or 48-byte replies pass, and a 10-byte one must hold FF; any command other than
    // 1A 00, the FA refusal included, gives the header error.
    const struct {
        const char* name;
        Bytes reply;
        std::string error;
    } failures[] = {
        {"no 1A 00", {0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}, "En-tête CI-V 1A 00 non trouvé"},
        {"refusal", {0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, "En-tête CI-V 1A 00 non trouvé"},
        {"ends after the channel", {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x05, 0xFD},
         "Réponse corrompue (longueur 9 au lieu de 10, 34 ou 48) | RX: [FE FE E0 94 1A 00 00 05 FD]"},
        {"one byte short", read_reply(Bytes(whole.begin(), whole.end() - 1)),
         "Réponse corrompue (longueur 47 au lieu de 10, 34 ou 48) | RX: [" +
             hex_dump(read_reply(Bytes(whole.begin(), whole.end() - 1))) + "]"},
        {"blank mark garbled", read_reply({0xEF}),
         "Réponse corrompue (canal vide marqué 0xEF au lieu de FF) | RX: [FE FE E0 94 1A 00 00 05 EF FD]"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        // Each failure is tried with Blank false and true, so a failed decode is shown to leave
        // Blank either way.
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

TEST(MemoryReplyDecoder, TheChannelEchoedMustBeTheOneAsked) {
    MemoryChannel channel;
    channel.Channel = 100;
    // Channel 100 is echoed as 01 00 and matches.
    ASSERT_TRUE(decode_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x01, 0x00, 0xFF, 0xFD}, channel).ok());
    EXPECT_TRUE(channel.Blank);
    EXPECT_EQ(channel.Channel, 100);
    channel.Channel = 99;
    // The same valid blank reply is refused for channel 99, since its channel bytes do not match.
    EXPECT_EQ(decode_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x01, 0x00, 0xFF, 0xFD}, channel).error(),
              "Réponse CI-V 1A 00 d'un autre canal que le 99");
}

// --- the operations against the simulated radio ---------------------------------------------------

struct Bench {
    // time is declared before port so the clock exists when port is built from it: members are
    // built in declaration order.
    FakeTime time;
    RadioSimulator radio;
    FakePort port{time.clock};
    // Wires the port to the simulator, so every frame written reaches radio and its answers come
    // back through the port.
    Bench() { port.connect(radio); }
    // The callers pause between operations, which lets the answer to a selection arrive and be
    // purged instead of being taken for the next reply.
    void pause() { time.clock.advance(30ms); }
    // A channel as the radio holds it.
    SimMemoryChannel& store(std::uint16_t number, bool split, std::uint8_t group, testing::SimMemoryHalf receive,
                            testing::SimMemoryHalf transmit, std::string name) {
        // The stored record is replaced whole, and the reference returned lets a test look at it
        // after later writes.
        SimMemoryChannel& stored = radio.state.memory(number);
        stored = {.empty = false, .split = split, .select_group = group, .receive = receive, .transmit = transmit,
                  .name = std::move(name)};
        return stored;
    }
};

TEST(MemoryOperations, ReadsAStoredChannel) {
    Bench bench;
    // Receive 50,510,000 and transmit 49,510,000 with split on read as Minus 1,000,000; group 3
    // and the trimmed name come back too.
    bench.store(100, true, 3, {50'510'000, 0x05, 1, 0x01, 885, 885}, {49'510'000, 0x05, 1, 0x01, 885, 885},
                "6m rep    ");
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
    EXPECT_EQ(channel.Select, 3);
    EXPECT_TRUE(channel.Split);
}

// A channel stored with split off and the other VFO in its transmit half: read as simplex, and
// written back with split off, so that the radio goes on transmitting where it receives.
TEST(MemoryOperations, ASplitOffChannelStaysSimplexThroughReadAndWrite) {
    Bench bench;
    const SimMemoryChannel& stored =
        bench.store(5, false, 0, {7'074'000, 0x01, 1, 0x10, 885, 885}, {14'074'000, 0x01, 1, 0x10, 885, 885},
                    "FT8 40m   ");
    MemoryChannel channel;
    channel.Channel = 5;
    ASSERT_TRUE(read_memory_channel(&bench.port, 0x94, channel).ok());
    EXPECT_FALSE(channel.Split);
    EXPECT_EQ(channel.Duplex, DuplexMode::Off);
    EXPECT_EQ(channel.OffsetHz, 0u);
    bench.pause();
    ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, channel).ok());
    // Written back as simplex, the stored channel has split off and transmits on 7,074,000 Hz, its
    // receive frequency.
    EXPECT_FALSE(stored.split);
    EXPECT_EQ(stored.receive.frequency_hz, 7'074'000u);
    EXPECT_EQ(stored.transmit.frequency_hz, 7'074'000u);
}

// The radio keeps the name it was given; one that comes back garbled is refused, not shortened.
TEST(MemoryOperations, AGarbledNameIsNotStored) {
    Bench bench;
    ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, repeater()).ok());
    bench.pause();
    // Garbles one byte of the stored name after the write.
    bench.radio.state.memory(12).name[7] = '\x7F';
    MemoryChannel channel = repeater();
    channel.Name = "avant";
    const MemoryChannel before = channel;
    const Status read = read_memory_channel(&bench.port, 0x94, channel);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().rfind("Réponse corrompue (caractère 0x7F dans le nom, à l'octet 45) | RX: [", 0), 0u)
        << read.error();
    // The record, Name "avant" included, is unchanged.
    EXPECT_EQ(channel, before);
}

TEST(MemoryOperations, ReadsABlankChannel) {
    Bench bench;
    MemoryChannel channel = repeater();
    // A fresh simulator holds channel 12 empty, so the read marks the record Blank and clears its
    // frequency.
    ASSERT_TRUE(read_memory_channel(&bench.port, 0x94, channel).ok());
    EXPECT_TRUE(channel.Blank);
    EXPECT_EQ(channel.FrequencyHz, 0u);
}

TEST(MemoryOperations, WriteThenReadBackGivesTheSameRecord) {
    // Records covering data mode, USB with TSQL, groups 2 and 3, split with no offset and channel
    // 101; each must read back field for field.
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
        MemoryChannel c = repeater();
        c.Channel = 2;
        c.Select = 2;  // ★2, with the split bit beside it
        records.push_back(c);
        // Channel 3 keeps Split on with duplex Off and no offset, so it is stored split with equal
        // halves and reads back unchanged.
        c.Channel = 3;
        c.Duplex = DuplexMode::Off;
        c.OffsetHz = 0;
        c.Select = 3;
        records.push_back(c);
    }
    {
        MemoryChannel c;
        c.Channel = 101;
        c.Select = 1;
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
        // A fresh Bench per record keeps round trips apart; back starts with only Channel set, so
        // every other field must come from the reply.
        Bench bench;
        ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, record).ok());
        bench.pause();
        MemoryChannel back;
        back.Channel = record.Channel;
        ASSERT_TRUE(read_memory_channel(&bench.port, 0x94, back).ok());
        EXPECT_EQ(back, record);
    }
}

TEST(MemoryOperations, AnAcceptedWriteIsFollowedBySelectionAfter20Ms) {
    Bench bench;
    const MemoryChannel record = repeater();
    ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, record).ok());
    const auto& stored = bench.radio.state.memory(12);
    EXPECT_FALSE(stored.empty);
    EXPECT_TRUE(stored.split);
    EXPECT_EQ(stored.select_group, 0);
    EXPECT_EQ(stored.receive.frequency_hz, 29'620'000u);
    // Transmit is 29,620,000 minus 100,000; data_tone 0x01 is TONE without data, and the name is
    // stored with its padding.
    EXPECT_EQ(stored.transmit.frequency_hz, 29'520'000u);
    EXPECT_EQ(stored.receive.data_tone, 0x01);
    EXPECT_EQ(stored.receive.tone, 1230);
    EXPECT_EQ(stored.name, "Relais R5 ");
    EXPECT_EQ(bench.radio.state.selected_memory, 12);

    const auto& written = bench.port.written();
    ASSERT_EQ(written.size(), 2u);
    // The second frame selects the channel just written, 08 00 12.
    EXPECT_EQ(written[1].bytes, (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x08, 0x00, 0x12, 0xFD}));
    const auto pauses = bench.time.clock.sleeps();
    ASSERT_FALSE(pauses.empty());
    // The last sleep before the selection is 20 ms, and the frame times confirm the gap.
    EXPECT_EQ(pauses.back(), 20ms);
    EXPECT_GE(written[1].at - written[0].at, 20ms);
}

// The simulated radio holds the group and the split apart, as the radio's byte 0 does.
TEST(MemoryOperations, TheRadioKeepsTheGroupAndSplitWritten) {
    // Split in the radio follows the record's Split or a nonzero offset with duplex on, as in the
    // frame tests; the group is stored whatever the split.
    const struct {
        bool split;
        DuplexMode duplex;
        std::uint8_t group;
        bool stored_split;
    } cases[] = {{false, DuplexMode::Minus, 2, true},
                 {false, DuplexMode::Off, 3, false},
                 {true, DuplexMode::Off, 1, true},
                 {true, DuplexMode::Plus, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("split {} duplex {} group {}", c.split, int(c.duplex), c.group));
        Bench bench;
        MemoryChannel record = repeater();
        record.Split = c.split;
        record.Duplex = c.duplex;
        record.Select = c.group;
        ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, record).ok());
        EXPECT_EQ(bench.radio.state.memory(12).split, c.stored_split);
        EXPECT_EQ(bench.radio.state.memory(12).select_group, c.group);
    }
}

TEST(MemoryOperations, AnAcceptedBlankingWriteClearsAndSelects) {
    Bench bench;
    // Channel 12 is marked as holding something, so clearing it can be seen.
    bench.radio.state.memory(12).empty = false;
    MemoryChannel record = repeater();
    record.FrequencyHz = 0;
    ASSERT_TRUE(write_memory_channel(&bench.port, 0x94, record).ok());
    EXPECT_TRUE(bench.radio.state.memory(12).empty);
    ASSERT_EQ(bench.port.written().size(), 2u);
    // The first frame is the 10-byte blanking write, the second the selection of channel 12.
    EXPECT_EQ(bench.port.written()[0].bytes.size(), 10u);
    EXPECT_EQ(bench.radio.state.selected_memory, 12);
}

TEST(MemoryOperations, ARefusedWriteSelectsNothing) {
    Bench bench;
    bench.radio.options.nak_all = true;
    const MemoryChannel record = repeater();
    const auto written = write_memory_channel(&bench.port, 0x94, record);
    ASSERT_FALSE(written.ok());
    // The error quotes the write frame sent and the FA reply; no selection follows, so one frame
    // is written and selected_memory stays 0.
    EXPECT_EQ(written.error(), "NAK 0xFA | TX: [" + hex_dump(*memory_write_frame(0x94, record)) +
                                   "] | RX: [FE FE E0 94 FA FD]");
    EXPECT_EQ(bench.port.written().size(), 1u);
    EXPECT_EQ(bench.radio.state.selected_memory, 0);
}

TEST(MemoryOperations, ARadioAtAddressFaRefusesEveryWrite) {
    Bench bench;
    bench.radio.state.address = 0xFA;
    // With the radio's own address equal to the refusal code 0xFA, the write is reported as
    // refused though the simulator stored it.
    const auto written = write_memory_channel(&bench.port, 0xFA, repeater());
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().rfind("NAK 0xFA | TX: [", 0), 0u);
    EXPECT_FALSE(bench.radio.state.memory(12).empty);  // the radio took it; the program cannot tell
}

TEST(MemoryOperations, SilenceAndCutRepliesLeaveTheRecordUnchanged) {
    // Each case arms the simulator one way; write_fails marks the only case where a write is then
    // tried.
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
        // The read fails with the timeout error after at least 400 ms of fake time and leaves the
        // record as it was.
        EXPECT_GE(bench.time.clock.now() - start, 400ms);
        if (!c.write_fails) continue;
        const auto written = write_memory_channel(&bench.port, 0x94, channel);
        ASSERT_FALSE(written.ok());
        // The read left the radio owing an answer: the resync before the write gets none, so the
        // write is kept back and nothing is selected.
        EXPECT_EQ(written.error(), kKeptBackText);
        // Only two frames leave the port across the failed read and the write attempt.
        EXPECT_EQ(bench.port.written().size(), 2u);
    }
}

TEST(MemoryOperations, EchoNoiseAndPiecesAreTolerated) {
    Bench bench;
    // Echoed frames, the stray bytes 00 FE 13 and replies cut into 7-byte pieces 9 ms apart must
    // all be absorbed.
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

TEST(MemoryOperations, AChannelNumberTheRadioDoesNotHaveIsNeitherReadNorSelected) {
    Bench bench;
    MemoryChannel channel = repeater();
    channel.Channel = 102;
    const MemoryChannel before = channel;
    // Channel 102 is refused for a read and 0 for a selection, both before any frame is sent.
    EXPECT_EQ(read_memory_channel(&bench.port, 0x94, channel).error(),
              "numéro de canal hors de la plage de l'IC-7300, non lu");
    EXPECT_EQ(channel, before);
    EXPECT_EQ(select_memory_channel(&bench.port, 0x94, 0).error(),
              "numéro de canal hors de la plage de l'IC-7300, non sélectionné");
    EXPECT_TRUE(bench.radio.received().empty());
}

TEST(MemoryOperations, WithoutAPortNothingHappens) {
    MemoryChannel channel = repeater();
    const MemoryChannel before = channel;
    // All three calls are made with a null port; each reports the same error and none changes the
    // record.
    for (const auto& result : {read_memory_channel(nullptr, 0x94, channel), write_memory_channel(nullptr, 0x94, channel),
                               select_memory_channel(nullptr, 0x94, 3)}) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "Port série non connecté");
    }
    EXPECT_EQ(channel, before);
}

}  // namespace
}  // namespace varnolt
