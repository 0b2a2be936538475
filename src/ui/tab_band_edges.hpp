#pragma once
// The user band-edges tab: toolbar with regional templates and batches, grid of the 30 edges.

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_band_edges_tab(App& app);

}  // namespace varnolt
