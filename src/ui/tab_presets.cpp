/*
 * Gives the data presets tab an entry point whose body draws nothing.
 */
#include "ui/tab_presets.hpp"

#include "ui/app.hpp"

namespace varnolt {

void show_data_presets_tab(App&) {}

}  // namespace varnolt
