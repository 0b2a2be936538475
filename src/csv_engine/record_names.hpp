#pragma once
// How the journal names a section's records: "canal 7", "canaux 7 à 12 et 15", "registre 3/2".

#include <cstddef>
#include <span>
#include <string>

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

}  // namespace varnolt::csv_format
