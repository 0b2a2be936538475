/*
 * Lets a std::string back the toolkit's text fields. grow_text resizes the string whenever a field
 * needs more room, and the multiline field grows its height with the text's line count.
 */
#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/mod/mod.hpp"

namespace varnolt {

int grow_text(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        // After the resize the buffer may have moved, so the field is handed the string's current
        // data pointer. The size passed as capacity + 1 counts the terminator the string keeps.
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

bool multiline_text_field(const char* id, std::string& text, float width, int lines) {
    // Counts newlines plus one: "a\nb\nc" gives 3 lines, so the height is 3 lines when `lines` is
    // smaller.
    const auto text_lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const float height = static_cast<float>(std::max(lines, text_lines)) * ImGui::GetTextLineHeight() +
                         2.0f * ImGui::GetStyle().FramePadding.y;
    return ImGui::InputTextMultiline(id, text.data(), text.capacity() + 1, ImVec2(width, height),
                                     ImGuiInputTextFlags_CallbackResize, grow_text, &text);
}

}  // namespace varnolt
