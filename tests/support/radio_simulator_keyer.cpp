// CW keyer memories M1-M8 (1A 02): up to 70 characters of 0-9 A-Z space / ? , . @ ^ *, the
// contest number * in one memory only.

#include <algorithm>
#include <string_view>

#include "radio_simulator_commands.hpp"

namespace varnolt::testing {
namespace {

constexpr std::size_t kKeyerLength = 70;

bool keyer_character(std::uint8_t c) {
    static constexpr std::string_view kSigns = " /?,.@^*";
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           kSigns.find(static_cast<char>(c)) != std::string_view::npos;
}

// 1A 02 n: the memory as 70 characters, space-padded; 1A 02 n text: store it.
SimBytes keyer_memory(RadioState& state, std::span<const std::uint8_t> body) {
    if (body.size() < 3 || body[2] < 1 || body[2] > 8) return sim_ng();
    std::string& stored = state.keyer_memories[body[2] - 1u];
    const auto text = body.subspan(3);
    if (text.empty()) {
        SimBytes reply(body.begin(), body.begin() + 3);
        reply.insert(reply.end(), stored.begin(), stored.end());
        reply.resize(3 + kKeyerLength, ' ');
        return reply;
    }
    if (text.size() > kKeyerLength) return sim_ng();
    for (const std::uint8_t c : text)
        if (!keyer_character(c)) return sim_ng();
    // The contest number '*' can be used for one memory only.
    const bool takes_star = std::find(text.begin(), text.end(), '*') != text.end();
    for (const std::string& other : state.keyer_memories)
        if (takes_star && &other != &stored && other.find('*') != std::string::npos) return sim_ng();
    stored.assign(text.begin(), text.end());
    return sim_ok();
}

}  // namespace

void add_keyer_commands(SimCommandTable& table) { table.push_back({{0x1A, 0x02}, keyer_memory}); }

}  // namespace varnolt::testing
