/*
 * Hands the toolkit's test-engine hook calls to the ItemRecorder stored in the context's
 * TestEngine pointer. install_item_recorder sets that pointer and TestEngineHookItems together, so
 * the item hooks fire only while a recorder is installed. Each hook still looks up the recorder
 * and does nothing when there is none.
 */
#include "ui/mod/test_engine_hooks.hpp"

#include <cstdarg>

namespace varnolt {
namespace {

ItemRecorder* recorder_of(ImGuiContext* ctx) {
    return ctx != nullptr ? static_cast<ItemRecorder*>(ctx->TestEngine) : nullptr;
}

}  // namespace

void install_item_recorder(ImGuiContext& ctx, ItemRecorder* recorder) {
    ctx.TestEngine = recorder;
    ctx.TestEngineHookItems = recorder != nullptr;
}

}  // namespace varnolt

// The toolkit declares these and calls them while ctx->TestEngineHookItems is set.

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, const ImRect& bb, ImGuiID id) {
    if (varnolt::ItemRecorder* recorder = varnolt::recorder_of(ctx)) recorder->item_added(*ctx, bb, id);
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
    if (varnolt::ItemRecorder* recorder = varnolt::recorder_of(ctx)) recorder->item_info(*ctx, id, label, flags);
}

void ImGuiTestEngineHook_Log(ImGuiContext* ctx, const char* fmt, ...) {
    varnolt::ItemRecorder* recorder = varnolt::recorder_of(ctx);
    if (recorder == nullptr) return;
    // Messages longer than the 1023 characters this buffer holds are cut short by ImFormatStringV.
    char text[1024];
    va_list args;
    va_start(args, fmt);
    ImFormatStringV(text, sizeof text, fmt, args);
    va_end(args);
    recorder->log(*ctx, text);
}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext* ctx, ImGuiID id) {
    varnolt::ItemRecorder* recorder = varnolt::recorder_of(ctx);
    // With no recorder, or no name from it, the answer is an empty string instead of null.
    const char* label = recorder != nullptr ? recorder->debug_label(*ctx, id) : nullptr;
    // The toolkit's metrics window prints the answer as it is.
    return label != nullptr ? label : "";
}
