#pragma once
// What the band-edge and bandscope grids say of a frequency range, apart from any drawing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/labels.hpp"
#include "model/records.hpp"

namespace varnolt {

struct ColouredText {
    std::string_view text;
    Rgba colour;
    bool operator==(const ColouredText&) const = default;
};

// "❌ Hors plage" for an edge that will not be sent for its values, then "Désactivé", then
// "⚠️ Incomplet" for a missing limit, then "✓ Valide", "❌ Égales" or "❌ Inversé" as for a bandscope pair.
ColouredText band_edge_coherence(const BandEdge& edge);
// "❌ Hors plage" for a pair that will not be sent for its values, then "✓ Valide" when lower < upper,
// "❌ Égales" when the two limits are one frequency, else "❌ Inversé".
ColouredText scope_edge_coherence(std::uint8_t band_number, const EdgePair& edge);
// "350.0 kHz" for an enabled edge whose upper limit is not below the lower one, else "-".
std::string band_edge_width_text(const BandEdge& edge);

// "15.000 MHz" from 1000 kHz up, "200.0 kHz" below; none when the upper limit is below the lower.
std::optional<std::string> scope_span_text(const EdgePair& edge);

}  // namespace varnolt
