// Every job against a radio that answers late: the same records read, the same radio state written
// and the same failure counts whatever the reply delay and the echo, through the fake port on fake
// time and, at 50 ms, end to end through a pseudo-terminal.

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "civ/jobs/memory_workers.hpp"
#include "model/factory.hpp"
#include "support/fake_port.hpp"
#include "support/pty_link.hpp"
#include "support/stretched_clock.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::as;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;
using testing::RadioState;

enum class Job { ReadMemories, WriteMemories, Dump, Restore };

// The data each job is given.
struct JobInputs {
    std::vector<std::uint16_t> channel_numbers;
    std::vector<MemoryChannel> channels_to_write;
    TransferBlocks blocks_to_read;
    TransferBlocks blocks_to_write;
};

// What a job did, as far as anyone can see it.
struct Outcome {
    std::vector<std::string> kinds;
    std::vector<std::pair<std::size_t, MemoryChannel>> items;
    std::string final_text;
    std::size_t failures = 0;
    std::optional<TransferBlocks> blocks;
    bool operator==(const Outcome&) const = default;
};

void edit_for_writing(std::vector<MemoryChannel>& channels) {
    channels[0].Name = "Balise";
    channels[0].FrequencyHz = 28'200'000;
    channels[1].Name = "Relais";
    channels[1].FrequencyHz = 29'620'000;
    channels[1].Mode = OperatingMode::FM;
    channels[1].Duplex = DuplexMode::Minus;
    channels[1].OffsetHz = 100'000;
    channels[2].Blank = true;
}

TransferBlocks edited_for_writing(TransferBlocks blocks) {
    edit_for_writing(blocks.channels);
    blocks.band_edges[0].LowerHz = 1'830'000;
    blocks.band_edges[0].UpperHz = 1'840'000;
    blocks.cw_memories[0].Text = "5NN TU";
    blocks.scope_bands[0].edges[1] = {500'000, 900'000};
    blocks.advanced.SSB_RX_Bass = -3;
    blocks.advanced.RF_Power = 25;
    blocks.advanced.Split_Mode = true;
    blocks.dsp_filter_sets[0].FIL2_Hz = 2100;
    return blocks;
}

JobInputs every_channel_and_block() {
    JobInputs inputs;
    for (std::uint16_t n = 1; n <= 101; ++n) inputs.channel_numbers.push_back(n);
    inputs.channels_to_write = make_default_memory_channels();
    edit_for_writing(inputs.channels_to_write);
    inputs.blocks_to_read = testing::factory_transfer_blocks();
    inputs.blocks_to_write = edited_for_writing(testing::factory_transfer_blocks());
    return inputs;
}

// Few records where a list sets the number of exchanges, so that real time stays short.
JobInputs a_few_of_each() {
    TransferBlocks blocks = testing::factory_transfer_blocks();
    blocks.channels = {blocks.channels[0], blocks.channels[1], blocks.channels[2], blocks.channels[99]};
    blocks.band_stacks.resize(1);
    blocks.band_edges.resize(2);
    blocks.cw_memories.resize(1);
    blocks.rtty_memories.resize(1);
    blocks.scope_bands.resize(1);
    blocks.data_presets.resize(1);
    JobInputs inputs;
    inputs.channel_numbers = {1, 2, 3, 100};
    inputs.channels_to_write = blocks.channels;
    edit_for_writing(inputs.channels_to_write);
    inputs.blocks_to_read = blocks;
    inputs.blocks_to_write = edited_for_writing(blocks);
    return inputs;
}

Outcome outcome_of(WorkerReceiver& receiver) {
    Outcome outcome;
    for (WorkerMessage& message : testing::take_all(receiver)) {
        outcome.kinds.push_back(testing::kind_of(message));
        if (auto* item = as<WorkerMessage::MemoryItem>(message)) outcome.items.emplace_back(item->index, item->channel);
        if (auto* done = as<WorkerMessage::DumpComplete>(message)) {
            outcome.final_text = done->text;
            outcome.failures = done->failures;
            outcome.blocks = done->blocks;
        }
        if (auto* finished = as<WorkerMessage::Finished>(message)) {
            outcome.final_text = finished->text;
            outcome.failures = finished->failures;
        }
        if (auto* failed = as<WorkerMessage::Failed>(message)) outcome.final_text = failed->text;
    }
    return outcome;
}

