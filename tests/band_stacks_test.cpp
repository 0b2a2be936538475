/*
 * Exercises the band-stack CI-V helpers: band codes mapped to the radio's band bytes, the 1A 01
 * frames that write or read one stack register, reply parsing into a StackRegister, and block
 * reads and writes over a list of bands on a simulated radio. A register frame carries the band
 * byte, the index, five BCD frequency bytes lowest digits first, mode, filter, a data and tone
 * byte, then the two tones as three BCD bytes each in tenths of a hertz.
 */
#include "civ/band_stacks.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "civ/band_codes.hpp"
#include "model/factory.hpp"
#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

// A 14.074 MHz USB data register with both tones set; its frame is spelled out byte by byte below.
StackRegister ft8_register() {
    StackRegister r;
    r.StackIndex = 2;
    r.FrequencyHz = 14'074'000;
    r.Mode = OperatingMode::USB;
    r.DataMode = true;
    r.Filter = 2;
    r.ToneMode = ToneMode::Tone;
    r.RepeaterToneHz = 1000;
    r.TSqlHz = 2541;
    return r;
}

// Wraps the data bytes in a reply header for band byte 05 and register 02, then appends FD.
Bytes stack_reply(Bytes data) {
    data.insert(data.begin(), {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x01, 0x05, 0x02});
    data.push_back(0xFD);
    return data;
}

TEST(BandCodes, TheRadiosRegistersAndTheBandsWithout) {
    EXPECT_EQ(radio_band_byte(1), 0x01);
    EXPECT_EQ(radio_band_byte(10), 0x10);
    // Code 11 has no radio byte and code 12 maps to 0x11, so codes and radio bytes part from 11
    // on.
    EXPECT_EQ(radio_band_byte(12), 0x11);  // GENE
    for (const std::uint8_t none : {0, 11, 13, 14, 255}) EXPECT_EQ(radio_band_byte(none), std::nullopt) << int(none);
    EXPECT_EQ(band_stack_setting(11), "Pile de bande 70 MHz (4m)");
    EXPECT_EQ(band_stack_setting(40), "Pile de bande 40");
}

TEST(StackRegisterFrames, WriteFrameByteByByte) {
    const auto frame = build_stack_register_frame(0x94, 5, ft8_register());
    ASSERT_TRUE(frame);
    // Bytes 13 and 14 are mode 01 and filter 2, and byte 15 is the data and tone byte 11. Then
    // come 00 10 00 for 100.0 Hz and 00 25 41 for 254.1 Hz.
    EXPECT_EQ(*frame, (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x01, 0x05, 0x02, 0x00, 0x40, 0x07, 0x14, 0x00, 0x01,
                             0x02, 0x11, 0x00, 0x10, 0x00, 0x00, 0x25, 0x41, 0xFD}));
    EXPECT_EQ(build_stack_register_frame(0x94, 12, ft8_register())->at(6), 0x11);
    EXPECT_FALSE(build_stack_register_frame(0x94, 11, ft8_register()));
    EXPECT_FALSE(build_stack_register_read(0x94, 13, 1));
    EXPECT_EQ(*build_stack_register_read(0x94, 3, 3), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x01, 0x03, 0x03, 0xFD}));
}

TEST(StackRegisterFrames, AnIndexBeyondTheBcdByteIsHeldAt99NotWrappedOntoARealRegister) {
    const struct {
        std::uint8_t index;
        std::uint8_t wire;
    } cases[] = {{1, 0x01}, {3, 0x03}, {4, 0x04}, {99, 0x99}, {100, 0x99}, {101, 0x99}, {255, 0x99}};
    for (const auto& c : cases) {
        StackRegister r = ft8_register();
        r.StackIndex = c.index;
        EXPECT_EQ(build_stack_register_frame(0x94, 5, r)->at(7), c.wire) << int(c.index);
    }
}

TEST(StackRegisterReply, DecodesEveryFieldAndToleratesShortReplies) {
    StackRegister r;
    r.StackIndex = 2;
    ASSERT_TRUE(parse_stack_register_reply(stack_reply({0x00, 0x40, 0x07, 0x14, 0x00, 0x01, 0x02, 0x11, 0x00, 0x10,
                                                        0x00, 0x00, 0x25, 0x41}),
                                           5, r)
                    .ok());
    StackRegister expected = ft8_register();
    EXPECT_EQ(r, expected);

    // The FD is byte 15 from the 1A: no tone-squelch bytes, the tone-squelch tone stays.
    StackRegister partial;
    partial.TSqlHz = 1318;
    partial.StackIndex = 2;
    ASSERT_TRUE(parse_stack_register_reply(stack_reply({0x00, 0x00, 0x50, 0x03, 0x00, 0x06, 0x05, 0x22, 0x00,
                                                        0x25, 0x50}),
                                           5, partial)
                    .ok());
    EXPECT_EQ(partial.FrequencyHz, 3'500'000u);
    EXPECT_EQ(partial.Mode, OperatingMode::USB);  // radio code 06
    EXPECT_EQ(partial.Filter, 1);                 // 05 is no filter
    EXPECT_EQ(partial.ToneMode, ToneMode::TSql);
    EXPECT_TRUE(partial.DataMode);
    EXPECT_EQ(partial.RepeaterToneHz, 885);  // 255.0 Hz is out of range
    EXPECT_EQ(partial.TSqlHz, 1318);

    // A reply too short for the frequency, or one without the 1A 01 signature, fails and leaves
    // every field as it was.
    StackRegister untouched = ft8_register();
    EXPECT_EQ(parse_stack_register_reply(stack_reply({0x00, 0x40}), 5, untouched).error(),
              "Trame de réponse 1A 01 incomplète");
    EXPECT_EQ(parse_stack_register_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, 5, untouched).error(),
              "Signature CI-V 1A 01 non trouvée dans la réponse");
    EXPECT_EQ(untouched, ft8_register());
}

