// What a job stopped by its link left undone, told from its table of blocks and the last item the
// radio answered.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "civ/jobs/job_blocks.hpp"
#include "support/restore_block_table.hpp"

namespace varnolt {
namespace {

TEST(JobBlocks, WhatAStopLeftUndoneRunsFromTheItemAfterTheLastAnswer) {
    const std::vector<JobBlock> blocks = testing::restore_block_table();
    constexpr char kSeven[] = "7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres)";
    const struct {
        std::size_t block;
        const char* last_answered;
        std::string undone;
    } cases[] = {
        {0, "Canal 74", std::string("Canal 75 à P2 et ") + kSeven},
        {0, "", std::string("Canal 01 à P2 et ") + kSeven},
        {0, "Canal 09", std::string("Canal 10 à P2 et ") + kSeven},
        {0, "Canal P1", std::string("Canal P2 et ") + kSeven},
        {0, "Canal P2", kSeven},
        // A block begun that does not list its items says from where.
        {1, "Bande 1 Pile 3",
         "Piles de bandes après Bande 1 Pile 3 et 6 blocs (Limites de bandes, Mémoires CW, Décodeur RTTY et 3 autres)"},
        // A block in which the radio answered nothing is undone whole.
        {1, "", kSeven},
        {3, "Mémoire CW M2",
         "Mémoires CW après Mémoire CW M2 et 4 blocs (Décodeur RTTY, Limites du Bandscope, Filtres DSP et 1 autre)"},
        // Three blocks left are all named.
        {5, "RTTY Mark", "Décodeur RTTY après RTTY Mark et 3 blocs (Limites du Bandscope, Filtres DSP, Set Mode)"},
        {6, "", "3 blocs (Limites du Bandscope, Filtres DSP, Set Mode)"},
        {8, "Filtre DSP SSB FIL1", "Filtres DSP après Filtre DSP SSB FIL1 et 1 bloc (Set Mode)"},
        {9, "", "1 bloc (Set Mode)"},
        // The blocks that exchange nothing are neither named nor counted, wherever the stop fell.
        {9, "RF Power", "Set Mode après RF Power"},
        {4, "", "4 blocs (Décodeur RTTY, Limites du Bandscope, Filtres DSP et 1 autre)"},
        {10, "", ""},
        {11, "", ""},
        {12, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.block << " " << c.last_answered);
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
