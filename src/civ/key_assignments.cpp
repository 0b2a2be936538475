/*
 * Nothing goes to the radio: read and write both return a summary with all seven listed settings
 * counted as skipped.
 */
#include "civ/key_assignments.hpp"

namespace varnolt {
namespace {

BlockSummary all_skipped() {
    BlockSummary summary;
    summary.skipped = static_cast<unsigned>(kKeyAssignmentSettings.size());
    return summary;
}

}  // namespace

BlockSummary read_key_assignments(const KeyAssignments&) { return all_skipped(); }
BlockSummary write_key_assignments(const KeyAssignments&) { return all_skipped(); }

}  // namespace varnolt
