// Band-stacking registers (1A 01), user transmit band edges (1E 03) and bandscope fixed edges (27 1E).

#include "radio_simulator_commands.hpp"

namespace varnolt::testing {
namespace {

// A write must carry exactly this many bytes after band and register, or it is refused.
constexpr std::size_t kStackDataLength = 14;
constexpr std::uint8_t kEdgeSeparator = 0x2D;

// 1A 01 band register [+ 14 bytes]; bands 01-11 (11 is GENE), registers 01-03.
SimBytes stack_register(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() < 4) return sim_ng();
    // A byte that sim_bcd rejects, or a value out of range, is answered FA.
    const auto band = sim_bcd(body[2]);
    const auto number = sim_bcd(body[3]);
    if (!band || *band < 1 || *band > 11 || !number || *number < 1 || *number > 3) return sim_ng();
    // Band 03, register 02 selects band_stacks[2][1].
    SimMemoryHalf& stored = state.band_stacks[*band - 1][*number - 1];
    const auto data = body.subspan(4);
    if (data.empty()) {
        // A read echoes command, sub-command, band and register, then the stored contents.
        SimBytes reply(body.begin(), body.begin() + 4);
        sim_put_half(reply, stored);
        return reply;
    }
    // Any other length is refused, and the register keeps its old contents.
    const auto written = data.size() == kStackDataLength ? sim_read_half(data) : std::nullopt;
    if (!written) return sim_ng();
    stored = *written;
    return sim_ok();
}

// 1E 03 n [+ lower, 2D, upper]; n 01-30.
SimBytes band_edge(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() < 3) return sim_ng();
    const auto slot = sim_bcd(body[2]);
    if (!slot || *slot < 1 || *slot > 30) return sim_ng();
    SimEdge& stored = state.band_edges[*slot - 1];
    const auto data = body.subspan(3);
    if (data.empty()) {
        SimBytes reply(body.begin(), body.begin() + 3);
        sim_put_frequency(reply, stored.lower_hz);
        reply.push_back(kEdgeSeparator);
        sim_put_frequency(reply, stored.upper_hz);
        return reply;
    }
    // Two 5-byte frequencies with the separator at index 5; anything else is refused.
    if (data.size() != 11 || data[5] != kEdgeSeparator) return sim_ng();
    const auto lower = sim_read_frequency(data.subspan(0, 5));
    const auto upper = sim_read_frequency(data.subspan(6, 5));
    // A bad frequency in either half refuses the write and leaves the edge unchanged.
    if (!lower || !upper) return sim_ng();
    stored = SimEdge{*lower, *upper};
    return sim_ok();
}

// 27 1E range edge [+ lower, upper]; ranges 01-13, edges 01-04.
SimBytes scope_edge(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() < 4) return sim_ng();
    const auto range = sim_bcd(body[2]);
    // The edge byte is a plain number 1-4, not BCD like the range: edge 04 selects index 3.
    if (!range || *range < 1 || *range > 13 || body[3] < 1 || body[3] > 4) return sim_ng();
    SimEdge& stored = state.scope_edges[*range - 1][body[3] - 1];
    const auto data = body.subspan(4);
    if (data.empty()) {
        SimBytes reply(body.begin(), body.begin() + 4);
        sim_put_frequency(reply, stored.lower_hz);
        sim_put_frequency(reply, stored.upper_hz);
        return reply;
    }
    // Lower then upper with no separator, unlike 1E 03.
    if (data.size() != 10) return sim_ng();
    const auto lower = sim_read_frequency(data.subspan(0, 5));
    const auto upper = sim_read_frequency(data.subspan(5, 5));
    if (!lower || !upper) return sim_ng();
    stored = SimEdge{*lower, *upper};
    return sim_ok();
}

}  // namespace

std::array<std::array<SimMemoryHalf, 3>, 11> sim_default_band_stacks() {
    // Index 10 is GENE (band 11); the three registers of a band step by 10 kHz, so band 01 holds
    // 1.800, 1.810 and 1.820 MHz.
    static constexpr std::uint64_t kBandStart[11] = {1'800'000,  3'500'000,  7'000'000,  10'100'000,
                                                     14'000'000, 18'068'000, 21'000'000, 24'890'000,
                                                     28'000'000, 50'000'000, 15'000'000};
    std::array<std::array<SimMemoryHalf, 3>, 11> stacks{};
    for (std::size_t band = 0; band < stacks.size(); ++band)
        for (std::size_t k = 0; k < 3; ++k) stacks[band][k].frequency_hz = kBandStart[band] + 10'000 * k;
    return stacks;
}

std::array<std::array<SimEdge, 4>, 13> sim_default_scope_edges() {
    // The thirteen ranges of the radio reference, in Hz.
    static constexpr std::uint64_t kRanges[13][2] = {
        {30'000, 1'600'000},        {1'600'000, 2'000'000},   {2'000'000, 6'000'000},   {6'000'000, 8'000'000},
        {8'000'000, 11'000'000},    {11'000'000, 15'000'000}, {15'000'000, 20'000'000}, {20'000'000, 22'000'000},
        {22'000'000, 26'000'000},   {26'000'000, 30'000'000}, {30'000'000, 45'000'000}, {45'000'000, 60'000'000},
        {60'000'000, 74'800'000},
    };
    std::array<std::array<SimEdge, 4>, 13> edges{};
    for (std::size_t range = 0; range < edges.size(); ++range) {
        // Integer quarter: range 13 gives (74.8 - 60) MHz / 4 = 3.7 MHz, so its edges are
        // 60.0-63.7, 63.7-67.4, 67.4-71.1 and 71.1-74.8 MHz; a width that is not a multiple of 4
        // Hz would end short of the range's top.
        const std::uint64_t quarter = (kRanges[range][1] - kRanges[range][0]) / 4;
        for (std::size_t e = 0; e < 4; ++e)
            edges[range][e] = {kRanges[range][0] + quarter * e, kRanges[range][0] + quarter * (e + 1)};
    }
    return edges;
}

void add_band_commands(SimCommandTable& table) {
    // Each prefix is command and sub-command, and handlers get the whole body, so body[2] and
    // body[3] are the band, slot or range bytes.
    table.push_back({{0x1A, 0x01}, stack_register});
    table.push_back({{0x1E, 0x03}, band_edge});
    table.push_back({{0x27, 0x1E}, scope_edge});
}

}  // namespace varnolt::testing
