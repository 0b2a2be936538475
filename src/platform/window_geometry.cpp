/*
 * Keeps the main window's place and size in the toolkit's ini settings through a settings handler
 * whose read callbacks fill the caller's WindowGeometry, dropping out-of-range values, and whose
 * write callback puts back what is known. restorable_size, fit_to_work_area and centred_in turn
 * saved values and a monitor's work area into a size, a minimum and a position.
 */
#include "platform/window_geometry.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace varnolt {
namespace {

constexpr const char* type_name = "Varnolt";
constexpr const char* entry_name = "MainWindow";
constexpr int largest_side = 32768;

WindowGeometry& storage_of(ImGuiSettingsHandler* handler) {
    return *static_cast<WindowGeometry*>(handler->UserData);
}

void* read_open(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name) {
    if (std::string_view(name) != entry_name) return nullptr;
    // Values from an earlier load are dropped, so a section without a line leaves that value
    // unset; any other entry name gets no entry.
    storage_of(handler) = {};
    return handler->UserData;
}

struct IntPair {
    int first = 0;
    int second = 0;
};

// "Key=12,-34" exactly; none for anything else.
std::optional<IntPair> parse_pair(std::string_view line, std::string_view key) {
    // from_chars takes a leading minus but no plus or space: "Pos=12,-34" gives {12, -34}, while
    // "Pos=12, -34" and "Pos=12,-34 " give none.
    if (line.substr(0, key.size()) != key) return std::nullopt;
    const char* at = line.data() + key.size();
    const char* end = line.data() + line.size();
    IntPair pair;
    auto [after_first, first_error] = std::from_chars(at, end, pair.first);
    if (first_error != std::errc() || after_first == end || *after_first != ',') return std::nullopt;
    auto [after_second, second_error] = std::from_chars(after_first + 1, end, pair.second);
    if (second_error != std::errc() || after_second != end) return std::nullopt;
    return pair;
}

void read_line(ImGuiContext*, ImGuiSettingsHandler* handler, void*, const char* line) {
    WindowGeometry& geometry = storage_of(handler);
    if (const auto pos = parse_pair(line, "Pos=")) {
        // Positions may be negative, as on a monitor left of or above the primary; a pair out of
        // range leaves both values unset or as an earlier line set them.
        const auto in_range = [](int v) { return v > -largest_side && v < largest_side; };
        if (in_range(pos->first) && in_range(pos->second)) {
            geometry.x = pos->first;
            geometry.y = pos->second;
        }
    } else if (const auto size = parse_pair(line, "Size=")) {
        if (size->first > 0 && size->first < largest_side && size->second > 0 && size->second < largest_side) {
            geometry.width = size->first;
            geometry.height = size->second;
        }
    }
}

void write_all(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out) {
    const WindowGeometry& geometry = storage_of(handler);
    if (!geometry.x && !geometry.width) return;
    out->appendf("[%s][%s]\n", type_name, entry_name);
    if (geometry.x && geometry.y) out->appendf("Pos=%d,%d\n", *geometry.x, *geometry.y);
    if (geometry.width && geometry.height) out->appendf("Size=%d,%d\n", *geometry.width, *geometry.height);
    out->append("\n");
}

}  // namespace

void register_window_geometry(ImGuiContext& context, WindowGeometry& storage) {
    ImGuiSettingsHandler handler;
    handler.TypeName = type_name;
    handler.TypeHash = ImHashStr(type_name);
    handler.ReadOpenFn = &read_open;
    handler.ReadLineFn = &read_line;
    handler.WriteAllFn = &write_all;
    handler.UserData = &storage;
    context.SettingsHandlers.push_back(handler);
}

std::optional<WindowSize> restorable_size(const WindowGeometry& saved, WindowSize minimum) {
    if (!saved.width || !saved.height) return std::nullopt;
    // Example: a saved 600×900 with a minimum of 800×600 gives 800×900.
    return WindowSize{std::max(*saved.width, minimum.width), std::max(*saved.height, minimum.height)};
}

WindowFit fit_to_work_area(WindowSize wanted, WindowSize minimum, const ScreenArea& area, const FrameMargins& frame) {
    if (area.width <= 0 || area.height <= 0) return {wanted, minimum};
    // Example: a 1920×1040 area with margins of 8 left and right, 31 top and 8 bottom leaves
    // 1904×1001; a wanted 1280×1200 becomes 1280×1001 and an 800×600 minimum stays. The room never
    // drops below one pixel, however large the frame.
    const int room_width = std::max(area.width - frame.left - frame.right, 1);
    const int room_height = std::max(area.height - frame.top - frame.bottom, 1);
    const WindowSize size{std::min(wanted.width, room_width), std::min(wanted.height, room_height)};
    return {size, WindowSize{std::min(minimum.width, size.width), std::min(minimum.height, size.height)}};
}

WindowPosition centred_in(const ScreenArea& area, WindowSize size, const FrameMargins& frame) {
    const int outer_width = size.width + frame.left + frame.right;
    const int outer_height = size.height + frame.top + frame.bottom;
    // Example: a 1920-wide area at x 0, a 1280-wide window and 8-pixel side margins give (1920 −
    // 1296) / 2 + 8 = 320; a window wider than the area puts its frame at the area's left edge.
    return {area.x + std::max((area.width - outer_width) / 2, 0) + frame.left,
            area.y + std::max((area.height - outer_height) / 2, 0) + frame.top};
}

}  // namespace varnolt
