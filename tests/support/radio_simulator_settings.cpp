// Set Mode items (1A 05), levels (14), functions (16) and split (0F), as the radio reference lists
// them for the IC-7300. Unlisted items and sub-commands are refused, as is a value out of range.

#include <algorithm>

#include "radio_simulator_commands.hpp"

namespace varnolt::testing {
namespace {

using ItemKind = SimItemKind;

// Item numbers are the two BCD bytes after 1A 05 read as one decimal number, so 01 91 gives 191.
// For Code entries the last value is the largest raw byte, for Bcd the largest decoded value;
// Level, Offset, Date and Time carry 0 and are checked by their own formats in valid_data.
constexpr SimItem kItems[] = {
    {2, ItemKind::Bcd, 10},   {3, ItemKind::Bcd, 10},    {5, ItemKind::Bcd, 10},    {6, ItemKind::Bcd, 10},
    {8, ItemKind::Bcd, 10},   {9, ItemKind::Bcd, 10},    {12, ItemKind::Bcd, 10},   {13, ItemKind::Bcd, 10},
    {17, ItemKind::Bcd, 10},  {18, ItemKind::Bcd, 10},   {19, ItemKind::Bcd, 10},   {20, ItemKind::Bcd, 10},
    {21, ItemKind::Level, 0}, {22, ItemKind::Code, 1},   {23, ItemKind::Code, 1},   {24, ItemKind::Code, 3},
    {25, ItemKind::Code, 2},  {29, ItemKind::Code, 5},   {30, ItemKind::Code, 1},   {31, ItemKind::Offset, 0},
    {32, ItemKind::Offset, 0}, {33, ItemKind::Code, 1},  {34, ItemKind::Code, 1},   {35, ItemKind::Code, 1},
    {36, ItemKind::Code, 2},  {37, ItemKind::Code, 2},   {38, ItemKind::Code, 1},   {47, ItemKind::Code, 2},
    {48, ItemKind::Code, 1},  {59, ItemKind::Code, 1},   {60, ItemKind::Level, 0},  {63, ItemKind::Level, 0},
    {64, ItemKind::Level, 0}, {65, ItemKind::Level, 0},  {66, ItemKind::Code, 4},   {67, ItemKind::Code, 4},
    {71, ItemKind::Code, 1},  {74, ItemKind::Code, 1},   {75, ItemKind::Code, 1},   {76, ItemKind::Code, 1},
    {77, ItemKind::Code, 3},  {78, ItemKind::Code, 2},   {79, ItemKind::Code, 2},   {80, ItemKind::Code, 2},
    {81, ItemKind::Level, 0}, {84, ItemKind::Code, 1},   {89, ItemKind::Code, 3},   {92, ItemKind::Code, 1},
    {94, ItemKind::Date, 0},  {95, ItemKind::Time, 0},   {168, ItemKind::Code, 1},  {169, ItemKind::Code, 1},
    {170, ItemKind::Code, 1}, {173, ItemKind::Code, 1},  {174, ItemKind::Code, 1},  {175, ItemKind::Code, 1},
    {176, ItemKind::Code, 1}, {177, ItemKind::Code, 1},  {191, ItemKind::Bcd, 20},  {192, ItemKind::Code, 3},
    {198, ItemKind::Code, 3}, {199, ItemKind::Code, 3},
};

// Sub-command and largest value; AGC (12) starts at 1.
constexpr std::pair<std::uint8_t, std::uint8_t> kFunctions[] = {
    {0x02, 2}, {0x12, 3}, {0x22, 1}, {0x32, 1}, {0x40, 1}, {0x41, 1}, {0x42, 1}, {0x43, 1}, {0x44, 1}, {0x45, 1},
    {0x46, 1}, {0x47, 2}, {0x48, 1}, {0x4F, 1}, {0x50, 1}, {0x56, 1}, {0x57, 2}, {0x58, 2}, {0x65, 1},
};

// The sub-commands 14 accepts; any other sub-command byte is refused for reads and writes alike.
constexpr std::uint8_t kLevels[] = {0x01, 0x02, 0x03, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                    0x0C, 0x0D, 0x0E, 0x0F, 0x12, 0x15, 0x16, 0x17};

// Linear search returning null for an unlisted number, which set_mode_item turns into NG.
const SimItem* find_item(unsigned number) {
    const auto found =
        std::find_if(std::begin(kItems), std::end(kItems), [&](const SimItem& i) { return i.number == number; });
    return found == std::end(kItems) ? nullptr : found;
}

// The number of data bytes each kind takes after 1A 05 hi lo; a write of any other length is
// refused.
std::size_t data_length(ItemKind kind) {
    switch (kind) {
        case ItemKind::Level: return 2;
        case ItemKind::Offset: return 4;
        case ItemKind::Date: return 4;
        case ItemKind::Time: return 2;
        default: return 1;
    }
}

// What a read returns for an item never written. The Level default 01 28 reads as 128, the same as
// the default of the 14 levels.
SimBytes default_data(const SimItem& item) {
    switch (item.kind) {
        case ItemKind::Level: return {0x01, 0x28};
        case ItemKind::Offset: return {0x00, 0x60, 0x00, 0x00};
        case ItemKind::Date: return {0x20, 0x24, 0x01, 0x01};
        case ItemKind::Time: return {0x12, 0x00};
        case ItemKind::Bcd: return {0x05};
        case ItemKind::Code: break;
    }
    return {0x00};
}

// Two BCD bytes read as hundreds, then tens and units: 02 55 gives 255, while 02 56 and 03 00 are
// refused, so the range is 0-255.
std::optional<unsigned> read_level_bytes(std::span<const std::uint8_t> two) {
    const auto hundreds = sim_bcd(two[0]);
    const auto rest = sim_bcd(two[1]);
    if (!hundreds || !rest || *hundreds > 2) return std::nullopt;
    const unsigned level = *hundreds * 100 + *rest;
    if (level > 255) return std::nullopt;
    return level;
}

bool in_range(unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; }

bool valid_data(const SimItem& item, std::span<const std::uint8_t> data) {
    if (data.size() != data_length(item.kind)) return false;
    switch (item.kind) {
        // Code values are compared as raw bytes, not BCD: with a largest value of 3, 0x03 passes
        // and 0x10 fails.
        case ItemKind::Code: return data[0] <= item.max;
        // Bcd values are decoded first: with a largest value of 10, 0x10 (ten) passes and 0x0A
        // fails as not BCD.
        case ItemKind::Bcd: return sim_bcd(data[0]) && *sim_bcd(data[0]) <= item.max;
        case ItemKind::Level: return read_level_bytes(data).has_value();
        case ItemKind::Offset:
            // Three BCD bytes in 100 Hz units (that digit always 0), at most 9.999 MHz, then 00 (+)
            // or 01 (-).
            return sim_bcd(data[0]) && sim_bcd(data[1]) && sim_bcd(data[2]) && (data[0] & 0x0F) == 0 &&
                   data[2] <= 0x09 && data[3] <= 0x01;
        // Any BCD century and year pass here; only month 1-12 and day 1-31 are bounded, and the
        // day is not checked against the month.
        case ItemKind::Date: {
            const auto century = sim_bcd(data[0]), year = sim_bcd(data[1]), month = sim_bcd(data[2]),
                       day = sim_bcd(data[3]);
            return century && year && month && day && in_range(*month, 1, 12) && in_range(*day, 1, 31);
        }
        case ItemKind::Time: {
            const auto hour = sim_bcd(data[0]), minute = sim_bcd(data[1]);
            return hour && minute && *hour <= 23 && *minute <= 59;
        }
    }
    return false;
}

// 1A 05 hi lo: read; 1A 05 hi lo data: write.
SimBytes set_mode_item(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() < 4) return sim_ng();
    const auto hi = sim_bcd(body[2]);
    const auto lo = sim_bcd(body[3]);
    if (!hi || !lo) return sim_ng();
    // The two BCD bytes combine to the table's number: 00 94 gives 94.
    const SimItem* item = find_item(*hi * 100 + *lo);
    if (item == nullptr) return sim_ng();
    const auto data = body.subspan(4);
    if (data.empty()) {
        SimBytes reply(body.begin(), body.begin() + 4);
        const auto stored = state.settings.items.find(item->number);
        // An unwritten item reads as its kind's default, and a written one reads back exactly the
        // bytes stored.
        const SimBytes value = stored == state.settings.items.end() ? default_data(*item) : stored->second;
        reply.insert(reply.end(), value.begin(), value.end());
        return reply;
    }
    if (!valid_data(*item, data)) return sim_ng();
    // Stored by item number, so a later read echoes these bytes after the four command bytes.
    state.settings.items[item->number] = SimBytes(data.begin(), data.end());
    return sim_ok();
}

// 14 sub: read a level 0000-0255; 14 sub hh tu: write it.
SimBytes level(RadioState& state, std::span<const std::uint8_t> body) {
    // The sub-command must be listed in kLevels whether the frame reads or writes.
    if (body.size() < 2 || std::find(std::begin(kLevels), std::end(kLevels), body[1]) == std::end(kLevels))
        return sim_ng();
    const auto data = body.subspan(2);
    if (data.empty()) {
        const auto stored = state.settings.levels.find(body[1]);
        // An unwritten level reads as 128, sent as 01 28.
        const unsigned value = stored == state.settings.levels.end() ? 128 : stored->second;
        return {0x14, body[1], sim_to_bcd(value / 100), sim_to_bcd(value % 100)};
    }
    // Exactly two data bytes, in the same format as a Level item.
    const auto value = data.size() == 2 ? read_level_bytes(data) : std::nullopt;
    if (!value) return sim_ng();
    state.settings.levels[body[1]] = *value;
    return sim_ok();
}

// 16 sub: read a switch or choice; 16 sub value: write it.
SimBytes function(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() < 2) return sim_ng();
    const auto known = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                   [&](const auto& f) { return f.first == body[1]; });
    if (known == std::end(kFunctions)) return sim_ng();
    // A read of an unwritten function returns this lowest value, and writes below it are refused:
    // 16 12 00 fails, 16 12 01 passes.
    const std::uint8_t lowest = body[1] == 0x12 ? 1 : 0;
    const auto data = body.subspan(2);
    if (data.empty()) {
        const auto stored = state.settings.functions.find(body[1]);
        return {0x16, body[1], stored == state.settings.functions.end() ? lowest : stored->second};
    }
    // A value must be one byte from the lowest up to the table's largest; for 47 that is 00-02.
    if (data.size() != 1 || data[0] < lowest || data[0] > known->second) return sim_ng();
    state.settings.functions[body[1]] = data[0];
    return sim_ok();
}

// 0F: read split; 0F 00 / 01: set it.
SimBytes split(RadioState& state, std::span<const std::uint8_t> body) {
    // A bare 0F reads; more than one data byte, or a byte above 01, is refused.
    if (body.size() == 1) return {0x0F, static_cast<std::uint8_t>(state.settings.split ? 0x01 : 0x00)};
    if (body.size() != 2 || body[1] > 0x01) return sim_ng();
    state.settings.split = body[1] == 0x01;
    return sim_ok();
}

}  // namespace

// These expose the same tables the handlers check, so callers can walk every listed item, function
// and level.
std::span<const SimItem> sim_set_mode_items() { return kItems; }
std::span<const std::pair<std::uint8_t, std::uint8_t>> sim_functions() { return kFunctions; }
std::span<const std::uint8_t> sim_levels() { return kLevels; }

// Each prefix routes frames to its handler, and each handler still checks the sub-command and data
// itself.
void add_settings_commands(SimCommandTable& table) {
    table.push_back({{0x1A, 0x05}, set_mode_item});
    table.push_back({{0x14}, level});
    table.push_back({{0x16}, function});
    table.push_back({{0x0F}, split});
}

}  // namespace varnolt::testing
