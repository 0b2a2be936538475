#pragma once
// The central panel: the link warning, the tab bar, and the current tab's heading, toolbars and body.

#include <string_view>

#include "ui/app/app.hpp"

namespace varnolt {

struct TabHeading {
    std::string_view title;
    std::string_view description;
};

// Indexed by the tab's code.
const TabHeading& tab_heading(Tab tab);

void show_central_panel(App& app);
void show_warning_banner(std::string_view text);
void show_tab_bar(Tab& current_tab, const FontSet* fonts);
void show_tab_heading(std::string_view title, std::string_view description);
void show_heading_texts(std::string_view title, std::string_view description);

}  // namespace varnolt
