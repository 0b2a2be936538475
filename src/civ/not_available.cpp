/*
 * Builds the warning for a setting that has no CI-V command, either as text, as a WARN journal
 * entry, or appended to a list.
 */
#include "civ/not_available.hpp"

#include <fmt/format.h>

#include "model/log_entry.hpp"

namespace varnolt {

std::string not_available_text(std::string_view setting) {
    return fmt::format("[CI-V] {} : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.", setting);
}

LogEntry not_available_entry(std::string_view setting) {
    return make_log_entry(LogKind::Warn, not_available_text(setting));
}

// A null list is allowed, and the warning is then dropped.
void note_not_available(LogList* log, std::string_view setting) {
    if (log != nullptr) log->push_back(not_available_entry(setting));
}

}  // namespace varnolt
