/*
 * Builds the French phrases the journal uses to name records, lists of line numbers and leftover
 * counts. noun_of gives each section's noun and gender, and label gives the value a record's key
 * columns hold in the config. record_named and records_named join these two. records_named also
 * folds runs of consecutive indices and caps the number of items. lines_listed and counted_others
 * phrase line lists and "N autres" tails in the same way.
 */
#include "csv_engine/record_names.hpp"

#include <vector>

#include <fmt/format.h>

namespace varnolt::csv_format {
namespace {

// The singular and plural noun, and whether endings take an "e".
struct Noun {
    std::string_view one;
    std::string_view many;
    bool feminine = false;
};

Noun noun_of(Section section) {
    switch (section) {
        case Section::Memories: return {"canal", "canaux"};
        case Section::BandEdges: return {"limite de bande", "limites de bande", true};
        case Section::CwMemories:
        case Section::RttyMemories:
        case Section::VoiceMemories: return {"mémoire", "mémoires", true};
        case Section::ScopeFixedEdges: return {"paire de bords", "paires de bords", true};
        case Section::PresetsData: return {"préréglage", "préréglages"};
        case Section::DspFilters: return {"mode", "modes"};
        case Section::AdvancedSettings: return {"clé", "clés", true};
        case Section::BandStackingRegisters: return {"registre", "registres"};
        // Sections with no per-record noun, such as the one-row sections, fall back to "ligne".
        default: return {"ligne", "lignes", true};
    }
}

// What the file's key columns hold for the record.
std::string label(Section section, std::size_t index, const CsvConfigTargets& c) {
    switch (section) {
        case Section::Memories: return fmt::format("{}", c.memories[index].Channel);
        case Section::BandEdges: return fmt::format("{}", c.band_edges[index].Slot);
        case Section::CwMemories: return fmt::format("{}", c.cw_memories[index].Slot);
        case Section::RttyMemories: return fmt::format("{}", c.rtty_memories[index].Slot);
        case Section::VoiceMemories: return fmt::format("{}", c.voice_memories[index].Slot);
        case Section::ScopeFixedEdges:
            // Three records per band: index 7 names scope_bands[2] and edge 7 % 3 + 1 = 2, giving
            // "<BandNumber>/2".
            return fmt::format("{}/{}", c.scope_bands[index / 3].BandNumber, index % 3 + 1);
        case Section::PresetsData: return fmt::format("{}", c.data_presets[index].Slot);
        case Section::DspFilters: return std::string(kDspModeWords[index]);
        case Section::AdvancedSettings: return std::string(kAdvancedKeys[index].key);
        case Section::BandStackingRegisters:
            return fmt::format("{}/{}", c.band_stacks[index / 3].BandCode, index % 3 + 1);
        // An empty label makes record_named fall back to "valeurs".
        default: return {};
    }
}

}  // namespace

std::string record_named(Section section, std::size_t index, const CsvConfigTargets& config) {
    const std::string text = label(section, index, config);
    return text.empty() ? "valeurs" : fmt::format("{} {}", noun_of(section).one, text);
}

std::string records_named(Section section, std::span<const std::size_t> indices, const CsvConfigTargets& config,
                          std::string& agreement) {
    // A folded run counts as one item toward this cap.
    constexpr std::size_t kItemsNamed = 12;
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < indices.size() && items.size() < kItemsNamed) {
        std::size_t end = i + 1;
        while (end < indices.size() && indices[end] == indices[end - 1] + 1) ++end;
        if (end - i >= 3) {
            items.push_back(fmt::format("{} à {}", label(section, indices[i], config),
                                        label(section, indices[end - 1], config)));
        } else {
            // A run of two is not folded: end is reset so each index gets its own item. For {3, 4,
            // 5, 9, 10} the items are "3 à 5", "9" and "10".
            end = i + 1;
            items.push_back(label(section, indices[i], config));
        }
        i = end;
    }
    // The number of indices covered by the items; the rest are only counted.
    const std::size_t named = i;
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // " et " comes before the last item only when nothing is left over; otherwise the " et N
        // autres" tail takes that place.
        const bool last = i + 1 == items.size() && named == indices.size();
        list += i == 0 ? "" : (last ? " et " : ", ");
        list += items[i];
    }
    if (named < indices.size()) list += fmt::format(" et {}", counted_others(indices.size() - named, ""));
    const Noun noun = noun_of(section);
    const bool many = indices.size() > 1;
    // Gender comes from the noun and number from the count of indices, not of items: a feminine
    // noun with several records gives "es".
    agreement = fmt::format("{}{}", noun.feminine ? "e" : "", many ? "s" : "");
    return fmt::format("{} {}", many ? noun.many : noun.one, list);
}

std::string lines_listed(std::span<const std::size_t> lines, std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // As in records_named, " et " joins the last line only when every line is listed.
        const bool last = i + 1 == lines.size() && lines.size() == count;
        list += i == 0 ? "" : (last ? " et " : ", ");
        list += fmt::format("{}", lines[i]);
    }
    if (count > lines.size()) list += fmt::format(" et {}", counted_others(count - lines.size(), ""));
    return list;
}

std::string counted_others(std::size_t count, std::string_view noun) {
    // Counts 0 and 1 stay singular; only counts above 1 take "s".
    const char* s = count > 1 ? "s" : "";
    return noun.empty() ? fmt::format("{} autre{}", count, s) : fmt::format("{} autre{} {}{}", count, s, noun, s);
}

}  // namespace varnolt::csv_format
