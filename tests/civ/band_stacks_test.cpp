/*
 * Exercises the band-stack CI-V helpers: band-code mapping, the 1A 01 frames for one register, the
 * checks that keep a value the radio cannot hold out of a frame, reply parsing into a
 * StackRegister, and block and single-register operations on a simulated radio behind a RadioBench
 * port. A frame carries band byte, index, five BCD frequency bytes lowest digits first, mode,
 * filter, a data and tone byte, and two tones as three BCD bytes each in tenths of a hertz. A
 * corrupt or refused reply leaves the register as it was.
 */
#include "civ/band_stacks.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "civ/band_codes.hpp"
#include "model/factory.hpp"
#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

// A 14.074 MHz USB data register with both tones set; its frame and reply are spelled out byte by
// byte below.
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

// Prefixes a reply header for band byte 05 and register 02 and appends FD. A whole reply has 14
// data bytes and 23 bytes in all.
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

// A register holding a value the radio cannot hold is not framed: before, an index of 100 went out
// as 99, a tone of 0 as 88.5 Hz and a frequency of 30 kHz AM was written into the radio.
TEST(StackRegisterFrames, ValuesTheRadioCannotHoldAreNotFramed) {
    const struct {
        // Each case changes one field of the good register. Indices 4 and 100, 29 999 Hz, a tone
        // of 0 and mode 8 are each refused with their own message, and no frame is built.
        void (*change)(StackRegister&);
        const char* error;
    } cases[] = {
        {[](StackRegister& r) { r.StackIndex = 4; }, "registre 4 hors de la plage de l'IC-7300, non envoyé"},
        {[](StackRegister& r) { r.StackIndex = 100; }, "registre 100 hors de la plage de l'IC-7300, non envoyé"},
        {[](StackRegister& r) { r.FrequencyHz = 29'999; },
         "fréquence 29 999 Hz hors de la plage de l'IC-7300, non envoyé"},
        {[](StackRegister& r) { r.RepeaterToneHz = 0; },
         "tonalité 0.0 Hz hors de la plage de l'IC-7300, non envoyé"},
        {[](StackRegister& r) { r.Mode = static_cast<OperatingMode>(8); },
         "mode 8 hors de la plage de l'IC-7300, non envoyé"},
    };
    for (const auto& c : cases) {
        StackRegister r = ft8_register();
        c.change(r);
        EXPECT_EQ(build_stack_register_frame(0x94, 5, r).error(), c.error);
    }
}

TEST(StackRegisterReply, DecodesEveryField) {
    StackRegister r;
    r.StackIndex = 2;
    // The frequency bytes 00 40 07 14 00 give 14 074 000 Hz: 4 thousands, 7 ten-thousands and 14
    // millions.
    const Status decoded = parse_stack_register_reply(
        stack_reply({0x00, 0x40, 0x07, 0x14, 0x00, 0x01, 0x02, 0x11, 0x00, 0x10, 0x00, 0x00, 0x25, 0x41}), 5, r);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(r, ft8_register());
}

// A short reply, a digit that is no decimal, or a value the radio does not have is a corrupt reply
// that changes nothing: before, a reply one byte short stored a band stack at 30 kHz AM.
TEST(StackRegisterReply, CorruptRepliesChangeNothing) {
    const Bytes whole{0x00, 0x40, 0x07, 0x14, 0x00, 0x01, 0x02, 0x11, 0x00, 0x10, 0x00, 0x00, 0x25, 0x41};
    // Copies the whole reply with one data byte replaced. Data index i is byte i + 9 of the reply
    // counted from 1, so index 1 is the 10th byte in the message.
    const auto with = [&](std::size_t at, std::uint8_t byte) {
        Bytes data = whole;
        data[at] = byte;
        return stack_reply(data);
    };
    const struct {
        const char* what;
        Bytes reply;
        const char* reason;
    } cases[] = {
        {"a byte lost", stack_reply(Bytes(whole.begin() + 1, whole.end())), "longueur 22 au lieu de 23"},
        {"tone squelch missing", stack_reply(Bytes(whole.begin(), whole.end() - 3)), "longueur 20 au lieu de 23"},
        {"frequency digit 4A", with(1, 0x4A), "chiffre BCD invalide 0x4A à l'octet 10"},
        {"mode 06", with(5, 0x06), "mode = 0x06, hors des valeurs de l'IC-7300"},
        {"filter 05", with(6, 0x05), "filtre = 0x05, hors des valeurs de l'IC-7300"},
        {"tone type 3", with(7, 0x13), "mode data / type de tonalité = 0x13, hors des valeurs de l'IC-7300"},
        {"tone 250.0", with(9, 0x25), "tonalité 250.0 Hz hors de la liste de l'IC-7300"},
        {"frequency 0", stack_reply({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x11, 0x00, 0x10, 0x00, 0x00, 0x25, 0x41}),
         "fréquence 0 Hz hors de la plage de l'IC-7300"},
    };
    for (const auto& c : cases) {
        StackRegister untouched = ft8_register();
        // Each corrupt reply reports its reason followed by a hex dump of the whole reply as
        // received.
        EXPECT_EQ(parse_stack_register_reply(c.reply, 5, untouched).error(),
                  fmt::format("Réponse corrompue ({}) | RX: [{}]", c.reason, hex_dump(c.reply)))
            << c.what;
        EXPECT_EQ(untouched, ft8_register()) << c.what;
    }
    StackRegister untouched = ft8_register();
    // A reply lacking the 1A 01 command bytes, such as a bare FA, fails with a signature message
    // instead.
    EXPECT_EQ(parse_stack_register_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, 5, untouched).error(),
              "Signature CI-V 1A 01 non trouvée dans la réponse");
}

