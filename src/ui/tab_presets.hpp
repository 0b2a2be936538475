#pragma once
// The data presets tab: preset selector, toolbar and the card of the selected preset.

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_data_presets_tab(App& app);

}  // namespace varnolt
