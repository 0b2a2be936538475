#pragma once
// The pieces shared by the value items whose text entry is read when it closes (number_item, the
// frequency drag field): laid out, activated and drawn as the toolkit's own sliders and drag values,
// with an entry that takes any character and hands back the whole text.

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <string_view>

#include "ui/mod/mod.hpp"

namespace varnolt {

// The frame of a value item, added after the cursor with its label at its right.
struct ValueItem {
    ImGuiID id = 0;
    ImRect frame;
    ImVec2 label_size;
    bool hovered = false;
};
// Nothing when the item is clipped.
std::optional<ValueItem> add_value_item(const char* label);

// Whether the item's text entry is open in this frame: it was, or the user opens it now. A click
// that opens none makes the item active for a move.
bool value_entry_opens(const ValueItem& item, bool is_drag);

// Draws the open entry, which opens on `opening`. Its text comes back once, in the frame in which
// Enter or a click elsewhere closes it, when it differs from `opening` (Escape puts that back).
std::optional<std::string> value_entry(const ValueItem& item, const char* label, std::string_view opening,
                                       const TextCheck& accepts);

// For an item whose entry was open at the end of the frame before and is no longer (the focus went
// to an item drawn before it): its text, once, when it differs from `opening`. Nothing after a
// press on a tab of the tab bar, which takes the page and what was typed in it away.
std::optional<std::string> take_left_entry_text(ImGuiID item, std::string_view opening);

// The item's frame as the toolkit draws a slider's or drag value's: brighter while hovered or held.
void show_value_frame(const ValueItem& item);

// The value's text centred in the frame, and the label after it.
void show_value_text(const ValueItem& item, std::string_view text, const char* label);

}  // namespace varnolt
