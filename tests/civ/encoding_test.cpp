/*
 * Checks the CI-V field encoders and decoders from civ/encoding.hpp against fixed wire bytes.
 * Numbers go out as packed BCD, two decimal digits per byte. Text is folded to ASCII, cut and
 * padded to its field, and names read back are filtered and trimmed. Each table-driven test
 * streams the failing input after EXPECT_EQ, so a mismatch shows which case broke.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "civ/encoding.hpp"
#include "civ/frame.hpp"

namespace varnolt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies a fixed-size encoder result into a vector, so it compares directly with a braced Bytes
// literal and prints on failure.
template <std::size_t N>
Bytes bytes_of(const std::array<std::uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}

TEST(CivEncoding, BcdBytes) {
    EXPECT_EQ(to_bcd(0), 0x00);
    EXPECT_EQ(to_bcd(45), 0x45);
    EXPECT_EQ(to_bcd(99), 0x99);
    EXPECT_EQ(to_bcd(123), 0x23);  // modulo 100
    EXPECT_TRUE(is_valid_bcd(0x99));
    // A byte is valid BCD only when both nibbles are 0–9: 0xA0 fails on the high nibble and 0x1A
    // on the low one.
    EXPECT_FALSE(is_valid_bcd(0xA0));
    EXPECT_FALSE(is_valid_bcd(0x1A));
    EXPECT_EQ(bcd_value(0x28), 28u);
}

TEST(CivEncoding, Frequencies) {
    const struct {
        std::uint64_t hz;
        Bytes wire;
    } cases[] = {
        {14'074'000, {0x00, 0x40, 0x07, 0x14, 0x00}},
        {145'600'000, {0x00, 0x00, 0x60, 0x45, 0x01}},
        {0, {0x00, 0x00, 0x00, 0x00, 0x00}},
        {9'999'999'999, {0x99, 0x99, 0x99, 0x99, 0x99}},
        // Beyond the field's ten digits the largest frequency it carries goes out, never a wrapped one.
        {10'000'000'000, {0x99, 0x99, 0x99, 0x99, 0x99}},
        {10'014'074'000, {0x99, 0x99, 0x99, 0x99, 0x99}},
        {12'345'678'901'234, {0x99, 0x99, 0x99, 0x99, 0x99}},
    };
    // Ten digits go out least significant pair first: 14'074'000 is 0014074000, so the bytes are
    // 00, 40, 07, 14, 00.
    for (const auto& c : cases) EXPECT_EQ(bytes_of(encode_frequency(c.hz)), c.wire) << c.hz;
}

TEST(CivEncoding, Levels) {
    const struct {
        unsigned level;
        Bytes wire;
    } writes[] = {{0, {0x00, 0x00}}, {7, {0x00, 0x07}}, {128, {0x01, 0x28}}, {199, {0x01, 0x99}},
                  {255, {0x02, 0x55}}, {300, {0x02, 0x55}}};
    // Two BCD bytes, hundreds first: 128 is 01 28, and anything above 255 goes out as 255.
    for (const auto& c : writes) EXPECT_EQ(bytes_of(encode_level(c.level)), c.wire) << c.level;
}

// The encoder never puts 88.5 Hz in place of a tone: the writers refuse a tone off the radio's list
// before they frame it.
TEST(CivEncoding, TonesAreEncodedAsTheyAre) {
    const struct {
        std::uint16_t tenths;
        Bytes wire;
    } writes[] = {{885, {0x00, 0x08, 0x85}}, {670, {0x00, 0x06, 0x70}}, {2541, {0x00, 0x25, 0x41}},
                  {2542, {0x00, 0x25, 0x42}}, {669, {0x00, 0x06, 0x69}}, {0, {0x00, 0x00, 0x00}}};
    // Tenths of a hertz as three big-endian BCD bytes: 885 is 00 08 85. The table includes values
    // such as 669 and 2542 to show that no rounding to a listed tone happens here.
    for (const auto& c : writes) EXPECT_EQ(bytes_of(encode_tone(c.tenths)), c.wire) << c.tenths;
}

TEST(CivEncoding, ChannelNumbers) {
    const struct {
        std::uint16_t channel;
        Bytes wire;
    } cases[] = {{1, {0x00, 0x01}}, {7, {0x00, 0x07}},   {45, {0x00, 0x45}},  {99, {0x00, 0x99}},
                 {100, {0x01, 0x00}}, {101, {0x01, 0x01}}, {0, {0x00, 0x00}}, {102, {0x00, 0x99}},
                 {65535, {0x00, 0x99}}};
    // Four BCD digits, high pair first: 101 is 01 01. Numbers of 102 and above go out as 00 99.
    for (const auto& c : cases) EXPECT_EQ(bytes_of(encode_channel_number(c.channel)), c.wire) << c.channel;
}

TEST(CivEncoding, ToneAndDataByteHasDataHighAndToneLow) {
    // Tone mode sits in the low nibble and the data flag in the high one, so Tone with data is
    // 0x11.
    EXPECT_EQ(encode_tone_data(ToneMode::Off, false), 0x00);
    EXPECT_EQ(encode_tone_data(ToneMode::Tone, false), 0x01);
    EXPECT_EQ(encode_tone_data(ToneMode::TSql, false), 0x02);
    EXPECT_EQ(encode_tone_data(ToneMode::Off, true), 0x10);
    EXPECT_EQ(encode_tone_data(ToneMode::Tone, true), 0x11);
    EXPECT_EQ(encode_tone_data(ToneMode::TSql, true), 0x12);
}

TEST(CivEncoding, KeyerTextFoldsFrenchLettersAndBlanksTheRest) {
    EXPECT_EQ(encode_keyer_text("Été 73 ñ"), (Bytes{0x45, 0x74, 0x65, 0x20, 0x37, 0x33, 0x20, 0x20}));
    EXPECT_EQ(encode_keyer_text("ÀÂÄÇÈÉÊËÎÏÔÖÙÛÜ"), Bytes(std::string_view("AAACEEEEIIOOUUU").begin(),
                                                           std::string_view("AAACEEEEIIOOUUU").end()));
    EXPECT_EQ(encode_keyer_text("àâäçèéêëîïôöùûü"), Bytes(std::string_view("aaaceeeeiioouuu").begin(),
                                                           std::string_view("aaaceeeeiioouuu").end()));
    // Other accented letters, ß, €, an emoji, control characters and DEL: one space each.
    EXPECT_EQ(encode_keyer_text("ÁÑØß€📥\t\x7F~"), (Bytes{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '~'}));
    EXPECT_TRUE(encode_keyer_text("").empty());
    // The output is capped at 70 characters: 71 'A's come back as 70 bytes.
    EXPECT_EQ(encode_keyer_text(std::string(71, 'A')).size(), 70u);
    EXPECT_EQ(encode_keyer_text(std::string(70, 'A')).size(), 70u);
    // The cut counts characters, not bytes.
    EXPECT_EQ(encode_keyer_text(std::string(35, 'x') + [] {
                  std::string s;
                  for (int i = 0; i < 40; ++i) s += "é";
                  return s;
              }()),
              [] {
                  Bytes b(35, 'x');
                  b.insert(b.end(), 35, 'e');
                  return b;
              }());
}

TEST(CivEncoding, InvalidUtf8BytesBecomeOneSpaceEach) {
    // Each byte of a bad sequence becomes its own space: the lone 0xFF and the unfinished 0xC3
    // give two spaces, and the truncated E2 82 also gives two.
    EXPECT_EQ(encode_keyer_text("A\xFF\xC3Z"), (Bytes{'A', ' ', ' ', 'Z'}));
    EXPECT_EQ(encode_keyer_text("\xE2\x82"), (Bytes{' ', ' '}));
}

TEST(CivEncoding, NamesAreCutAndPaddedToTenBytes) {
    EXPECT_EQ(bytes_of(encode_name("")), Bytes(10, ' '));
    EXPECT_EQ(bytes_of(encode_name("Relais")), (Bytes{'R', 'e', 'l', 'a', 'i', 's', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(bytes_of(encode_name("ABCDEFGHIJKLMNO")), (Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}));
    // Folding happens before the cut: "Fréquence à" becomes "Frequence " and the folded 'a' falls
    // past the tenth byte.
    EXPECT_EQ(bytes_of(encode_name("Fréquence à")), (Bytes{'F', 'r', 'e', 'q', 'u', 'e', 'n', 'c', 'e', ' '}));
}

TEST(CivEncoding, NamesFromTheRadioKeepPrintableBytesAndAreTrimmed) {
    EXPECT_EQ(decode_name(Bytes{' ', 'F', '8', 'K', 'F', 'Z', ' ', ' ', ' ', ' '}), "F8KFZ");
    // Only bytes 0x20–0x7E survive, so NUL, 0xFF, DEL and 0x1F are dropped. Spaces are trimmed at
    // both ends but kept inside, which gives "ABC D".
    EXPECT_EQ(decode_name(Bytes{'A', 0x00, 'B', 0xFF, 0x7F, 'C', ' ', 'D', 0x1F, ' '}), "ABC D");
    EXPECT_EQ(decode_name(Bytes(10, ' ')), "");
    EXPECT_EQ(decode_name(Bytes(10, 0xFF)), "");
}

}  // namespace
}  // namespace varnolt
