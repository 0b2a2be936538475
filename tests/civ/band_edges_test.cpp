/*
 * Exercises the band-edge CI-V helpers: request frames, parsing of a reply into a BandEdge record,
 * the checks that keep a record the radio cannot hold from being sent, and reads and writes on a
 * simulated radio behind a RadioBench port. Each limit is five BCD bytes, lowest digits first,
 * with a 2D byte between lower and upper. A bad reply or a refused record leaves the record as it
 * was.
 */
#include "civ/band_edges.hpp"

#include <gtest/gtest.h>

#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using testing::RadioBench;

using Bytes = std::vector<std::uint8_t>;

// Builds a reply for slot 5 around the given limit bytes; with five bytes in each field it is 19
// bytes long, FD included.
Bytes reply_with(Bytes lower, Bytes upper) {
    Bytes reply{0xFE, 0xFE, 0xE0, 0x94, 0x1E, 0x03, 0x05};
    reply.insert(reply.end(), lower.begin(), lower.end());
    reply.push_back(0x2D);
    reply.insert(reply.end(), upper.begin(), upper.end());
    reply.push_back(0xFD);
    return reply;
}

TEST(BandEdgeFrames, LimitsAreSentWhateverTheFlag) {
    EXPECT_EQ(build_band_edge_read(0x94, 30), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x30, 0xFD}));
    BandEdge edge;
    edge.Slot = 12;
    edge.Enabled = false;
    edge.LowerHz = 14'000'000;
    edge.UpperHz = 14'350'000;
    // The write frame comes wrapped in a result, and the limits go out even though Enabled is
    // false.
    EXPECT_EQ(*build_band_edge_write(0x94, edge),
              (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1E, 0x03, 0x12, 0x00, 0x00, 0x00, 0x14, 0x00, 0x2D, 0x00, 0x00,
                     0x35, 0x14, 0x00, 0xFD}));
}

