/*
 * Covers the frame helpers. make_frame wraps a body as FE FE, address, E0, body, FD. hex_dump
 * formats bytes for messages, is_refused spots a refusal, refusal_text builds the error line and
 * find_bytes searches a reply.
 */
#include <gtest/gtest.h>

#include "civ/frame.hpp"

namespace varnolt {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CivFrame, MakeFrameWrapsTheBodyInTheHeaderAndEndMark) {
    // An empty body still gives the full five-byte frame.
    EXPECT_EQ(make_frame(0x94, {0x1A, 0x00, 0x00, 0x01}), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x01, 0xFD}));
    EXPECT_EQ(make_frame(0x5A, {}), (Bytes{0xFE, 0xFE, 0x5A, 0xE0, 0xFD}));
}

TEST(CivFrame, HexDumpIsUpperCaseSpaceSeparatedWithoutTrailingSpace) {
    EXPECT_EQ(hex_dump(Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x01, 0xFD}), "FE FE 94 E0 1A 00 00 01 FD");
    EXPECT_EQ(hex_dump(Bytes{0x0a}), "0A");
    EXPECT_EQ(hex_dump(Bytes{}), "");
}

TEST(CivFrame, FaAnywhereInTheReplyIsARefusal) {
    const struct {
        Bytes reply;
        bool refused;
    } cases[] = {
        {{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, true},
        {{0xFE, 0xFE, 0xE0, 0xFA, 0xFB, 0xFD}, true},  // a radio at address FA refuses everything
        {{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x00, 0x00, 0x01, 0xFA, 0xFD}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_refused(c.reply), c.refused) << hex_dump(c.reply);
}

TEST(CivFrame, RefusalTextEndsWithBothDumps) {
    EXPECT_EQ(refusal_text("NAK 0xFA", Bytes{0xFE, 0xFD}, Bytes{0xFA, 0xFD}), "NAK 0xFA | TX: [FE FD] | RX: [FA FD]");
}

TEST(CivFrame, FindBytesGivesTheFirstOccurrence) {
    const Bytes reply{0xFE, 0xFE, 0xE0, 0x1A, 0x1A, 0x00, 0x1A, 0x00, 0xFD};
    // Index 3 holds 1A followed by 1A, so the first 1A 00 starts at 4. A pattern longer than the
    // reply gives nullopt.
    EXPECT_EQ(find_bytes(reply, {0x1A, 0x00}), 4u);
    EXPECT_EQ(find_bytes(reply, {0x1E, 0x03}), std::nullopt);
    EXPECT_EQ(find_bytes(Bytes{0x1A}, {0x1A, 0x00}), std::nullopt);
}

}  // namespace
}  // namespace varnolt
