#include "civ/not_available.hpp"

#include <fmt/format.h>

namespace varnolt {

std::string not_available_text(std::string_view setting) {
    return fmt::format("[CI-V] {} : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.", setting);
}

}  // namespace varnolt
