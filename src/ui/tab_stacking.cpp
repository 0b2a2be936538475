/*
 * Draws the band-stacking tab as a scroll area holding one collapsing section per band_stacks
 * entry, titled with its two-digit code and name.
 */
#include "ui/tab_stacking.hpp"

#include <fmt/format.h>

#include "ui/app.hpp"
#include "ui/tab_page.hpp"

namespace varnolt {

void show_band_stacking_tab(App& app) {
    tab_scroll_area([&app] {
        for (std::size_t i = 0; i < app.band_stacks.size(); ++i) {
            const BandStack& band = app.band_stacks[i];
            collapsing_section(app, fmt::format("Bande {:02} : {}", band.BandCode, band.Name), i);
            add_space(4);
        }
    });
}

}  // namespace varnolt
