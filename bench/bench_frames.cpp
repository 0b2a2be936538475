// Processor time of one frame of each tab, drawn headless over the program's fonts, and of the
// start-up from the application's construction to its first drawn frame.

#include <benchmark/benchmark.h>

#include "support/ui_driver.hpp"
#include "ui/app.hpp"

namespace varnolt {
namespace {

void BM_FrameOfTab(benchmark::State& state) {
    UiDriver driver;
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    app.current_tab = static_cast<Tab>(state.range(0));
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);  // windows placed, fonts warm
    for (auto _ : state) driver.run_frame();
    state.SetLabel(std::string(kTabTitles[static_cast<std::size_t>(state.range(0))]));
    use_ui_fonts(nullptr);
}
BENCHMARK(BM_FrameOfTab)->DenseRange(0, static_cast<int>(kTabCount) - 1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_StartUpToFirstFrame(benchmark::State& state) {
    shared_test_fonts();  // the atlas is the shell's, built before the application exists
    for (auto _ : state) {
        UiDriver driver;
        App app = construct_app(driver.creation_context());
        use_ui_fonts(app.fonts);
        driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
        driver.run_frame();
        use_ui_fonts(nullptr);
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnolt
