/*
 * Builds a list of named views, each a tab plus a Messages sub-tab and a Set Mode category.
 * show_view writes those three fields into the App, and the next frame then draws that view. Views
 * that are not Messages keep the CwKeyer sub-tab, and views that are not Set Mode keep the Audio
 * category, because the list leaves those defaults in place.
 */
#pragma once
// Every tab and sub-view of the window, each with a name: what the tests at the smallest window
// and the screenshot tool walk through.

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ui/app/app.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"

namespace varnolt::testing {

struct ScreenView {
    std::string name;
    Tab tab;
    MessagesSubTab messages = MessagesSubTab::CwKeyer;
    std::uint8_t category = SetModeCategories::Audio;
};

inline std::vector<ScreenView> every_screen_view() {
    std::vector<ScreenView> views{
        {"01_memories", Tab::Memories},
        {"02_band_stacking", Tab::BandStacking},
        {"03_band_edges", Tab::BandEdges},
        {"04_messages_cw", Tab::Messages, MessagesSubTab::CwKeyer},
        {"04_messages_rtty", Tab::Messages, MessagesSubTab::RttyMemories},
        {"04_messages_decoder", Tab::Messages, MessagesSubTab::RttyDecoder},
        {"04_messages_voice", Tab::Messages, MessagesSubTab::VoiceKeyer},
        {"05_bandscope", Tab::Bandscope},
        {"06_data_presets", Tab::DataPresets},
        {"07_dsp_filters", Tab::DspFilters},
        {"09_diagnostics", Tab::Diagnostics},
    };
    // Set Mode gets one view for each entry of kSetModeCategoryLabels, named by its value: a value
    // of 3 gives "08_set_mode_3".
    for (const SetModeCategoryLabel& category : kSetModeCategoryLabels)
        views.push_back({fmt::format("08_set_mode_{}", category.value), Tab::SetMode, {}, category.value});
    return views;
}

// All three fields are set each time, so a view shown earlier leaves no sub-tab or category
// behind.
inline void show_view(App& app, const ScreenView& view) {
    app.current_tab = view.tab;
    app.messages_sub_tab = view.messages;
    app.setmode_category = view.category;
}

}  // namespace varnolt::testing
