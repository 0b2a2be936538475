// Arbitrary bytes read as a configuration file, then written and read a second time: whatever the
// reader made of the file must survive the round trip unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "csv_engine/csv_engine.hpp"
#include "csv_engine/section_table.hpp"
#include "fuzz/csv_fuzz_baseline.hpp"
#include "util/text.hpp"

namespace {

using csv_fuzz::baseline;
using csv_fuzz::CsvConfig;
using csv_fuzz::require;

bool survives_round_trip(CsvConfig& config) {
    std::ostringstream written;
    if (!varnolt::write_csv(written, config.view()).ok()) return false;
    CsvConfig again = baseline();
    std::istringstream reread(written.str());
    // Every row the writer wrote reads back whole.
    const varnolt::Result<varnolt::CsvReadReport> read = varnolt::read_csv(reread, again.targets());
    if (!read.ok() || read->ignored != 0) return false;
    // A metadata row whose four texts are the column titles themselves reads as the title row again,
    // and one whose call sign is a section title alone, on one line, its other texts empty, as that
    // title.
    const varnolt::ConfigMetadata& metadata = config.metadata;
    const bool title_alone = metadata.ProfileName.empty() && metadata.Notes.empty() && metadata.LastSaved.empty() &&
                             metadata.Callsign.find('\n') == std::string::npos &&
                             varnolt::csv_format::section_titled(varnolt::trim_blank_and_invisible(
                                 metadata.Callsign)) != varnolt::csv_format::Section::Unrecognised;
    if (title_alone || metadata == varnolt::ConfigMetadata{"Callsign", "ProfileName", "Notes", "LastSaved"}) {
        config.metadata = baseline().metadata;
    }
    return again == config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CsvConfig config = csv_fuzz::read_checked(data, size);


    // Writing and re-reading the whole file costs a hundred times more than reading a short input:
    // the untouched baseline is checked once, then only inputs that changed something are.
    static const bool baseline_survives = [] {
        CsvConfig copy = baseline();
        require(survives_round_trip(copy));
        return true;
    }();
    (void)baseline_survives;
    if (config == baseline()) return 0;
    require(survives_round_trip(config));
    return 0;
}
