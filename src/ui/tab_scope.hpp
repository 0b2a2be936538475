#pragma once
// The bandscope tab: the 13 bands' sections, each with its three fixed edges.

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_bandscope_tab(App& app);

}  // namespace varnolt
