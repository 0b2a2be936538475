#pragma once
// The display form of a frequency: megahertz, kilohertz and hertz parts joined by points.

#include <cstdint>
#include <string>

namespace varnolt {

// 14 074 000 gives "14.074.000 Hz", 7 000 000 gives "07.000.000 Hz", 500 gives "00.000.500 Hz".
std::string format_frequency_text(std::uint64_t hz);

}  // namespace varnolt