TEST(BandEdgeReply, LimitsAndEnabledFlag) {
    struct Case {
        Bytes reply;
        std::uint64_t lower, upper;
        bool enabled;
    };
    // Enabled is true only where lower lies below upper. Lower bytes 20 or FF decode to 0 Hz, and
    // equal limits keep their values.
    const Case cases[] = {
        {reply_with({0x00, 0x00, 0x00, 0x14, 0x00}, {0x00, 0x00, 0x35, 0x14, 0x00}), 14'000'000, 14'350'000, true},
        {reply_with({0x20, 0x20, 0x20, 0x20, 0x20}, {0x00, 0x00, 0x35, 0x14, 0x00}), 0, 14'350'000, false},
        {reply_with({0x00, 0x00, 0x35, 0x14, 0x00}, {0x00, 0x00, 0x35, 0x14, 0x00}), 14'350'000, 14'350'000, false},
        {reply_with({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x00, 0x00}), 0, 0, false},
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

TEST(BandEdgeReply, CorruptRepliesLeaveTheRecordUnchanged) {
    const struct {
        const char* what;
        Bytes reply;
        const char* error;
    } cases[] = {
        {"no echo", {0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD}, "Signature CI-V 1E 03 non trouvée dans la réponse"},
        {"a byte lost", reply_with({0x00, 0x00, 0x00, 0x14, 0x00}, {0x00, 0x00, 0x35, 0x14}),
         "Réponse corrompue (longueur 18 au lieu de 19) | RX: [FE FE E0 94 1E 03 05 00 00 00 14 00 2D 00 00 35 14 FD]"},
        {"a digit not decimal", reply_with({0x00, 0x00, 0x00, 0x14, 0x00}, {0x00, 0x1A, 0x07, 0x00, 0x00}),
         "Réponse corrompue (chiffre BCD invalide 0x1A à l'octet 15) | RX: [FE FE E0 94 1E 03 05 00 00 00 14 00 2D 00 1A 07 00 00 FD]"},
        {"the closing FD as a digit", reply_with({0x00, 0x00, 0x00, 0x14, 0x00}, {0x00, 0x00, 0x35, 0x14, 0xFD}),
         "Réponse corrompue (chiffre BCD invalide 0xFD à l'octet 18) | RX: [FE FE E0 94 1E 03 05 00 00 00 14 00 2D 00 00 35 14 FD FD]"},
        {"beyond the radio's range", reply_with({0x00, 0x00, 0x00, 0x14, 0x00}, {0x00, 0x00, 0x00, 0x45, 0x01}),
         "Réponse corrompue (limite haute 145 000 000 Hz hors de la plage de l'IC-7300) | RX: [FE FE E0 94 1E 03 05 00 00 00 14 00 2D 00 00 00 45 01 FD]"},
    };
    for (const auto& c : cases) {
        BandEdge edge;
        edge.Slot = 5;
        edge.LowerHz = 7;
        const BandEdge before = edge;
        EXPECT_EQ(parse_band_edge_reply(c.reply, edge).error(), c.error) << c.what;
        EXPECT_EQ(edge, before) << c.what;
    }
}

// A free slot cannot be emptied on the radio by any documented command: the writes leave it out and
// say which slots they left.
TEST(BandEdgeOperations, FreeSlotsAreLeftOutWithOneWarning) {
    // Records are braced as slot, Enabled, description, lower, upper, and a slot with both limits
    // at 0 is free.
    std::vector<BandEdge> edges{{4, true, "40m", 7'000'000, 7'200'000}, {5, false, "", 0, 0}, {12, false, "", 0, 0}};
    // Free slots are listed by two-digit number in one message. When none of the given records is
    // free there is no warning.
    EXPECT_EQ(empty_slots_warning(edges),
              "[CI-V 1E 03] Slots vides non envoyés : 05, 12 (aucune commande CI-V ne vide un slot de l'IC-7300 : la "
              "radio garde ce qu'elle y tient).");
    EXPECT_EQ(empty_slots_warning(std::span(edges).first(1)), std::nullopt);
    edges[1].UpperHz = 7'100'000;  // half a slot is no free slot: it is out of range
    EXPECT_EQ(empty_slots_warning(std::span(edges).first(2)), std::nullopt);
}

// Inverted or untunable limits, and a slot the radio does not have, are named and not sent, each
// for its own reason: limits both in range but not rising are refused for their order.
TEST(BandEdgeOperations, LimitsTheRadioCannotHoldAreNotSent) {
    // Range is judged before order: 146 000 000 to 7 000 000 is named out of range, not inverted.
    // A record at 0 and 0 is named empty rather than out of range.
    const struct {
        BandEdge edge;
        const char* error;
    } cases[] = {
        {{5, true, "", 7'200'000, 7'000'000},
         "limite basse 7 200 000 Hz au-dessus de la limite haute 7 000 000 Hz, non envoyé"},
        {{5, true, "", 7'000'000, 7'000'000}, "limite basse 7 000 000 Hz égale à la limite haute, non envoyé"},
        {{5, true, "", 146'000'000, 7'000'000},
         "limites 146 000 000 Hz - 7 000 000 Hz hors de la plage de l'IC-7300, non envoyé"},
        {{5, true, "", 0, 0}, "slot vide, non envoyé"},
        {{5, true, "", 0, 7'000'000}, "limites 0 Hz - 7 000 000 Hz hors de la plage de l'IC-7300, non envoyé"},
        {{5, true, "", 144'000'000, 146'000'000},
         "limites 144 000 000 Hz - 146 000 000 Hz hors de la plage de l'IC-7300, non envoyé"},
        {{31, true, "", 7'000'000, 7'200'000}, "slot 31 hors de la plage de l'IC-7300, non envoyé"},
    };
    for (const auto& c : cases) {
        RadioBench bench;
        EXPECT_EQ(write_band_edge(&bench.port, 0x94, c.edge).error(), c.error);
        // Each refusal is found before any byte reaches the radio.
        EXPECT_TRUE(bench.radio.received().empty());
    }
    RadioBench bench;
    BandEdge edge{45, false, "", 1, 2};
    const BandEdge before = edge;
    // A read of slot 45 is refused in the same way, with no frame sent and the record unchanged.
    EXPECT_EQ(read_band_edge(&bench.port, 0x94, edge).error(),
              "numéro de slot hors de la plage de l'IC-7300, non lu");
    EXPECT_EQ(edge, before);
    EXPECT_TRUE(bench.radio.received().empty());
}

TEST(BandEdgeOperations, WriteThenReadBack) {
    RadioBench bench;
    BandEdge edge;
    edge.Slot = 7;
    edge.LowerHz = 7'000'000;
    edge.UpperHz = 7'200'000;
    edge.Description = "40 m";
    ASSERT_TRUE(write_band_edge(&bench.port, 0x94, edge).ok());
    // Slot 7 lands at index 6 of the simulated table. The read fills the limits and Enabled but
    // leaves Description alone.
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
    edge.Slot = 4;
    edge.LowerHz = 7'000'000;
    edge.UpperHz = 7'200'000;
    const BandEdge before = edge;
    // A reply of FA fails the read with both frames dumped and names the record's slot; the record
    // stays untouched.
    EXPECT_EQ(read_band_edge(&bench.port, 0x94, edge).error(),
              "NAK 0xFA lecture Slot 04 | TX: [FE FE 94 E0 1E 03 04 FD] | RX: [FE FE E0 94 FA FD]");
    EXPECT_EQ(edge, before);
    EXPECT_EQ(write_band_edge(&bench.port, 0x94, edge).error().rfind("NAK 0xFA écriture Slot 04 | TX: [FE FE 94 E0 1E 03 04 ", 0),
              0u);
    EXPECT_EQ(read_band_edge(nullptr, 0x94, edge).error(), "Port série non connecté");
}

}  // namespace
}  // namespace varnolt
