// Writing and reading the whole factory configuration, in memory and through a file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "csv_engine.hpp"
#include "support/csv_config.hpp"

namespace {

using varnolt::test_support::CsvConfig;

CsvConfig bench_config() { return varnolt::test_support::make_factory_config(); }

std::string written(const CsvConfig& config) {
    std::ostringstream out;
    if (!varnolt::write_csv(out, config.view()).ok()) std::abort();
    return out.str();
}

void WriteToMemory(benchmark::State& state) {
    const CsvConfig config = bench_config();
    for (auto _ : state) {
        std::ostringstream out;
        benchmark::DoNotOptimize(varnolt::write_csv(out, config.view()).ok());
    }
}
BENCHMARK(WriteToMemory);

void ReadFromMemory(benchmark::State& state) {
    const std::string text = written(bench_config());
    CsvConfig config = bench_config();
    for (auto _ : state) {
        std::istringstream in(text);
        benchmark::DoNotOptimize(varnolt::read_csv(in, config.targets()).ok());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadFromMemory);

// 10 000 rows each opening a quoted text that no later line closes: every row's text ends with
// its own line, and the read stays linear in the file's size.
void ReadStrayQuotes(benchmark::State& state) {
    std::string text = "[CW_MEMORIES]\n";
    for (int row = 0; row < 10'000; ++row) text += std::to_string(row % 8 + 1) + ",\"Nom\",\"texte sans fin\n";
    CsvConfig config = bench_config();
    for (auto _ : state) {
        std::istringstream in(text);
        benchmark::DoNotOptimize(varnolt::read_csv(in, config.targets()).ok());
    }
    if (config.cw_memories[0].Text != "texte sans fin") state.SkipWithError("the rows were not read as expected");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadStrayQuotes)->Unit(benchmark::kMillisecond);

const std::filesystem::path& bench_file() {
    static const std::filesystem::path path = std::filesystem::temp_directory_path() / "varnolt_bench_csv.csv";
    return path;
}

void WriteFile(benchmark::State& state) {
    const CsvConfig config = bench_config();
    for (auto _ : state) benchmark::DoNotOptimize(varnolt::write_csv(bench_file(), config.view()).ok());
}
BENCHMARK(WriteFile);

void ReadFile(benchmark::State& state) {
    CsvConfig config = bench_config();
    if (!varnolt::write_csv(bench_file(), config.view()).ok()) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(varnolt::read_csv(bench_file(), config.targets()).ok());
}
BENCHMARK(ReadFile);

}  // namespace
