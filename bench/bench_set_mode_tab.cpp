// Processor time of one frame of the Set Mode tab, drawn headless over the program's fonts, for
// the categories with the most widgets: the audio tone controls (sixteen sliders and a combo) and
// the USB / CI-V connectors (sliders, combos and switches).

#include <benchmark/benchmark.h>

#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt {
namespace {

void frames_of_set_mode_tab(benchmark::State& state, std::uint8_t category) {
    UiDriver driver{{}, ImVec2(1280, 840)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    app.current_tab = Tab::SetMode;
    app.setmode_category = category;
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);  // windows placed, fonts warm
    for (auto _ : state) driver.run_frame();
    use_ui_fonts(nullptr);
}

void BM_SetModeTabAudio(benchmark::State& state) { frames_of_set_mode_tab(state, SetModeCategories::Audio); }
BENCHMARK(BM_SetModeTabAudio)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_SetModeTabConnectors(benchmark::State& state) {
    frames_of_set_mode_tab(state, SetModeCategories::Connectors);
}
BENCHMARK(BM_SetModeTabConnectors)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnolt
