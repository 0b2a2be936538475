#pragma once
// What a whole-block operation did, for the tabs and the shell to journal; the workers may ignore it.

#include <string_view>

#include "util/result.hpp"

namespace varnolt {

struct BlockSummary {
    unsigned attempted = 0;  // settings exchanged with the radio
    unsigned failed = 0;     // of those: no usable answer (link error, time-out, a read without its value)
    unsigned refused = 0;    // of those: a write the radio answered NAK 0xFA
    unsigned skipped = 0;    // no CI-V command on the IC-7300: nothing was sent
    bool operator==(const BlockSummary&) const = default;
};

// Every refusal text of the program carries "NAK 0xFA"; no transport text does.
inline bool is_refusal(std::string_view error) { return error.find("NAK 0xFA") != std::string_view::npos; }

// One exchange whose outcome is a Status: a write, or a read that fails with its error text.
inline void count_write(BlockSummary& summary, const Status& outcome) {
    ++summary.attempted;
    if (outcome.ok()) return;
    if (is_refusal(outcome.error()))
        ++summary.refused;
    else
        ++summary.failed;
}

}  // namespace varnolt
