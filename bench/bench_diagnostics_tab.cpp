// Processor time of one frame of the diagnostics tab with a journal of 100 000 entries, drawn
// headless over the program's fonts: the whole journal, and filters that keep a fifth and a tenth
// of it (a tenth of the messages hold accented letters).

#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "support/ui_driver.hpp"
#include "ui/app.hpp"

namespace varnolt {
namespace {

constexpr int kJournalEntries = 100'000;

void fill_journal(App& app) {
    for (int i = 0; i < kJournalEntries; ++i) {
        if (i % 10 == 0) {
            app.journal_line(LogKind::Err, fmt::format("[CI-V 1A 00] Erreur lecture canal {} : Timeout CI-V", i % 99));
        } else if (i % 10 == 1) {
            app.journal_line(LogKind::Err, "Lecture RTC échouée : Timeout CI-V");
        } else {
            app.journal_line(LogKind::Info, fmt::format("[CI-V READ 0021] Niveau du bip -> {}% (BCD 01 28) | TX: "
                                                        "[FE FE 94 E0 1A 05 00 21 FD] | RX: [FE FE E0 94 1A 05 "
                                                        "00 21 01 28 FD]",
                                                        i % 100));
        }
    }
}

void frames_of_diagnostics_tab(benchmark::State& state, const std::string& filter) {
    UiDriver driver{{}, ImVec2(1280, 840)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    app.current_tab = Tab::Diagnostics;
    fill_journal(app);
    app.journal_filter = filter;
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);  // windows placed, fonts warm
    for (auto _ : state) driver.run_frame();
    use_ui_fonts(nullptr);
}

void BM_DiagnosticsTabWholeJournal(benchmark::State& state) { frames_of_diagnostics_tab(state, ""); }
BENCHMARK(BM_DiagnosticsTabWholeJournal)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Every message is compared with the filter each frame.
void BM_DiagnosticsTabFilteredJournal(benchmark::State& state) { frames_of_diagnostics_tab(state, "TIMEOUT"); }
BENCHMARK(BM_DiagnosticsTabFilteredJournal)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// A filter with an accented letter; the messages that hold one are lower-cased in full.
void BM_DiagnosticsTabAccentedFilter(benchmark::State& state) { frames_of_diagnostics_tab(state, "échouée"); }
BENCHMARK(BM_DiagnosticsTabAccentedFilter)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnolt
