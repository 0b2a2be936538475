// Every reply decoder, given a sound reply and then every variant of it with one byte lost on the way
// or one BCD digit garbled: a variant either fails or decodes to exactly what the sound reply gives,
// never to a third value. This is what a noisy link or a collision on the bus does to a reply.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "civ/band_edges.hpp"
#include "civ/band_stacks.hpp"
#include "civ/dsp_filters.hpp"
#include "civ/keyer_memories.hpp"
#include "civ/memory_channels.hpp"
#include "civ/radio_clock.hpp"
#include "civ/rtty_decoder.hpp"
#include "civ/scope_edges.hpp"
#include "civ/set_mode_steps.hpp"
#include "civ/settings.hpp"
#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using Bytes = std::vector<std::uint8_t>;
// What a reply decodes to, written out whole; nothing when the decoder refuses it.
using Decode = std::function<std::optional<std::string>(const Bytes&)>;

// Describes one decoder under test: how to turn a reply into comparable text, a sound reply it
// must accept, and the zero-based indexes of that reply's BCD bytes, which the test garbles one at
// a time.
struct DecoderCase {
    const char* name;
    Decode decode;
    Bytes sound;                      // a reply as the radio sends it
    std::vector<std::size_t> digits;  // the places of its BCD bytes
};

// Wraps a body as a reply to the program, with FE FE E0 94 in front and FD after, so body byte k
// sits at index k + 4. For the clock date body, the 0x20 after 1A 05 00 94 lands at index 8. The
// reserve makes room for those five added bytes.
Bytes frame(std::initializer_list<std::uint8_t> body) {
    Bytes reply;
    reply.reserve(body.size() + 5);
    for (const std::uint8_t b : {0xFE, 0xFE, 0xE0, 0x94}) reply.push_back(b);
    for (const std::uint8_t b : body) reply.push_back(b);
    reply.push_back(0xFD);
    return reply;
}

// Returns count consecutive indexes starting at first; places(9, 5) gives 9, 10, 11, 12, 13.
std::vector<std::size_t> places(std::size_t first, std::size_t count) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}

