// Importing a file whose one row is a line of about 50 MB, 25 million fields after the few its
// section reads: the import must cost no more than a few times the file, in time and in memory.
// Each benchmark reports the peak resident memory of its own runs (Linux) and that peak against
// the file's size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "csv_engine/csv_engine.hpp"
#include "peak_memory.hpp"
#include "support/csv_config.hpp"
#include "support/temp_path.hpp"

namespace {

using varnolt::test_support::CsvConfig;

// The whole export, then the long row under a title of its own: every section stands in the file
// and the long row ends with its line end, so that it is read and applied like any other.
// Written straight to the disk: the figure is the import's, not the file's.
void write_long_line(const std::filesystem::path& path, bool memory_row) {
    constexpr std::size_t kSize = 50u << 20;
    std::ostringstream exported;
    if (!varnolt::write_csv(exported, varnolt::test_support::make_factory_config().view()).ok()) std::abort();
    std::ofstream out(path, std::ios::binary);
    const std::string head =
        exported.str() +
        (memory_row ? "\n[MEMORIES]\nChannel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,"
                      "TSqlHz,Skip,Select,Split\n7,\"LONGUE\",7074000,1,1,0,0,0,0,885,885,0,0,0"
                    : "\n[ADVANCED_SETTINGS]\nKey,Value\nRF_Power,42");
    out << head;
    std::string fields;
    for (int i = 0; i < 32 * 1024; ++i) fields += ",1";
    for (std::size_t size = head.size(); size < kSize; size += fields.size()) out << fields;
    out << "\n";
}

void ImportOneLongLine(benchmark::State& state) {
    const bool memory_row = state.range(0) != 0;
    const std::filesystem::path path = varnolt::testing::unique_temp_path("varnolt_bench_long_line");
    write_long_line(path, memory_row);
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    CsvConfig config = varnolt::test_support::make_factory_config();
    std::string outcome = "not read";
    varnolt::bench::reset_peak_memory();
    for (auto _ : state) {
        const auto read = varnolt::read_csv(path, config.targets());
        outcome = read.ok() ? fmt::format("{} applied, {} ignored", read->applied, read->ignored) : read.error();
    }
    const double peak = varnolt::bench::peak_memory_mib();
    state.counters["peak_MiB"] = peak;
    state.counters["peak_per_file"] = peak / (static_cast<double>(bytes) / (1 << 20));
    std::filesystem::remove(path);
    const bool applied = memory_row ? config.memories[6].Name == "LONGUE" : config.advanced.RF_Power == 42;
    if (outcome != "309 applied, 0 ignored" || !applied) {
        state.SkipWithError(fmt::format("read as: {}", outcome).c_str());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ImportOneLongLine)->ArgName("memory_row")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
