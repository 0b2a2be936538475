#pragma once
// The toolkit reports every item it adds through its test-engine hooks; the program forwards them
// to a recorder that only tests install. Without a recorder the hooks stay switched off.

#include <imgui.h>
#include <imgui_internal.h>

namespace varnolt {

class ItemRecorder {
public:
    virtual ~ItemRecorder() = default;
    // An item with an id was added, with its bounding box; ctx.LastItemData describes it.
    virtual void item_added(ImGuiContext& ctx, const ImRect& bounds, ImGuiID id) = 0;
    // The label and status of an item added just before.
    virtual void item_info(ImGuiContext& ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) = 0;
    virtual void log(ImGuiContext& ctx, const char* text) = 0;
    // A name for the item with this id, or null.
    virtual const char* debug_label(ImGuiContext& ctx, ImGuiID id) = 0;
};

// Installs `recorder` on `ctx` (null removes it) and switches the hooks on or off with it.
void install_item_recorder(ImGuiContext& ctx, ItemRecorder* recorder);

}  // namespace varnolt
