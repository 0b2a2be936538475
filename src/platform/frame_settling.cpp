#include "platform/frame_settling.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

namespace varnolt {
namespace {

template <class T>
void append_bytes(std::vector<char>& out, const T* data, std::size_t count) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    out.insert(out.end(), bytes, bytes + count * sizeof(T));
}

// Everything a frame puts on the screen: vertices, indices and the commands that draw them.
void collect(const ImDrawData& frame, std::vector<char>& out) {
    out.clear();
    append_bytes(out, &frame.DisplaySize, 1);
    for (int i = 0; i < frame.CmdListsCount; ++i) {
        const ImDrawList& list = *frame.CmdLists[i];
        append_bytes(out, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size));
        append_bytes(out, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size));
        for (const ImDrawCmd& command : list.CmdBuffer) {
            append_bytes(out, &command.ClipRect, 1);
            append_bytes(out, &command.TextureId, 1);
            append_bytes(out, &command.VtxOffset, 1);
            append_bytes(out, &command.IdxOffset, 1);
            append_bytes(out, &command.ElemCount, 1);
        }
    }
}

}  // namespace

bool FrameSettling::measuring_a_window(const ImGuiContext& context) {
    for (const ImGuiWindow* window : context.Windows) {
        if (!window->Active && !window->WasActive) continue;
        // (A window still fitting its size shows it in its frames; panels fitted anew each frame
        // keep their fitting counters set.)
        if (window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0 ||
            window->HiddenFramesForRenderOnly > 0) {
            return true;
        }
    }
    return false;
}

bool FrameSettling::settled(const ImGuiContext& context, const ImDrawData& frame) {
    collect(frame, current_);
    const bool same = current_.size() == last_.size() &&
                      (current_.empty() || std::memcmp(current_.data(), last_.data(), current_.size()) == 0);
    last_.swap(current_);
    return same && !measuring_a_window(context);
}

}  // namespace varnolt