// Runs the job on the calling thread with that port, as its worker thread would.
Outcome run_job(Job job, const JobInputs& inputs, SerialPortHandle port) {
    auto [sender, receiver] = make_channel<WorkerMessage>();
    switch (job) {
        case Job::ReadMemories:
            run_memory_read_job(MemoryJob{std::move(sender), inputs.channel_numbers, {}, std::move(port), 0x94});
            break;
        case Job::WriteMemories:
            run_memory_write_job(MemoryJob{std::move(sender), {}, inputs.channels_to_write, std::move(port), 0x94});
            break;
        case Job::Dump:
            run_full_dump_job(TransferJob{std::move(sender), inputs.blocks_to_read, std::move(port), 0x94});
            break;
        case Job::Restore:
            run_full_restore_job(TransferJob{std::move(sender), inputs.blocks_to_write, std::move(port), 0x94});
            break;
    }
    return outcome_of(receiver);
}

RadioSimulator radio_with_contents(std::chrono::milliseconds delay, bool echo) {
    RadioSimulator radio;
    testing::fill_radio(radio.state);
    radio.options.latency = delay;
    radio.options.echo = echo;
    // Channel 7, band edge slot 3 and the RF power are refused, read or written: a refusal taken for
    // another exchange's answer would show in the failure counts.
    radio.options.refused = {{0x1A, 0x00, 0x00, 0x07}, {0x1E, 0x03, 0x03}, {0x14, 0x0A}};
    return radio;
}

// Everything the jobs can change on the radio.
auto radio_contents(const RadioState& s) {
    return std::tie(s.memories, s.selected_memory, s.band_stacks, s.band_edges, s.scope_edges, s.keyer_memories,
                    s.settings.items, s.settings.levels, s.settings.functions, s.settings.split, s.filters.mode,
                    s.filters.filter, s.filters.width_index);
}

struct Row {
    std::vector<Outcome> outcomes;  // one per job, in the order of kJobs
    std::vector<RadioState> radios;
};

constexpr Job kJobs[] = {Job::ReadMemories, Job::WriteMemories, Job::Dump, Job::Restore};
constexpr const char* kJobNames[] = {"memory read job", "memory write job", "full dump", "full restore"};

Row run_on_fake_port(const JobInputs& inputs, std::chrono::milliseconds delay, bool echo) {
    Row row;
    for (const Job job : kJobs) {
        FakeTime time;
        RadioSimulator radio = radio_with_contents(delay, echo);
        auto port = std::make_unique<FakePort>(time.clock);
        port->connect(radio);
        row.outcomes.push_back(run_job(job, inputs, std::move(port)));
        row.radios.push_back(radio.state);
    }
    return row;
}

void expect_same_row(const Row& row, const Row& reference) {
    ASSERT_EQ(row.outcomes.size(), reference.outcomes.size());
    for (std::size_t j = 0; j < row.outcomes.size(); ++j) {
        SCOPED_TRACE(kJobNames[j]);
        EXPECT_EQ(row.outcomes[j].final_text, reference.outcomes[j].final_text);
        EXPECT_EQ(row.outcomes[j].failures, reference.outcomes[j].failures);
        EXPECT_EQ(row.outcomes[j].kinds, reference.outcomes[j].kinds);
        EXPECT_TRUE(row.outcomes[j].items == reference.outcomes[j].items) << "memory channels delivered differ";
        EXPECT_TRUE(row.outcomes[j].blocks == reference.outcomes[j].blocks) << "blocks read differ";
        EXPECT_TRUE(radio_contents(row.radios[j]) == radio_contents(reference.radios[j])) << "radio state differs";
    }
}

