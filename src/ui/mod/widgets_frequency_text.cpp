#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ui/app/app.hpp"
#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

// A frequency longer than this is no frequency: the parser drops it anyway.
constexpr std::size_t kTextCapacity = 64;

// The text of a field that had the focus at the end of `frame`.
struct TypedText {
    ImGuiID id = 0;
    int frame = 0;
    std::string text;
};
using TypedTexts = std::vector<TypedText>;

void release_typed_texts(ImGuiContext*, ImGuiContextHook* hook) { delete static_cast<TypedTexts*>(hook->UserData); }

// Kept beside the toolkit's own widget memory, one list per context, released with it. The
// toolkit keeps the text of one active field only, and a field that takes the focus from
// another replaces it before the first one has read it.
TypedTexts& typed_texts() {
    ImGuiContext& g = *GImGui;
    for (const ImGuiContextHook& hook : g.Hooks) {
        if (hook.Type == ImGuiContextHookType_Shutdown && hook.Callback == &release_typed_texts) {
            return *static_cast<TypedTexts*>(hook.UserData);
        }
    }
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = &release_typed_texts;
    hook.UserData = new TypedTexts;
    ImGui::AddContextHook(&g, &hook);
    return *static_cast<TypedTexts*>(hook.UserData);
}

// A press on a tab of the tab bar, which is drawn at the root of the panel that holds the page:
// the page goes away on release, and what was typed in it with it.
bool tab_pressed(const ImGuiContext& g) {
    const ImGuiWindow* panel = g.CurrentWindow->RootWindow;
    return std::any_of(kTabTitles.begin(), kTabTitles.end(), [&](std::string_view title) {
        return g.ActiveId == ImHashStr(title.data(), title.size(), panel->ID);
    });
}

}  // namespace

bool frequency_text_field(const char* id, std::uint64_t& hz, float width) {
    ImGuiContext& g = *GImGui;
    const ImGuiID item = ImGui::GetID(id);
    TypedTexts& texts = typed_texts();
    // Only a text from the frame just before counts: an older one belongs to a field that was not
    // drawn when it lost the focus.
    std::erase_if(texts, [&](const TypedText& typed) { return typed.frame < g.FrameCount - 1; });
    bool stored = false;
    if (g.ActiveId != item) {
        const auto mine = std::find_if(texts.begin(), texts.end(), [item](const TypedText& t) { return t.id == item; });
        // The focus went to an item drawn after this one last frame, or before it in this one.
        if (mine != texts.end()) {
            if (!tab_pressed(g)) stored = store_typed_frequency(mine->text, hz);
            texts.erase(mine);
        }
    }

    // While the field is active the toolkit shows its own copy of the text and writes it here.
    const bool was_active = g.ActiveId == item;
    std::array<char, kTextCapacity> buffer{};
    const std::string shown = format_frequency_text(hz);
    shown.copy(buffer.data(), buffer.size() - 1);
    ImGui::SetNextItemWidth(width);
    ImGui::InputText(id, buffer.data(), buffer.size());
    if (!was_active) report_shown_text(shown, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());

    const auto entry = std::find_if(texts.begin(), texts.end(), [item](const TypedText& t) { return t.id == item; });
    if (g.ActiveId == item) {
        TypedText& typed = entry != texts.end() ? *entry : texts.emplace_back();
        typed = TypedText{item, g.FrameCount, std::string(buffer.data())};
        return stored;
    }
    if (entry != texts.end()) texts.erase(entry);
    // Enter, or a click elsewhere, seen by the field itself; Escape has put back the shown text.
    if (was_active) stored = store_typed_frequency(buffer.data(), hz) || stored;
    return stored;
}

}  // namespace varnolt
