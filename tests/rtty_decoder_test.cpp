/*
 * Checks the two conversions between RTTY decoder settings and the radio's one-byte item codes.
 * apply_rtty_byte folds a byte read from the radio into a RttyDecoderSettings. rtty_byte_to_send
 * derives the byte for an item from the settings, or yields no byte at all. The timestamp switch
 * and its base share the single TimeStampMode field, so their bytes only make sense read together.
 */
#include "civ/rtty_decoder.hpp"

#include <gtest/gtest.h>

namespace varnolt {
namespace {

TEST(RttyDecoderConversions, BytesReadFromTheRadio) {
    RttyDecoderSettings s;
    apply_rtty_byte(RttyItem::Mark, 0x00, s);
    EXPECT_EQ(s.MarkHz, 1275);
    apply_rtty_byte(RttyItem::Mark, 0x05, s);
    EXPECT_EQ(s.MarkHz, 2125);
    apply_rtty_byte(RttyItem::Shift, 0x02, s);
    EXPECT_EQ(s.ShiftHz, 425);
    apply_rtty_byte(RttyItem::Shift, 0x07, s);
    EXPECT_EQ(s.ShiftHz, 170);
    apply_rtty_byte(RttyItem::Polarity, 0x01, s);
    EXPECT_TRUE(s.KeyingPolarityRev);
    apply_rtty_byte(RttyItem::TwinPeakFilter, 0x00, s);
    EXPECT_FALSE(s.TwinPeakFilter);

    // Starting from Utc shows that switching the timestamp on keeps whichever base is already
    // stored. Any base byte afterwards overwrites that base, and 0x00 on the switch drops to Off
    // whatever the base was.
    s.TimeStampMode = TimeStampMode::Utc;
    apply_rtty_byte(RttyItem::TimeStamp, 0x01, s);  // on: the base decides
    EXPECT_EQ(s.TimeStampMode, TimeStampMode::Utc);
    apply_rtty_byte(RttyItem::TimeStampBase, 0x00, s);
    EXPECT_EQ(s.TimeStampMode, TimeStampMode::Local);
    apply_rtty_byte(RttyItem::TimeStampBase, 0x01, s);
    EXPECT_EQ(s.TimeStampMode, TimeStampMode::Utc);
    apply_rtty_byte(RttyItem::TimeStamp, 0x00, s);
    EXPECT_EQ(s.TimeStampMode, TimeStampMode::Off);

    // AutoNewLine and LogFormat have no field here, so their bytes must leave every setting
    // untouched; the copy and the whole-struct comparison prove it.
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
    // From factory settings, AutoNewLine and LogFormat yield no byte, which matches the read side
    // ignoring them.
    const Case cases[] = {
        {RttyItem::Mark, 0x02},          {RttyItem::Shift, 0x00},      {RttyItem::Polarity, 0x00},
        {RttyItem::Usos, 0x01},          {RttyItem::AutoNewLine, {}},  {RttyItem::TwinPeakFilter, 0x01},
        {RttyItem::TimeStamp, 0x01},     {RttyItem::TimeStampBase, 0x01}, {RttyItem::SdLogging, 0x00},
        {RttyItem::LogFormat, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtty_byte_to_send(c.item, factory), c.byte) << rtty_row(c.item).name;

    RttyDecoderSettings s;
    // Mark codes are checked for two more frequencies besides the factory one: 2000 Hz is expected
    // to give 0x02 and 1615 Hz to give 0x01.
    s.MarkHz = 2000;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::Mark, s), 0x02);
    s.MarkHz = 1615;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::Mark, s), 0x01);
    s.ShiftHz = 850;  // no code on the radio
    EXPECT_EQ(rtty_byte_to_send(RttyItem::Shift, s), std::nullopt);
    s.ShiftHz = 200;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::Shift, s), 0x01);
    // Local shows only on the base byte, as 0x00, and Off shows only on the switch byte, as 0x00.
    s.TimeStampMode = TimeStampMode::Local;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::TimeStampBase, s), 0x00);
    s.TimeStampMode = TimeStampMode::Off;
    EXPECT_EQ(rtty_byte_to_send(RttyItem::TimeStamp, s), 0x00);
    s.TimeStampMode = static_cast<TimeStampMode>(7);  // from a file: shown as UTC, sent as UTC
    EXPECT_EQ(rtty_byte_to_send(RttyItem::TimeStamp, s), 0x01);
    EXPECT_EQ(rtty_byte_to_send(RttyItem::TimeStampBase, s), 0x01);
}

}  // namespace
}  // namespace varnolt