// The reference row did its work: every job ran its course, changed what it should and counted the
// refusals (channel 7 and slot 3 only where the job has them; the RF power in both transfers).
void expect_every_job_done(const Row& row, bool every_channel) {
    const std::size_t channels = every_channel ? 101 : 4;
    const std::size_t refused_channels = every_channel ? 1 : 0;
    const std::string refused_reply = "| RX: [FE FE E0 94 FA FD]";
    EXPECT_EQ(row.outcomes[0].final_text,
              every_channel ? "Lecture terminée : 100/101 canaux mis à jour (1 refusé par la radio (NAK 0xFA | TX: [FE "
                              "FE 94 E0 1A 00 00 07 FD] " + refused_reply + ")). Échecs : Canal 07."
                            : "Lecture terminée : 4/4 canaux mis à jour.");
    EXPECT_EQ(row.outcomes[0].failures, refused_channels);
    EXPECT_EQ(row.outcomes[0].items.size(), channels - refused_channels);
    EXPECT_EQ(row.outcomes[0].items[0].second.Name, "FT8 40m");
    if (every_channel) {
        const std::string& text = row.outcomes[1].final_text;
        EXPECT_TRUE(text.starts_with("Écriture terminée : 100/101 canaux acceptés (1 refusé par la radio (NAK 0xFA | "
                                     "TX: [FE FE 94 E0 1A 00 00 07 ")) << text;
        EXPECT_TRUE(text.ends_with(refused_reply + ")). Échecs : Canal 07.")) << text;
    } else {
        EXPECT_EQ(row.outcomes[1].final_text, "Écriture terminée : 4 canaux transmis.");
    }
    EXPECT_EQ(row.radios[1].memories[1].name, "Relais    ");
    EXPECT_EQ(row.radios[1].memories[1].transmit.frequency_hz, 29'520'000u);
    EXPECT_TRUE(row.radios[1].memories[2].empty);

    const std::size_t refused_items = every_channel ? 3 : 1;
    // Every failure is a refusal, the first one shown with its frames.
    const std::string refusals = fmt::format("{0} échec(s) dont {0} {1} par la radio (NAK 0xFA | TX: [", refused_items,
                                             refused_items == 1 ? "refusé" : "refusés");
    EXPECT_TRUE(row.outcomes[2].final_text.starts_with("Dump Intégral achevé avec " + refusals))
        << row.outcomes[2].final_text;
    EXPECT_EQ(row.outcomes[2].failures, refused_items);
    const std::string named = every_channel ? " Échecs : Canal 07, Slot 03, RF Power." : " Échecs : RF Power.";
    EXPECT_TRUE(row.outcomes[2].final_text.ends_with(named)) << row.outcomes[2].final_text;
    EXPECT_TRUE(row.outcomes[3].final_text.ends_with(named)) << row.outcomes[3].final_text;
    ASSERT_TRUE(row.outcomes[2].blocks);
    EXPECT_EQ(row.outcomes[2].blocks->band_edges[0].UpperHz, 1'850'000u);
    EXPECT_EQ(row.outcomes[2].blocks->cw_memories[0].Text, "CQ TEST F4XYZ");
    EXPECT_EQ(row.outcomes[2].blocks->advanced.SSB_RX_Bass, 2);
    EXPECT_EQ(row.outcomes[2].blocks->advanced.RF_Power, make_default_advanced_settings().RF_Power);
    EXPECT_TRUE(row.outcomes[3].final_text.starts_with("Restore Intégral achevé avec " + refusals))
        << row.outcomes[3].final_text;
    EXPECT_EQ(row.outcomes[3].failures, refused_items);
    EXPECT_EQ(row.radios[3].band_edges[0], (testing::SimEdge{1'830'000, 1'840'000}));
    EXPECT_EQ(row.radios[3].keyer_memories[0], "5NN TU");
    EXPECT_EQ(row.radios[3].scope_edges[0][1], (testing::SimEdge{500'000, 900'000}));
    EXPECT_TRUE(row.radios[3].settings.split);
    EXPECT_EQ(row.radios[3].settings.levels.at(0x0A), 128u);
}

