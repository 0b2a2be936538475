/*
 * Checks the RTTY decoder settings block. It covers single bytes converted into and out of
 * RttyDecoderSettings fields, the whole block written and read through a RadioBench whose port
 * talks to a simulated radio, and single-parameter exchanges with their exact error texts. Block
 * calls return a BlockSummary that is compared as a whole. Across these tests its four numbers
 * follow the exchanges made, the items that failed, the items refused and the items with no
 * command. A null port yields an empty summary and sends nothing.
 */
#include "civ/rtty_decoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

TEST(RttyDecoderConversions, BytesReadFromTheRadio) {
    RttyDecoderSettings s;
    // Mark codes start at 00 for 1275 Hz. The byte 05 still lands on 2125 Hz here, the value the
    // factory write sends as code 02.
    apply_rtty_byte(RttyItem::Mark, 0x00, s);
    EXPECT_EQ(s.MarkHz, 1275);
    apply_rtty_byte(RttyItem::Mark, 0x05, s);
    EXPECT_EQ(s.MarkHz, 2125);
    apply_rtty_byte(RttyItem::Shift, 0x02, s);
    EXPECT_EQ(s.ShiftHz, 425);
    // Shift byte 07 lands on 170 Hz, the same value that factory shift code 00 carries.
    apply_rtty_byte(RttyItem::Shift, 0x07, s);
    EXPECT_EQ(s.ShiftHz, 170);
    apply_rtty_byte(RttyItem::Polarity, 0x01, s);
    EXPECT_TRUE(s.KeyingPolarityRev);
    apply_rtty_byte(RttyItem::TwinPeakFilter, 0x00, s);
    EXPECT_FALSE(s.TwinPeakFilter);

    // Stamp on/off and its base share one field. Turning the stamp on keeps the base already
    // chosen, the base byte picks Local or UTC, and turning it off gives Off whatever the base.
    s.TimeStampMode = TimeStampMode::Utc;
    apply_rtty_byte(RttyItem::TimeStamp, 0x01, s);  // on: the base decides
    EXPECT_EQ(s.TimeStampMode, TimeStampMode::Utc);
    apply_rtty_byte(RttyItem::TimeStampBase, 0x00, s);
    EXPECT_EQ(s.TimeStampMode, TimeStampMode::Local);
    apply_rtty_byte(RttyItem::TimeStampBase, 0x01, s);
    EXPECT_EQ(s.TimeStampMode, TimeStampMode::Utc);
    apply_rtty_byte(RttyItem::TimeStamp, 0x00, s);
    EXPECT_EQ(s.TimeStampMode, TimeStampMode::Off);

    // AutoNewLine and LogFormat have no command on the radio, so applying their bytes leaves every
    // field as it was.
    const RttyDecoderSettings before = s;
    apply_rtty_byte(RttyItem::AutoNewLine, 0x00, s);
    apply_rtty_byte(RttyItem::LogFormat, 0x01, s);
    EXPECT_EQ(s, before);
}

TEST(RttyDecoderConversions, BytesSentToTheRadio) {
    const RttyDecoderSettings factory;
    struct Case {
        RttyItem item;
        std::optional<std::uint8_t> byte;
    };
    // An empty byte marks an item with no command; the block write skips it and names it in a
    // warning instead.
    const Case cases[] = {
        {RttyItem::Mark, 0x02},          {RttyItem::Shift, 0x00},      {RttyItem::Polarity, 0x00},
        {RttyItem::Usos, 0x01},          {RttyItem::AutoNewLine, {}},  {RttyItem::TwinPeakFilter, 0x01},
        {RttyItem::TimeStamp, 0x01},     {RttyItem::TimeStampBase, 0x01}, {RttyItem::SdLogging, 0x00},
        {RttyItem::LogFormat, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtty_byte_to_send(c.item, factory), c.byte) << rtty_row(c.item).name;

    // A mark is sent as the code of a known frequency: 1615 Hz is code 01, between 1275 Hz (00)
    // and 2125 Hz (02).
    RttyDecoderSettings s;
    s.MarkHz = 2000;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::Mark, s), 0x02);
    s.MarkHz = 1615;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::Mark, s), 0x01);
    s.ShiftHz = 850;  // no code on the radio
    EXPECT_EQ(rtty_byte_to_send(RttyItem::Shift, s), std::nullopt);
    s.ShiftHz = 200;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::Shift, s), 0x01);
    s.TimeStampMode = TimeStampMode::Local;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::TimeStampBase, s), 0x00);
    s.TimeStampMode = TimeStampMode::Off;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::TimeStamp, s), 0x00);
    s.TimeStampMode = static_cast<TimeStampMode>(7);  // from a file: shown as UTC, sent as UTC
    EXPECT_EQ(rtty_byte_to_send(RttyItem::TimeStamp, s), 0x01);
    EXPECT_EQ(rtty_byte_to_send(RttyItem::TimeStampBase, s), 0x01);
}

