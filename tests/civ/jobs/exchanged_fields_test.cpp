// The description of which fields the jobs exchange, held against what the jobs really do: a field
// it says a restore writes changes the frames the simulated radio receives, one it says is never
// written does not; a field it says a dump reads is replaced by the radio's, one it says is never
// read keeps the value given.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "civ/jobs/exchanged_fields.hpp"
#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "civ/set_mode_steps.hpp"
#include "model/factory.hpp"
#include "support/fake_port.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"

namespace varnolt {
namespace {

using testing::FakeTime;
using Bytes = std::vector<std::uint8_t>;

// One named edit of the blocks; the name is streamed with each failing expectation.
struct Variation {
    std::string name;
    std::function<void(TransferBlocks&)> change;
};

// Makes the first channel non-blank and gives it a name, FM, minus duplex, an offset and split.
// Without this, the channel edits below might not reach any frame.
TransferBlocks base_blocks() {
    TransferBlocks blocks = testing::factory_transfer_blocks();
    MemoryChannel& first = blocks.channels[0];
    first.Name = "RELAIS";
    first.FrequencyHz = 29'620'000;
    first.Mode = OperatingMode::FM;
    first.Duplex = DuplexMode::Minus;
    first.OffsetHz = 100'000;
    first.Split = true;
    first.Blank = false;
    return blocks;
}

// One change of every field that the README names as never exchanged, and of fields exchanged in
// every block, each alone.
std::vector<Variation> variations() {
    // Each lambda changes one field from base_blocks, so a difference in frames or in the dump
    // result can be traced to that field alone.
    std::vector<Variation> list{
        {"channel name", [](TransferBlocks& b) { b.channels[0].Name = "AUTRE"; }},
        {"channel frequency", [](TransferBlocks& b) { b.channels[0].FrequencyHz = 29'640'000; }},
        {"channel mode", [](TransferBlocks& b) { b.channels[0].Mode = OperatingMode::AM; }},
        {"channel filter", [](TransferBlocks& b) { b.channels[0].Filter = 3; }},
        {"channel data mode", [](TransferBlocks& b) { b.channels[0].DataMode = true; }},
        {"channel offset", [](TransferBlocks& b) { b.channels[0].OffsetHz = 200'000; }},
        {"channel tone mode", [](TransferBlocks& b) { b.channels[0].ToneMode = ToneMode::Tone; }},
        {"channel tone", [](TransferBlocks& b) { b.channels[0].ToneHz = 1230; }},
        {"channel tone squelch", [](TransferBlocks& b) { b.channels[0].TSqlHz = 1230; }},
        {"channel select group", [](TransferBlocks& b) { b.channels[0].Select = 2; }},
        {"channel blank", [](TransferBlocks& b) { b.channels[0].Blank = true; }},
        {"channel skip", [](TransferBlocks& b) { b.channels[0].Skip = true; }},
        {"stack register frequency", [](TransferBlocks& b) { b.band_stacks[0].registers[1].FrequencyHz = 1'850'000; }},
        {"stack register tone", [](TransferBlocks& b) { b.band_stacks[0].registers[1].RepeaterToneHz = 1000; }},
        {"70 MHz stack register", [](TransferBlocks& b) { b.band_stacks[10].registers[0].FrequencyHz = 70'200'000; }},
        {"band edge limit", [](TransferBlocks& b) { b.band_edges[2].UpperHz = 1'900'000; }},
        {"band edge description", [](TransferBlocks& b) { b.band_edges[2].Description = "Bande privée"; }},
        {"band edge active flag", [](TransferBlocks& b) { b.band_edges[2].Enabled = !b.band_edges[2].Enabled; }},
        {"CW memory text", [](TransferBlocks& b) { b.cw_memories[1].Text = "TEST DE F4XYZ"; }},
        {"CW memory name", [](TransferBlocks& b) { b.cw_memories[1].Name = "Concours"; }},
        {"RTTY memory text", [](TransferBlocks& b) { b.rtty_memories[0].Text = "RYRYRY"; }},
        {"scope edge", [](TransferBlocks& b) { b.scope_bands[4].edges[1].UpperHz += 10'000; }},
        {"data preset name", [](TransferBlocks& b) { b.data_presets[0].Name = "Perso"; }},
        {"data preset level", [](TransferBlocks& b) { b.data_presets[0].UsbModLevel = 20; }},
        {"DSP SSB width", [](TransferBlocks& b) { b.dsp_filter_sets[0].FIL2_Hz = 2100; }},
        {"DSP SSB shape", [](TransferBlocks& b) { b.dsp_filter_sets[0].Shape = FilterShape::Soft; }},
        {"DSP FM width", [](TransferBlocks& b) { b.dsp_filter_sets[4].FIL1_Hz = 12'000; }},
        {"RTTY decoder mark", [](TransferBlocks& b) { b.rtty_decoder.MarkHz = 1615; }},
        {"RTTY decoder shift", [](TransferBlocks& b) { b.rtty_decoder.ShiftHz = 200; }},
        {"RTTY decoder polarity", [](TransferBlocks& b) { b.rtty_decoder.KeyingPolarityRev = true; }},
        {"RTTY decoder USOS", [](TransferBlocks& b) { b.rtty_decoder.DecodeUsos = false; }},
        {"RTTY decoder twin peak", [](TransferBlocks& b) { b.rtty_decoder.TwinPeakFilter = false; }},
        {"RTTY decoder time stamp", [](TransferBlocks& b) { b.rtty_decoder.TimeStampMode = TimeStampMode::Local; }},
        {"RTTY decoder SD log", [](TransferBlocks& b) { b.rtty_decoder.SdLogging = true; }},
        {"RTTY decoder new line", [](TransferBlocks& b) { b.rtty_decoder.AutoCrLf = false; }},
        {"RTTY decoder log format", [](TransferBlocks& b) { b.rtty_decoder.LogFormat = LogFormat::Baudot; }},
        {"key assignments", [](TransferBlocks& b) { b.key_assignments.MicSpeed = MicSpeed::Fast; }},
        {"SD recorder", [](TransferBlocks& b) { b.sd_recorder.RecMode = RecMode::TxOnly; }},
        {"twin PBT", [](TransferBlocks& b) { b.twin_pbt_notch.pbt1_hz = 300; }},
        {"attenuator", [](TransferBlocks& b) { b.advanced.Attenuator_dB = 20; }},
        {"drive gain", [](TransferBlocks& b) { b.advanced.Drive_Gain = 10; }},
        {"NB depth", [](TransferBlocks& b) { b.advanced.NB_Depth = 2; }},
        {"NB width", [](TransferBlocks& b) { b.advanced.NB_Width = 10; }},
        {"split offset", [](TransferBlocks& b) { b.advanced.Split_Offset_Hz = 5000; }},
        {"CI-V baud rate", [](TransferBlocks& b) { b.advanced.CIV_Baud_Rate = 4800; }},
        {"RTTY RX bass", [](TransferBlocks& b) { b.advanced.RTTY_RX_Bass = 3; }},
        {"RTTY RX treble", [](TransferBlocks& b) { b.advanced.RTTY_RX_Treble = -3; }},
        {"ACC AF output", [](TransferBlocks& b) { b.advanced.ACC_AF_Out_Level = 10; }},
        {"auto repeater", [](TransferBlocks& b) { b.advanced.Auto_Repeater = AutoRepeaterChoice::On1; }},
    };
    // Every field the Set Mode steps carry, moved to another value the radio can hold.
    const AdvancedSettings settings = base_blocks().advanced;
    // Builds one variation per Set Mode step. Each moves that step's field to another value that
    // field_value still reports and that set_mode_field_out_of_range accepts.
    for (const SetModeStep& step : kSetModeSteps) {
        // Steps the radio cannot exchange get no variation, since none can affect a restore or
        // dump.
        if (step.exchange == StepExchange::NotAvailable) continue;
        const AdvancedField field = step.field;
        const std::int64_t value = field_value(settings, field);
        // Tries one above first. If set_field_value leaves the value unchanged (for example at a
        // limit) or the result is out of range, it falls back to one below.
        std::int64_t other = value + 1;
        AdvancedSettings probe = settings;
        set_field_value(probe, field, other);
        if (field_value(probe, field) == value || set_mode_field_out_of_range(probe, field)) other = value - 1;
        // Offset steps move by 1000 rather than 1.
        if (step.conversion == StepConversion::Offset) other = value + 1000;
        // A step of the level, not of the value shown: values that give one level are one setting
        // of the radio.
        if (step.exchange == StepExchange::CwPitch || step.conversion == StepConversion::Scaled) {
            // Converts the current display value to its 0–255 level. It then tries level steps of
            // ±8 and ±40, skipping any that leave the range, and keeps the first whose display
            // value differs. A step of 1 could map back to the same displayed value and change
            // nothing on the wire.
            const auto level = static_cast<std::int64_t>(level_from_display(step.range, value));
            for (const std::int64_t delta : {8, -8, 40, -40}) {
                if (level + delta < 0 || level + delta > 255) continue;
                other = display_from_level(step.range, static_cast<std::uint32_t>(level + delta));
                if (other != value) break;
            }
        }
        // VOX delay moves in steps of 100, going up from 0 and otherwise down.
        if (step.conversion == StepConversion::VoxDelay) other = value == 0 ? 100 : value - 100;
        // Screen saver toggles between 15 and 30.
        if (step.conversion == StepConversion::ScreenSaver) other = value == 15 ? 30 : 15;
        // field and other are captured by value, so each lambda keeps its own step after the loop
        // moves on.
        list.push_back({"Set Mode " + std::string(step.name), [field, other](TransferBlocks& b) {
                            set_field_value(b.advanced, field, other);
                        }});
    }
    return list;
}

std::vector<Bytes> restore_frames(const TransferBlocks& blocks) {
    // Each run gets a fresh fake clock and simulator, so the frame lists of two runs differ only
    // by what the blocks changed.
    FakeTime time;
    testing::RadioSimulator radio;
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run_full_restore_job(TransferJob{std::move(sender), blocks, testing::port_to_radio(time.clock, radio), 0x94});
    // Every frame the simulator took in, in order. Two runs compare equal only if the restore sent
    // the same bytes.
    return radio.received();
}

TransferBlocks dumped(const TransferBlocks& blocks) {
    FakeTime time;
    testing::RadioSimulator radio;
    // The radio is filled before the dump, so a field the dump reads comes back with the radio's
    // value rather than the value given.
    testing::fill_radio(radio.state);
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run_full_dump_job(TransferJob{std::move(sender), blocks, testing::port_to_radio(time.clock, radio), 0x94});
    for (WorkerMessage& message : testing::take_all(receiver)) {
        if (auto* complete = testing::as<WorkerMessage::DumpComplete>(message)) {
            TransferBlocks read = complete->blocks;
            // As the App takes a dump: the scan-skip flags stay its own.
            for (std::size_t i = 0; i < read.channels.size(); ++i) read.channels[i].Skip = blocks.channels[i].Skip;
            return read;
        }
    }
    // No DumpComplete among the messages fails the test. The given blocks are returned so the
    // caller can go on.
    ADD_FAILURE() << "the dump did not complete";
    return blocks;
}

// Whether the description says `exchange` carries what `variation` changed.
bool described(const TransferBlocks& base, const TransferBlocks& varied, Exchange exchange) {
    // take_exchanged copies into a copy of base whatever the description says the exchange carries
    // from varied. If the copy now differs from base, the description claims the changed field.
    TransferBlocks taken = base;
    take_exchanged(taken, varied, exchange);
    return taken != base;
}

TEST(ExchangedFields, ARestoreSendsExactlyTheFieldsTheDescriptionSaysItWrites) {
    const TransferBlocks base = base_blocks();
    const std::vector<Bytes> base_frames = restore_frames(base);
    // Guards against a restore that stopped early, which would make every frame comparison
    // vacuous.
    ASSERT_GT(base_frames.size(), 200u);
    for (const Variation& variation : variations()) {
        TransferBlocks varied = base;
        variation.change(varied);
        // A variation that changes nothing would pass trivially, so each must really alter the
        // blocks.
        ASSERT_NE(varied, base) << variation.name;
        // The description and the wire must agree both ways: a described field must change the
        // frames, and an undescribed one must not.
        EXPECT_EQ(described(base, varied, Exchange::Write), restore_frames(varied) != base_frames) << variation.name;
    }
}

TEST(ExchangedFields, ADumpReplacesExactlyTheFieldsTheDescriptionSaysItReads) {
    const TransferBlocks base = base_blocks();
    const TransferBlocks base_read = dumped(base);
    for (const Variation& variation : variations()) {
        TransferBlocks varied = base;
        variation.change(varied);
        // A field the dump reads comes back as the radio holds it, whatever was given.
        EXPECT_EQ(described(base, varied, Exchange::Read), dumped(varied) == base_read) << variation.name;
    }
}

TEST(ExchangedFields, WhatTheRadioHoldsOfAWrittenChannelIsItsNameCutAndFoldedAndNothingOfABlankOne) {
    MemoryChannel channel = make_default_memory_channel(7);
    channel.FrequencyHz = 7'074'000;
    channel.Name = "Père Noël du 40m";
    // Folded and cut to ten characters: "Pere Noel " with the trailing space trimmed.
    EXPECT_EQ(as_held_after_write(channel).Name, "Pere Noel");
    channel.Name = "ABCDEFGHIJK";
    MemoryChannel held = as_held_after_write(channel);
    EXPECT_EQ(held.Name, "ABCDEFGHIJ");
    // Restoring the given name leaves the equality to check that no other field was altered.
    held.Name = channel.Name;
    EXPECT_EQ(held, channel);  // the rest as given

    channel.Blank = true;
    // A blank channel is held with no name and frequency 0, whatever was given.
    held = as_held_after_write(channel);
    EXPECT_TRUE(held.Blank);
    EXPECT_EQ(held.Name, "");
    EXPECT_EQ(held.FrequencyHz, 0u);
}

// A write marks what the radio holds as sent; a name it holds cut keeps its own state: saved when a
// file holds it, unsaved when only typed.
TEST(ExchangedFields, AWriteMarksOnlyWhatTheRadioHoldsAsSent) {
    TransferBlocks sent = base_blocks();
    sent.channels[0].Name = "ABCDEFGHIJK";
    sent.channels[1].Name = "OK";
    // Runs once with the saved name equal to the full typed one and once with an unrelated one.
    // The cut name must leave either unchanged.
    for (const std::string_view before : {"ABCDEFGHIJK", "TAPE"}) {
        TransferBlocks saved = base_blocks();
        saved.channels[0].Name = before;
        saved.channels[1].Name = "AVANT";
        // Channel 1's "OK" fits in ten bytes, so it is taken as sent. Channel 0 is held cut to
        // "ABCDEFGHIJ", so its saved name stays as it was.
        take_written(saved, sent);
        EXPECT_EQ(saved.channels[0].Name, before);
        EXPECT_EQ(saved.channels[1].Name, "OK");
    }
}

}  // namespace
}  // namespace varnolt
