#pragma once
// Runs frames of the toolkit headless (no window, no GPU) over the program's real font atlas,
// records every item through the test-engine hooks, and acts on items as a user would: moves the
// mouse over them, clicks, selects and types text.

#include "model/labels.hpp"
#include "platform/fonts.hpp"
#include "platform/gui_application.hpp"
#include "ui/mod/test_engine_hooks.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnolt {

struct UiItem {
    ImGuiID id = 0;
    std::string label;  // as handed to the toolkit, any "##id" part included
    ImRect rect;  // what takes a click (a slider's or a field's frame, without its label)
    ImRect whole;  // the item as drawn, its label included
    // The part of the screen where the item's window shows anything: the window's inner clip
    // rectangle cut by those of the windows that hold it (scroll areas) and by the display, and
    // in a table by its cell's columns and below the rows it keeps in view while the others scroll
    // (a frozen header).
    ImRect visible_region;
    ImGuiItemStatusFlags status = 0;
    ImGuiItemFlags item_flags = 0;
    std::string window;  // the toolkit's name of the window holding the item
    bool scrollbar = false;  // a window's own scroll bar, drawn beside the region it scrolls
    ImGuiID id_seed = 0;  // top of the id stack when the item was added

    std::string visible_label() const;  // the label up to "##"
    bool enabled() const { return (item_flags & ImGuiItemFlags_Disabled) == 0; }
    bool checked() const { return (status & ImGuiItemStatusFlags_Checked) != 0; }
    // The item's centre lies where its window shows it: a user can see and click it. The toolkit
    // records items that a scroll area hides, and does not clip table cells vertically.
    bool visible() const;
    // The whole item, label included, lies where its window shows it: nothing of it is cut off.
    bool fully_visible() const;
    // Nothing of it, label included, is cut off at the left or right edge (a scroll area may hide
    // it vertically).
    bool horizontally_unclipped() const;
};

class UiDriver final : public GuiContext, private ItemRecorder {
public:
    using DrawFunction = std::function<void(GuiContext&)>;

    explicit UiDriver(DrawFunction draw = {}, ImVec2 display_size = ImVec2(1280, 840));
    ~UiDriver() override;
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // What an application factory gets from the shell; the wake function counts its calls.
    CreationContext creation_context();
    void set_draw(DrawFunction draw) { draw_ = std::move(draw); }

    void run_frame();
    void run_frames(int count);

    // Items of the last frame, in the order the toolkit added them.
    const std::vector<UiItem>& items() const { return items_; }
    // The one item whose visible label (or whole label) is `label`; none when absent or ambiguous.
    // Items that the toolkit adds without a label (combo boxes) match the whole label their id
    // was made from.
    std::optional<UiItem> find(std::string_view label) const;
    std::vector<UiItem> find_all(std::string_view label) const;
    // The one item whose whole label ends with `id`: a widget that reports what it shows is
    // recorded as "{shown}{id}" ("600 kHz##mem_offset"). None when absent or ambiguous.
    std::optional<UiItem> find_ending(std::string_view id) const;
    // By id path inside a window: "Window/segment/label", each segment as pushed on the id stack.
    // For a window whose name holds '/', give the window apart: find_by_path(window, "segment/label").
    std::optional<UiItem> find_by_path(std::string_view path) const;
    std::optional<UiItem> find_by_path(std::string_view window, std::string_view path) const;
    std::optional<UiItem> find_by_id(ImGuiID id) const;

    // Mouse over the item, press, release: three frames. False when the item is not in the last
    // frame or not visible (nothing is clicked then).
    bool click(const UiItem& item);
    bool click(std::string_view label);
    // The same at a point of the item given as a fraction of its width and height (a slider's
    // grab lands there); the centre is (0.5, 0.5).
    bool click_at(const UiItem& item, ImVec2 fraction);
    // The mouse over the item's centre for two frames, no button pressed: its hover hint shows.
    bool hover(const UiItem& item);
    bool hover(std::string_view label);
    // Whether the last frame drew anything inside the item's rectangle in that colour (its alpha
    // aside): the text of a coloured button, the fill of a coloured one, a coloured label.
    bool drew_colour(const UiItem& item, Rgba colour) const;
    // Clicks a single-line text field, selects and deletes its text, types `text`, presses Enter
    // (unless told not to: the field keeps the focus then).
    bool type_text(const UiItem& item, std::string_view text, bool press_enter = true);
    bool type_text(std::string_view label, std::string_view text, bool press_enter = true);
    // The key down for one frame (Ctrl held with it when told), then up for another.
    bool press_key(ImGuiKey key, bool with_ctrl = false);
    // Whether the item is enabled; none when it is not found.
    std::optional<bool> is_enabled(std::string_view label) const;
    // Whether the one item with that label is visible in its window; false when it is not found.
    bool is_visible(std::string_view label) const;
    // Whether a hover hint of the last frame shows an item with that label, nothing of it cut off
    // (the same text may stand elsewhere too).
    bool hint_shows(std::string_view label) const;
    // Scrolls the window that holds the item until the item is visible (as the mouse wheel would),
    // then runs a frame. False when the item is not found.
    bool scroll_into_view(const UiItem& item);
    // Sets the vertical scroll of the window (a child's whole name, as the toolkit names it, or a
    // top-level window's) and runs two frames; false when no such window exists.
    bool set_scroll_y(std::string_view window, float scroll_y);
    // The name of the window holding `item` and its highest vertical scroll.
    std::optional<float> max_scroll_y(std::string_view window) const;
    // The same sideways.
    bool set_scroll_x(std::string_view window, float scroll_x);
    std::optional<float> max_scroll_x(std::string_view window) const;

    // The labels of the last frame's items, one a line, for failure messages.
    std::string describe_items() const;

    // GuiContext
    void request_repaint() override { ++repaint_requests_; }
    void request_close() override { close_requested_ = true; }
    const FontSet& fonts() const override;

    int repaint_requests() const { return repaint_requests_; }
    bool close_requested() const { return close_requested_; }
    int wake_calls() const;
    std::vector<std::string> log_lines() const { return log_; }
    ImGuiContext* context() const { return context_; }

private:
    void item_added(ImGuiContext& ctx, const ImRect& bounds, ImGuiID id) override;
    void item_info(ImGuiContext& ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) override;
    void log(ImGuiContext& ctx, const char* text) override;
    const char* debug_label(ImGuiContext& ctx, ImGuiID id) override;

    UiItem& frame_item(ImGuiID id);
    bool set_scroll(std::string_view window, ImGuiAxis axis, float scroll);

    ImGuiContext* context_ = nullptr;
    DrawFunction draw_;
    ImVec2 display_size_;
    ImVec2 mouse_{-1.0f, -1.0f};
    bool mouse_down_ = false;
    std::string pending_text_;

    std::vector<UiItem> items_;
    std::vector<UiItem> frame_items_;
    std::unordered_map<ImGuiID, size_t> frame_index_;
    std::vector<std::string> log_;
    std::shared_ptr<std::atomic<int>> wake_calls_ = std::make_shared<std::atomic<int>>(0);
    int repaint_requests_ = 0;
    bool close_requested_ = false;
};

// The program's fonts, built once per process on one shared atlas (scale 1, system fonts).
ImFontAtlas& shared_test_font_atlas();
const FontSet& shared_test_fonts();

}  // namespace varnolt
