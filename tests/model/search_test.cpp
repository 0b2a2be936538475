/*
 * Checks how memory channels are matched by a search text and how frequencies are shown. A channel
 * matches when the lower-cased text occurs in its name, its scan-edge label, its mode label, its
 * frequency as display text or as bare digits, or its channel number. matching_positions starts a
 * fresh search state and steps it until it returns nothing, collecting each position. The fixture
 * edits four channels of the default list so that a name, a mode or a frequency each points to one
 * known position.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/factory.hpp"
#include "model/frequency_text.hpp"
#include "model/memory_search.hpp"
#include "util/lowercase.hpp"

namespace varnolt {
namespace {

TEST(FrequencyText, MegahertzKilohertzHertzZeroFilled) {
    // Hertz split into megahertz, kilohertz and hertz groups joined by points: 1'234'567 gives 1,
    // 234 and 567, shown as 01.234.567. The megahertz group is padded to two digits but never cut,
    // so the largest 64-bit value keeps all 14 of its megahertz digits.
    const std::vector<std::pair<std::uint64_t, std::string>> cases{
        {14'074'000, "14.074.000 Hz"},
        {7'000'000, "07.000.000 Hz"},
        {145'500'000, "145.500.000 Hz"},
        {500, "00.000.500 Hz"},
        {0, "00.000.000 Hz"},
        {1'234'567, "01.234.567 Hz"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709.551.615 Hz"},
    };
    // Streaming hz names the failing input in the message.
    for (const auto& [hz, text] : cases) EXPECT_EQ(format_frequency_text(hz), text) << hz;
}

// Every position the search step returns, as the central panel collects them.
std::vector<std::size_t> matching_positions(const std::vector<MemoryChannel>& channels, std::string_view text) {
    // The step compares against lower-cased channel text, so the query is lowered first; without
    // this "P2" would find nothing.
    const std::string lowered = to_lower_full(text);
    // Scanning starts at position 0; each match found moves next_position just past it.
    MemorySearchState state{channels, 0, lowered};
    std::vector<std::size_t> positions;
    // The loop stops at the first empty result, which means no match remains from next_position
    // on.
    while (const std::optional<std::size_t> position = find_next_matching_channel(state)) {
        positions.push_back(*position);
    }
    EXPECT_FALSE(find_next_matching_channel(state).has_value()) << "the end of the list stays the end";
    return positions;
}

// Expected result for queries that every channel matches: 0 through count - 1 in order.
std::vector<std::size_t> all_positions(std::size_t count) {
    std::vector<std::size_t> positions(count);
    for (std::size_t i = 0; i < count; ++i) positions[i] = i;
    return positions;
}

class MemorySearch : public testing::Test {
protected:
    // The default list holds 101 channels, with the labels p1 and p2 found at its last two
    // positions. Only channels 2, 4, 6 and 8 change, so lsb and rtty-r each find exactly one
    // channel.
    void SetUp() override {
        channels = make_default_memory_channels();
        channels[2].FrequencyHz = 14'074'000;
        channels[2].Mode = OperatingMode::LSB;
        channels[4].Name = "Relais Paris";
        channels[4].Mode = OperatingMode::FM;
        channels[6].Name = "ÉCOLE";
        channels[6].Mode = OperatingMode::CW;
        channels[8].Name = "Maison";
        channels[8].Mode = OperatingMode::RTTY_R;
        channels[8].FrequencyHz = 7'074'000;
    }
    std::vector<MemoryChannel> channels;
};

// An empty query occurs in every text, so all 101 positions come back in list order.
TEST_F(MemorySearch, EmptyTextKeepsEveryChannel) { EXPECT_EQ(matching_positions(channels, ""), all_positions(101)); }

TEST_F(MemorySearch, ScanEdgeLabelFoundThroughLowerCasing) {
    EXPECT_EQ(matching_positions(channels, "p1"), (std::vector<std::size_t>{99}));
    EXPECT_EQ(matching_positions(channels, "P2"), (std::vector<std::size_t>{100}));
}

// Position 4 matches through the p of "Paris"; 99 and 100 match through their labels.
TEST_F(MemorySearch, LetterPFindsScanEdgesAndNamesWithP) {
    EXPECT_EQ(matching_positions(channels, "p"), (std::vector<std::size_t>{4, 99, 100}));
}

TEST_F(MemorySearch, ModeLabelFindsEveryChannelInThatMode) {
    std::vector<std::size_t> usb = all_positions(101);
    // Every unchanged default channel shows as usb; the four channels given other modes drop out.
    std::erase_if(usb, [](std::size_t p) { return p == 2 || p == 4 || p == 6 || p == 8; });
    EXPECT_EQ(matching_positions(channels, "usb"), usb);
    // The mode label for RTTY_R keeps its hyphen.
    EXPECT_EQ(matching_positions(channels, "rtty-r"), (std::vector<std::size_t>{8}));
    EXPECT_EQ(matching_positions(channels, "lsb"), (std::vector<std::size_t>{2}));
}

TEST_F(MemorySearch, FrequencyFoundByDisplayTextAndByDigits) {
    // Matching both the grouped display text and the bare digits lets "14074" hit 14'074'000 even
    // though its display form has points.
    EXPECT_EQ(matching_positions(channels, "14.074"), (std::vector<std::size_t>{2}));
    EXPECT_EQ(matching_positions(channels, "14074"), (std::vector<std::size_t>{2}));
    // The display form includes the zero padding and the lower-cased unit.
    EXPECT_EQ(matching_positions(channels, "07.074.000 hz"), (std::vector<std::size_t>{8}));
    EXPECT_EQ(matching_positions(channels, "7074000"), (std::vector<std::size_t>{8}));
}

// Every display text carries points and the Hz unit, so these queries select the whole list.
TEST_F(MemorySearch, UnitOrPointMatchesEveryChannel) {
    EXPECT_EQ(matching_positions(channels, "hz"), all_positions(101));
    EXPECT_EQ(matching_positions(channels, "."), all_positions(101));
}

TEST_F(MemorySearch, NamesMatchWithFullUnicodeLowerCasing) {
    // The query "ÉCOLE" is lowered by to_lower_full just like the stored name, so both spellings
    // meet at "école".
    EXPECT_EQ(matching_positions(channels, "école"), (std::vector<std::size_t>{6}));
    EXPECT_EQ(matching_positions(channels, "ÉCOLE"), (std::vector<std::size_t>{6}));
    EXPECT_EQ(matching_positions(channels, "maison"), (std::vector<std::size_t>{8}));
}

TEST_F(MemorySearch, TextNotLowerCasedByTheCallerFindsNothing) {
    // Putting the text straight into the state skips lowering, and channel text is compared in
    // lower case, so "USB" never occurs.
    const std::string upper = "USB";
    MemorySearchState state{channels, 0, upper};
    EXPECT_FALSE(find_next_matching_channel(state).has_value());
    // A search that finds nothing leaves next_position at the end of the list.
    EXPECT_EQ(state.next_position, channels.size());
}

TEST_F(MemorySearch, NoMatchAndEmptyList) {
    EXPECT_TRUE(matching_positions(channels, "zzz").empty());
    // Even the empty query, which keeps every channel, finds nothing in an empty list.
    EXPECT_TRUE(matching_positions({}, "").empty());
}

TEST_F(MemorySearch, StepResumesAfterTheLastMatch) {
    const std::string text = "p";
    MemorySearchState state{channels, 0, text};
    EXPECT_EQ(find_next_matching_channel(state), std::optional<std::size_t>{4});
    // next_position is one past the returned match, which lets the caller resume.
    EXPECT_EQ(state.next_position, 5u);
    // The caller may move next_position, and the search continues from there.
    state.next_position = 100;
    EXPECT_EQ(find_next_matching_channel(state), std::optional<std::size_t>{100});
    // A position past the end gives no match rather than reading outside the list.
    state.next_position = 500;
    EXPECT_FALSE(find_next_matching_channel(state).has_value());
}

TEST(MemorySearchMatch, ChannelWithInvalidUtf8NameOrOddCodesIsSafe) {
    // channel_matches_search takes text already lowered by the caller.
    MemoryChannel channel = make_default_memory_channel(1);
    // A name with invalid UTF-8 bytes is still searched: "ab" followed by the first stray byte
    // matches it.
    channel.Name = "AB\xFF\xC3";
    // Mode code 200, cast in directly, still lets the channel match "lsb" but not "usb".
    channel.Mode = static_cast<OperatingMode>(200);
    channel.Channel = 65535;
    EXPECT_TRUE(channel_matches_search(channel, "ab\xFF"));
    EXPECT_TRUE(channel_matches_search(channel, "lsb"));
    // The largest channel number is found by its digits.
    EXPECT_TRUE(channel_matches_search(channel, "65535"));
    EXPECT_FALSE(channel_matches_search(channel, "usb"));
}

}  // namespace
}  // namespace varnolt
