// Processor time of one frame of the band-stacking, user band-edges and bandscope tabs, drawn
// headless over the program's fonts with every section of the page open.

#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

void open_every_section(App& app) {
    for (const BandStack& band : app.band_stacks) {
        app.sections->open[fmt::format("Bande {:02} : {}", band.BandCode, band.Name)] = true;
    }
    for (const ScopeBand& band : app.scope_bands) {
        app.sections->open[fmt::format("Bande {:02} : {} ({})", band.BandNumber, band.Name, band.RangeText)] = true;
    }
}

void frames_of_tab(benchmark::State& state, Tab tab) {
    UiDriver driver{{}, ImVec2(1280, 840)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    open_every_section(app);
    app.current_tab = tab;
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);  // windows placed, fonts warm
    for (auto _ : state) driver.run_frame();
    use_ui_fonts(nullptr);
}

void BM_BandStackingTabAllOpen(benchmark::State& state) { frames_of_tab(state, Tab::BandStacking); }
BENCHMARK(BM_BandStackingTabAllOpen)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_BandEdgesTab(benchmark::State& state) { frames_of_tab(state, Tab::BandEdges); }
BENCHMARK(BM_BandEdgesTab)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_BandscopeTabAllOpen(benchmark::State& state) { frames_of_tab(state, Tab::Bandscope); }
BENCHMARK(BM_BandscopeTabAllOpen)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnolt
