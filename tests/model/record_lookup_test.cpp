/*
 * Checks first_record_with, which takes a range of records, a pointer to a data member and a key.
 * It returns a pointer to the first record whose member equals the key, or nullptr. The pointer is
 * const exactly when the range gives const access.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/record_lookup.hpp"
#include "model/records.hpp"

namespace varnolt {
namespace {

std::vector<CwMemory> memories_in_slots(std::initializer_list<std::uint8_t> slots) {
    std::vector<CwMemory> memories;
    for (const std::uint8_t slot : slots) memories.push_back(CwMemory{slot, {}, {}});
    return memories;
}

TEST(RecordLookup, TheFirstRecordWithTheKeyOrNone) {
    // Slot 3 sits at positions 0 and 2, so the first match, 0, is expected; 2 and 255 are absent.
    std::vector<CwMemory> memories = memories_in_slots({3, 1, 3, 0, 8});
    const std::vector<std::pair<std::uint8_t, std::optional<std::size_t>>> cases{
        {3, 0}, {1, 1}, {0, 3}, {8, 4}, {2, std::nullopt}, {255, std::nullopt}};
    for (const auto& [slot, position] : cases) {
        const CwMemory* found = first_record_with(memories, &CwMemory::Slot, slot);
        if (position) {
            // int{slot} makes gtest print the uint8_t as a number rather than a character.
            EXPECT_EQ(found, &memories[*position]) << int{slot};
        } else {
            EXPECT_EQ(found, nullptr) << int{slot};
        }
    }
    EXPECT_EQ(first_record_with(std::vector<CwMemory>{}, &CwMemory::Slot, 1), nullptr);
}

TEST(RecordLookup, TheRecordIsAsWritableAsItsList) {
    static_assert(std::is_same_v<decltype(first_record_with(std::declval<std::vector<BandEdge>&>(), &BandEdge::Slot, 1)),
                                 BandEdge*>);
    static_assert(std::is_same_v<decltype(first_record_with(std::declval<const std::vector<BandEdge>&>(),
                                                             &BandEdge::Slot, 1)),
                                 const BandEdge*>);
    static_assert(std::is_same_v<decltype(first_record_with(std::declval<std::span<const ScopeBand>>(),
                                                             &ScopeBand::BandNumber, 1)),
                                 const ScopeBand*>);

    std::vector<CwMemory> memories = memories_in_slots({1, 2});
    std::span<CwMemory> view(memories);
    // Writing through the pointer from a mutable span changes the vector beneath it, and only the
    // matched record.
    first_record_with(view, &CwMemory::Slot, 2)->Text = "CQ TEST";
    EXPECT_EQ(memories[1].Text, "CQ TEST");
    EXPECT_EQ(memories[0].Text, "");

    std::array<BandStack, 2> bands{};
    bands[1].BandCode = 7;
    // A std::array works as well, giving the matched element's own address.
    EXPECT_EQ(first_record_with(bands, &BandStack::BandCode, 7), &bands[1]);
}

}  // namespace
}  // namespace varnolt
