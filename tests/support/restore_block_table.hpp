#pragma once
// The full restore's twelve blocks as its closing lines see them: the channels list their items,
// the others are named only, and four have no command on the radio and exchange nothing.

#include <string_view>
#include <vector>

#include "civ/jobs/job_blocks.hpp"
#include "civ/jobs/transfer_steps.hpp"
#include "model/factory.hpp"

namespace varnolt::testing {

inline std::vector<JobBlock> restore_block_table() {
    std::vector<JobBlock> blocks;
    blocks.push_back({kChannelsBlock, {}, 0.0f, {}, false, channel_items(make_default_memory_channels())});
    for (const std::string_view name : {"Piles de bandes", "Limites de bandes", "Mémoires CW", "Mémoires RTTY",
                                        "Décodeur RTTY", "Limites du Bandscope", "Presets FT8", "Filtres DSP",
                                        "Set Mode", "Touches", "Enregistreur SD"}) {
        const bool exchanges =
            name != "Mémoires RTTY" && name != "Presets FT8" && name != "Touches" && name != "Enregistreur SD";
        blocks.push_back({name, {}, 0.0f, {}, false, {}, exchanges});
    }
    return blocks;
}

}  // namespace varnolt::testing
