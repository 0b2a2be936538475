/*
 * While the last item is hovered, hints at the text actually sent whenever the as_sent conversion
 * changes the shown text.
 */
#include <imgui.h>

#include <fmt/format.h>

#include "ui/mod/mod.hpp"

namespace varnolt {

std::string sent_as_hint_text(std::string_view sent) { return fmt::format("Envoyé comme « {} »", sent); }

void show_sent_as_hint(std::string_view text, SentTextOf as_sent) {
    if (!ImGui::IsItemHovered()) return;
    const std::string sent = as_sent(text);
    if (sent != text) show_hint(sent_as_hint_text(sent));
}

}  // namespace varnolt
