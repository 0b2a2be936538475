#pragma once
// The band-stacking tab: the 13 bands' sections, each with its three registers.

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_band_stacking_tab(App& app);

}  // namespace varnolt
