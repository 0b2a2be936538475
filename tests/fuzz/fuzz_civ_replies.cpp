// The reply decoders of the settings, band, bandscope, keyer, RTTY decoder, DSP and clock
// operations over arbitrary replies. The first byte picks the decoder (and, where there is one, the
// second the table row); the rest is the reply. A failed decode changes nothing; a successful one took a reply
// of its exact length and leaves only values the radio can hold.

#include <cstdlib>
#include <string>

#include "civ/band_edges.hpp"
#include "civ/band_stacks.hpp"
#include "civ/dsp_filters.hpp"
#include "civ/encoding.hpp"
#include "civ/keyer_memories.hpp"
#include "civ/radio_clock.hpp"
#include "civ/rtty_decoder.hpp"
#include "civ/scope_edges.hpp"
#include "civ/set_mode_steps.hpp"
#include "model/radio_limits.hpp"
#include "support/radio_bench.hpp"
#include "util/text.hpp"

namespace {

using namespace varnolt;
using Bytes = std::span<const std::uint8_t>;

// Aborting makes the fuzz engine record the current input as a crash.
void require(bool condition) {
    if (!condition) std::abort();
}

// The edge is seeded with known values, so a failed parse can be checked to leave every field
// unchanged, and a successful one to keep Slot and Description.
void band_edge(Bytes reply) {
    BandEdge edge;
    edge.Slot = 4;
    edge.Description = "garde";
    edge.LowerHz = 5;
    const BandEdge before = edge;
    if (!parse_band_edge_reply(reply, edge).ok()) return require(edge == before);
    // A successful parse needs a 19-byte reply whose byte 6 equals the seeded slot 4.
    require(reply.size() == 19 && reply[6] == 0x04);  // the slot asked, never another
    // Enabled must be derived from the bounds: true only when the lower edge is nonzero and below
    // the upper one.
    require(edge.Enabled == (edge.LowerHz != 0 && edge.LowerHz < edge.UpperHz));
    require(edge.Slot == 4 && edge.Description == "garde");
    for (const std::uint64_t hz : {edge.LowerHz, edge.UpperHz}) require(hz == 0 || radio_can_tune(hz));
}

void stack_register(Bytes reply) {
    StackRegister r;
    r.StackIndex = 2;
    r.RepeaterToneHz = 1000;
    const StackRegister before = r;
    // Slot 5 is passed in and StackIndex 2 is seeded; a successful reply must echo both at bytes 6
    // and 7.
    if (!parse_stack_register_reply(reply, 5, r).ok()) return require(r == before);
    require(reply.size() == 23 && reply[6] == 0x05 && reply[7] == 0x02);
    require(r.StackIndex == 2 && !stack_register_out_of_range(r));
}

void keyer(Bytes reply) {
    const auto text = parse_cw_memory_reply(reply, 3);
    if (!text.ok()) return;
    require(reply.size() == 78);
    require(radio_can_hold_keyer_text(*text));
    // A decoded keyer text never starts or ends with a space.
    require(text->empty() || (text->front() != ' ' && text->back() != ' '));
}

void mode_and_filter(Bytes reply) {
    const auto parsed = parse_mode_and_filter_reply(reply);
    if (parsed.ok()) require(reply.size() == 8 && parsed->filter >= 1 && parsed->filter <= 3);
    // The same reply is also tried as a width reply for every DSP mode row, and any width accepted
    // must be one the radio has for that mode.
    for (const DspModeRow& row : kDspModeTable) {
        const auto width = parse_width_reply(reply, row.mode);
        if (width.ok()) require(reply.size() == 8 && radio_has_dsp_width(row.mode, *width));
    }
}

// One Set Mode step read from a reply that the fake port hands back to its request.
void set_mode_step(std::uint8_t row, Bytes reply) {
    testing::RadioBench bench(false);
    bench.port.script_reply(std::vector<std::uint8_t>(reply.begin(), reply.end()));
    // The row byte is taken modulo the table size, so every byte value picks a valid step.
    const SetModeStep& step = kSetModeSteps[row % kSetModeSteps.size()];
    AdvancedSettings settings;
    LogList log;
    const StepOutcome outcome = read_set_mode_step(&bench.port, 0x94, step, settings, &log);
    // A step writes at most one log line, whether or not it succeeds.
    require(log.size() <= 1);
    if (outcome != StepOutcome::Done) return;
    const std::int64_t value = field_value(settings, step.field);
    // Each conversion kind has its own allowed range; kinds not listed here are not range-checked.
    switch (step.conversion) {
        case StepConversion::Tone: require(value >= -5 && value <= 5); break;
        case StepConversion::Code: require(value >= 0 && value <= 2); break;
        case StepConversion::Flag: require(value == 0 || value == 1); break;
        case StepConversion::ScreenSaver: require(value == 0 || value == 15 || value == 30 || value == 60); break;
        case StepConversion::Percent: require(value >= 0 && value <= 100); break;
        case StepConversion::Scaled:
            require(value >= static_cast<std::int64_t>(step.range.low) &&
                    value <= static_cast<std::int64_t>(step.range.high));
            break;
        default: break;
    }
}

void rtty_decoder(std::uint8_t row, Bytes reply) {
    testing::RadioBench bench(false);
    bench.port.script_reply(std::vector<std::uint8_t>(reply.begin(), reply.end()));
    // Only the one parameter read is applied; the other fields keep their defaults, so the checks
    // below cover the defaults too.
    const RttyDecoderRow& target = kRttyDecoderTable[row % kRttyDecoderTable.size()];
    RttyDecoderSettings settings;
    const auto value = read_rtty_decoder_param(&bench.port, 0x94, target);
    if (!value.ok()) return;
    apply_rtty_byte(target.id, *value, settings);
    require(settings.MarkHz == 1275 || settings.MarkHz == 1615 || settings.MarkHz == 2125);
    require(settings.ShiftHz == 170 || settings.ShiftHz == 200 || settings.ShiftHz == 425 || settings.ShiftHz == 850);
    require(static_cast<int>(settings.TimeStampMode) <= 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes only pick the decoder and the table row, and the reply starts after them
    // for every decoder, even those that ignore the second byte.
    const Bytes reply(data + 2, size - 2);
    switch (data[0] % 8) {
        case 0: band_edge(reply); break;
        case 1: stack_register(reply); break;
        case 2:
            // The scope edge for band 6 and edge 2 succeeds only on a 19-byte reply that echoes
            // both values at bytes 6 and 7.
            if (const auto pair = parse_scope_edge_reply(reply, 6, 2); pair.ok()) {
                require(reply.size() == 19 && reply[6] == 0x06 && reply[7] == 0x02);
                require(scope_edge_fits(6, *pair));
            }
            break;
        case 3: keyer(reply); break;
        case 4: mode_and_filter(reply); break;
        case 5: set_mode_step(data[1], reply); break;
        case 6: rtty_decoder(data[1], reply); break;
        // Selector values 7 and above run the plain byte decoders on the same reply.
        default: {
            const std::string text = decode_keyer_text(reply);
            // Keyer text decoding has no failure path, so every reply must produce valid UTF-8.
            require(is_valid_utf8(text));
            // The repeater offset result is discarded; this only checks that decoding any 4 bytes
            // completes.
            if (reply.size() == 4) (void)decode_repeater_offset({reply[0], reply[1], reply[2], reply[3]});
            if (const auto date = decode_radio_date(reply); date.ok())
                require(reply.size() == 13 && date->year >= 2000 && date->year <= 2099 && date->month >= 1 &&
                        date->month <= 12 && date->day >= 1 && date->day <= 31);
            if (const auto time = decode_radio_time(reply); time.ok())
                require((reply.size() == 11 || (reply.size() == 12 && is_valid_bcd(reply[10]) && reply[10] <= 0x59)) &&
                        time->hour <= 23 && time->minute <= 59);
        }
    }
    return 0;
}
