/*
 * Tests the CI-V scope-edge commands (27 1E). It covers frame building with band and edge
 * clamping, and decoding a reply into an EdgePair of lower and upper hertz. It also covers the
 * read, write and whole-block operations that move edges between a list of ScopeBand and a
 * simulated radio on a RadioBench. Band and edge numbers are one-based, so band 5 edge 2 is
 * bands[4].edges[1] and scope_edges[4][1]. Errors from a NAK carry the hex of both frames.
 */
#include "civ/scope_edges.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/factory.hpp"
#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;
using testing::SimEdge;

using Bytes = std::vector<std::uint8_t>;

TEST(ScopeEdgeFrames, BandAndEdgeAreClamped) {
    // Band and edge are clamped before encoding: 0 becomes 1, edge 9 becomes 4 and band 40 becomes
    // 13. Band 12 goes out as 0x12, so the band is written in BCD.
    EXPECT_EQ(build_scope_edge_read(0x94, 0, 0), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, 0x01, 0x01, 0xFD}));
    EXPECT_EQ(build_scope_edge_read(0x94, 12, 9), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, 0x12, 0x04, 0xFD}));
    EXPECT_EQ(build_scope_edge_read(0x94, 40, 3), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, 0x13, 0x03, 0xFD}));
    // Each limit follows as five BCD bytes, lowest digit pair first, so 14,100,000 Hz becomes 00
    // 00 10 14 00.
    EXPECT_EQ(build_scope_edge_write(0x94, 6, 2, EdgePair{14'000'000, 14'100'000}),
              (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, 0x06, 0x02, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,
                     0x10, 0x14, 0x00, 0xFD}));
}

TEST(ScopeEdgeReply, DecodesBothLimitsWithoutValidation) {
    const Bytes reply{0xFE, 0xFE, 0xE0, 0x94, 0x27, 0x1E, 0x06, 0x02, 0x00, 0x00, 0x00, 0x14,
                      0x00, 0x00, 0x00, 0x10, 0x14, 0x00, 0xFD};
    const auto pair = parse_scope_edge_reply(reply, 6, 2);
    ASSERT_TRUE(pair.ok());
    EXPECT_EQ(pair->LowerHz, 14'000'000u);
    EXPECT_EQ(pair->UpperHz, 14'100'000u);

    // The first byte 0x0A is no valid BCD digit pair, yet the parser reads it as 10 Hz instead of
    // failing.
    const Bytes loose{0xFE, 0xFE, 0xE0, 0x94, 0x27, 0x1E, 0x06, 0x02, 0x0A, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFD};
    EXPECT_EQ(parse_scope_edge_reply(loose, 6, 2)->LowerHz, 10u);
}

TEST(ScopeEdgeReply, Errors) {
    // A reply lacking the 27 1E signature, such as a bare NAK, and a reply too short to hold both
    // limits fail with distinct messages.
    EXPECT_EQ(parse_scope_edge_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, 6, 2).error(),
              "Signature CI-V 27 1E introuvable dans la réponse Scope");
    EXPECT_EQ(parse_scope_edge_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x27, 0x1E, 0x06, 0x02, 0x00, 0xFD}, 6, 2).error(),
              "Trame de réponse Scope Edge trop courte");
}

TEST(ScopeEdgeOperations, ReadStoresEdgesOneToThreeOfTheBandGiven) {
    RadioBench bench;
    bench.radio.state.scope_edges[4][1] = SimEdge{10'100'000, 10'130'000};
    // Edge 4 of band 5 holds data in the radio, so the later read of edge 4 has something to
    // return that the list must still not take.
    bench.radio.state.scope_edges[4][3] = SimEdge{9'000'000, 9'500'000};
    std::vector<ScopeBand> bands = make_default_scope_bands();
    const std::vector<ScopeBand> before = bands;

    ASSERT_TRUE(read_scope_edge(&bench.port, 0x94, bands, 5, 2).ok());
    EXPECT_EQ(bands[4].edges[1], (EdgePair{10'100'000, 10'130'000}));
    // Restoring the list lets the two following reads be checked for changing nothing at all.
    bands = before;
    ASSERT_TRUE(read_scope_edge(&bench.port, 0x94, bands, 5, 4).ok());  // exchanged, stored nowhere
    ASSERT_TRUE(read_scope_edge(&bench.port, 0x94, bands, 40, 1).ok());  // sent as range 13
    EXPECT_EQ(bands, before);
    // The last body sent shows band 40 clamped to 0x13 on the wire.
    EXPECT_EQ(bench.bodies().back(), (Bytes{0x27, 0x1E, 0x13, 0x01}));

    bench.radio.options.nak_all = true;
    // With every frame refused, the error names the band and edge as asked and quotes both frames
    // in hex.
    EXPECT_EQ(read_scope_edge(&bench.port, 0x94, bands, 5, 2).error(),
              "NAK 0xFA Scope Band 5 Edge 2 | TX: [FE FE 94 E0 27 1E 05 02 FD] | RX: [FE FE E0 94 FA FD]");
}

TEST(ScopeEdgeOperations, WritesTheEdgeTakenFromTheList) {
    RadioBench bench;
    const std::vector<ScopeBand> bands = make_default_scope_bands();
    ASSERT_TRUE(write_scope_edge(&bench.port, 0x94, bands, 12, 0).ok());  // edge 0 counts as 1
    EXPECT_EQ(bench.radio.state.scope_edges[11][0], (SimEdge{50'000'000, 52'000'000}));
    // Edge 4 and band 14 send nothing, so after these three calls only the first frame has reached
    // the port.
    ASSERT_TRUE(write_scope_edge(&bench.port, 0x94, bands, 12, 4).ok());
    ASSERT_TRUE(write_scope_edge(&bench.port, 0x94, bands, 14, 1).ok());
    EXPECT_EQ(bench.port.written().size(), 1u);

    bench.radio.options.nak_all = true;
    // Only the start of the message is compared, since the TX bytes depend on the default list.
    EXPECT_EQ(write_scope_edge(&bench.port, 0x94, bands, 3, 2).error().rfind("NAK 0xFA Scope Band 3 Edge 2 | TX: [", 0),
              0u);
}

TEST(ScopeEdgeOperations, WholeBlock) {
    RadioBench bench;
    const std::vector<ScopeBand> bands = make_default_scope_bands();
    // Thirteen bands with three edges each give 39 writes, each followed by a 30 ms pause, and the
    // first figure of the summary counts them.
    EXPECT_EQ(write_scope_edges(&bench.port, 0x94, bands), (BlockSummary{39, 0, 0, 0}));
    const auto sleeps = bench.time.clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 30ms), 39);
    for (std::size_t b = 0; b < bands.size(); ++b)
        for (std::size_t e = 0; e < 3; ++e)
            EXPECT_EQ(bench.radio.state.scope_edges[b][e],
                      (SimEdge{bands[b].edges[e].LowerHz, bands[b].edges[e].UpperHz}));

    bench.radio.options.silent = true;
    // A silent radio moves all 39 into the second figure. Without a port, the summary stays
    // default and nothing is tried.
    EXPECT_EQ(write_scope_edges(&bench.port, 0x94, bands), (BlockSummary{39, 39, 0, 0}));
    EXPECT_EQ(write_scope_edges(nullptr, 0x94, bands), BlockSummary{});
}

}  // namespace
}  // namespace varnolt
