#pragma once
// How the journal names a section's records: "canal 7", "canaux 7 à 12 et 15", "registre 3/2".

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "csv_engine/csv_engine.hpp"
#include "csv_engine/section_table.hpp"

namespace varnolt::csv_format {

// Record `index` of `section` (counted as rows count them) with its noun: "canal 7".
std::string record_named(Section section, std::size_t index, const CsvConfigTargets& config);

// Records of `section` (indices in increasing order) as one phrase: runs of three or more
// become "7 à 12"; past a dozen items the rest is counted. `agreement` gets the ending that
// follows the noun's gender and number ("", "s", "e", "es").
std::string records_named(Section section, std::span<const std::size_t> indices, const CsvConfigTargets& config,
                          std::string& agreement);

// The most line numbers a journal line lists; past them the rest is counted.
inline constexpr std::size_t kLinesListed = 12;

// Line numbers as one phrase, `count` of them in all of which `lines` holds the first ones (at most
// kLinesListed): "13, 114 et 200", "3, 5, … 25 et 79 988 autres".
std::string lines_listed(std::span<const std::size_t> lines, std::size_t count);

// "1 autre répétition", "2 autres répétitions": French keeps 0 and 1 singular.
std::string counted_others(std::size_t count, std::string_view noun);

}  // namespace varnolt::csv_format
