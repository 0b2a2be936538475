// Processor time of one frame of the diagnostics tab with a journal of 100 000 entries, drawn
// headless over the program's fonts: the whole journal, and filters that keep a fifth and a tenth
// of it (a tenth of the messages hold accented letters); then with an entry added every frame, as
// during a transfer, and with the filter edited every frame, as while it is typed.
// Goal: 0.25 ms a frame whatever the filter, while the filter stays as it is.

#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

constexpr int kJournalEntries = 100'000;

void add_entry(App& app, int i) {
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

void fill_journal(App& app) {
    for (int i = 0; i < kJournalEntries; ++i) add_entry(app, i);
}

enum class EachFrame { nothing, entry_added, filter_edited };

void frames_of_diagnostics_tab(benchmark::State& state, const std::string& filter,
                               EachFrame each_frame = EachFrame::nothing) {
    UiDriver driver{{}, ImVec2(1280, 840)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    app.current_tab = Tab::Diagnostics;
    fill_journal(app);
    app.journal_filter = filter;
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);  // windows placed, fonts warm
    int frame = 0;
    for (auto _ : state) {
        if (each_frame == EachFrame::entry_added) add_entry(app, kJournalEntries + frame);
        if (each_frame == EachFrame::filter_edited) app.journal_filter = frame % 2 == 0 ? filter : filter + "!";
        driver.run_frame();
        ++frame;
    }
    use_ui_fonts(nullptr);
}

void BM_DiagnosticsTabWholeJournal(benchmark::State& state) { frames_of_diagnostics_tab(state, ""); }
BENCHMARK(BM_DiagnosticsTabWholeJournal)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_DiagnosticsTabFilteredJournal(benchmark::State& state) { frames_of_diagnostics_tab(state, "TIMEOUT"); }
BENCHMARK(BM_DiagnosticsTabFilteredJournal)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// A filter with an accented letter.
void BM_DiagnosticsTabAccentedFilter(benchmark::State& state) { frames_of_diagnostics_tab(state, "échouée"); }
BENCHMARK(BM_DiagnosticsTabAccentedFilter)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_DiagnosticsTabFilteredJournalGrowing(benchmark::State& state) {
    frames_of_diagnostics_tab(state, "TIMEOUT", EachFrame::entry_added);
}
BENCHMARK(BM_DiagnosticsTabFilteredJournalGrowing)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Every entry is compared with the new filter: the cost of one keystroke in the filter field.
void BM_DiagnosticsTabFilterEdited(benchmark::State& state) {
    frames_of_diagnostics_tab(state, "TIMEOUT", EachFrame::filter_edited);
}
BENCHMARK(BM_DiagnosticsTabFilterEdited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnolt
