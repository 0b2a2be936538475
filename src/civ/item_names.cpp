/*
 * Formats the journal's names for radio items. Numbers are inserted with fmt, and the slot and
 * scope band numbers are padded to two digits, so band_edge_item(7) gives "Slot 07". Channel names
 * take their label from format_channel_label.
 */
#include "civ/item_names.hpp"

#include <fmt/format.h>

#include "model/labels.hpp"

namespace varnolt {

std::string channel_item(std::uint16_t channel) { return "Canal " + format_channel_label(channel); }

std::string stack_register_item(std::uint8_t band_code, std::uint8_t number) {
    return fmt::format("Bande {} Pile {}", band_code, number);
}

std::string band_edge_item(std::uint8_t slot) { return fmt::format("Slot {:02}", slot); }

std::string scope_edge_item(std::uint8_t band, std::uint8_t edge) {
    return fmt::format("Scope bande {:02} limite {}", band, edge);
}

std::string cw_memory_item(std::uint8_t slot) { return fmt::format("Mémoire CW M{}", slot); }

std::string dsp_width_item(std::string_view mode, int filter) { return fmt::format("Filtre DSP {} FIL{}", mode, filter); }

}  // namespace varnolt