TEST(RttyDecoderBlock, FactoryWriteSendsTheRadiosCommands) {
    RadioBench bench;
    // Ten items give eight commands because AutoNewLine and LogFormat have none. The twin peak
    // filter uses its own 16 4F command, with no item number.
    EXPECT_EQ(write_rtty_decoder(&bench.port, 0x94, RttyDecoderSettings{}), (BlockSummary{8, 0, 0, 2}));
    EXPECT_EQ(bench.bodies(), (std::vector<Bytes>{
                                  {0x1A, 0x05, 0x00, 0x36, 0x02},  // mark 2125 Hz
                                  {0x1A, 0x05, 0x00, 0x37, 0x00},  // shift 170 Hz
                                  {0x1A, 0x05, 0x00, 0x38, 0x00},  // normal polarity
                                  {0x1A, 0x05, 0x01, 0x68, 0x01},  // USOS on
                                  {0x16, 0x4F, 0x01},              // twin peak filter on
                                  {0x1A, 0x05, 0x01, 0x75, 0x01},  // time stamp on ...
                                  {0x1A, 0x05, 0x01, 0x76, 0x01},  // ... in UTC
                                  {0x1A, 0x05, 0x01, 0x73, 0x00},  // SD log off
                              }));
    // Exchanges are paced 20 ms apart, so eight commands leave seven gaps.
    const auto sleeps = bench.time.clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 20ms), 7);
}

TEST(RttyDecoderBlock, WriteThenReadBack) {
    RadioBench bench;
    RttyDecoderSettings sent;
    sent.MarkHz = 1275;
    sent.ShiftHz = 425;
    sent.KeyingPolarityRev = true;
    sent.DecodeUsos = false;
    sent.TwinPeakFilter = false;
    sent.TimeStampMode = TimeStampMode::Local;
    sent.SdLogging = true;
    ASSERT_EQ(write_rtty_decoder(&bench.port, 0x94, sent), (BlockSummary{8, 0, 0, 2}));

    RttyDecoderSettings back;
    // The two fields without a command are set away from their factory values, so the read shows
    // they stay untouched.
    back.AutoCrLf = false;
    back.LogFormat = LogFormat::Baudot;
    EXPECT_EQ(read_rtty_decoder(&bench.port, 0x94, back), (BlockSummary{8, 0, 0, 2}));
    RttyDecoderSettings expected = sent;
    expected.AutoCrLf = false;  // neither has a command: they keep their values
    expected.LogFormat = LogFormat::Baudot;
    EXPECT_EQ(back, expected);
}

TEST(RttyDecoderBlock, TimeStampOffSendsNoBaseAndShift850SendsNothing) {
    RadioBench bench;
    RttyDecoderSettings sent;
    sent.TimeStampMode = TimeStampMode::Off;
    sent.ShiftHz = 850;
    LogList log;
    // Two exchanges fewer than the factory write. The 850 Hz shift has no code and joins the two
    // commandless items as a third warning, and with the stamp off its base is not sent.
    EXPECT_EQ(write_rtty_decoder(&bench.port, 0x94, sent, &log), (BlockSummary{6, 0, 0, 3}));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].message, not_available_text("RTTY Shift 850 Hz"));
    EXPECT_EQ(log[1].message, not_available_text("RTTY Auto CR / LF"));
    EXPECT_EQ(log[2].message, not_available_text("RTTY Format du journal SD"));
    EXPECT_TRUE(std::all_of(log.begin(), log.end(), [](const LogEntry& e) { return e.kind == LogKind::Warn; }));
    const auto commands = bench.bodies();
    // Neither the shift command nor the stamp-base command may open any body sent to the radio.
    for (const Bytes& absent : {Bytes{0x1A, 0x05, 0x00, 0x37}, Bytes{0x1A, 0x05, 0x01, 0x76}})
        EXPECT_TRUE(std::none_of(commands.begin(), commands.end(), [&](const Bytes& body) {
            // std::search landing on the body's first byte means the body begins with that command
            // prefix.
            return std::search(body.begin(), body.end(), absent.begin(), absent.end()) == body.begin();
        }));
    // The read starts from a factory record. The radio reports the stamp off, so its base is not
    // read and only seven exchanges happen. The shift comes back as the radio's own 170 Hz because
    // no write replaced it.
    RttyDecoderSettings back;  // UTC
    EXPECT_EQ(read_rtty_decoder(&bench.port, 0x94, back), (BlockSummary{7, 0, 0, 2}));
    EXPECT_EQ(back.TimeStampMode, TimeStampMode::Off);
    EXPECT_EQ(back.ShiftHz, 170);  // the radio kept its own
}

TEST(RttyDecoderParams, RepliesAndTheirErrors) {
    // Each call below is answered by the reply scripted just before it.
    RadioBench bench(false);
    const RttyDecoderRow& mark = rtty_row(RttyItem::Mark);
    // A full mark reply is 10 bytes: FE FE, the two addresses swapped from the request, the echoed
    // 1A 05 00 36, one value byte and FD. This reply lacks the value.
    bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x36, 0xFD});
    EXPECT_EQ(read_rtty_decoder_param(&bench.port, 0x94, mark).error(),
              "Réponse corrompue (longueur 9 au lieu de 10) | RX: [FE FE E0 94 1A 05 00 36 FD]");
    // Mark codes stop at 02 (2125 Hz): 03 is no mark the radio has, not 2125 Hz by default.
    bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x36, 0x03, 0xFD});
    EXPECT_EQ(read_rtty_decoder_param(&bench.port, 0x94, mark).error(),
              "Réponse corrompue (RTTY Mark = 0x03, hors des valeurs de l'IC-7300) | RX: [FE FE E0 94 1A 05 00 36 03 FD]");
    // One byte too many is just as corrupt, even though the first value byte is a valid code.
    bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x36, 0x01, 0x00, 0xFD});
    EXPECT_EQ(read_rtty_decoder_param(&bench.port, 0x94, mark).error(),
              "Réponse corrompue (longueur 11 au lieu de 10) | RX: [FE FE E0 94 1A 05 00 36 01 00 FD]");
    // FA is the refusal; the error quotes both the frame sent and the one received.
    bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD});
    EXPECT_EQ(read_rtty_decoder_param(&bench.port, 0x94, mark).error(),
              "NAK 0xFA paramètre RTTY 1A 05 00 36 | TX: [FE FE 94 E0 1A 05 00 36 FD] | RX: [FE FE E0 94 FA FD]");
    bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x36, 0x01, 0xFD});
    EXPECT_EQ(*read_rtty_decoder_param(&bench.port, 0x94, mark), 0x01);
    // Writes report a refusal the same way, and the twin peak frame carries 16 4F followed
    // directly by its value 01.
    bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD});
    EXPECT_EQ(write_rtty_decoder_param(&bench.port, 0x94, rtty_row(RttyItem::TwinPeakFilter), 0x01).error(),
              "NAK 0xFA paramètre RTTY 16 4F | TX: [FE FE 94 E0 16 4F 01 FD] | RX: [FE FE E0 94 FA FD]");
    // LogFormat has no command, so reading it can only fail.
    EXPECT_FALSE(read_rtty_decoder_param(&bench.port, 0x94, rtty_row(RttyItem::LogFormat)).ok());
    EXPECT_EQ(read_rtty_decoder_param(nullptr, 0x94, mark).error(), "Port série non connecté");
}