// Concatenates index lists in order, for digit runs split by bytes that are not BCD.
std::vector<std::size_t> join(std::initializer_list<std::vector<std::size_t>> parts) {
    std::vector<std::size_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Prints every field, enums as their numbers, so two decodes compare equal only when the whole
// record is the same, not just its frequency.
std::string text_of(const MemoryChannel& c) {
    return fmt::format("{} {} {} {} {} {} {} {} {} {} {} {}", c.Channel, c.Name, c.FrequencyHz, int(c.Mode),
                       int(c.Filter), c.DataMode, int(c.Duplex), c.OffsetHz, int(c.ToneMode), c.ToneHz, c.TSqlHz,
                       c.Blank);
}

std::string text_of(const StackRegister& r) {
    return fmt::format("{} {} {} {} {} {} {} {}", int(r.StackIndex), r.FrequencyHz, int(r.Mode), r.DataMode,
                       int(r.Filter), int(r.ToneMode), r.RepeaterToneHz, r.TSqlHz);
}

// Formats the value with fmt, so Value needs a formatter. An error becomes nullopt and its text is
// dropped, since this test only asks whether a reply was taken.
template <class Value>
std::optional<std::string> shown(const Result<Value>& value) {
    if (!value) return std::nullopt;
    return fmt::format("{}", *value);
}

// Sets the channel number before decoding because the decoder checks the reply against the channel
// asked and refuses any other.
Decode memory_channel(std::uint16_t number) {
    return [number](const Bytes& reply) -> std::optional<std::string> {
        MemoryChannel c;
        c.Channel = number;
        if (!decode_memory_reply(reply, c)) return std::nullopt;
        return text_of(c);
    };
}

// One Set Mode step read through the accessors from a scripted reply; the field it stores.
Decode set_mode_step(std::string_view name) {
    // Each call builds a fresh bench with only this reply scripted, so no variant can see
    // another's reply. It reads the named step through the same accessors as a real read, and any
    // outcome other than Done counts as a refusal.
    return [name](const Bytes& reply) -> std::optional<std::string> {
        const SetModeStep* step = nullptr;
        for (const SetModeStep& s : kSetModeSteps)
            if (s.name == name) step = &s;
        testing::RadioBench bench(false);
        bench.port.script_reply(reply);
        AdvancedSettings settings;
        if (read_set_mode_step(&bench.port, 0x94, *step, settings, nullptr) != StepOutcome::Done) return std::nullopt;
        // Returns the one settings field the step writes, as text.
        return fmt::format("{}", field_value(settings, step->field));
    };
}

Decode rtty_param(RttyItem id) {
    return [id](const Bytes& reply) { return shown(parse_rtty_decoder_reply(reply, rtty_row(id))); };
}

// Builds 78 bytes: the seven-byte header for keyer memory 2, seventy bytes of text padded with
// spaces, then FD. The 02 must match the slot parse_cw_memory_reply is asked for below.
Bytes keyer_reply() {
    Bytes reply(7 + 70 + 1, ' ');
    const std::uint8_t head[] = {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x02, 0x02};
    std::copy(std::begin(head), std::end(head), reply.begin());
    const std::string_view text = "5NN * TU";
    std::copy(text.begin(), text.end(), reply.begin() + 7);
    reply.back() = 0xFD;
    return reply;
}

// Each row's digit list holds only its BCD bytes; rows with an empty list are checked for lost
// bytes only.
std::vector<DecoderCase> decoders() {
    return {
        {"memory channel, whole record", memory_channel(5),
         frame({0x1A, 0x00, 0x00, 0x05, 0x10, 0x00, 0x00, 0x62, 0x29, 0x00, 0x05, 0x02, 0x01, 0x00, 0x12, 0x30,
                0x00, 0x08, 0x85, 0x00, 0x00, 0x52, 0x29, 0x00, 0x05, 0x02, 0x01, 0x00, 0x12, 0x30, 0x00, 0x08,
                0x85, 'R', 'e', 'l', 'a', 'i', 's', ' ', 'R', '5', ' '}),
         join({places(9, 5), {18, 19, 21, 22}, places(23, 5)})},
        {"memory channel, no transmit half", memory_channel(5),
         frame({0x1A, 0x00, 0x00, 0x05, 0x00, 0x00, 0x40, 0x07, 0x14, 0x00, 0x01, 0x01, 0x00, 0x00, 0x08, 0x85,
                0x00, 0x08, 0x85, 'F', 'T', '8', ' ', ' ', ' ', ' ', ' ', ' ', ' '}),
         join({places(9, 5), {18, 19, 21, 22}})},
        {"memory channel, blank", memory_channel(5), frame({0x1A, 0x00, 0x00, 0x05, 0xFF}), {}},
        {"band-stacking register",
         [](const Bytes& reply) -> std::optional<std::string> {
             StackRegister r;
             // The register index set here and the band code 5 passed below must match bytes 6 and
             // 7 of the reply, 05 02.
             r.StackIndex = 2;
             if (!parse_stack_register_reply(reply, 5, r)) return std::nullopt;
             return text_of(r);
         },
         frame({0x1A, 0x01, 0x05, 0x02, 0x00, 0x40, 0x07, 0x14, 0x00, 0x01, 0x02, 0x11, 0x00, 0x10, 0x00, 0x00,
                0x25, 0x41}),
         join({places(8, 5), {17, 18, 20, 21}})},
        {"user band edge",
         [](const Bytes& reply) -> std::optional<std::string> {
             BandEdge e;
             // Slot 5 matches the 05 after 1E 03 in the reply below.
             e.Slot = 5;
             if (!parse_band_edge_reply(reply, e)) return std::nullopt;
             return fmt::format("{} {} {}", e.LowerHz, e.UpperHz, e.Enabled);
         },
         frame({0x1E, 0x03, 0x05, 0x00, 0x00, 0x00, 0x14, 0x00, 0x2D, 0x00, 0x00, 0x35, 0x14, 0x00}),
         join({places(7, 5), places(13, 5)})},
        {"bandscope edge",
         [](const Bytes& reply) -> std::optional<std::string> {
             // Band 6 and edge 2 match the 06 02 after 27 1E in the reply below.
             const auto pair = parse_scope_edge_reply(reply, 6, 2);
             if (!pair) return std::nullopt;
             return fmt::format("{} {}", pair->LowerHz, pair->UpperHz);
         },
         frame({0x27, 0x1E, 0x06, 0x02, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x35, 0x14, 0x00}),
         join({places(8, 5), places(13, 5)})},
        {"CW keyer memory", [](const Bytes& reply) { return shown(parse_cw_memory_reply(reply, 2)); }, keyer_reply(), {}},
        {"mode and filter (04)",
         [](const Bytes& reply) -> std::optional<std::string> {
             const auto m = parse_mode_and_filter_reply(reply);
             if (!m) return std::nullopt;
             return fmt::format("{} {}", m->mode, m->filter);
         },
         frame({0x04, 0x01, 0x02}), {}},
        {"DSP width (1A 03)", [](const Bytes& reply) { return shown(parse_width_reply(reply, DspMode::SSB)); },
         frame({0x1A, 0x03, 0x28}), {6}},
        {"RTTY mark", rtty_param(RttyItem::Mark), frame({0x1A, 0x05, 0x00, 0x36, 0x01}), {}},
        {"RTTY twin peak filter", rtty_param(RttyItem::TwinPeakFilter), frame({0x16, 0x4F, 0x01}), {}},
        {"level (14)", set_mode_step("RF Power"), frame({0x14, 0x0A, 0x01, 0x28}), {6, 7}},
        {"percentage (1A 05 00 item)", set_mode_step("LCD Backlight"), frame({0x1A, 0x05, 0x00, 0x81, 0x02, 0x04}),
         {8, 9}},
        {"tone control (1A 05)", set_mode_step("SSB RX Bass"), frame({0x1A, 0x05, 0x00, 0x02, 0x07}), {8}},
        {"VOX delay (1A 05 01 91)", set_mode_step("VOX Delay"), frame({0x1A, 0x05, 0x01, 0x91, 0x15}), {8}},
        {"function (16)", set_mode_step("CW Break-In Mode"), frame({0x16, 0x47, 0x02}), {}},
        {"repeater offset", set_mode_step("FM Offset 50M"), frame({0x1A, 0x05, 0x00, 0x32, 0x40, 0x23, 0x01, 0x00}),
         {8, 9, 10}},
        {"split (0F)", set_mode_step("Split Mode"), frame({0x0F, 0x01}), {}},
        {"preamplifier (16 02)", set_mode_step("Préamplificateur"), frame({0x16, 0x02, 0x02}), {}},
        {"clock date", [](const Bytes& reply) {
             // Returns the formatted text, so a variant that decodes to another date shows up as a
             // different string.
             const auto d = decode_radio_date(reply);
             return d ? std::optional<std::string>(format_radio_date(*d)) : std::nullopt;
         },
         frame({0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0x07}), {8, 9, 10, 11}},
        {"clock time", [](const Bytes& reply) {
             const auto t = decode_radio_time(reply);
             return t ? std::optional<std::string>(format_radio_time(*t)) : std::nullopt;
         },
         frame({0x1A, 0x05, 0x00, 0x95, 0x14, 0x05}), {8, 9}},
    };
}

// For every decoder, the sound reply must decode. Each copy with one byte removed may fail or give
// exactly the same text. Each copy with one BCD byte garbled must fail.
TEST(ReplyCorruption, ALostByteOrAGarbledDigitNeverGivesAThirdValue) {
    for (const DecoderCase& d : decoders()) {
        SCOPED_TRACE(d.name);
        const auto value = d.decode(d.sound);
        ASSERT_TRUE(value.has_value()) << "the sound reply must decode";
        for (std::size_t lost = 0; lost < d.sound.size(); ++lost) {
            Bytes variant = d.sound;
            // The cast turns the unsigned index into the signed offset that iterator arithmetic
            // takes.
            variant.erase(variant.begin() + static_cast<std::ptrdiff_t>(lost));
            const auto got = d.decode(variant);
            // A variant that still decodes passes only if its text equals the sound reply's, so a
            // shifted frame read as another value fails here.
            if (got) {
                EXPECT_EQ(*got, *value) << "byte " << lost << " lost: " << hex_dump(variant);
            }
        }
        for (const std::size_t at : d.digits) {
            const std::uint8_t b = d.sound.at(at);
            // Four damages per digit byte: low nibble set to A, high nibble set to A, low nibble
            // set to F, and the whole byte set to FC. For 0x25 they give 0x2A, 0xA5, 0x2F and
            // 0xFC, each holding a nibble above 9.
            for (const std::uint8_t garbled : {std::uint8_t((b & 0xF0) | 0x0A), std::uint8_t((b & 0x0F) | 0xA0),
                                               std::uint8_t((b & 0xF0) | 0x0F), std::uint8_t(0xFC)}) {
                Bytes variant = d.sound;
                variant[at] = garbled;
                const auto got = d.decode(variant);
                // Unlike a lost byte, a garbled digit must never leave an acceptable reply, so any
                // successful decode is a failure here.
                EXPECT_FALSE(got.has_value()) << "digit " << at << " garbled: " << hex_dump(variant);
            }
        }
    }
}

}  // namespace
}  // namespace varnolt
