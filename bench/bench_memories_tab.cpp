// Processor time of one frame of the memories tab, drawn headless over the program's fonts:
// the whole list of 101 channels, and a search filter that keeps part of it.

#include <benchmark/benchmark.h>

#include <string>

#include "support/ui_driver.hpp"
#include "ui/app.hpp"

namespace varnolt {
namespace {

void frames_of_memories_tab(benchmark::State& state, const std::string& search) {
    UiDriver driver{{}, ImVec2(1700, 1000)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    app.current_tab = Tab::Memories;
    app.memory_search = search;
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);  // windows placed, fonts warm
    for (auto _ : state) driver.run_frame();
    use_ui_fonts(nullptr);
}

void BM_MemoriesTabAllChannels(benchmark::State& state) { frames_of_memories_tab(state, ""); }
BENCHMARK(BM_MemoriesTabAllChannels)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// "14.1" keeps channels 1-99: the search runs over every record each frame.
void BM_MemoriesTabSearchFilter(benchmark::State& state) { frames_of_memories_tab(state, "14.1"); }
BENCHMARK(BM_MemoriesTabSearchFilter)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// A filter that keeps only P1.
void BM_MemoriesTabNarrowFilter(benchmark::State& state) { frames_of_memories_tab(state, "p1"); }
BENCHMARK(BM_MemoriesTabNarrowFilter)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnolt
