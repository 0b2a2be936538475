#pragma once
// The diagnostics tab: transceiver information, metadata, radio clock and the journal.

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_diagnostics_tab(App& app);

}  // namespace varnolt
