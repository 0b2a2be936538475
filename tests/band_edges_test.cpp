/*
 * Exercises the band-edge CI-V helpers against hand-built frames and a simulated radio behind a
 * RadioBench port. Requests run FE FE, radio address 0x94, E0, command 1E 03, a BCD slot, any
 * limits and FD, and replies swap 0x94 and E0. Each limit is five BCD bytes, lowest digits first,
 * with a 2D byte between lower and upper.
 */
#include "civ/band_edges.hpp"

#include <gtest/gtest.h>

#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using testing::RadioBench;

using Bytes = std::vector<std::uint8_t>;

// Builds a reply for slot 5 around the given limit bytes, taken as they come so that a case can
// make a reply shorter than a whole one.
Bytes reply_with(Bytes lower, Bytes upper) {
    Bytes reply{0xFE, 0xFE, 0xE0, 0x94, 0x1E, 0x03, 0x05};
    reply.insert(reply.end(), lower.begin(), lower.end());
    reply.push_back(0x2D);
    reply.insert(reply.end(), upper.begin(), upper.end());
    reply.push_back(0xFD);
    return reply;
}

TEST(BandEdgeFrames, SlotIsClampedAndLimitsAreSentWhateverTheFlag) {
    // Slots out of range are held rather than refused: 0 goes out as 01 and 45 as 30.
    EXPECT_EQ(build_band_edge_read(0x94, 0), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x01, 0xFD}));
    EXPECT_EQ(build_band_edge_read(0x94, 45), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x30, 0xFD}));
    BandEdge edge;
    edge.Slot = 12;
    edge.Enabled = false;
    edge.LowerHz = 14'000'000;
    edge.UpperHz = 14'350'000;
    // 14 000 000 Hz gives 00 00 00 14 00, the fourth byte holding the millions and ten-millions;
    // the limits go out even though Enabled is false.
    EXPECT_EQ(build_band_edge_write(0x94, edge),
              (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x12, 0x00, 0x00, 0x00, 0x14, 0x00, 0x2D, 0x00, 0x00,
                     0x35, 0x14, 0x00, 0xFD}));
}

TEST(BandEdgeReply, LimitsAndEnabledFlag) {
    struct Case {
        Bytes reply;
        std::uint64_t lower, upper;
        bool enabled;
    };
    // Enabled comes back true only where lower lies below upper. Lower bytes 20 or FF, and an
    // upper field holding 1A, all decode to 0 Hz.
    const Case cases[] = {
        {reply_with({0x00, 0x00, 0x00, 0x14, 0x00}, {0x00, 0x00, 0x35, 0x14, 0x00}), 14'000'000, 14'350'000, true},
        {reply_with({0x20, 0x20, 0x20, 0x20, 0x20}, {0x00, 0x00, 0x35, 0x14, 0x00}), 0, 14'350'000, false},
        {reply_with({0x00, 0x00, 0x35, 0x14, 0x00}, {0x00, 0x00, 0x35, 0x14, 0x00}), 14'350'000, 14'350'000, false},
        {reply_with({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x1A, 0x07, 0x00, 0x00}), 0, 0, false},
    };
    for (const Case& c : cases) {
        BandEdge edge;
        edge.Slot = 5;
        edge.Description = "garde";
        ASSERT_TRUE(parse_band_edge_reply(c.reply, edge).ok());
        EXPECT_EQ(edge.LowerHz, c.lower);
        EXPECT_EQ(edge.UpperHz, c.upper);
        EXPECT_EQ(edge.Enabled, c.enabled);
        EXPECT_EQ(edge.Description, "garde");
    }
}

TEST(BandEdgeReply, ErrorsLeaveTheRecordUnchanged) {
    BandEdge edge;
    edge.LowerHz = 7;
    EXPECT_EQ(parse_band_edge_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}, edge).error(),
              "Signature CI-V 1E 03 non trouvée dans la réponse");
    // The closing FD counts as a byte: three upper bytes and FD stop one byte short of the 13th.
    const Bytes short_reply = reply_with({0x00, 0x00, 0x00, 0x14, 0x00}, {0x00, 0x00, 0x35});
    EXPECT_EQ(parse_band_edge_reply(short_reply, edge).error(), "Trame de réponse Band Edge trop courte");
    EXPECT_EQ(edge.LowerHz, 7u);
}

TEST(BandEdgeOperations, WriteThenReadBack) {
    RadioBench bench;
    BandEdge edge;
    edge.Slot = 7;
    edge.LowerHz = 7'000'000;
    edge.UpperHz = 7'200'000;
    edge.Description = "40 m";
    ASSERT_TRUE(write_band_edge(&bench.port, 0x94, edge).ok());
    // Slot 7 lands at index 6 of the simulated table, so slots count from 1.
    EXPECT_EQ(bench.radio.state.band_edges[6], (testing::SimEdge{7'000'000, 7'200'000}));

    BandEdge back;
    back.Slot = 7;
    back.Description = "garde";
    ASSERT_TRUE(read_band_edge(&bench.port, 0x94, back).ok());
    EXPECT_EQ(back.LowerHz, 7'000'000u);
    EXPECT_EQ(back.UpperHz, 7'200'000u);
    EXPECT_TRUE(back.Enabled);
    EXPECT_EQ(back.Description, "garde");
}

TEST(BandEdgeOperations, RefusalsNameTheRecordsOwnSlot) {
    RadioBench bench;
    bench.radio.options.nak_all = true;
    BandEdge edge;
    edge.Slot = 45;
    edge.LowerHz = 1;
    const BandEdge before = edge;
    // The message names Slot 45 while the frame carried the held byte 30; below, it names Slot 00
    // while 01 went out.
    EXPECT_EQ(read_band_edge(&bench.port, 0x94, edge).error(),
              "NAK 0xFA lecture Slot 45 | TX: [FE FE 94 E0 1E 03 30 FD] | RX: [FE FE E0 94 FA FD]");
    EXPECT_EQ(edge, before);
    edge.Slot = 0;
    EXPECT_EQ(write_band_edge(&bench.port, 0x94, edge).error().rfind("NAK 0xFA écriture Slot 00 | TX: [FE FE 94 E0 1E 03 01 ", 0),
              0u);
    EXPECT_EQ(read_band_edge(nullptr, 0x94, edge).error(), "Port série non connecté");
}

}  // namespace
}  // namespace varnolt
