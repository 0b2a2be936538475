#include "ui/tab_set_mode.hpp"

#include "ui/app.hpp"

namespace varnolt {

void show_set_mode_tab(App&) {}

}  // namespace varnolt