TEST(BandStackBlocks, WriteAndReadBackThroughTheRadio) {
    RadioBench bench;
    const std::vector<BandStack> sent = make_default_band_stacks();
    LogList log;
    // As these cases fill the summary, its positions count registers handled, failures other than
    // refusals, refusals, and registers of bands the radio lacks. 33 plus 6 is 13 bands of three
    // registers each, and each of the two missing bands is logged once.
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
    bands[0].registers[1].FrequencyHz = 10'120'000;
    bench.radio.state.band_stacks[3][0].frequency_hz = 10'100'000;
    bench.radio.state.band_stacks[3][2].frequency_hz = 10'140'000;

    // Registers 0 and 1 share index 1, so only two reads go out and register 1 keeps its own 10
    // 120 000 Hz. The pause after the last read is 25 ms.
    EXPECT_EQ(read_band_stacks(&bench.port, 0x94, bands), (BlockSummary{2, 0, 0, 0}));
    EXPECT_EQ(bench.bodies(), (std::vector<Bytes>{{0x1A, 0x01, 0x04, 0x01}, {0x1A, 0x01, 0x04, 0x03}}));
    EXPECT_EQ(bands[0].registers[0].FrequencyHz, 10'100'000u);
    EXPECT_EQ(bands[0].registers[1].FrequencyHz, 10'120'000u);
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

TEST(BandStackBlocks, ARegisterTheRadioCannotHoldIsNamedAndNotSent) {
    RadioBench bench;
    std::vector<BandStack> bands(1);
    bands[0].BandCode = 5;
    for (std::uint8_t k = 0; k < 3; ++k) bands[0].registers[k] = {static_cast<std::uint8_t>(k + 1), 14'074'000};
    bands[0].registers[1].FrequencyHz = 30'000'000'000;
    LogList log;
    // The 30 GHz register counts as handled and failed, is named by band and stack number, and is
    // left out, so only two frames reach the radio.
    const BlockSummary summary = write_band_stacks(&bench.port, 0x94, bands, &log);
    EXPECT_EQ(summary, (BlockSummary{3, 1, 0, 0}));
    EXPECT_EQ(summary.failures, (std::vector<ItemFailure>{
                                    {"Bande 5 Pile 2", "fréquence 30 000 000 000 Hz hors de la plage de l'IC-7300, non envoyé"}}));
    EXPECT_EQ(bench.bodies().size(), 2u);
    for (const auto& body : bench.bodies()) EXPECT_NE(body[3], 0x02);
}

TEST(BandStackBlocks, ACorruptReplyKeepsTheRegisterAndIsNamed) {
    RadioBench bench;
    // The simulated radio drops a byte from its reply to the request for band 4, register 2.
    bench.radio.options.lost_bytes = {{{0x1A, 0x01, 0x04, 0x02}, 9}};
    std::vector<BandStack> bands(1);
    bands[0].BandCode = 4;
    for (std::uint8_t k = 0; k < 3; ++k) bands[0].registers[k] = {static_cast<std::uint8_t>(k + 1), 10'100'000};
    const StackRegister kept = bands[0].registers[1];
    LogList log;
    const BlockSummary summary = read_band_stacks(&bench.port, 0x94, bands, &log);
    EXPECT_EQ(summary, (BlockSummary{3, 1, 0, 0}));
    // Register 1 keeps what it held, register 0 still reads, and the failure reason starts with
    // the length check.
    EXPECT_EQ(bands[0].registers[1], kept);
    EXPECT_EQ(bands[0].registers[0].FrequencyHz, bench.radio.state.band_stacks[3][0].frequency_hz);
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_EQ(summary.failures[0].item, "Bande 4 Pile 2");
    EXPECT_EQ(summary.failures[0].reason.rfind("Réponse corrompue (longueur 22 au lieu de 23) | RX: [", 0), 0u)
        << summary.failures[0].reason;
}

TEST(BandStackBlocks, RefusalsSilenceAndNoPort) {
    RadioBench bench;
    bench.radio.options.nak_all = true;
    std::vector<BandStack> bands = make_default_band_stacks();
    const std::vector<BandStack> before = bands;
    // With every frame refused, all 33 count as refusals both ways. A silent radio moves them to
    // the second position, and neither case changes the bands.
    EXPECT_EQ(write_band_stacks(&bench.port, 0x94, bands), (BlockSummary{33, 0, 33, 6}));
    EXPECT_EQ(read_band_stacks(&bench.port, 0x94, bands), (BlockSummary{33, 0, 33, 6}));
    bench.radio.options = {};
    bench.radio.options.silent = true;
    EXPECT_EQ(read_band_stacks(&bench.port, 0x94, bands), (BlockSummary{33, 33, 0, 6}));
    EXPECT_EQ(bands, before);

    EXPECT_EQ(read_band_stacks(nullptr, 0x94, bands), BlockSummary{});
    EXPECT_EQ(write_band_stacks(nullptr, 0x94, bands), BlockSummary{});
}

// A register read or written alone (the tab's row buttons) fails with the same reason as in the
// batch, and a refused read is counted as a refusal, not as a corrupt reply.
TEST(BandStackRegister, AloneOrInABatchARefusalReadsTheSame) {
    RadioBench bench;
    bench.radio.options.nak_all = true;
    std::vector<BandStack> bands(1);
    bands[0].BandCode = 5;
    for (std::uint8_t k = 0; k < 3; ++k) bands[0].registers[k] = {static_cast<std::uint8_t>(k + 1), 14'074'000};
    const std::vector<BandStack> before = bands;

    StackRegister alone = bands[0].registers[1];
    // A refused read comes back as a signature failure flagged as refused. The batch lists the
    // same reason under the item name of band and stack.
    const StackRegisterRead read = read_band_stack_register(&bench.port, 0x94, 5, alone, 150ms);
    EXPECT_TRUE(read.refused);
    EXPECT_EQ(read.outcome.error(), "Signature CI-V 1A 01 non trouvée dans la réponse");
    EXPECT_EQ(alone, before[0].registers[1]);
    const BlockSummary batch_read = read_band_stacks(&bench.port, 0x94, bands);
    EXPECT_EQ(batch_read, (BlockSummary{3, 0, 3, 0}));
    EXPECT_EQ(batch_read.failures[1], (ItemFailure{"Bande 5 Pile 2", read.outcome.error()}));
    EXPECT_EQ(bands, before);

    // A refused write reports NAK 0xFA with the frame sent, which is the same text the batch
    // stores for that register.
    const Status written = write_band_stack_register(&bench.port, 0x94, 5, alone, 150ms);
    EXPECT_EQ(written.error().rfind("NAK 0xFA | TX: [FE FE 94 E0 1A 01 05 02 ", 0), 0u) << written.error();
    const BlockSummary batch_write = write_band_stacks(&bench.port, 0x94, bands);
    EXPECT_EQ(batch_write, (BlockSummary{3, 0, 3, 0}));
    EXPECT_EQ(batch_write.failures[1], (ItemFailure{"Bande 5 Pile 2", written.error()}));

    // A band the radio keeps no registers for sends nothing.
    const std::size_t sent = bench.bodies().size();
    // Band codes 11 and 13 get the not-available text for their setting name, and no frame is
    // added to the bench.
    EXPECT_EQ(read_band_stack_register(&bench.port, 0x94, 11, alone, 150ms).outcome.error(),
              not_available_text(band_stack_setting(11)));
    EXPECT_EQ(write_band_stack_register(&bench.port, 0x94, 13, alone, 150ms).error(),
              not_available_text(band_stack_setting(13)));
    EXPECT_EQ(bench.bodies().size(), sent);
}

}  // namespace
}  // namespace varnolt
