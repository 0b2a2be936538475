/*
 * Both data-preset operations send nothing and leave the preset as it is, each returning one
 * not-available entry that names its slot.
 */
#include "civ/data_presets.hpp"

#include <fmt/format.h>

#include "civ/not_available.hpp"

namespace varnolt {
namespace {

LogEntry preset_not_available(const DataPreset& preset) {
    return not_available_entry(fmt::format("Preset #{}", preset.Slot));
}

}  // namespace

LogEntry read_data_preset(const DataPreset& preset) { return preset_not_available(preset); }
LogEntry write_data_preset(const DataPreset& preset) { return preset_not_available(preset); }

}  // namespace varnolt
