#pragma once
// Ready-made sets of frequencies that overwrite fixed memory channels: the IARU HF calling
// frequencies, the FT8 frequencies, FM repeaters on 10, 6 and 4 m and the NCDXF/IARU beacons.
// Nothing is sent to the radio.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace varnolt {

struct MemoryTemplateEntry {
    std::uint16_t channel = 0;
    std::string_view name;
    std::uint64_t frequency_hz = 0;
    OperatingMode mode = OperatingMode::USB;
    std::uint64_t offset_hz = 0;  // repeaters only; their duplex is -DUP
};

// What a template sets beyond the name and frequency; the other fields keep their values.
enum class TemplateKind : std::uint8_t { CallingFrequencies, Ft8, Repeaters, Beacons };

struct MemoryTemplate {
    std::string_view button;
    std::string_view hint;
    std::string_view journal_text;
    TemplateKind kind;
    std::span<const MemoryTemplateEntry> entries;
};

// The four templates in the order of their buttons.
std::span<const MemoryTemplate> memory_templates();

// Writes each entry into the first record of its channel (entries without one are skipped).
void apply_memory_template(const MemoryTemplate& memory_template, std::vector<MemoryChannel>& memories);

}  // namespace varnolt
