// The identity query (19 00) and the clock items: date 1A 05 00 94 (20 YY MM DD) and time
// 1A 05 00 95 (HH MM; the radio's format has no seconds, but a model may be told to send them).

#include "radio_simulator_commands.hpp"

namespace varnolt::testing {
namespace {

// 19 00: the radio answers with its own address.
SimBytes identity(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() != 2) return sim_ng();
    return {0x19, 0x00, state.address};
}

SimBytes date_item(RadioState& state, std::span<const std::uint8_t> body) {
    const auto data = body.subspan(4);
    if (data.empty()) {
        return {0x1A, 0x05, 0x00, 0x94, sim_to_bcd(state.clock.year / 100), sim_to_bcd(state.clock.year % 100),
                sim_to_bcd(state.clock.month), sim_to_bcd(state.clock.day)};
    }
    if (data.size() != 4) return sim_ng();
    const auto century = sim_bcd(data[0]);
    const auto year = sim_bcd(data[1]);
    const auto month = sim_bcd(data[2]);
    const auto day = sim_bcd(data[3]);
    if (!century || *century != 20 || !year || !month || *month < 1 || *month > 12 || !day || *day < 1 || *day > 31)
        return sim_ng();
    state.clock.year = 2000 + *year;
    state.clock.month = *month;
    state.clock.day = *day;
    return sim_ok();
}

SimBytes time_item(RadioState& state, std::span<const std::uint8_t> body) {
    const auto data = body.subspan(4);
    if (data.empty()) {
        SimBytes reply{0x1A, 0x05, 0x00, 0x95, sim_to_bcd(state.clock.hour), sim_to_bcd(state.clock.minute)};
        if (state.clock.second) reply.push_back(sim_to_bcd(*state.clock.second));
        return reply;
    }
    if (data.size() != 2) return sim_ng();
    const auto hour = sim_bcd(data[0]);
    const auto minute = sim_bcd(data[1]);
    if (!hour || *hour > 23 || !minute || *minute > 59) return sim_ng();
    state.clock.hour = *hour;
    state.clock.minute = *minute;
    return sim_ok();
}

}  // namespace

void add_identity_commands(SimCommandTable& table) {
    table.push_back({{0x19, 0x00}, identity});
    table.push_back({{0x1A, 0x05, 0x00, 0x94}, date_item});
    table.push_back({{0x1A, 0x05, 0x00, 0x95}, time_item});
}

}  // namespace varnolt::testing
