#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ui/app/app.hpp"
#include "ui/mod/value_entry.hpp"

namespace varnolt {
namespace {

// A typed text longer than this is no number and no frequency: its reading refuses it anyway.
constexpr std::size_t kEntryCapacity = 64;

// The text of an entry that was open at the end of `frame`.
struct TypedText {
    ImGuiID id = 0;
    int frame = 0;
    std::string text;
};

struct EntryMemory {
    std::vector<TypedText> texts;
    std::vector<EntryNote> notes;
};

void release_entry_memory(ImGuiContext*, ImGuiContextHook* hook) { delete static_cast<EntryMemory*>(hook->UserData); }

// Kept beside the toolkit's own widget memory, one per context, released with it. The toolkit
// keeps the text of one active field only, and a field that takes the focus from another replaces
// it before the first one has read it.
EntryMemory& entry_memory() {
    ImGuiContext& g = *GImGui;
    for (const ImGuiContextHook& hook : g.Hooks) {
        if (hook.Type == ImGuiContextHookType_Shutdown && hook.Callback == &release_entry_memory) {
            return *static_cast<EntryMemory*>(hook.UserData);
        }
    }
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = &release_entry_memory;
    hook.UserData = new EntryMemory;
    ImGui::AddContextHook(&g, &hook);
    return *static_cast<EntryMemory*>(hook.UserData);
}

// The texts of entries open at the end of the frame before; an older one belongs to an entry that
// was not drawn when it lost the focus.
std::vector<TypedText>& recent_texts() {
    const int frame = GImGui->FrameCount;
    std::vector<TypedText>& texts = entry_memory().texts;
    std::erase_if(texts, [frame](const TypedText& typed) { return typed.frame < frame - 1; });
    return texts;
}

std::vector<TypedText>::iterator find_text(std::vector<TypedText>& texts, ImGuiID item) {
    return std::find_if(texts.begin(), texts.end(), [item](const TypedText& typed) { return typed.id == item; });
}

void keep_text(ImGuiID item, const char* text) {
    std::vector<TypedText>& texts = recent_texts();
    auto kept = find_text(texts, item);
    TypedText& typed = kept != texts.end() ? *kept : texts.emplace_back();
    typed = TypedText{item, GImGui->FrameCount, std::string(text)};
}

void forget_text(ImGuiID item) {
    std::vector<TypedText>& texts = recent_texts();
    if (auto kept = find_text(texts, item); kept != texts.end()) texts.erase(kept);
}

// Red while the text kept at the end of the frame before would be refused.
bool refuses_kept_text(ImGuiID item, const TextCheck& accepts) {
    std::vector<TypedText>& texts = recent_texts();
    const auto kept = find_text(texts, item);
    return kept != texts.end() && !accepts(kept->text);
}

// A press on a tab of the tab bar, which is drawn at the root of the panel that holds the page:
// the page goes away on release, and what was typed in it with it.
bool tab_pressed(const ImGuiContext& g) {
    const ImGuiWindow* panel = g.CurrentWindow->RootWindow;
    return std::any_of(kTabTitles.begin(), kTabTitles.end(), [&](std::string_view title) {
        return g.ActiveId == ImHashStr(title.data(), title.size(), panel->ID);
    });
}

// The text typed, unless it is the text the entry opened with (nothing typed, or Escape).
std::optional<std::string> changed_text(std::string text, std::string_view opening) {
    if (text == opening) return std::nullopt;
    return text;
}

std::array<char, kEntryCapacity> entry_buffer(std::string_view text) {
    std::array<char, kEntryCapacity> buffer{};
    text.substr(0, buffer.size() - 1).copy(buffer.data(), buffer.size() - 1);
    return buffer;
}

}  // namespace

std::optional<std::string> take_left_entry_text(ImGuiID item, std::string_view opening) {
    const ImGuiContext& g = *GImGui;
    if (g.ActiveId == item) return std::nullopt;
    std::vector<TypedText>& texts = recent_texts();
    const auto kept = find_text(texts, item);
    if (kept == texts.end()) return std::nullopt;
    std::string text = std::move(kept->text);
    texts.erase(kept);
    if (tab_pressed(g)) return std::nullopt;
    return changed_text(std::move(text), opening);
}

std::string refused_entry_line(std::string_view typed, std::string_view reason, std::string_view kept) {
    return fmt::format("Saisie « {} » refusée : {} ; la valeur reste {}.", typed, reason, kept);
}

std::string rounded_entry_line(std::string_view typed, std::string_view kept) {
    return fmt::format("Saisie « {} » arrondie : la valeur est {}.", typed, kept);
}

void note_refused_entry(std::string_view typed, std::string_view reason, std::string_view kept) {
    entry_memory().notes.push_back({LogKind::Warn, refused_entry_line(typed, reason, kept)});
}

void note_rounded_entry(std::string_view typed, std::string_view kept) {
    entry_memory().notes.push_back({LogKind::Info, rounded_entry_line(typed, kept)});
}

std::vector<EntryNote> take_entry_notes() { return std::exchange(entry_memory().notes, {}); }

std::optional<std::string> entered_text(const char* id, std::string_view shown, float width,
                                        const TextCheck& accepts) {
    ImGuiContext& g = *GImGui;
    const ImGuiID item = ImGui::GetID(id);
    // The focus went to an item drawn after this one last frame, or before it in this one.
    std::optional<std::string> entered = take_left_entry_text(item, shown);

    const bool was_active = g.ActiveId == item;
    const bool refused = was_active && refuses_kept_text(item, accepts);
    // While the field is active the toolkit shows its own copy of the text and writes it here.
    std::array<char, kEntryCapacity> buffer = entry_buffer(shown);
    ImGui::SetNextItemWidth(width);
    push_out_of_range_colour(refused);
    ImGui::InputText(id, buffer.data(), buffer.size());
    pop_out_of_range_colour(refused);
    if (!was_active) report_shown_text(shown, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());

    if (g.ActiveId == item) {
        keep_text(item, buffer.data());
        return entered;
    }
    forget_text(item);
    // Enter, or a click elsewhere, seen by the field itself; Escape has put back the shown text.
    if (was_active) entered = changed_text(buffer.data(), shown);
    return entered;
}

std::optional<ValueItem> add_value_item(const char* label) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiStyle& style = GImGui->Style;
    ValueItem item;
    item.id = window->GetID(label);
    item.label_size = ImGui::CalcTextSize(label, nullptr, true);
    const float width = ImGui::CalcItemWidth();
    item.frame = ImRect(window->DC.CursorPos,
                        window->DC.CursorPos + ImVec2(width, item.label_size.y + style.FramePadding.y * 2.0f));
    const ImRect total(item.frame.Min, item.frame.Max + ImVec2(item.label_size.x > 0.0f
                                                                   ? style.ItemInnerSpacing.x + item.label_size.x
                                                                   : 0.0f,
                                                               0.0f));
    ImGui::ItemSize(total, style.FramePadding.y);
    if (!ImGui::ItemAdd(total, item.id, &item.frame, ImGuiItemFlags_Inputable)) return std::nullopt;
    item.hovered = ImGui::ItemHoverable(item.frame, item.id);
    return item;
}