TEST(BandStackBlocks, WriteAndReadBackThroughTheRadio) {
    RadioBench bench;
    const std::vector<BandStack> sent = make_default_band_stacks();
    LogList log;
    // As these cases fill the summary, its positions count registers handled, unanswered ones,
    // refusals, and registers of bands the radio lacks. 33 plus 6 is 13 bands of three registers
    // each, and each of the two missing bands is logged once.
    EXPECT_EQ(write_band_stacks(&bench.port, 0x94, sent, &log), (BlockSummary{33, 0, 0, 6}));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].message, not_available_text("Pile de bande 70 MHz (4m)"));
    EXPECT_EQ(log[1].message, not_available_text("Pile de bande 5 MHz (60m)"));
    EXPECT_EQ(bench.radio.state.band_stacks[10][0].frequency_hz, 15'000'000u);  // GENE is the radio's band 11
    EXPECT_EQ(bench.radio.state.band_stacks[2][1].data_tone, 0x10);             // 7.074 MHz USB data

    // Every frequency is first set to 1, so a register the read never reaches still shows 1.
    std::vector<BandStack> back = sent;
    for (BandStack& band : back)
        for (StackRegister& r : band.registers) r.FrequencyHz = 1;
    EXPECT_EQ(read_band_stacks(&bench.port, 0x94, back), (BlockSummary{33, 0, 0, 6}));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const bool on_radio = radio_band_byte(sent[i].BandCode).has_value();
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(back[i].registers[k].FrequencyHz, on_radio ? sent[i].registers[k].FrequencyHz : 1u)
                << "band " << int(sent[i].BandCode);
        if (on_radio) {
            EXPECT_EQ(back[i], sent[i]);
        }
    }
}

TEST(BandStackBlocks, RegisterIndicesAndPauses) {
    RadioBench bench;
    std::vector<BandStack> bands(1);
    bands[0].BandCode = 4;
    bands[0].registers[0].StackIndex = 1;
    bands[0].registers[1].StackIndex = 1;
    bands[0].registers[2].StackIndex = 3;
    bench.radio.state.band_stacks[3][0].frequency_hz = 10'100'000;
    bench.radio.state.band_stacks[3][2].frequency_hz = 10'140'000;

    // Registers 0 and 1 share index 1, so only two reads go out and register 1 keeps 0 Hz. The
    // pause after the last read is 25 ms.
    EXPECT_EQ(read_band_stacks(&bench.port, 0x94, bands), (BlockSummary{2, 0, 0, 0}));
    EXPECT_EQ(bench.bodies(), (std::vector<Bytes>{{0x1A, 0x01, 0x04, 0x01}, {0x1A, 0x01, 0x04, 0x03}}));
    EXPECT_EQ(bands[0].registers[0].FrequencyHz, 10'100'000u);
    EXPECT_EQ(bands[0].registers[1].FrequencyHz, 0u);
    EXPECT_EQ(bands[0].registers[2].FrequencyHz, 10'140'000u);
    EXPECT_EQ(bench.time.clock.sleeps().back(), 25ms);

    // Writing repeats the shared index: three frames follow the two reads, and the last pause is
    // 30 ms.
    write_band_stacks(&bench.port, 0x94, bands);
    const auto bodies = bench.bodies();
    ASSERT_EQ(bodies.size(), 5u);
    EXPECT_EQ(bodies[2][3], 0x01);
    EXPECT_EQ(bodies[3][3], 0x01);
    EXPECT_EQ(bodies[4][3], 0x03);
    EXPECT_EQ(bench.time.clock.sleeps().back(), 30ms);
}

TEST(BandStackBlocks, RefusalsSilenceAndNoPort) {
    RadioBench bench;
    bench.radio.options.nak_all = true;
    std::vector<BandStack> bands = make_default_band_stacks();
    const std::vector<BandStack> before = bands;
    // With every frame refused, all 33 count as refusals both ways. A silent radio counts them as
    // unanswered, and neither case changes the bands.
    EXPECT_EQ(write_band_stacks(&bench.port, 0x94, bands), (BlockSummary{33, 0, 33, 6}));
    EXPECT_EQ(read_band_stacks(&bench.port, 0x94, bands), (BlockSummary{33, 0, 33, 6}));
    bench.radio.options = {};
    bench.radio.options.silent = true;
    EXPECT_EQ(read_band_stacks(&bench.port, 0x94, bands), (BlockSummary{33, 33, 0, 6}));
    EXPECT_EQ(bands, before);

    EXPECT_EQ(read_band_stacks(nullptr, 0x94, bands), BlockSummary{});
    EXPECT_EQ(write_band_stacks(nullptr, 0x94, bands), BlockSummary{});
}

}  // namespace
}  // namespace varnolt
