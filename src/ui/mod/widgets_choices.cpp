/*
 * Lists six serial rates as selectable rows labelled "<rate> bps"; clicking one writes it into the
 * caller's rate.
 */
#include <array>
#include <string>

#include <fmt/format.h>

#include "ui/mod/mod.hpp"

namespace varnolt {

void civ_baud_rate_choices(std::uint32_t& baud_rate) {
    static constexpr std::array<std::uint32_t, 6> kBaudRates{4800, 9600, 19200, 38400, 57600, 115200};
    for (const std::uint32_t rate : kBaudRates) {
        const std::string label = fmt::format("{} bps", rate);
        // The row equal to the stored rate shows selected, so a stored rate outside the list
        // selects no row.
        if (ImGui::Selectable(label.c_str(), baud_rate == rate)) baud_rate = rate;
    }
}

}  // namespace varnolt
