#pragma once
// The microphone and front-panel key assignments. The IC-7300 has no CI-V command that carries them as
// the program holds them (1A 05 01 98 and 99 reassign its VOX/BK-IN and AUTOTUNE keys to other
// functions; 9A to 9E do not exist), so nothing is exchanged and the block reports its seven settings
// as skipped. The values stay editable and stay in the file.

#include <array>
#include <string_view>

#include "civ/block_summary.hpp"
#include "model/records.hpp"

namespace varnolt {

inline constexpr std::string_view kKeyAssignmentsSetting = "Affectation des touches";

inline constexpr std::array<std::string_view, 7> kKeyAssignmentSettings{
    "Bouton [VOX / BK-IN]", "Touche [AUTOTUNE]", "Molette [MULTI]", "Bouton [TUNER] Bypass",
    "Touche micro [UP]",    "Touche micro [DN]", "Vitesse touches micro",
};

// Both send nothing and leave the record as it is.
BlockSummary read_key_assignments(const KeyAssignments& keys);
BlockSummary write_key_assignments(const KeyAssignments& keys);

}  // namespace varnolt