// A mark or shift the radio has no code for is neither sent as another one nor sent at all.
TEST(RttyDecoderBlock, ValuesTheRadioCannotHoldAreNamedAndNotSent) {
    RadioBench bench;
    RttyDecoderSettings settings;
    settings.MarkHz = 2000;
    settings.ShiftHz = 300;
    LogList log;
    const BlockSummary summary = write_rtty_decoder(&bench.port, 0x94, settings, &log);
    EXPECT_EQ(summary.failed, 2u);
    EXPECT_EQ(summary.failures, (std::vector<ItemFailure>{
                                    {"RTTY Mark", "mark 2000 Hz hors de la plage de l'IC-7300, non envoyé"},
                                    {"RTTY Shift", "shift 300 Hz hors de la plage de l'IC-7300, non envoyé"}}));
    for (const Bytes& body : bench.bodies()) {
        // Only the first four bytes are compared, or fewer on a short body, against the mark and
        // shift command prefixes.
        const Bytes command(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(4, body.size())));
        EXPECT_NE(command, (Bytes{0x1A, 0x05, 0x00, 0x36}));
        EXPECT_NE(command, (Bytes{0x1A, 0x05, 0x00, 0x37}));
    }
}

TEST(RttyDecoderBlock, ACorruptReplyKeepsTheFieldAndIsNamed) {
    RadioBench bench;
    // The simulated radio holds mark 1275 Hz under item 36, but the reply drops byte 8, the value
    // itself, which leaves the 9-byte reply quoted below.
    bench.radio.state.settings.items[36] = {0x00};  // mark 1275 Hz, lost on the way
    bench.radio.options.lost_bytes = {{{0x1A, 0x05, 0x00, 0x36}, 8}};
    RttyDecoderSettings settings;
    settings.MarkHz = 1615;
    LogList log;
    const BlockSummary summary = read_rtty_decoder(&bench.port, 0x94, settings, &log);
    EXPECT_EQ(summary.failed, 1u);
    // The field keeps the 1615 Hz it had before the read, not any default.
    EXPECT_EQ(settings.MarkHz, 1615);
    EXPECT_EQ(summary.failures,
              (std::vector<ItemFailure>{
                  {"RTTY Mark", "Réponse corrompue (longueur 9 au lieu de 10) | RX: [FE FE E0 94 1A 05 00 36 FD]"}}));
}

TEST(RttyDecoderBlock, FailuresLeaveFieldsAndNoPortSendsNothing) {
    RadioBench bench;
    // A silent radio answers nothing: seven reads, all failing, and every field stays as it was.
    bench.radio.options.silent = true;
    RttyDecoderSettings settings;
    settings.MarkHz = 1615;
    const RttyDecoderSettings before = settings;
    EXPECT_EQ(read_rtty_decoder(&bench.port, 0x94, settings), (BlockSummary{7, 7, 0, 2}));
    EXPECT_EQ(settings, before);
    // A radio that refuses everything, its identity read included, on a port that owes no answer.
    RadioBench refusing;
    // Every frame is refused, giving eight writes and eight refusals with no failure counted.
    refusing.radio.options.nak_all = true;
    EXPECT_EQ(write_rtty_decoder(&refusing.port, 0x94, settings), (BlockSummary{8, 0, 8, 2}));
    // With no port, neither direction counts anything.
    EXPECT_EQ(read_rtty_decoder(nullptr, 0x94, settings), BlockSummary{});
    EXPECT_EQ(write_rtty_decoder(nullptr, 0x94, settings), BlockSummary{});
}

}  // namespace
}  // namespace varnolt
