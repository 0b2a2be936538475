#pragma once
// The DSP filters tab: toolbar with profiles, twin PBT and notch, the mode blocks.

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_dsp_filters_tab(App& app);

}  // namespace varnolt
