#pragma once
// The messages tab: CW keyer memories, RTTY memories, RTTY decoder and voice keyer tracks.

namespace varnolt {

struct App;

// The tab's page under its heading: toolbar, space, and the scroll area with its body.
void show_messages_tab(App& app);

}  // namespace varnolt
