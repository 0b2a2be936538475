#pragma once
// The sectioned CSV configuration file: writer, reader and the quoting helpers they share.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// An owning copy of the fourteen data sets, for reading into before anything is applied.
struct CsvConfig {
    std::vector<MemoryChannel> memories;
    std::vector<BandEdge> band_edges;
    std::vector<CwMemory> cw_memories;
    std::vector<RttyMemory> rtty_memories;
    std::vector<VoiceMemory> voice_memories;
    std::vector<ScopeBand> scope_bands;
    std::vector<DataPreset> data_presets;
    DspFilterSets dsp_filter_sets{};
    AdvancedSettings advanced{};
    std::vector<BandStack> band_stacks;
    RttyDecoderSettings rtty_decoder{};
    KeyAssignments key_assignments{};
    SdRecorderSettings sd_recorder{};
    ConfigMetadata metadata{};

    CsvConfigView view() const;
    CsvConfigTargets targets();
    bool operator==(const CsvConfig&) const = default;
};

// Where rows stand: under one of the fourteen titles, under a title line that is none of them
// (each such line on its own, then, past the first few, all the others together), or before the
// first title.
enum class CsvSectionKind : std::uint8_t { Known, Unknown, OtherUnknown, BeforeFirstTitle };

// What a read did with the rows of one section.
struct CsvSectionReport {
    CsvSectionKind kind = CsvSectionKind::Known;
    // "[MEMORIES]"; an unknown one's title as its line holds it, cut short when long; else empty.
    std::string title;
    std::size_t applied = 0;
    std::size_t ignored = 0;
    std::string first_reason;  // why its first ignored row was ignored
    std::size_t line = 0;      // an unknown section's title line
};

// A cell of an applied row that was left out, its field keeping its value: a number outside what
// its field holds, or, in a last column that older files lack, a cell that holds no number (notes
// typed there by hand).
struct CsvRefusedValue {
    std::string title;  // "[ADVANCED_SETTINGS]"
    std::string item;   // the Set Mode key ("SSB_TX_Bass"), else the record and the column ("canal 5, Mode")
    std::string value;  // as the cell holds it, cut short for the journal
    std::string held;   // what the field holds ("−5…+5"); empty for a cell that holds no number
    std::size_t line = 0;
    bool operator==(const CsvRefusedValue&) const = default;
};

// The most refused values a read names; the others are counted.
inline constexpr std::size_t kRefusedValuesNamed = 10;

// What the file did not give as written, other than rows ignored and cells left out: a column
// missing or unknown, a title or a record given twice, records a present section lacks.
struct CsvNotice {
    std::string title;  // "[MEMORIES]"
    std::string text;   // "canaux 7 et 8 absents du fichier : valeurs actuelles gardées"
    bool operator==(const CsvNotice&) const = default;
};

struct CsvReadReport {
    std::vector<CsvSectionReport> sections;  // those with rows, in the order the file first reaches them
    std::vector<CsvRefusedValue> refused_values;  // the first kRefusedValuesNamed, in file order
    std::size_t refused_value_count = 0;          // all of them
    // The columns' notices in file order, then the records' section by section.
    std::vector<CsvNotice> notices;
    // The titles of the fourteen sections under which the file holds no row, in file order:
    // their records kept their values.
    std::vector<std::string> missing_sections;
    std::size_t applied = 0;
    std::size_t ignored = 0;
    std::string first_reason;  // why the file's first ignored row was ignored
};

// Writes the whole configuration to a temporary file beside `path`, flushes it to the disk, then
// puts it in the place of the file at `path` in one step. On a failure the file at `path` is left
// as it was and the temporary file is removed, except when Windows failed halfway, the old file
// moved away: the temporary file is then kept and the error says where each copy is
// ("… ; le nouveau contenu est resté dans … ; l'ancien contenu est dans …" or "… est introuvable").
Status write_csv(const std::filesystem::path& path, const CsvConfigView& config);
Status write_csv(std::ostream& out, const CsvConfigView& config);

// Updates the existing records from the file; what the file does not mention keeps its value.
// All or nothing: the file is read into a copy, applied only when the whole read succeeded and
// at least one row was applied; on an error nothing has changed. Title lines are told apart as
// classify_line (csv_engine/line_reader.hpp) states. The first row under each title names the
// columns, and so does any later row that names two of them or more where a data row could not be
// read: every cell is read from the column its last title row names, in whatever order; titles
// that lack a key or name a column twice are refused with the rows under them, and title rows that
// differ from their section's first are named. A row that cannot be applied whole (bad key,
// unreadable number, badly quoted text, too few fields, a second row under the title of a
// one-record section, the last line without its line end in a file that lacks a section, titles
// missing or refused above it) is ignored alone and counted in the report, whatever its first cell
// holds; only a line that can be nothing but a damaged title (damaged_title) opens a section
// instead. A value outside what its field holds (column_values) keeps the record's value and is
// named with its line, the first kRefusedValuesNamed of them; columns missing or unknown, titles
// and records given more than once and records a present section lacks are named in the report's
// notices, one line each at most. A line that is one quoted cell holding a whole row (a spreadsheet
// that split the file at semicolons saved it so) is read as that row. Error texts are French, the
// system's own descriptions included.
Result<CsvReadReport> read_csv(const std::filesystem::path& path, const CsvConfigTargets& config);
Result<CsvReadReport> read_csv(std::istream& in, const CsvConfigTargets& config);

// Every double quote doubled; the writer puts the result between double quotes.
std::string escape_csv_text(std::string_view text);

struct CsvField {
    std::string value;
    std::size_t next = 0;  // where the following field starts; kCsvRowEnd after the last one
    // False for a quoted text that does not close, or that other characters follow before the comma.
    bool well_formed = true;
};
inline constexpr std::size_t kCsvRowEnd = std::string_view::npos;

// The field that starts at `pos` in a trimmed data row, or nothing when `pos` is kCsvRowEnd.
// Start at 0 and pass each field's `next` to get the following one.
std::optional<CsvField> next_csv_field(std::string_view row, std::size_t pos);

}  // namespace varnolt
