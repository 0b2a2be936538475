/*
 * Checks the warning given for settings that cannot be exchanged over CI-V: its exact wording and
 * time field, that data preset reads and writes each log it and leave the preset untouched, and
 * that key assignment transfers count all seven settings in the summary's last field.
 */
#include <gtest/gtest.h>

#include "civ/data_presets.hpp"
#include "civ/key_assignments.hpp"
#include "civ/not_available.hpp"

namespace varnolt {
namespace {

TEST(NotAvailable, TheSentence) {
    const LogEntry entry = not_available_entry("Auto Repeater");
    EXPECT_EQ(entry.kind, LogKind::Warn);
    EXPECT_EQ(entry.message, "[CI-V] Auto Repeater : non disponible en CI-V sur l'IC-7300 ; rien n'a été échangé.");
    // Only the length of the time field is checked.
    EXPECT_EQ(entry.time.size(), 12u);
}

TEST(NotAvailable, DataPresetsAreNeverExchanged) {
    DataPreset preset;
    preset.Slot = 3;
    const DataPreset before = preset;
    for (const LogEntry& entry : {read_data_preset(preset), write_data_preset(preset)}) {
        EXPECT_EQ(entry.kind, LogKind::Warn);
        EXPECT_EQ(entry.message, not_available_text("Preset #3"));
    }
    EXPECT_EQ(preset, before);
}

TEST(NotAvailable, KeyAssignmentsSkipAllSevenSettings) {
    const KeyAssignments keys;
    EXPECT_EQ(read_key_assignments(keys), (BlockSummary{0, 0, 0, 7}));
    EXPECT_EQ(write_key_assignments(keys), (BlockSummary{0, 0, 0, 7}));
}

}  // namespace
}  // namespace varnolt
