/*
 * Drives a Dear ImGui context with no screen so tests can act on the window as a user would. Each
 * run_frame writes the simulated mouse, keys and typed text into the toolkit, calls the draw
 * function, and collects the items that the recorder hooks report (item_added, item_info) into
 * frame_items_. After Render those items become items_. The lookups (find, find_all, find_by_id,
 * find_by_path) search that last finished frame. The actions (click, hover, type_text, scrolling)
 * change the input, run frames and look the item up again by id, because positions can move
 * between frames. Every driver in the process shares one font atlas.
 */
#include "support/ui_driver.hpp"

#include <algorithm>

namespace varnolt {
namespace {

// Each frame moves the toolkit's clock forward by the same sixtieth of a second, whatever the real
// time, so timed behaviour does not depend on how loaded the machine is.
constexpr float frame_seconds = 1.0f / 60.0f;

ImVec2 centre(const ImRect& rect) { return ImVec2((rect.Min.x + rect.Max.x) * 0.5f, (rect.Min.y + rect.Max.y) * 0.5f); }

}  // namespace

// Only the centre point is tested, so an item that is half cut off still counts as visible. A
// region with no width or no height always hides the item.
bool UiItem::visible() const {
    const ImVec2 at = centre(rect);
    return visible_region.GetWidth() > 0 && visible_region.GetHeight() > 0 && visible_region.Contains(at);
}

namespace {

// Rectangles meet on fractional positions: a tenth of a point is not a cut.
constexpr float kEdgeTolerance = 0.1f;

}  // namespace

// Tests the item's whole rectangle against the region, within the tolerance. With a region from y
// 0 to 100, a Max.y of 100.05 passes and a Max.y of 100.2 fails.
bool UiItem::fully_visible() const {
    return horizontally_unclipped() && whole.Min.y >= visible_region.Min.y - kEdgeTolerance &&
           whole.Max.y <= visible_region.Max.y + kEdgeTolerance;
}

bool UiItem::horizontally_unclipped() const {
    return visible_region.GetWidth() > 0 && whole.Min.x >= visible_region.Min.x - kEdgeTolerance &&
           whole.Max.x <= visible_region.Max.x + kEdgeTolerance;
}

// "Save##row3" gives "Save". A label with no "##" is returned as it is.
std::string UiItem::visible_label() const {
    const size_t hashes = label.find("##");
    return hashes == std::string::npos ? label : label.substr(0, hashes);
}

namespace {

// atlas is declared before fonts, so it is built first. The initializer of fonts fills it.
struct TestFonts {
    ImFontAtlas atlas;
    FontSet fonts;
    TestFonts() : fonts(build_font_atlas(atlas, find_system_fonts(), 1.0f)) {}
};

// This function-local static is built on first use, once per process, and every driver shares it.
TestFonts& test_fonts() {
    static TestFonts fonts;
    return fonts;
}

}  // namespace

ImFontAtlas& shared_test_font_atlas() { return test_fonts().atlas; }

const FontSet& shared_test_fonts() { return test_fonts().fonts; }

// Using the shared atlas avoids building fonts for each driver. With no ini or log file, no test
// writes to disk. The identity KeyMap lets KeysDown be indexed directly by ImGuiKey values, as
// press_key does.
UiDriver::UiDriver(DrawFunction draw, ImVec2 display_size) : draw_(std::move(draw)), display_size_(display_size) {
    context_ = ImGui::CreateContext(&shared_test_font_atlas());
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = display_size_;
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    ImGui::StyleColorsDark();
    install_item_recorder(*context_, this);
}

// The hooks are detached before the context is destroyed, so nothing calls into this driver after
// it is gone.
UiDriver::~UiDriver() {
    install_item_recorder(*context_, nullptr);
    ImGui::DestroyContext(context_);
}

CreationContext UiDriver::creation_context() {
    ImGui::SetCurrentContext(context_);
    // The wake callback captures a copy of wake_calls_ and not this, and increments the counter it
    // points to. wake_calls() reads that same counter.
    auto calls = wake_calls_;
    return CreationContext{context_, &shared_test_fonts(), [calls] { ++*calls; }};
}

const FontSet& UiDriver::fonts() const { return shared_test_fonts(); }

int UiDriver::wake_calls() const { return wake_calls_->load(); }

// Input must be written before NewFrame to count for this frame. Pending text is handed over once
// and then cleared. With no draw function the frame still runs, and it records no items.
void UiDriver::run_frame() {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = display_size_;
    io.DeltaTime = frame_seconds;
    io.MousePos = mouse_;
    io.MouseDown[0] = mouse_down_;
    if (!pending_text_.empty()) {
        io.AddInputCharactersUTF8(pending_text_.c_str());
        pending_text_.clear();
    }
    frame_items_.clear();
    frame_index_.clear();
    ImGui::NewFrame();
    if (draw_) draw_(*this);
    ImGui::Render();
    // Lookups only ever see a finished frame, never the half-filled one.
    items_ = std::move(frame_items_);
    frame_items_.clear();
    frame_index_.clear();  // a frame run outside the driver must not find this frame's indices
}

void UiDriver::run_frames(int count) {
    for (int i = 0; i < count; ++i) run_frame();
}

// Any second match returns nullopt at once: an ambiguous suffix finds nothing.
std::optional<UiItem> UiDriver::find_ending(std::string_view id) const {
    std::optional<UiItem> found;
    for (const UiItem& item : items_) {
        if (!item.label.ends_with(id)) continue;
        if (found) return std::nullopt;
        found = item;
    }
    return found;
}

std::vector<UiItem> UiDriver::find_all(std::string_view label) const {
    std::vector<UiItem> found;
    for (const UiItem& item : items_) {
        // An item reported only through item_added has no label. Its id is rebuilt the way the
        // toolkit builds it, by hashing the label on the window's id seed, and the copy that
        // matches gets the label filled in.
        if (item.label.empty() && ImHashStr(label.data(), label.size(), item.id_seed) == item.id) {
            found.push_back(item);
            found.back().label = std::string(label);
        } else if (!item.label.empty() && (item.label == label || item.visible_label() == label)) {
            found.push_back(item);
        }
    }
    return found;
}

std::optional<UiItem> UiDriver::find(std::string_view label) const {
    auto found = find_all(label);
    // Zero matches and several matches both give nullopt, so a label that appears twice cannot be
    // clicked by name.
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

std::optional<UiItem> UiDriver::find_by_id(ImGuiID id) const {
    const auto it = std::find_if(items_.begin(), items_.end(), [id](const UiItem& item) { return item.id == id; });
    if (it == items_.end()) return std::nullopt;
    return *it;
}

std::optional<UiItem> UiDriver::find_by_path(std::string_view path) const {
    const size_t slash = path.find('/');
    // The first segment is the window: "Main/Tabs/Save" splits into "Main" and "Tabs/Save". A path
    // with no slash finds nothing.
    if (slash == std::string_view::npos) return std::nullopt;
    return find_by_path(path.substr(0, slash), path.substr(slash + 1));
}

std::optional<UiItem> UiDriver::find_by_path(std::string_view window, std::string_view path) const {
    // As the toolkit does: the window's id seeds its id stack, each pushed string hashes on top.
    ImGuiID id = ImHashStr(window.data(), window.size());
    while (true) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        // For "Main/Save" the id is hash("Save", hash("Main")).
        id = ImHashStr(segment.data(), segment.size(), id);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return find_by_id(id);
}

bool UiDriver::click(const UiItem& item) { return click_at(item, ImVec2(0.5f, 0.5f)); }

// fraction (0,0) aims at the top-left corner and (1,1) at the bottom-right. With a rect from x 10
// to 110, 0.5 gives 60. The mouse moves one frame before the press so the item is already hovered,
// then one frame holds the button down and one releases it. The result is true once the release
// has run, whether or not the app reacted.
bool UiDriver::click_at(const UiItem& item, ImVec2 fraction) {
    const auto aim = [fraction](const ImRect& rect) {
        return ImVec2(rect.Min.x + rect.GetWidth() * fraction.x, rect.Min.y + rect.GetHeight() * fraction.y);
    };
    const auto on_screen = [](const UiItem& current) { return current.visible(); };
    // Items move (a pop-up is placed on its second frame): aim again after every frame.
    auto current = find_by_id(item.id);
    if (current && !on_screen(*current)) {
        // A pop-up is hidden on its first frame while the toolkit measures it.
        run_frame();
        current = find_by_id(item.id);
    }
    if (!current || !on_screen(*current)) return false;
    mouse_ = aim(current->rect);
    run_frame();
    current = find_by_id(item.id);
    if (!current || !on_screen(*current)) return false;
    mouse_ = aim(current->rect);
    mouse_down_ = true;
    run_frame();
    mouse_down_ = false;
    run_frame();
    return true;
}

bool UiDriver::click(std::string_view label) {
    const auto item = find(label);
    return item && click(*item);
}

bool UiDriver::hover(const UiItem& item) {
    const auto current = find_by_id(item.id);
    if (!current || !current->visible()) return false;
    mouse_ = centre(current->rect);
    // Two frames let the hover register. mouse_ stays where it is afterwards.
    run_frames(2);
    return true;
}

bool UiDriver::hover(std::string_view label) {
    const auto item = find(label);
    return item && hover(*item);
}

bool UiDriver::drew_colour(const UiItem& item, Rgba colour) const {
    ImGui::SetCurrentContext(context_);
    const ImDrawData* draw_data = ImGui::GetDrawData();
    if (draw_data == nullptr) return false;
    // Colours are compared on red, green and blue only. Vertices with zero alpha never match, so
    // invisible geometry in that colour is ignored. Only the draw data of the last Render is
    // searched.
    const ImU32 wanted = IM_COL32(colour.r, colour.g, colour.b, 0);
    constexpr ImU32 kWithoutAlpha = ~IM_COL32_A_MASK;
    ImRect area = item.rect;
    area.Expand(kEdgeTolerance);
    for (int list = 0; list < draw_data->CmdListsCount; ++list) {
        const ImDrawList* draw = draw_data->CmdLists[list];
        for (const ImDrawVert& vertex : draw->VtxBuffer) {
            if ((vertex.col & kWithoutAlpha) == wanted && (vertex.col & IM_COL32_A_MASK) != 0 &&
                area.Contains(vertex.pos))
                return true;
        }
    }
    return false;
}

// The key is down for one frame and up the next, and Ctrl is released with it. The result is
// always true.
bool UiDriver::press_key(ImGuiKey key, bool with_ctrl) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = with_ctrl;
    io.KeysDown[key] = true;
    run_frame();
    io.KeysDown[key] = false;
    io.KeyCtrl = false;
    run_frame();
    return true;
}

bool UiDriver::type_text(const UiItem& item, std::string_view text, bool press_enter) {
    if (!click(item)) return false;
    ImGui::SetCurrentContext(context_);
    // The click has to make this item the active one. If another item took the focus, nothing is
    // typed.
    if (ImGui::GetActiveID() != item.id) return false;
    // Ctrl+A followed by Backspace clears the old contents, so the new text replaces them and is
    // not appended.
    press_key(ImGuiKey_A, true);
    press_key(ImGuiKey_Backspace, false);
    pending_text_ = std::string(text);
    run_frame();
    if (press_enter) press_key(ImGuiKey_Enter, false);
    return true;
}

bool UiDriver::type_text(std::string_view label, std::string_view text, bool press_enter) {
    const auto item = find(label);
    return item && type_text(*item, text, press_enter);
}

// nullopt tells an absent or ambiguous label apart from a disabled item.
std::optional<bool> UiDriver::is_enabled(std::string_view label) const {
    const auto item = find(label);
    if (!item) return std::nullopt;
    return item->enabled();
}

bool UiDriver::is_visible(std::string_view label) const {
    const auto item = find(label);
    return item && item->visible();
}

bool UiDriver::hint_shows(std::string_view label) const {
    for (const UiItem& item : find_all(label))
        if (item.window.starts_with("##Tooltip") && item.fully_visible()) return true;
    return false;
}

namespace {

ImGuiWindow* window_named(ImGuiContext* context, std::string_view name) {
    for (ImGuiWindow* window : context->Windows) {
        if (name == window->Name) return window;
    }
    // If no frame has created the window yet, the result is nullptr.
    return nullptr;
}

}  // namespace

bool UiDriver::set_scroll(std::string_view window_name, ImGuiAxis axis, float scroll) {
    ImGui::SetCurrentContext(context_);
    ImGuiWindow* window = window_named(context_, window_name);
    if (window == nullptr) return false;
    if (axis == ImGuiAxis_X) {
        ImGui::SetScrollX(window, scroll);
    } else {
        ImGui::SetScrollY(window, scroll);
    }
    // The requested scroll takes effect in a later frame. The second frame records the items at
    // their new positions.
    run_frames(2);
    return true;
}

bool UiDriver::set_scroll_y(std::string_view window_name, float scroll_y) {
    return set_scroll(window_name, ImGuiAxis_Y, scroll_y);
}

std::optional<float> UiDriver::max_scroll_y(std::string_view window_name) const {
    ImGuiWindow* window = window_named(context_, window_name);
    if (window == nullptr) return std::nullopt;
    // This is the value the toolkit computed in the last frame that was run.
    return window->ScrollMax.y;
}

bool UiDriver::set_scroll_x(std::string_view window_name, float scroll_x) {
    return set_scroll(window_name, ImGuiAxis_X, scroll_x);
}

std::optional<float> UiDriver::max_scroll_x(std::string_view window_name) const {
    ImGuiWindow* window = window_named(context_, window_name);
    if (window == nullptr) return std::nullopt;
    return window->ScrollMax.x;
}

bool UiDriver::scroll_into_view(const UiItem& item) {
    auto current = find_by_id(item.id);
    if (!current) return false;
    // Each try scrolls the item's own window vertically by the distance from the item's centre to
    // the middle of the region: a centre at 900 with a middle at 300 scrolls down by 600. The loop
    // stops after 8 tries, and the result is whatever visibility remains.
    for (int attempt = 0; attempt < 8 && !current->visible(); ++attempt) {
        ImGuiWindow* window = window_named(context_, current->window);
        if (window == nullptr) return false;
        const float centre_y = (current->rect.Min.y + current->rect.Max.y) * 0.5f;
        const float region_middle = (current->visible_region.Min.y + current->visible_region.Max.y) * 0.5f;
        ImGui::SetCurrentContext(context_);
        ImGui::SetScrollY(window, window->Scroll.y + (centre_y - region_middle));
        run_frames(2);
        current = find_by_id(item.id);
        if (!current) return false;
    }
    return current->visible();
}

// Writes one line per item of the last frame. The French markers flag items with no label,
// disabled items and hidden items.
std::string UiDriver::describe_items() const {
    std::string text;
    for (const UiItem& item : items_) {
        text += item.window + " | " + (item.label.empty() ? "(sans libellé)" : item.label) +
                (item.enabled() ? "" : " [désactivé]") + (item.visible() ? "" : " [caché]") + "\n";
    }
    return text;
}

// The first hook for an id in a frame appends an entry, and later hooks for the same id update
// that entry. An id reported twice in one frame therefore keeps a single item holding the latest
// values.
UiItem& UiDriver::frame_item(ImGuiID id) {
    const auto [it, inserted] = frame_index_.try_emplace(id, frame_items_.size());
    if (inserted) {
        frame_items_.emplace_back();
        frame_items_.back().id = id;
    }
    return frame_items_[it->second];
}

void UiDriver::item_added(ImGuiContext& ctx, const ImRect& bounds, ImGuiID id) {
    UiItem& item = frame_item(id);
    item.rect = bounds;
    // whole grows to take in the toolkit's last-item rectangle when it belongs to the same id, so
    // fully_visible tests the larger of the two.
    item.whole = bounds;
    if (ctx.LastItemData.ID == id) {
        item.item_flags = ctx.LastItemData.InFlags;
        item.whole.Add(ctx.LastItemData.Rect);
    }
    if (ctx.CurrentWindow != nullptr) {
        item.window = ctx.CurrentWindow->Name;
        item.id_seed = ctx.CurrentWindow->IDStack.back();
        ImRect region(ImVec2(0, 0), display_size_);
        // Starting from the display, the clip rectangle of the current window and of each parent
        // is intersected in, up to the first window that is not a child. Anything scrolled out of
        // any of them gets a smaller or empty region.
        for (ImGuiWindow* window = ctx.CurrentWindow; window != nullptr;
             window = (window->Flags & ImGuiWindowFlags_ChildWindow) != 0 ? window->ParentWindow : nullptr) {
            // A menu bar lies above the window's inner region and scrolls with nothing. (A table's
            // frozen rows share the menu layer, in a window without a menu bar.)
            const bool in_menu_bar = window == ctx.CurrentWindow && window->DC.NavLayerCurrent == ImGuiNavLayer_Menu &&
                                     (window->Flags & ImGuiWindowFlags_MenuBar) != 0;
            region.ClipWithFull(in_menu_bar ? window->MenuBarRect() : window->InnerClipRect);
        }
        // A table cuts what runs past its cell's column, and hides the rows that scroll under its
        // frozen ones: its cells' clip rectangle starts below them (and has no lower end).
        if (ctx.CurrentTable != nullptr && ctx.CurrentWindow == ctx.CurrentTable->InnerWindow) {
            const ImRect& cell = ctx.CurrentWindow->ClipRect;
            region.Min.x = std::max(region.Min.x, cell.Min.x);
            region.Max.x = std::min(region.Max.x, cell.Max.x);
            // Only the top edge is raised, because the clip rectangle of the cells has no lower
            // end.
            region.Min.y = std::max(region.Min.y, cell.Min.y);
        }
        item.scrollbar = id == ImGui::GetWindowScrollbarID(ctx.CurrentWindow, ImGuiAxis_X) ||
                         id == ImGui::GetWindowScrollbarID(ctx.CurrentWindow, ImGuiAxis_Y);
        item.visible_region = region;
    }
}

void UiDriver::item_info(ImGuiContext& ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
    UiItem& item = frame_item(id);
    // A missing label is stored as empty, so find_all falls back to matching by hash.
    item.label = label != nullptr ? label : "";
    item.status = flags;
    if (ctx.LastItemData.ID == id) item.item_flags = ctx.LastItemData.InFlags;
    // The window is set here only when item_added has not already set it.
    if (item.window.empty() && ctx.CurrentWindow != nullptr) item.window = ctx.CurrentWindow->Name;
}

void UiDriver::log(ImGuiContext&, const char* text) { log_.emplace_back(text); }

// The frame being drawn is searched before the last finished one. The returned pointer stays valid
// only until the next run_frame replaces those vectors.
const char* UiDriver::debug_label(ImGuiContext&, ImGuiID id) {
    for (const std::vector<UiItem>* list : {&frame_items_, &items_}) {
        for (const UiItem& item : *list) {
            if (item.id == id && !item.label.empty()) return item.label.c_str();
        }
    }
    return nullptr;
}

}  // namespace varnolt
