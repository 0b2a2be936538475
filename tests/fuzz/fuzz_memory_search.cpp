// Arbitrary bytes as a channel name and a search text: lower-casing and matching must stay
// defined for text that is not UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/factory.hpp"
#include "model/memory_search.hpp"
#include "util/lowercase.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    varnolt::MemoryChannel channel = varnolt::make_default_memory_channel(static_cast<std::uint16_t>(size));
    channel.Name = std::string(bytes.substr(0, cut));
    channel.Mode = static_cast<varnolt::OperatingMode>(size % 256);
    channel.FrequencyHz = size * 1'000'003u;
    const std::string search = varnolt::to_lower_full(bytes.substr(cut));

    // A search text taken from the lower-cased name itself must find the channel.
    const std::string lowered_name = varnolt::to_lower_full(channel.Name);
    if (!varnolt::channel_matches_search(channel, lowered_name)) std::abort();
    (void)varnolt::channel_matches_search(channel, search);
    return 0;
}
