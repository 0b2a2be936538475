#include "civ/out_of_range_report.hpp"

#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "civ/dsp_filters.hpp"
#include "civ/rtty_decoder.hpp"
#include "civ/set_mode_steps.hpp"
#include "model/labels.hpp"
#include "model/radio_limits.hpp"

namespace varnolt {
namespace {

// Counts the items of one block that a check refuses, keeping the first with its item name.
class BlockTally {
public:
    explicit BlockTally(std::string_view block, bool misordered = false) {
        result_.block = block;
        result_.misordered = misordered;
    }

    template <class Item>
    void check(const std::optional<std::string>& refused, Item&& item_name) {
        if (!refused) return;
        if (result_.count++ == 0) result_.first = fmt::format("{} : {}", item_name(), *refused);
    }

    void add_to(std::vector<OutOfRangeBlock>& blocks) && {
        if (result_.count > 0) blocks.push_back(std::move(result_));
    }

private:
    OutOfRangeBlock result_;
};

// The radio stores a channel's transmit frequency, never its offset: an offset that puts the
// transmit frequency beyond what the radio tunes both upwards and downwards is one no duplex could
// ever send. A channel whose duplex uses it is checked by its transmit frequency already.
std::optional<std::string> channel_offset_out_of_range(const MemoryChannel& channel) {
    if (is_empty_channel(channel) || channel.OffsetHz == 0) return std::nullopt;
    const std::uint64_t rx = channel.FrequencyHz;
    const bool upwards =
        rx <= kHighestTunableHz && channel.OffsetHz <= kHighestTunableHz && radio_can_tune(rx + channel.OffsetHz);
    const bool downwards = channel.OffsetHz <= rx && radio_can_tune(rx - channel.OffsetHz);
    if (upwards || downwards) return std::nullopt;
    return fmt::format("décalage {}", format_hz_grouped(channel.OffsetHz));
}

// The split offset is never sent; the radio's own holds ±9.999 MHz.
constexpr std::int64_t kWidestSplitOffsetHz = 9'999'000;

std::optional<std::string> split_offset_out_of_range(std::int32_t hz) {
    const std::int64_t offset = hz;
    if (offset >= -kWidestSplitOffsetHz && offset <= kWidestSplitOffsetHz) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(offset < 0 ? -offset : offset);
    return fmt::format("décalage {}{}", offset < 0 ? "−" : "", format_hz_grouped(size));
}

}  // namespace

std::vector<OutOfRangeBlock> out_of_range_blocks(const CsvConfigView& config) {
    std::vector<OutOfRangeBlock> blocks;

    BlockTally memories("Mémoires");
    for (const MemoryChannel& channel : config.memories) {
        std::optional<std::string> refused = memory_channel_out_of_range(channel);
        if (!refused) refused = channel_offset_out_of_range(channel);
        memories.check(refused, [&] { return fmt::format("canal {}", format_channel_label(channel.Channel)); });
    }
    std::move(memories).add_to(blocks);

    // An edge beyond the radio is named for that; one whose limits merely do not rise, for their order.
    BlockTally band_edges("Limites de bandes");
    BlockTally band_edge_order("Limites de bandes", true);
    for (const BandEdge& edge : config.band_edges) {
        const auto slot = [&] { return fmt::format("slot {:02}", edge.Slot); };
        const auto beyond = band_edge_out_of_range(edge);
        band_edges.check(beyond, slot);
        if (!beyond) band_edge_order.check(band_edge_order_fault(edge), slot);
    }
    std::move(band_edges).add_to(blocks);
    std::move(band_edge_order).add_to(blocks);

    BlockTally cw_memories("Mémoires CW");
    for (const CwMemory& memory : config.cw_memories)
        cw_memories.check(cw_memory_out_of_range(memory), [&] { return fmt::format("M{}", memory.Slot); });
    std::move(cw_memories).add_to(blocks);

    BlockTally scope("Limites du Bandscope");
    BlockTally scope_order("Limites du Bandscope", true);
    for (const ScopeBand& band : config.scope_bands) {
        for (std::size_t edge = 0; edge < band.edges.size(); ++edge) {
            const EdgePair& pair = band.edges[edge];
            const auto name = [&] { return fmt::format("bande {:02} edge {}", band.BandNumber, edge + 1); };
            const auto beyond = scope_edge_out_of_range(band.BandNumber, pair);
            scope.check(beyond, name);
            if (!beyond) scope_order.check(limits_order_fault(pair.LowerHz, pair.UpperHz), name);
        }
    }
    std::move(scope).add_to(blocks);
    std::move(scope_order).add_to(blocks);

    // FM's widths are fixed on the radio: never sent, so never refused.
    BlockTally dsp("Filtres DSP");
    for (const DspModeRow& row : kDspModeTable) {
        if (row.fixed_widths) continue;
        const DspFilterSet& set = config.dsp_filter_sets[static_cast<std::size_t>(row.mode)];
        const std::uint32_t widths[] = {set.FIL1_Hz, set.FIL2_Hz, set.FIL3_Hz};
        for (int filter = 1; filter <= 3; ++filter)
            dsp.check(dsp_width_out_of_range(row.mode, widths[filter - 1]),
                      [&] { return fmt::format("{} FIL{}", row.name, filter); });
    }
    std::move(dsp).add_to(blocks);

    BlockTally set_mode("Set Mode");
    for (const SetModeStep& step : kSetModeSteps) {
        if (step.exchange == StepExchange::NotAvailable) continue;
        set_mode.check(step_value_out_of_range(step, field_value(config.advanced, step.field)),
                       [&] { return std::string(step.name); });
    }
    set_mode.check(split_offset_out_of_range(config.advanced.Split_Offset_Hz),
                   [] { return std::string("Split Offset"); });
    std::move(set_mode).add_to(blocks);

    BlockTally stacks("Piles de bandes");
    for (const BandStack& band : config.band_stacks) {
        for (const StackRegister& stack_register : band.registers)
            stacks.check(stack_register_out_of_range(stack_register), [&] {
                return fmt::format("bande {} pile {}", band.BandCode, stack_register.StackIndex);
            });
    }
    std::move(stacks).add_to(blocks);

    // The time stamp base carries the same field as the time stamp switch: counted once.
    BlockTally decoder("Décodeur RTTY");
    for (const RttyDecoderRow& row : kRttyDecoderTable) {
        if (row.id == RttyItem::TimeStampBase) continue;
        decoder.check(rtty_value_out_of_range(row.id, config.rtty_decoder), [&] { return std::string(row.name); });
    }
    std::move(decoder).add_to(blocks);

    return blocks;
}

}  // namespace varnolt
