// Importing a file of about 50 MB of short rows whose first row leaves its quoted text open, and
// the same file with that text closed: the open quote must cost neither memory nor time beyond
// the file itself. Each benchmark reports the peak resident memory of its own runs (Linux); this
// program runs alone, so `/usr/bin/time -v` on one filter gives the whole process's figure too.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "csv_engine/csv_engine.hpp"
#include "peak_memory.hpp"
#include "support/csv_config.hpp"
#include "support/temp_path.hpp"

namespace {

using varnolt::test_support::CsvConfig;

// Written straight to the disk, one row at a time: the figure is the import's, not the file's.
void write_voice_rows(const std::filesystem::path& path, bool open_quote) {
    constexpr std::size_t kSize = 50u << 20;
    std::ofstream out(path, std::ios::binary);
    std::string head = "[VOICE_MEMORIES]\nSlot,Title\n";
    head += open_quote ? "1,\"Titre sans fin\n" : "1,\"Titre\"\n";
    out << head;
    std::size_t size = head.size();
    std::string row;
    for (std::size_t n = 0; size < kSize; ++n) {
        row = fmt::format("{},V{}\n", n % 8 + 1, n % 10);
        out << row;
        size += row.size();
    }
}

void ImportShortRowsAfterAQuote(benchmark::State& state) {
    const bool open_quote = state.range(0) != 0;
    const std::filesystem::path path = varnolt::testing::unique_temp_path("varnolt_bench_open_quote");
    write_voice_rows(path, open_quote);
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    CsvConfig config = varnolt::test_support::make_factory_config();
    const std::string expected = open_quote ? "guillemet non fermé à la ligne 3" : "";
    std::string first_reason = "not read";
    varnolt::bench::reset_peak_memory();
    for (auto _ : state) {
        const auto read = varnolt::read_csv(path, config.targets());
        first_reason = read.ok() ? read->first_reason : read.error();
    }
    state.counters["peak_MiB"] = varnolt::bench::peak_memory_mib();
    std::filesystem::remove(path);
    if (first_reason != expected) state.SkipWithError(fmt::format("read as: {}", first_reason).c_str());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ImportShortRowsAfterAQuote)->ArgName("open_quote")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
