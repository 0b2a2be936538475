#pragma once
// Finding a record by its key: the channel with that number, the memory or preset in that slot,
// the band with that code. Every list of the program is looked up this way.

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace varnolt {

// The first record of `records` whose field `key` equals `wanted`, or null when none does. The
// record is as writable as the list: a const list gives a const record.
template <class Records, class Record, class Key>
auto first_record_with(Records&& records, Key Record::*key, const std::type_identity_t<Key>& wanted)
    -> decltype(&*std::begin(records)) {
    const auto found = std::find_if(std::begin(records), std::end(records),
                                    [&](const Record& record) { return record.*key == wanted; });
    return found == std::end(records) ? nullptr : &*found;
}

}  // namespace varnolt
