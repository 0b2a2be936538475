/*
 * Gives show_dsp_filters_tab a body here that draws nothing.
 */
#include "ui/tab_dsp.hpp"

#include "ui/app.hpp"

namespace varnolt {

void show_dsp_filters_tab(App&) {}

}  // namespace varnolt
