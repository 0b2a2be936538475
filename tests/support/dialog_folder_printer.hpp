#pragma once
// Dialog start folders as test failures show them.

#include <ostream>

#include "platform/dialog_folder.hpp"

namespace varnolt {

inline void PrintTo(const DialogFolder& folder, std::ostream* out) {
    *out << folder.path << (folder.last_used ? " (last used)" : " (default)");
}

}  // namespace varnolt
