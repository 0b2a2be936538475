// Processor time of one frame of the data presets tab and of the DSP filters tab, drawn headless
// over the program's fonts in the window's own size.

#include <benchmark/benchmark.h>

#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

void frames_of_tab(benchmark::State& state, Tab tab) {
    UiDriver driver{{}, ImVec2(1280, 840)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    app.current_tab = tab;
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);  // windows placed, fonts warm
    for (auto _ : state) driver.run_frame();
    use_ui_fonts(nullptr);
}

void BM_DataPresetsTab(benchmark::State& state) { frames_of_tab(state, Tab::DataPresets); }
BENCHMARK(BM_DataPresetsTab)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Five mode blocks of fifteen sliders, and the twin PBT and notch section.
void BM_DspFiltersTab(benchmark::State& state) { frames_of_tab(state, Tab::DspFilters); }
BENCHMARK(BM_DspFiltersTab)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnolt
