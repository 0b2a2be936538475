// Send CW text (17): up to 30 characters a frame of 0-9 A-Z a-z space / ? . - , : ' ( ) = + " @ ^;
// 17 FF stops the keying.

#include <string_view>

#include "radio_simulator_commands.hpp"

namespace varnolt::testing {
namespace {

// The longest text one 17 frame may carry; a longer text is refused.
constexpr std::size_t kFrameCharacters = 30;

bool send_cw_character(std::uint8_t c) {
    static constexpr std::string_view kSigns = " /?.-,:'()=+\"@^";
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           kSigns.find(static_cast<char>(c)) != std::string_view::npos;
}

// 17 FF is accepted without touching state. Otherwise every character must pass the check and the
// text is appended to keyed_cw, so successive frames add up in order; one bad character refuses
// the frame with nothing appended.
SimBytes send_cw(RadioState& state, std::span<const std::uint8_t> body) {
    const auto text = body.subspan(1);
    if (text.size() == 1 && text[0] == 0xFF) return sim_ok();
    if (text.empty() || text.size() > kFrameCharacters) return sim_ng();
    for (const std::uint8_t c : text)
        if (!send_cw_character(c)) return sim_ng();
    state.transmitter.keyed_cw.append(text.begin(), text.end());
    return sim_ok();
}

}  // namespace

void add_send_cw_commands(SimCommandTable& table) { table.push_back({{0x17}, send_cw}); }

}  // namespace varnolt::testing
