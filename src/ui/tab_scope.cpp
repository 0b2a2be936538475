/*
 * Draws the bandscope tab as one collapsing section per scope band, titled with its number, name
 * and range, each followed by 4 px of space.
 */
#include "ui/tab_scope.hpp"

#include <fmt/format.h>

#include "ui/app.hpp"
#include "ui/tab_page.hpp"

namespace varnolt {

void show_bandscope_tab(App& app) {
    tab_scroll_area([&app] {
        for (std::size_t j = 0; j < app.scope_bands.size(); ++j) {
            const ScopeBand& band = app.scope_bands[j];
            collapsing_section(app, fmt::format("Bande {:02} : {} ({})", band.BandNumber, band.Name, band.RangeText),
                               j);
            add_space(4);
        }
    });
}

}  // namespace varnolt
