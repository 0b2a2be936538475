/*
 * Checks the CW keyer memories end to end: text is folded to the keyer's character set on the way
 * out and decoded and trimmed on the way in, CI-V read and write frames are built and replies
 * parsed, and whole exchanges run against a simulated radio bench. Refusals and a missing port
 * come back as errors that leave the record untouched. RTTY memories exchange nothing and only
 * return a warning for the journal.
 */
#include "civ/keyer_memories.hpp"

#include <gtest/gtest.h>

#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

// Copies each char as one byte, so UTF-8 literals compare as their encoded bytes.
Bytes as_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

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
    // Seventy-one characters come out as seventy bytes: the encoded text is cut at that length.
    EXPECT_EQ(encode_cw_keyer_text(std::string(71, 'e')).size(), 70u);
}

TEST(CwKeyerText, DecodingReplacesInvalidBytesAndTrims) {
    EXPECT_EQ(decode_keyer_text(as_bytes("  CQ TEST   ")), "CQ TEST");
    // Each invalid byte, the stray 0xFF and the unfinished 0xC3, becomes U+FFFD; the literal is
    // split so that B is not read as part of the hex escape before it.
    EXPECT_EQ(decode_keyer_text(Bytes{'A', 0xFF, 'B', 0xC3}), "A\xEF\xBF\xBD" "B\xEF\xBF\xBD");
    EXPECT_EQ(decode_keyer_text(Bytes{'\t', 0xC2, 0xA0, 'X', '\n'}), "X");  // U+00A0 is white space
    EXPECT_EQ(decode_keyer_text({}), "");
}

TEST(CwMemoryFrames, RequestWriteAndReply) {
    // Slots outside 1 to 8 go to the nearest end: 0 asks for memory 01 and 9 for 08, as 12 does in
    // the refusal test.
    EXPECT_EQ(build_cw_memory_read(0x94, 0), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x02, 0x01, 0xFD}));
    EXPECT_EQ(build_cw_memory_read(0x94, 9), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x02, 0x08, 0xFD}));
    CwMemory memory;
    memory.Slot = 3;
    memory.Text = "tu";
    EXPECT_EQ(build_cw_memory_write(0x94, memory), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x02, 0x03, 'T', 'U', 0xFD}));
    memory.Text.clear();  // without a text byte the frame would read the memory
    EXPECT_EQ(build_cw_memory_write(0x94, memory), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x02, 0x03, ' ', 0xFD}));

    // A reply with no text bytes gives an empty text, and trailing spaces are trimmed.
    EXPECT_EQ(*parse_cw_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x02, 0x03, 0xFD}, 3), "");
    EXPECT_EQ(*parse_cw_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x02, 0x03, 'K', ' ', ' ', 0xFD}, 3), "K");
    // A reply for memory 04 does not answer a request for 03; a bare FA is not found either.
    EXPECT_EQ(parse_cw_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x02, 0x04, 'K', 0xFD}, 3).error(),
              "Réponse CI-V pour mémoire CW M3 non trouvée");
    EXPECT_EQ(parse_cw_memory_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}, 0).error(),
              "Réponse CI-V pour mémoire CW M1 non trouvée");
}

TEST(CwMemoryOperations, WriteThenReadBack) {
    RadioBench bench;
    CwMemory memory;
    memory.Slot = 5;
    memory.Name = "Appel";
    memory.Text = "cq cq de f4abc f4abc pse k";
    ASSERT_TRUE(write_cw_memory(&bench.port, 0x94, memory).ok());
    // Slot 5 lands at index 4, stored upper-cased.
    EXPECT_EQ(bench.radio.state.keyer_memories[4], "CQ CQ DE F4ABC F4ABC PSE K");

    CwMemory back;
    back.Slot = 5;
    back.Name = "garde";
    ASSERT_TRUE(read_cw_memory(&bench.port, 0x94, back).ok());
    EXPECT_EQ(back.Text, "CQ CQ DE F4ABC F4ABC PSE K");
    // A read fills only Text; Name keeps the caller's value.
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
    memory.Slot = 12;
    memory.Text = "garde";
    // Only the prefix is checked, since the text bytes follow the slot byte.
    EXPECT_EQ(write_cw_memory(&bench.port, 0x94, memory).error().rfind("NAK 0xFA écriture CW M12 | TX: [FE FE 94 E0 1A 02 08 ", 0),
              0u);
    EXPECT_EQ(read_cw_memory(&bench.port, 0x94, memory).error(),
              "NAK 0xFA lecture CW M12 | TX: [FE FE 94 E0 1A 02 08 FD] | RX: [FE FE E0 94 FA FD]");
    // A refused read leaves Text as it was.
    EXPECT_EQ(memory.Text, "garde");
    EXPECT_EQ(read_cw_memory(nullptr, 0x94, memory).error(), "Port série non connecté");
}

TEST(RttyMemories, NothingIsExchangedAndTheJournalSaysSo) {
    RttyMemory memory;
    memory.Slot = 5;
    for (const LogEntry& entry : {read_rtty_memory(memory), write_rtty_memory(memory)}) {
        EXPECT_EQ(entry.kind, LogKind::Warn);
        EXPECT_EQ(entry.message, "[CI-V] Mémoire RTTY RT5 : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.");
    }
}

}  // namespace
}  // namespace varnolt
