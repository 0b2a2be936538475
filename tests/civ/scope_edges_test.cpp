/*
 * Checks the scope edge command 27 1E. It names a band and an edge as two BCD bytes and carries
 * two limits, each five BCD bytes with the lowest two digits first. build_scope_edge_write refuses
 * limits outside their band, inverted or equal limits, and band or edge numbers the radio lacks.
 * parse_scope_edge_reply rejects short, non-decimal, out-of-band or inverted replies.
 * read_scope_edge and write_scope_edge move one pair between the radio and a ScopeBand list, and
 * write_scope_edges sends the whole list with 30 ms pauses.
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

// Builds a reply to band 6 edge 2: the header with addresses reversed, the echoed 27 1E 06 02, the
// given limit bytes and FD. A complete reply holds ten limit bytes, 19 bytes in all.
Bytes edge_reply(std::initializer_list<std::uint8_t> limits) {
    Bytes reply{0xFE, 0xFE, 0xE0, 0x94, 0x27, 0x1E, 0x06, 0x02};
    reply.reserve(reply.size() + limits.size() + 1);
    for (const std::uint8_t b : limits) reply.push_back(b);
    reply.push_back(0xFD);
    return reply;
}

TEST(ScopeEdgeFrames, ReadAndWrite) {
    // Numbers go out as BCD, so band 12 is the byte 12, not 0C.
    EXPECT_EQ(build_scope_edge_read(0x94, 12, 4), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, 0x12, 0x04, 0xFD}));
    // Edge 0 is sent as edge 1.
    EXPECT_EQ(build_scope_edge_read(0x94, 1, 0), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, 0x01, 0x01, 0xFD}));
    // 14 000 000 Hz is the digits 0014000000, sent two at a time from the lowest: 00 00 00 14 00.
    // 14 100 000 Hz gives 00 00 10 14 00.
    EXPECT_EQ(*build_scope_edge_write(0x94, 6, 2, EdgePair{14'000'000, 14'100'000}),
              (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x27, 0x1E, 0x06, 0x02, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,
                     0x10, 0x14, 0x00, 0xFD}));
}

// Limits outside their band's range, inverted, or of a band the radio does not have are named and
// never framed: before, a band 14 was sent as band 13 and overwrote it.
TEST(ScopeEdgeFrames, LimitsTheRadioCannotHoldAreNotFramed) {
    EXPECT_EQ(build_scope_edge_write(0x94, 2, 1, EdgePair{1'500'000, 2'000'000}).error(),
              "limites 1 500 000 Hz - 2 000 000 Hz hors de la plage de l'IC-7300, non envoyé");
    // Both limits inside the band: refused for their order, not their range.
    EXPECT_EQ(build_scope_edge_write(0x94, 6, 2, EdgePair{14'100'000, 14'000'000}).error(),
              "limite basse 14 100 000 Hz au-dessus de la limite haute 14 000 000 Hz, non envoyé");
    // Equal limits are refused too, with their own text.
    EXPECT_EQ(build_scope_edge_write(0x94, 6, 2, EdgePair{14'000'000, 14'000'000}).error(),
              "limite basse 14 000 000 Hz égale à la limite haute, non envoyé");
    // When the limits are both inverted and outside the band, the range text is the one given.
    EXPECT_EQ(build_scope_edge_write(0x94, 2, 1, EdgePair{2'000'000, 1'500'000}).error(),
              "limites 2 000 000 Hz - 1 500 000 Hz hors de la plage de l'IC-7300, non envoyé");
    // The radio has no band 14, so the frame is never built.
    EXPECT_EQ(build_scope_edge_write(0x94, 14, 1, EdgePair{70'000'000, 70'500'000}).error(),
              "numéro de bande ou de limite hors de la plage de l'IC-7300, non envoyé");
}

TEST(ScopeEdgeReply, DecodesBothLimits) {
    const auto pair = parse_scope_edge_reply(edge_reply({0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x10, 0x14, 0x00}), 6, 2);
    ASSERT_TRUE(pair.ok());
    EXPECT_EQ(pair->LowerHz, 14'000'000u);
    EXPECT_EQ(pair->UpperHz, 14'100'000u);
}

TEST(ScopeEdgeReply, CorruptReplies) {
    // A refusal has no 27 1E echo, so the signature search fails before any length check.
    EXPECT_EQ(parse_scope_edge_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, 6, 2).error(),
              "Signature CI-V 27 1E introuvable dans la réponse Scope");
    const struct {
        const char* what;
        Bytes reply;
        const char* error;
    } cases[] = {
        {"cut short", edge_reply({0x00}), "Réponse corrompue (longueur 10 au lieu de 19) | RX: [FE FE E0 94 27 1E 06 02 00 FD]"},
        // A byte lost: the closing FD would be the upper limit's top digit, 16.3 GHz.
        {"a byte lost", edge_reply({0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x10, 0x14}),
         "Réponse corrompue (longueur 18 au lieu de 19) | RX: [FE FE E0 94 27 1E 06 02 00 00 00 14 00 00 00 10 14 FD]"},
        {"a digit not decimal", edge_reply({0x0A, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x10, 0x14, 0x00}),
         "Réponse corrompue (chiffre BCD invalide 0x0A à l'octet 9) | RX: [FE FE E0 94 27 1E 06 02 0A 00 00 14 00 00 00 10 14 00 FD]"},
        {"outside band 6", edge_reply({0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x10, 0x14, 0x00}),
         "Réponse corrompue (limites 7 000 000 Hz - 14 100 000 Hz hors de la bande 6 de l'IC-7300) | RX: [FE FE E0 94 27 1E 06 02 00 00 00 07 00 00 00 10 14 00 FD]"},
        {"inside band 6, inverted", edge_reply({0x00, 0x00, 0x10, 0x14, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00}),
         "Réponse corrompue (limite basse 14 100 000 Hz au-dessus de la limite haute 14 000 000 Hz) | RX: [FE FE E0 94 27 1E 06 02 00 00 10 14 00 00 00 00 14 00 FD]"},
    };
    // The checks come in order: length first, then a non-decimal digit (0A is the ninth byte
    // counting from one), then the band's range, then the order of the limits.
    for (const auto& c : cases) EXPECT_EQ(parse_scope_edge_reply(c.reply, 6, 2).error(), c.error) << c.what;
}

TEST(ScopeEdgeOperations, ReadStoresEdgesOneToThreeOfTheBandGiven) {
    RadioBench bench;
    // The simulator's edges are zero-based, so [4][1] is band 5 edge 2. Index 3 is a fourth edge,
    // beyond the three a ScopeBand keeps.
    bench.radio.state.scope_edges[4][1] = SimEdge{10'100'000, 10'130'000};
    bench.radio.state.scope_edges[4][3] = SimEdge{9'000'000, 9'500'000};
    std::vector<ScopeBand> bands = make_default_scope_bands();
    const std::vector<ScopeBand> before = bands;

    ASSERT_TRUE(read_scope_edge(&bench.port, 0x94, bands, 5, 2).ok());
    EXPECT_EQ(bands[4].edges[1], (EdgePair{10'100'000, 10'130'000}));
    bands = before;
    // Edge 4 is exchanged with the radio but has no slot in the list, so the list does not change.
    ASSERT_TRUE(read_scope_edge(&bench.port, 0x94, bands, 5, 4).ok());  // exchanged, stored nowhere
    EXPECT_EQ(bands, before);
    const auto asked = bench.bodies().size();
    // Band 40 is refused before any frame, so the count of bodies sent stays the same.
    EXPECT_EQ(read_scope_edge(&bench.port, 0x94, bands, 40, 1).error(),
              "numéro de bande ou de limite hors de la plage de l'IC-7300, non lu");
    EXPECT_EQ(bench.bodies().size(), asked);

    bench.radio.options.nak_all = true;
    EXPECT_EQ(read_scope_edge(&bench.port, 0x94, bands, 5, 2).error(),
              "NAK 0xFA Scope Band 5 Edge 2 | TX: [FE FE 94 E0 27 1E 05 02 FD] | RX: [FE FE E0 94 FA FD]");
}

TEST(ScopeEdgeOperations, WritesTheEdgeTakenFromTheList) {
    RadioBench bench;
    const std::vector<ScopeBand> bands = make_default_scope_bands();
    // Band 12 edge 0 writes bands[11].edges[0] into the radio's first edge of band 12.
    ASSERT_TRUE(write_scope_edge(&bench.port, 0x94, bands, 12, 0).ok());  // edge 0 counts as 1
    EXPECT_EQ(bench.radio.state.scope_edges[11][0], (SimEdge{50'000'000, 52'000'000}));
    // Edge 4, and a band no list entry carries, both report success without sending; only one
    // frame has been written.
    ASSERT_TRUE(write_scope_edge(&bench.port, 0x94, bands, 12, 4).ok());
    ASSERT_TRUE(write_scope_edge(&bench.port, 0x94, bands, 14, 1).ok());  // no band carries 14
    EXPECT_EQ(bench.port.written().size(), 1u);
    std::vector<ScopeBand> odd = bands;
    // Moving the second band's first edge out of its range fails at framing, so no frame goes out.
    odd[1].edges[0] = EdgePair{1'500'000, 2'000'000};
    EXPECT_FALSE(write_scope_edge(&bench.port, 0x94, odd, 2, 1).ok());
    EXPECT_EQ(bench.port.written().size(), 1u);

    bench.radio.options.nak_all = true;
    // Only the start of the message is checked: rfind from position 0 returning 0 is a prefix
    // match.
    EXPECT_EQ(write_scope_edge(&bench.port, 0x94, bands, 3, 2).error().rfind("NAK 0xFA Scope Band 3 Edge 2 | TX: [", 0),
              0u);
}

TEST(ScopeEdgeOperations, WholeBlock) {
    RadioBench bench;
    const std::vector<ScopeBand> bands = make_default_scope_bands();
    // 39 writes cover three edges of each of the 13 default bands, each followed by a 30 ms pause.
    EXPECT_EQ(write_scope_edges(&bench.port, 0x94, bands), (BlockSummary{39, 0, 0, 0}));
    const auto sleeps = bench.time.clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 30ms), 39);
    for (std::size_t b = 0; b < bands.size(); ++b)
        for (std::size_t e = 0; e < 3; ++e)
            EXPECT_EQ(bench.radio.state.scope_edges[b][e],
                      (SimEdge{bands[b].edges[e].LowerHz, bands[b].edges[e].UpperHz}));

    // A silent radio counts all 39 writes as failed.
    bench.radio.options.silent = true;
    EXPECT_EQ(write_scope_edges(&bench.port, 0x94, bands), (BlockSummary{39, 39, 0, 0}));
    EXPECT_EQ(write_scope_edges(nullptr, 0x94, bands), BlockSummary{});
}

}  // namespace
}  // namespace varnolt
