// What a job stopped by its link left undone, told from its table of blocks and the last item the
// radio answered.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "civ/jobs/job_blocks.hpp"
#include "civ/jobs/transfer_steps.hpp"
#include "model/factory.hpp"

namespace varnolt {
namespace {

// The restore's twelve blocks: the channels list their items, the others are named only.
std::vector<JobBlock> restore_blocks() {
    std::vector<JobBlock> blocks;
    blocks.push_back({kChannelsBlock, {}, 0.0f, {}, false, channel_items(make_default_memory_channels())});
    for (const char* name : {"Piles de bandes", "Limites de bandes", "Mémoires CW", "Mémoires RTTY", "Décodeur RTTY",
                             "Limites du Bandscope", "Presets FT8", "Filtres DSP", "Set Mode", "Touches",
                             "Enregistreur SD"})
        blocks.push_back({name, {}, 0.0f, {}, false, {}});
    return blocks;
}

TEST(JobBlocks, WhatAStopLeftUndoneRunsFromTheItemAfterTheLastAnswer) {
    const std::vector<JobBlock> blocks = restore_blocks();
    const struct {
        std::size_t block;
        const char* last_answered;
        const char* undone;
    } cases[] = {
        {0, "Canal 74", "Canal 75 à P2 et 11 blocs (Piles de bandes, Limites de bandes, …)"},
        {0, "", "Canal 01 à P2 et 11 blocs (Piles de bandes, Limites de bandes, …)"},
        {0, "Canal 09", "Canal 10 à P2 et 11 blocs (Piles de bandes, Limites de bandes, …)"},
        {0, "Canal P1", "Canal P2 et 11 blocs (Piles de bandes, Limites de bandes, …)"},
        {0, "Canal P2", "11 blocs (Piles de bandes, Limites de bandes, …)"},
        // A block begun that does not list its items says from where.
        {1, "Bande 1 Pile 3", "Piles de bandes après Bande 1 Pile 3 et 10 blocs (Limites de bandes, Mémoires CW, …)"},
        // A block in which the radio answered nothing is undone whole.
        {1, "", "11 blocs (Piles de bandes, Limites de bandes, …)"},
        {9, "", "3 blocs (Set Mode, Touches, Enregistreur SD)"},
        {9, "RF Power", "Set Mode après RF Power et 2 blocs (Touches, Enregistreur SD)"},
        {11, "", "1 bloc (Enregistreur SD)"},
        {12, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << " " << c.last_answered);
        EXPECT_EQ(undone_text(blocks, c.block, c.last_answered), c.undone);
    }
}

TEST(JobBlocks, ARangeSaysTheWordsBothEndsShareOnce) {
    const struct {
        std::vector<std::string> items;
        const char* last_answered;
        const char* undone;
    } cases[] = {
        {{"Slot 12", "Slot 13", "Slot 30"}, "Slot 12", "Slot 13 à 30"},
        {{"Scope bande 05 limite 2", "Scope bande 05 limite 3", "Scope bande 13 limite 3"},
         "Scope bande 05 limite 2",
         "Scope bande 05 limite 3 à 13 limite 3"},
        {{"Canal 05", "Canal 06"}, "Canal 05", "Canal 06"},
        {{"Canal 05", "Canal 06"}, "Canal 06", ""},
        // An answer the list does not hold: the block is named from it.
        {{"Canal 05", "Canal 06"}, "Canal 99", "Canaux après Canal 99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.undone);
        const std::vector<JobBlock> blocks{{"Canaux", {}, 0.0f, {}, false, c.items}};
        EXPECT_EQ(undone_text(blocks, 0, c.last_answered), c.undone);
    }
}

}  // namespace
}  // namespace varnolt