TEST(SlowRadio, EveryJobGivesTheSameResultsAtEveryReplyDelayWithTheEchoOnOrOff) {
    const JobInputs inputs = every_channel_and_block();
    const Row reference = run_on_fake_port(inputs, 0ms, false);
    expect_every_job_done(reference, true);
    for (const auto delay : {0ms, 30ms, 100ms}) {
        for (const bool echo : {false, true}) {
            SCOPED_TRACE(fmt::format("reply delay {} ms, echo {}", delay.count(), echo ? "on" : "off"));
            expect_same_row(run_on_fake_port(inputs, delay, echo), reference);
        }
    }
}

// A radio whose every answer is a refusal, or that answers nothing: the same failure counts and
// texts whatever the delay.
TEST(SlowRadio, RefusalsAndSilenceAreCountedAlikeAtEveryReplyDelay) {
    const JobInputs inputs = a_few_of_each();
    for (const bool refusing : {true, false}) {
        SCOPED_TRACE(refusing ? "refusing radio" : "silent radio");
        std::optional<Row> reference;
        for (const auto delay : {0ms, 30ms, 100ms}) {
            Row row;
            for (const Job job : kJobs) {
                FakeTime time;
                RadioSimulator radio = radio_with_contents(delay, true);
                radio.options.nak_all = refusing;
                radio.options.silent = !refusing;
                auto port = std::make_unique<FakePort>(time.clock);
                port->connect(radio);
                row.outcomes.push_back(run_job(job, inputs, std::move(port)));
                row.radios.push_back(radio.state);
            }
            if (!reference) {
                reference = row;
                for (const Outcome& outcome : row.outcomes) {
                    EXPECT_EQ(outcome.final_text.find(refusing ? "la radio a refusé toutes les demandes (NAK 0xFA"
                                                               : "la radio ne répond pas (1 demande sans réponse, 2 non envoyées)"),
                              outcome.final_text.find(':') + 2)
                        << outcome.final_text;
                }
            }
            SCOPED_TRACE(fmt::format("reply delay {} ms", delay.count()));
            expect_same_row(row, *reference);
        }
    }
}

#ifndef _WIN32

// Real time through pseudo-terminals, a radio 50 ms late. The program's time runs three times
// slower than the machine's and the radio's delay is stretched alike: to the program the radio is
// 50 ms late, while the timers of a loaded machine, seen to wake a 15 ms wait 50 to 70 ms late,
// weigh three times less against the shortest limit (150 ms). The later delays are covered above
// on fake time.
TEST(SlowRadioThroughPty, EveryJobGivesTheSameResultsAt50MsWithTheEchoOn) {
    constexpr int kStretch = 3;
    const JobInputs inputs = a_few_of_each();
    const Row reference = run_on_fake_port(inputs, 0ms, false);
    expect_every_job_done(reference, false);
    testing::StretchedClock clock(kStretch);
    const ScopedClock installed(clock);

    // The four jobs run side by side, each on its own link, to keep the real time short.
    std::vector<std::unique_ptr<testing::PtyLink>> links;
    std::vector<std::future<Outcome>> running;
    for (const Job job : kJobs) {
        links.push_back(std::make_unique<testing::PtyLink>(radio_with_contents(50ms * kStretch, true)));
        ASSERT_EQ(links.back()->error(), "");
        auto port = open_serial_port(links.back()->slave_path(), 115200);
        ASSERT_TRUE(port.ok()) << port.error();
        running.push_back(std::async(std::launch::async, [job, &inputs, port = std::move(*port)]() mutable {
            return run_job(job, inputs, std::move(port));
        }));
    }
    Row row;
    for (std::size_t j = 0; j < running.size(); ++j) {
        row.outcomes.push_back(running[j].get());
        row.radios.push_back(links[j]->with_simulator([](RadioSimulator& radio) { return radio.state; }));
    }
    expect_same_row(row, reference);
}

#endif

}  // namespace
}  // namespace varnolt
