#pragma once
// The Set Mode tab: toolbar with categories, and the groups of the selected category.

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_set_mode_tab(App& app);

}  // namespace varnolt
