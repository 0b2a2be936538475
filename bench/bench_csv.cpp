// Writing and reading the whole configuration, in memory and through a file, and importing large
// and damaged files.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "csv_engine/csv_engine.hpp"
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

// 10 000 rows each opening a quoted text that no later line closes: every row is ignored at its
// own line, and the read stays linear in the file's size.
void ReadStrayQuotes(benchmark::State& state) {
    std::string text = "[CW_MEMORIES]\nSlot,Name,Text\n";
    for (int row = 0; row < 10'000; ++row) text += std::to_string(row % 8 + 1) + ",\"Nom\",\"texte sans fin\n";
    CsvConfig config = bench_config();
    std::string error;
    for (auto _ : state) {
        std::istringstream in(text);
        const auto read = varnolt::read_csv(in, config.targets());
        error = read.ok() ? "" : read.error();
    }
    if (error != "aucune ligne appliquée (guillemet non fermé à la ligne 3)") {
        state.SkipWithError("the rows were not read as expected");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadStrayQuotes)->Unit(benchmark::kMillisecond);

// Files of about 50 MB imported from the disk, as the file menu does: the import must stay
// under a second. Three shapes: memory rows, one note of 50 MB over short lines, and rows whose
// names each miss their closing quote (each read up to the next row's quote, then again alone).
enum class LargeShape { Rows, LongNote, UnclosedNames };

const std::string kMemoryTitles =
    "Channel,Name,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip,Select,Split\n";

std::string large_file(LargeShape shape) {
    constexpr std::size_t kSize = 50u << 20;
    std::string text = written(bench_config());
    switch (shape) {
        case LargeShape::Rows:
            text += "\n[MEMORIES]\n" + kMemoryTitles;
            for (std::size_t row = 0; text.size() < kSize; ++row) {
                text += fmt::format("{},\"CANAL {}\",{},1,2,0,0,0,1,885,885,0\n", row % 101 + 1, row, 7000000 + row);
            }
            break;
        case LargeShape::LongNote: {
            std::string note = "[METADATA]\n\"Q0ZZZ\",\"Profil\",\"";
            while (note.size() < kSize) note += "Une ligne de notes, avec \"\"guillemets\"\" et virgules, assez longue.\n";
            text += "\n" + note + "\",\"2026-01-01 00:00:00\"\n";
            break;
        }
        case LargeShape::UnclosedNames:
            text += "\n[MEMORIES]\n" + kMemoryTitles;
            for (std::size_t row = 0; text.size() < kSize; ++row) {
                text += fmt::format("{},\"CANAL {},{},1,2,0,0,0,1,885,885,0\n", row % 101 + 1, row, 7000000 + row);
            }
            break;
    }
    return text;
}

void ImportLargeFile(benchmark::State& state) {
    const auto shape = static_cast<LargeShape>(state.range(0));
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "varnolt_bench_csv_large.csv";
    const std::string text = large_file(shape);
    std::ofstream(path, std::ios::binary) << text;
    CsvConfig config = bench_config();
    bool read_ok = true;
    for (auto _ : state) {
        const auto read = varnolt::read_csv(path, config.targets());
        read_ok = read.ok() && read->applied > 0;
    }
    std::filesystem::remove(path);
    if (!read_ok) state.SkipWithError("the large file did not read");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ImportLargeFile)->ArgName("shape")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Files of a few megabytes read from memory in the shapes that make every row a possible column-title
// row or a refused one: memory rows under no title row, under a refused one, saved with ";" or tab
// separators, a title row before every ten rows, and a long note whose lines hold ";". A change to
// the reader compares their instructions (callgrind) before and after it.
enum class RowShape { NoTitleRow, RefusedTitleRow, Semicolons, Tabs, TitleRowEveryTen, NoteWithSemicolons };

std::string shaped_file(RowShape shape) {
    constexpr std::size_t kSize = 4u << 20;
    std::string text = written(bench_config());
    const auto rows = [&](std::string_view separator, std::size_t title_every) {
        const std::string titles = fmt::format(
            "Channel{0}Name{0}FrequencyHz{0}Mode{0}Filter{0}DataMode{0}Duplex{0}OffsetHz{0}ToneMode{0}ToneHz{0}"
            "TSqlHz{0}Skip{0}Select{0}Split\n",
            separator);
        for (std::size_t row = 0; text.size() < kSize; ++row) {
            if (title_every != 0 && row % title_every == 0) text += titles;
            text += fmt::format("{1}{0}\"CANAL {2}\"{0}{3}{0}1{0}2{0}0{0}0{0}0{0}1{0}885{0}885{0}0{0}0{0}0\n",
                                separator, row % 101 + 1, row, 7000000 + row);
        }
    };
    switch (shape) {
        case RowShape::NoTitleRow:
            text += "\n[MEMORIES]\n";
            rows(",", 0);
            break;
        case RowShape::RefusedTitleRow:
            text += "\n[MEMORIES]\nName,FrequencyHz,Mode,Filter,DataMode,Duplex,OffsetHz,ToneMode,ToneHz,TSqlHz,Skip\n";
            rows(",", 0);
            break;
        case RowShape::Semicolons:
            text += "\n[MEMORIES]\n";
            rows(";", 1u << 30);
            break;
        case RowShape::Tabs:
            text += "\n[MEMORIES]\n";
            rows("\t", 1u << 30);
            break;
        case RowShape::TitleRowEveryTen:
            text += "\n[MEMORIES]\n";
            rows(",", 10);
            break;
        case RowShape::NoteWithSemicolons: {
            std::string note = "[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n\"Q0ZZZ\",\"Profil\",\"";
            while (text.size() + note.size() < kSize) note += "Antenne; long fil de 41 m; boîte d'accord, 1:1.\n";
            text += "\n" + note + "\",\"2026-01-01 00:00:00\"\n";
            break;
        }
    }
    return text;
}

void ReadShapedFile(benchmark::State& state) {
    const std::string text = shaped_file(static_cast<RowShape>(state.range(0)));
    CsvConfig config = bench_config();
    bool read_ok = true;
    for (auto _ : state) {
        std::istringstream in(text);
        const auto read = varnolt::read_csv(in, config.targets());
        read_ok = read.ok() && read->applied > 0;
    }
    if (!read_ok) state.SkipWithError("the file did not read");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadShapedFile)->ArgName("shape")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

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