bool value_entry_opens(const ValueItem& item, bool is_drag) {
    if (ImGui::TempInputIsActive(item.id)) return true;
    ImGuiContext& g = *GImGui;
    ImGuiWindow* window = g.CurrentWindow;
    // As the toolkit's own sliders and drag values: a click moves the value; Ctrl+click, the
    // keyboard, tabbing and, on a drag value, a double click open the text entry.
    const bool clicked = item.hovered && g.IO.MouseClicked[0];
    const bool double_clicked = is_drag && item.hovered && g.IO.MouseClickedCount[0] == 2;
    bool entry = false;
    if (clicked || double_clicked || g.NavActivateId == item.id || g.NavActivateInputId == item.id) {
        ImGui::SetActiveID(item.id, window);
        ImGui::SetFocusID(item.id, window);
        ImGui::FocusWindow(window);
        g.ActiveIdUsingNavDirMask |= (1 << ImGuiDir_Left) | (1 << ImGuiDir_Right);
        entry = (clicked && g.IO.KeyCtrl) || double_clicked || g.NavActivateInputId == item.id;
    }
    if (is_drag && g.IO.ConfigDragClickToInputText && !entry && g.ActiveId == item.id && item.hovered &&
        g.IO.MouseReleased[0] && !ImGui::IsMouseDragPastThreshold(0, g.IO.MouseDragThreshold * 0.5f)) {
        g.NavActivateId = g.NavActivateInputId = item.id;
        g.NavActivateFlags = ImGuiActivateFlags_PreferInput;
        entry = true;
    }
    return entry;
}

std::optional<std::string> value_entry(const ValueItem& item, const char* label, std::string_view opening,
                                       const TextCheck& accepts) {
    std::array<char, kEntryCapacity> buffer = entry_buffer(opening);
    const bool refused = refuses_kept_text(item.id, accepts);
    push_out_of_range_colour(refused);
    // No filter on the characters: what is typed is shown as typed, and refused whole if it is no value.
    ImGui::TempInputText(item.frame, item.id, label, buffer.data(), static_cast<int>(buffer.size()),
                         static_cast<ImGuiInputTextFlags>(ImGuiInputTextFlags_AutoSelectAll) |
                             ImGuiInputTextFlags_NoMarkEdited);
    pop_out_of_range_colour(refused);
    if (ImGui::TempInputIsActive(item.id)) {
        keep_text(item.id, buffer.data());
        return std::nullopt;
    }
    // Closed in this frame by Enter, or by a click elsewhere; Escape has put back the opening text.
    forget_text(item.id);
    return changed_text(buffer.data(), opening);
}

void show_value_frame(const ValueItem& item) {
    ImGuiContext& g = *GImGui;
    const ImU32 colour = ImGui::GetColorU32(g.ActiveId == item.id ? ImGuiCol_FrameBgActive
                                            : item.hovered        ? ImGuiCol_FrameBgHovered
                                                                  : ImGuiCol_FrameBg);
    ImGui::RenderNavHighlight(item.frame, item.id);
    ImGui::RenderFrame(item.frame.Min, item.frame.Max, colour, true, g.Style.FrameRounding);
}

void show_value_text(const ValueItem& item, std::string_view text, const char* label) {
    ImGuiContext& g = *GImGui;
    const ImGuiStyle& style = g.Style;
    const std::string shown(text);
    ImGui::RenderTextClipped(item.frame.Min, item.frame.Max, shown.c_str(), nullptr, nullptr, ImVec2(0.5f, 0.5f));
    if (item.label_size.x > 0.0f) {
        ImGui::RenderText(ImVec2(item.frame.Max.x + style.ItemInnerSpacing.x, item.frame.Min.y + style.FramePadding.y),
                          label);
    }
    IMGUI_TEST_ENGINE_ITEM_INFO(item.id, label, g.LastItemData.StatusFlags);
}

}  // namespace varnolt
