/*
 * Checks the conversion between DSP filter widths in hertz and the index byte exchanged with the
 * radio, in both directions, then a round trip over every width on the AM and SSB grids. It also
 * checks how the mode and filter reply frame is decoded and which error text each kind of short or
 * wrong frame gives.
 */
#include "civ/dsp_filters.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace varnolt {
namespace {

TEST(DspWidths, IndexReadFromTheRadio) {
    struct Case {
        DspMode mode;
        std::uint8_t byte;
        std::uint32_t hz;
    };
    // The cases read the byte as two decimal digits: AM steps 200 Hz from 200, so 0x49 gives 200 +
    // 49 × 200 = 10000. Higher valid digits such as 0x50 or 0x99 stay at 10000, and bytes that are
    // not two decimal digits, such as 0x4A or 0xFD, fall back to the lowest width.
    const Case cases[] = {
        {DspMode::AM, 0x49, 10000}, {DspMode::AM, 0x50, 10000}, {DspMode::AM, 0x99, 10000},
        {DspMode::AM, 0x00, 200},   {DspMode::AM, 0x4A, 200},   {DspMode::AM, 0xA0, 200},
        {DspMode::AM, 0xFD, 200},   {DspMode::SSB, 0x00, 50},   {DspMode::SSB, 0x09, 500},
        {DspMode::CW, 0x10, 600},   {DspMode::SSB, 0x40, 3600}, {DspMode::SSB, 0x41, 3600},
        {DspMode::SSB, 0x99, 3600}, {DspMode::RTTY, 0x4A, 50},  {DspMode::FM, 0xFD, 50},
        {DspMode::RTTY, 0x31, 2700},
    };
    for (const Case& c : cases)
        EXPECT_EQ(width_from_index(c.mode, c.byte), c.hz)
            << static_cast<int>(c.mode) << " byte " << static_cast<int>(c.byte);
}

TEST(DspWidths, IndexSentToTheRadio) {
    struct Case {
        DspMode mode;
        std::uint32_t hz;
        std::uint8_t byte;
    };
    // Widths between grid steps go to the step below (AM 399 Hz gives 0x00, that is 200 Hz), and
    // widths past the top give the highest index (AM 25000 Hz gives 0x49).
    const Case cases[] = {
        {DspMode::SSB, 0, 0x00},     {DspMode::SSB, 49, 0x00},   {DspMode::SSB, 100, 0x01},
        {DspMode::CW, 499, 0x08},    {DspMode::CW, 500, 0x09},   {DspMode::SSB, 550, 0x10},
        {DspMode::SSB, 2400, 0x28},  {DspMode::SSB, 5000, 0x40}, {DspMode::AM, 0, 0x00},
        {DspMode::AM, 200, 0x00},    {DspMode::AM, 399, 0x00},   {DspMode::AM, 400, 0x01},
        {DspMode::AM, 3600, 0x17},   {DspMode::AM, 10000, 0x49}, {DspMode::AM, 25000, 0x49},
        {DspMode::RTTY, 2700, 0x31}, {DspMode::RTTY, 3600, 0x31},  // the radio's RTTY filters stop at 2700 Hz
    };
    for (const Case& c : cases)
        EXPECT_EQ(index_for_width(c.mode, c.hz), c.byte) << static_cast<int>(c.mode) << " " << c.hz << " Hz";
}

TEST(DspWidths, EveryGridWidthReadsBackUnchanged) {
    for (std::uint32_t hz = 200; hz <= 10000; hz += 200)
        EXPECT_EQ(width_from_index(DspMode::AM, index_for_width(DspMode::AM, hz)), hz);
    // The SSB grid steps 50 Hz up to 500, then 100 Hz: 450, 500, 600, and so on up to 3600.
    for (std::uint32_t hz = 50; hz <= 3600; hz += hz < 500 ? 50 : 100)
        EXPECT_EQ(width_from_index(DspMode::SSB, index_for_width(DspMode::SSB, hz)), hz);
}

TEST(DspModeAndFilter, ReplyDecoding) {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        Bytes reply;
        std::uint8_t mode, filter;
    };
    // Filter bytes outside 1 to 3 are pulled into that range: 0x00 reads as 1, and 0x05 or 0xFD
    // read as 3.
    const Case cases[] = {
        {{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x01, 0x02, 0xFD}, 0x01, 2},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x03, 0x00, 0xFD}, 0x03, 1},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x07, 0x05, 0xFD}, 0x07, 3},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x03, 0xFD}, 0x03, 3},  // the closing FD read as the filter
    };
    for (const Case& c : cases) {
        const auto result = parse_mode_and_filter_reply(c.reply);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->mode, c.mode);
        EXPECT_EQ(result->filter, c.filter);
    }
    // A frame without the 04 command byte and a frame that ends straight after it give different
    // error texts.
    EXPECT_EQ(parse_mode_and_filter_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}).error(),
              "Réponse mode/filtre 04 non trouvée");
    EXPECT_EQ(parse_mode_and_filter_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0xFD}).error(), "Trame 04 incomplète");
}

}  // namespace
}  // namespace varnolt
