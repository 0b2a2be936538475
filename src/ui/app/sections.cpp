/*
 * Keeps the open state of collapsing headers between runs by adding a handler to the toolkit's ini
 * settings. SectionMemory registers the handler with itself as user data when built and removes it
 * when destroyed. The toolkit calls open_entry and read_line while loading the ini file and
 * write_all while saving it. remembered_collapsing_header reads and updates the same map each
 * frame.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <string>

#include "ui/app/app.hpp"

namespace varnolt {
namespace {

// The toolkit keeps a header's open state for the run only; this section of its ini file keeps
// the open state of the program's sections between runs, by title.
constexpr const char kHandlerName[] = "VarnoltSections";

void* open_entry(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name) {
    return std::strcmp(name, "Open") == 0 ? handler->UserData : nullptr;
}

// The last '=' splits title from value, so a title may hold '='. "Mémoires=1" stores true, while
// an empty title or a value other than 0 or 1 is skipped.
void read_line(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line) {
    const std::string text(line);
    const std::size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0) return;
    const std::string value = text.substr(equals + 1);
    if (value != "0" && value != "1") return;
    static_cast<SectionMemory*>(entry)->open[text.substr(0, equals)] = value == "1";
}

// With no state known, no section is written at all.
void write_all(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out) {
    const auto* memory = static_cast<const SectionMemory*>(handler->UserData);
    if (memory->open.empty()) return;
    out->appendf("[%s][Open]\n", kHandlerName);
    for (const auto& [title, open] : memory->open) out->appendf("%s=%d\n", title.c_str(), open ? 1 : 0);
    out->append("\n");
}

}  // namespace

SectionMemory::SectionMemory(ImGuiContext* context) : context_(context) {
    if (context_ == nullptr) return;
    ImGuiSettingsHandler handler;
    handler.TypeName = kHandlerName;
    handler.TypeHash = ImHashStr(kHandlerName);
    handler.ReadOpenFn = &open_entry;
    handler.ReadLineFn = &read_line;
    handler.WriteAllFn = &write_all;
    handler.UserData = this;
    context_->SettingsHandlers.push_back(handler);
}

SectionMemory::~SectionMemory() {
    if (context_ == nullptr) return;
    ImVector<ImGuiSettingsHandler>& handlers = context_->SettingsHandlers;
    for (int i = 0; i < handlers.Size; ++i) {
        if (handlers[i].UserData == this) {
            handlers.erase(handlers.Data + i);
            break;
        }
    }
}

// A remembered state beats open_at_first and applies only the first time the header shows in a
// run. Afterwards the current state is stored, and the ini is marked dirty only when that state is
// new or changed.
bool remembered_collapsing_header(SectionMemory* memory, const std::string& title, bool open_at_first) {
    bool first = open_at_first;
    if (memory != nullptr) {
        if (const auto found = memory->open.find(title); found != memory->open.end()) first = found->second;
    }
    ImGui::SetNextItemOpen(first, ImGuiCond_Once);
    const bool open = ImGui::CollapsingHeader(title.c_str());
    if (memory != nullptr) {
        const auto [entry, added] = memory->open.try_emplace(title, open);
        if (added || entry->second != open) {
            entry->second = open;
            ImGui::MarkIniSettingsDirty();
        }
    }
    return open;
}

}  // namespace varnolt
