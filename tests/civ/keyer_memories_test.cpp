/*
 * Tests the CW keyer memory code: how free text is folded into the keyer's character set and cut
 * to 70 characters, how read and write frames for a memory slot are built and their replies
 * checked, and how write_cw_memory and read_cw_memory behave against the simulated radio of
 * RadioBench. The tests inspect the frames the radio received and its stored keyer_memories.
 * Requests go from 0xE0 to the radio address 0x94, and replies come back with the two swapped.
 * Other tests cover the order of writes when several memories hold '*', the warning for that case,
 * and the journal entry for RTTY memories.
 */
#include "civ/keyer_memories.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

// Copies each char as one byte, so UTF-8 text yields its raw bytes, the form the encoder's output
// is compared with.
Bytes as_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Lower case is raised, accents are folded, and each character outside the keyer's set becomes one
// space: "ñ€\t" gives three spaces for three characters, though it takes more bytes.
TEST(CwKeyerText, UpperCaseAndTheKeyersOwnSet) {
    const struct {
        std::string_view text;
        std::string_view sent;
    } cases[] = {
        {"cq de f4abc k", "CQ DE F4ABC K"},
        {"Été 5nn tu", "ETE 5NN TU"},   // accents folded, then upper case
        {"R-5 (73) + ok!", "R 5  73    OK "},  // - ( ) + ! are not the keyer's
        {"QRZ? /P , . @ ^ *", "QRZ? /P , . @ ^ *"},
        {"ñ€\t", "   "},
    };
    for (const auto& c : cases) EXPECT_EQ(encode_cw_keyer_text(c.text), as_bytes(c.sent)) << c.text;
    // 71 characters come out as 70, the length of a keyer memory.
    EXPECT_EQ(encode_cw_keyer_text(std::string(71, 'e')).size(), 70u);
}

TEST(CwKeyerText, DecodingReplacesInvalidBytesAndTrims) {
    EXPECT_EQ(decode_keyer_text(as_bytes("  CQ TEST   ")), "CQ TEST");
    // Each byte that starts no valid UTF-8 sequence, here 0xFF and a lone trailing 0xC3, becomes
    // U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(decode_keyer_text(Bytes{'A', 0xFF, 'B', 0xC3}), "A\xEF\xBF\xBD" "B\xEF\xBF\xBD");
    EXPECT_EQ(decode_keyer_text(Bytes{'\t', 0xC2, 0xA0, 'X', '\n'}), "X");  // U+00A0 is white space
    EXPECT_EQ(decode_keyer_text({}), "");
}

// A reply to a read of M3 holding the text, space-padded to the radio's 70 bytes.
Bytes memory_reply(std::string_view text, std::uint8_t slot = 3) {
    // 7 header bytes, 70 text bytes and FD make 78, the only length parse_cw_memory_reply accepts;
    // the space fill pads a short text to 70.
    Bytes reply(7 + 70 + 1, ' ');
    // The slot byte after 1A 02 echoes the memory read, so giving another slot builds a reply for
    // a different memory.
    const std::uint8_t head[] = {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x02, slot};
    std::copy(std::begin(head), std::end(head), reply.begin());
    std::copy(text.begin(), text.end(), reply.begin() + 7);
    reply.back() = 0xFD;
    return reply;
}

TEST(CwMemoryFrames, RequestWriteAndReply) {
    EXPECT_EQ(build_cw_memory_read(0x94, 8), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x02, 0x08, 0xFD}));
    CwMemory memory;
    memory.Slot = 3;
    memory.Text = "tu";
    EXPECT_EQ(*build_cw_memory_write(0x94, memory), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x02, 0x03, 'T', 'U', 0xFD}));
    memory.Text.clear();  // without a text byte the frame would read the memory
    // An empty text goes out as one space, keeping a data byte so the frame is a write.
    EXPECT_EQ(*build_cw_memory_write(0x94, memory), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x02, 0x03, ' ', 0xFD}));

    EXPECT_EQ(*parse_cw_memory_reply(memory_reply(""), 3), "");
    EXPECT_EQ(*parse_cw_memory_reply(memory_reply("  5NN * K"), 3), "5NN * K");
    // A reply echoing slot 4 when slot 3 was asked is reported as not found, never taken as slot
    // 3's text.
    EXPECT_EQ(parse_cw_memory_reply(memory_reply("K", 4), 3).error(), "Réponse CI-V pour mémoire CW M3 non trouvée");
    EXPECT_EQ(parse_cw_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, 1).error(),
              "Réponse CI-V pour mémoire CW M1 non trouvée");
}

// The radio answers 70 text bytes: a reply of another length lost or gained bytes, and a byte
// outside the keyer's set was garbled. Either is refused rather than stored as another text.
TEST(CwMemoryFrames, CorruptRepliesAreRefused) {
    Bytes short_one = memory_reply("CQ TEST");
    short_one.erase(short_one.begin() + 9);
    EXPECT_EQ(parse_cw_memory_reply(short_one, 3).error().rfind("Réponse corrompue (longueur 77 au lieu de 78) | RX: [FE FE E0 94 1A 02 03 43 51 54 ", 0),
              0u);
    EXPECT_EQ(parse_cw_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x02, 0x03, 0xFD}, 3).error(),
              "Réponse corrompue (longueur 8 au lieu de 78) | RX: [FE FE E0 94 1A 02 03 FD]");
    // The dash 0x2D sits at index 9, after 7 header bytes and C, Q, and is reported as byte 10:
    // positions count from 1.
    EXPECT_EQ(parse_cw_memory_reply(memory_reply("CQ-TEST"), 3)
                  .error()
                  .rfind("Réponse corrompue (caractère 0x2D hors du jeu du manipulateur, à l'octet 10) | RX: [", 0),
              0u);
    EXPECT_EQ(parse_cw_memory_reply(memory_reply("cq"), 3).error().rfind("Réponse corrompue (caractère 0x63", 0), 0u);
}

// A text is never refused for its characters or its length: it goes out as the keyer holds it,
// and the radio keeps exactly that. Only a memory number the radio does not have is refused.
TEST(CwMemoryFrames, TextsAreSentAsTheKeyerHoldsThem) {
    const struct {
        std::string text;
        std::string sent;
    } cases[] = {
        {"CQ-DX", "CQ DX"},
        {"599 €", "599  "},
        {"ñ tu", "  TU"},
        {std::string(71, 'E'), std::string(70, 'E')},
        {std::string(69, 'e') + "éé", std::string(70, 'E')},  // 70 characters, not 70 bytes
        {"QRZ? /P", "QRZ? /P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cw_keyer_text_as_sent(c.text), c.sent);
        RadioBench bench;
        const CwMemory memory{3, "", c.text};
        const auto change = cw_text_change(memory);
        if (c.sent == c.text) {
            EXPECT_EQ(change, std::nullopt);
        } else {
            EXPECT_EQ(change, (TextChange{"Mémoire CW M3", c.text, c.sent}));
        }
        ASSERT_TRUE(write_cw_memory(&bench.port, 0x94, memory).ok());
        ASSERT_EQ(bench.radio.received().size(), 1u);
        // Dropping 7 header bytes and FD leaves the text; a write is not padded to 70, so "QRZ?
        // /P" goes as 7 bytes.
        EXPECT_EQ(Bytes(bench.radio.received()[0].begin() + 7, bench.radio.received()[0].end() - 1), as_bytes(c.sent));
        // keyer_memories is indexed from 0, so slot 3 is index 2.
        EXPECT_EQ(bench.radio.state.keyer_memories[2], c.sent);
    }
    // Slots 0 and 9 are refused before any byte is written, the slot named in the message.
    for (const CwMemory& memory : {CwMemory{9, "", "CQ"}, CwMemory{0, "", "CQ"}}) {
        RadioBench bench;
        EXPECT_EQ(write_cw_memory(&bench.port, 0x94, memory).error(),
                  fmt::format("mémoire M{} hors de la plage de l'IC-7300, non envoyé", memory.Slot));
        EXPECT_TRUE(bench.radio.received().empty());
    }
    RadioBench bench;
    CwMemory ninth{9, "", "CQ"};
    EXPECT_EQ(read_cw_memory(&bench.port, 0x94, ninth).error(),
              "numéro de mémoire hors de la plage de l'IC-7300, non lu");
    EXPECT_TRUE(bench.radio.received().empty());
}

TEST(CwMemoryOrder, TheMemoriesGivingUpTheContestNumberGoFirst) {
    std::vector<CwMemory> memories{{1, "", "CQ TEST *"}, {2, "", "5NN"}, {3, "", "TU"}, {4, "", "599 * BK"}};
    // Indexes without '*' (1, 2) come first, then those holding it (0, 3), each group in its
    // original order.
    EXPECT_EQ(cw_write_order(memories), (std::vector<std::size_t>{1, 2, 0, 3}));
    // The warning names slots by Slot, M1 and M4, not by index.
    ASSERT_TRUE(contest_number_warning(memories).has_value());
    EXPECT_EQ(*contest_number_warning(memories),
              "[CI-V 1A 02] Numéro de concours '*' dans plusieurs mémoires CW (M1, M4) : l'IC-7300 ne l'accepte que "
              "dans une seule mémoire, toutes sont envoyées et la radio peut en refuser.");
    memories[3].Text = "599 BK";
    // With one memory holding '*' it still goes last, but no warning is raised.
    EXPECT_EQ(cw_write_order(memories), (std::vector<std::size_t>{1, 2, 3, 0}));
    EXPECT_EQ(contest_number_warning(memories), std::nullopt);
    // A '*' past the 70th character is not sent: the memory does not take the number.
    memories[3].Text = std::string(70, 'K') + "*";
    EXPECT_EQ(cw_write_order(memories), (std::vector<std::size_t>{1, 2, 3, 0}));
    EXPECT_EQ(contest_number_warning(memories), std::nullopt);
}

TEST(CwMemoryOperations, WriteThenReadBack) {
    RadioBench bench;
    CwMemory memory;
    memory.Slot = 5;
    memory.Name = "Appel";
    memory.Text = "cq cq de f4abc f4abc pse k";
    ASSERT_TRUE(write_cw_memory(&bench.port, 0x94, memory).ok());
    EXPECT_EQ(bench.radio.state.keyer_memories[4], "CQ CQ DE F4ABC F4ABC PSE K");

    CwMemory back;
    back.Slot = 5;
    back.Name = "garde";
    // A read replaces only Text; Name keeps what the caller set.
    ASSERT_TRUE(read_cw_memory(&bench.port, 0x94, back).ok());
    EXPECT_EQ(back.Text, "CQ CQ DE F4ABC F4ABC PSE K");
    EXPECT_EQ(back.Name, "garde");

    memory.Text.clear();
    ASSERT_TRUE(write_cw_memory(&bench.port, 0x94, memory).ok());
    ASSERT_TRUE(read_cw_memory(&bench.port, 0x94, back).ok());
    EXPECT_EQ(back.Text, "");
}

TEST(CwMemoryOperations, RefusalsAndFailures) {
    RadioBench bench;
    bench.radio.options.nak_all = true;
    CwMemory memory;
    memory.Slot = 8;
    memory.Text = "garde";
    // The write error gives the refusal code, operation and slot, then the frame in hex; only the
    // prefix is checked.
    EXPECT_EQ(write_cw_memory(&bench.port, 0x94, memory).error().rfind("NAK 0xFA écriture CW M8 | TX: [FE FE 94 E0 1A 02 08 ", 0),
              0u);
    EXPECT_EQ(read_cw_memory(&bench.port, 0x94, memory).error(),
              "NAK 0xFA lecture CW M8 | TX: [FE FE 94 E0 1A 02 08 FD] | RX: [FE FE E0 94 FA FD]");
    // A refused read leaves Text as it was.
    EXPECT_EQ(memory.Text, "garde");
    EXPECT_EQ(read_cw_memory(nullptr, 0x94, memory).error(), "Port série non connecté");
}

TEST(RttyMemories, NothingIsExchangedAndTheJournalSaysSo) {
    RttyMemory memory;
    memory.Slot = 5;
    // No port is used: the entry is a Warn naming the memory RT5 from its Slot.
    const LogEntry entry = rtty_memory_not_available(memory);
    EXPECT_EQ(entry.kind, LogKind::Warn);
    EXPECT_EQ(entry.message, "[CI-V] Mémoire RTTY RT5 : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.");
}

}  // namespace
}  // namespace varnolt
