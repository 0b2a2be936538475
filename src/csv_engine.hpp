#pragma once
// The sectioned CSV configuration file: writer, reader and the quoting helpers they share.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/records.hpp"
#include "util/result.hpp"

namespace varnolt {

// The fourteen data sets the writer saves, read only.
struct CsvConfigView {
    std::span<const MemoryChannel> memories;
    std::span<const BandEdge> band_edges;
    std::span<const CwMemory> cw_memories;
    std::span<const RttyMemory> rtty_memories;
    std::span<const VoiceMemory> voice_memories;
    std::span<const ScopeBand> scope_bands;
    std::span<const DataPreset> data_presets;
    const DspFilterSets& dsp_filter_sets;
    const AdvancedSettings& advanced;
    std::span<const BandStack> band_stacks;
    const RttyDecoderSettings& rtty_decoder;
    const KeyAssignments& key_assignments;
    const SdRecorderSettings& sd_recorder;
    const ConfigMetadata& metadata;
};

// The same fourteen data sets, updated in place by the reader; the lists keep their length.
struct CsvConfigTargets {
    std::span<MemoryChannel> memories;
    std::span<BandEdge> band_edges;
    std::span<CwMemory> cw_memories;
    std::span<RttyMemory> rtty_memories;
    std::span<VoiceMemory> voice_memories;
    std::span<ScopeBand> scope_bands;
    std::span<DataPreset> data_presets;
    DspFilterSets& dsp_filter_sets;
    AdvancedSettings& advanced;
    std::span<BandStack> band_stacks;
    RttyDecoderSettings& rtty_decoder;
    KeyAssignments& key_assignments;
    SdRecorderSettings& sd_recorder;
    ConfigMetadata& metadata;
};

// Creates (or empties) the file at `path` and writes the whole configuration.
Status write_csv(const std::filesystem::path& path, const CsvConfigView& config);
Status write_csv(std::ostream& out, const CsvConfigView& config);

// Updates the existing records from the file; what the file does not mention keeps its value.
// On an error, the changes made by the lines before it stay.
Status read_csv(const std::filesystem::path& path, const CsvConfigTargets& config);
Status read_csv(std::istream& in, const CsvConfigTargets& config);

// Every double quote doubled; the writer puts the result between double quotes.
std::string escape_csv_text(std::string_view text);

struct CsvField {
    std::string value;
    std::size_t next = 0;  // where the following field starts; kCsvRowEnd after the last one
};
inline constexpr std::size_t kCsvRowEnd = std::string_view::npos;

// The field that starts at `pos` in a trimmed data row, or nothing when `pos` is kCsvRowEnd.
// Start at 0 and pass each field's `next` to get the following one.
std::optional<CsvField> next_csv_field(std::string_view row, std::size_t pos);

}  // namespace varnolt
