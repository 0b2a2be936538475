#pragma once
// What a configuration holds that the radio cannot: for each block the writers check, how many of
// its values they would refuse to send, and the first of them; and the two offsets the radio could
// never hold though nothing sends them: a channel's offset that would put its transmit frequency
// beyond the radio both ways, and a split offset beyond ±9.999 MHz. The import names them in the
// journal; the values stay as they are.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "csv_engine/csv_engine.hpp"

namespace varnolt {

struct OutOfRangeBlock {
    std::string_view block;  // "Mémoires"
    std::size_t count = 0;   // the items the writers would refuse
    std::string first;       // "canal 05 : fréquence 145 500 000 Hz"
    // The items are edges whose limits do not rise, refused for that and not for their range:
    // "slot 03 : limite basse 2 100 000 Hz au-dessus de la limite haute 2 000 000 Hz".
    bool misordered = false;
    bool operator==(const OutOfRangeBlock&) const = default;
};

// The blocks holding at least one such value, in the order of the file's sections: memories, band
// edges, CW memories, bandscope edges, DSP widths, Set Mode, band stacks, RTTY decoder; the edges
// whose limits do not rise each after their block, as a block of their own. Each item (channel,
// slot, register, setting…) counts once, with the first value the writer would name; a channel's
// offset comes after what its write checks, the split offset after the Set Mode steps.
std::vector<OutOfRangeBlock> out_of_range_blocks(const CsvConfigView& config);

}  // namespace varnolt
