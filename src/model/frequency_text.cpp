/*
 * Splits a frequency in hertz into zero-padded megahertz, kilohertz and hertz fields for display.
 */
#include "model/frequency_text.hpp"

#include <fmt/format.h>

namespace varnolt {

std::string format_frequency_text(std::uint64_t hz) {
    return fmt::format("{:02}.{:03}.{:03} Hz", hz / 1'000'000, (hz / 1000) % 1000, hz % 1000);
}

}  // namespace varnolt
