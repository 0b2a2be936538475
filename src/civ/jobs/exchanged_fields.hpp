#pragma once
// Which fields of each record the jobs and the tabs' batches exchange with the radio, each way, and
// what the radio holds of a field once written. Whatever marks a value as being in the radio reads
// this table alone: a field it does not carry keeps its own state.

#include <cstdint>

#include "civ/jobs/worker_messages.hpp"
#include "civ/set_mode_steps.hpp"
#include "model/records.hpp"

namespace varnolt {

enum class Exchange : std::uint8_t { Read, Write };

// How far a field travels, in order: never, read only (set from what a read brings, never sent),
// both ways.
enum class Carried : std::uint8_t { Never, ReadOnly, Both };

constexpr bool carries(Carried carried, Exchange exchange) {
    return carried == Carried::Both || (carried == Carried::ReadOnly && exchange == Exchange::Read);
}

// The Set Mode field's travel, from the Set Mode step table: written and read when a step carries it,
// read only when a step sets it as a second field, never otherwise.
Carried set_mode_field_carried(const AdvancedField& field);

// The blocks as the radio holds them after a write of `sent`: names and keyer texts cut and folded.
TransferBlocks as_held_after_write(TransferBlocks sent);
MemoryChannel as_held_after_write(MemoryChannel sent);

// Copies into `held` every field of `exchanged` that `exchange` carries; the others stay. Lists of
// another length than `held`'s are left as they are (no record matches another by position).
void take_exchanged(TransferBlocks& held, const TransferBlocks& exchanged, Exchange exchange);

// After a write of `sent` that succeeded: every field it carries that the radio holds as sent is
// taken from it; one the radio holds otherwise (a name cut or folded) keeps its own state, so that
// what only a file holds stays held there.
void take_written(TransferBlocks& saved, const TransferBlocks& sent);

// After a read that may have failed in places, from the App's values `before` and `after` it: a
// field it carries is taken from `after` when it changed, or when it held no edit (`saved` held it
// already), so that a value it did not read and that held an edit stays an edit.
void take_read(TransferBlocks& saved, const TransferBlocks& before, const TransferBlocks& after);

// Whether some field that `exchange` carries differs.
bool exchanged_differ(const TransferBlocks& a, const TransferBlocks& b, Exchange exchange);

// Whether going from `live` to `next` changes a value of any field, carried or not, that holds an
// edit (differs between `saved` and `live`).
bool replaces_edits(const TransferBlocks& saved, const TransferBlocks& live, const TransferBlocks& next);

}  // namespace varnolt
