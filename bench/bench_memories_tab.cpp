// Processor time of one frame of the memories tab, drawn headless over the program's fonts:
// the whole list of 101 channels, a search filter that keeps part of it, and the grid scrolled
// from top to bottom.

#include <benchmark/benchmark.h>

#include <imgui_internal.h>

#include <string>

#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_memories/tab_memories.hpp"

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

// Each frame scrolls the grid by a few rows, from the top to the bottom and round again: the
// rows in view change every frame.
void BM_MemoriesTabScrolling(benchmark::State& state) {
    UiDriver driver{{}, ImVec2(1700, 1000)};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);
    const auto names = driver.find_all("##mem_name");
    if (names.empty()) {
        state.SkipWithError("no grid");
        return;
    }
    ImGuiWindow* grid = ImGui::FindWindowByName(names.front().window.c_str());
    const float highest = driver.max_scroll_y(names.front().window).value_or(0.0f);
    float scroll = 0.0f;
    for (auto _ : state) {
        scroll = scroll >= highest ? 0.0f : scroll + 3.0f * memory_row_height();
        ImGui::SetScrollY(grid, scroll);
        driver.run_frame();
    }
    use_ui_fonts(nullptr);
}
BENCHMARK(BM_MemoriesTabScrolling)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnolt
