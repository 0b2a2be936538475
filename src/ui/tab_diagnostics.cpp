/*
 * Gives the diagnostics tab a page function that draws nothing.
 */
#include "ui/tab_diagnostics.hpp"

#include "ui/app.hpp"

namespace varnolt {

void show_diagnostics_tab(App&) {}

}  // namespace varnolt
