#include "ui/mod/edge_ranges.hpp"

#include <fmt/format.h>

#include "ui/mod/mod.hpp"

namespace varnolt {

ColouredText range_coherence(std::uint64_t lower_hz, std::uint64_t upper_hz) {
    if (lower_hz < upper_hz) return {"✓ Valide", palette::green};
    return {"❌ Inversé", palette::red};
}

ColouredText band_edge_coherence(const BandEdge& edge) {
    if (!edge.Enabled) return {"Désactivé", palette::grey};
    if (edge.LowerHz == 0 || edge.UpperHz == 0) return {"⚠️ Incomplet", palette::orange};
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
