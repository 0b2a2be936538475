#pragma once
// The bandscope's fixed edges, command 27 1E: 13 ranges with three edge pairs each.

#include <cstdint>
#include <span>

#include "civ/frame.hpp"
#include "model/records.hpp"
#include "util/result.hpp"

namespace varnolt {

CivFrame build_scope_edge_read(std::uint8_t address, std::uint8_t band, std::uint8_t edge);
CivFrame build_scope_edge_write(std::uint8_t address, std::uint8_t band, std::uint8_t edge, const EdgePair& pair);
Result<EdgePair> parse_scope_edge_reply(std::span<const std::uint8_t> reply);

}  // namespace varnolt
