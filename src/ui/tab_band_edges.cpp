/*
 * Gives the band-edges tab a page function that takes the app and draws nothing.
 */
#include "ui/tab_band_edges.hpp"

#include "ui/app.hpp"

namespace varnolt {

// The App parameter is unnamed because the body does nothing.
void show_band_edges_tab(App&) {}

}  // namespace varnolt
