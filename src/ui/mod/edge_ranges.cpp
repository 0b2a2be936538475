#include "ui/mod/edge_ranges.hpp"

#include <fmt/format.h>

#include "model/radio_limits.hpp"
#include "ui/mod/mod.hpp"

namespace varnolt {
namespace {

// Said first, whatever else holds: a grid never calls a pair valid beside a limit that the
// writers refuse to send.
constexpr ColouredText kBeyondRadio{"❌ Hors plage", palette::red};

// The writers refuse the pair for a value the radio cannot hold, not merely for the order of its
// limits (that one is "❌ Égales" or "❌ Inversé").
bool band_edge_beyond_radio(const BandEdge& edge) { return band_edge_out_of_range(edge).has_value(); }

bool scope_edge_beyond_radio(std::uint8_t band_number, const EdgePair& edge) {
    return scope_edge_out_of_range(band_number, edge).has_value();
}

ColouredText range_coherence(std::uint64_t lower_hz, std::uint64_t upper_hz) {
    if (lower_hz < upper_hz) return {"✓ Valide", palette::green};
    if (lower_hz == upper_hz) return {"❌ Égales", palette::red};
    return {"❌ Inversé", palette::red};
}

}  // namespace

ColouredText band_edge_coherence(const BandEdge& edge) {
    if (band_edge_beyond_radio(edge)) return kBeyondRadio;
    if (!edge.Enabled) return {"Désactivé", palette::grey};
    if (edge.LowerHz == 0 || edge.UpperHz == 0) return {"⚠️ Incomplet", palette::orange};
    return range_coherence(edge.LowerHz, edge.UpperHz);
}

ColouredText scope_edge_coherence(std::uint8_t band_number, const EdgePair& edge) {
    if (scope_edge_beyond_radio(band_number, edge)) return kBeyondRadio;
    return range_coherence(edge.LowerHz, edge.UpperHz);
}

std::string band_edge_width_text(const BandEdge& edge) {
    if (!edge.Enabled || edge.UpperHz < edge.LowerHz) return "-";
    return fmt::format("{:.1f} kHz", static_cast<double>(edge.UpperHz - edge.LowerHz) / 1000.0);
}

std::optional<std::string> scope_span_text(const EdgePair& edge) {
    if (edge.UpperHz < edge.LowerHz) return std::nullopt;
    const double khz = static_cast<double>(edge.UpperHz - edge.LowerHz) / 1000.0;
    if (khz >= 1000.0) return fmt::format("{:.3f} MHz", khz / 1000.0);
    return fmt::format("{:.1f} kHz", khz);
}

}  // namespace varnolt
