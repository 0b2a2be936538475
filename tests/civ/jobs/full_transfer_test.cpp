/*
 * Tests the full dump and full restore jobs against a simulated radio reached through a recording
 * port that shares one timeline with the program's clock and the job's inbox, so frames, pauses
 * and messages appear in a single ordered list of events. Expected sequences are built by hand for
 * the per-item blocks, and spliced from events_of, which replays each whole-block read or write
 * alone against a copy of the radio state the job saw. Other tests check progress fractions and
 * texts, closing texts with their failure and exchange counts, journal lines, what the radio ends
 * up holding and that the job hands the same port back. TransferRig::job must be called before its
 * port pointer is used, because the port only exists once the job is built.
 */
#include <functional>
#include <memory>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>

#include "civ/band_edges.hpp"
#include "civ/band_stacks.hpp"
#include "civ/dsp_filters.hpp"
#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "civ/keyer_memories.hpp"
#include "civ/memory_channels.hpp"
#include "civ/rtty_decoder.hpp"
#include "civ/scope_edges.hpp"
#include "civ/set_mode_steps.hpp"
#include "model/factory.hpp"
#include "support/captured_log.hpp"
#include "support/radio_simulator.hpp"
#include "support/throwing_port.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_timeline.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::as;
using testing::expect_failed;
using testing::expect_finished;
using testing::FakeClock;
using testing::factory_transfer_blocks;
using testing::fill_radio;
using testing::frame_event;
using testing::kinds_of;
using testing::progress_of;
using testing::RadioSimulator;
using testing::RadioState;
using testing::RecordingClock;
using testing::RecordingInbox;
using testing::RecordingPort;
using testing::SimMemoryChannel;
using testing::ThrowingPort;
using testing::Timeline;
using Events = std::vector<std::string>;

// Values a dump must hand back exactly as the job carried them: none of them is exchanged.
TransferBlocks blocks_with_unexchanged_values() {
    TransferBlocks blocks = factory_transfer_blocks();
    // The dump test expects channel 7 back blank: a value set here for a channel the radio does
    // hold is replaced by the radio's record, unlike the fields below.
    blocks.channels[6].Name = "Garde";
    blocks.channels[6].FrequencyHz = 51'500'000;
    blocks.rtty_memories[0].Text = "CQ CQ DE F4XYZ";
    blocks.data_presets[2].Name = "JS8";
    // The dump test expects the FM filter set back whole and the SSB shape back as set here.
    blocks.dsp_filter_sets[static_cast<std::size_t>(DspMode::FM)].FIL1_Hz = 12'000;
    blocks.dsp_filter_sets[static_cast<std::size_t>(DspMode::SSB)].Shape = FilterShape::Soft;
    // The dump test expects the six values here and the SD recorder and key fields back exactly as
    // given, since none of them is exchanged.
    blocks.twin_pbt_notch = {120, -340, 2, 77, true, true};
    blocks.sd_recorder.RecMode = RecMode::RxOnly;
    blocks.sd_recorder.ExtraPathRec = true;
    blocks.key_assignments.MicUpKey = KeyFunction::Tone1750;
    // The baud rate, split offset and RTTY bass set here, and the drive gain, NB depth and
    // attenuator, are expected back unchanged after a dump.
    blocks.advanced.CIV_Baud_Rate = 9600;
    blocks.advanced.Split_Offset_Hz = -1500;
    blocks.advanced.RTTY_RX_Bass = 3;
    blocks.advanced.Drive_Gain = 12;
    blocks.advanced.NB_Depth = 9;
    blocks.advanced.Attenuator_dB = 20;
    return blocks;
}

std::string percent_of(std::size_t done, std::size_t total) {
    // Rounds the float percentage to no decimals: 7/101 gives 6.93, shown as "7", and 2/3 gives
    // 66.7, shown as "67", matching the job's progress texts; callers here always pass a non-zero
    // total.
    return fmt::format("{:.0f}", static_cast<float>(done) / static_cast<float>(total) * 100.0f);
}

// The program's clock and one port on a common timeline, a simulated radio and the job's inbox.
struct TransferRig {
    // Members are built in declaration order: the clock and timeline come first, then the
    // recording clock that wraps them, then its installation as the program's clock, so every
    // pause the job takes lands on the shared timeline.
    FakeClock clock;
    Timeline timeline;
    RecordingClock recording{clock, timeline};
    ScopedClock installed{recording};
    RadioSimulator radio;
    // Filled by the port once job() asks it to keep history; the dropped-receiver test expects it
    // to hold only "released".
    std::vector<std::string> history;
    // Points into the port the job owns; it stays null until job() runs, and tests compare the
    // port handed back in the closing message against it.
    RecordingPort* port = nullptr;
    // Shares the timeline, so messages the job sends are recorded between the frames and pauses
    // around them.
    RecordingInbox inbox{timeline};

    // Builds a fresh port connected to this rig's radio and hands its ownership to the job
    // together with the inbox's sender and the blocks; the raw pointer kept in `port` is the only
    // way left to reach that port, for example to set `unanswered` before the job runs.
    TransferJob job(TransferBlocks blocks) {
        auto recording_port = std::make_unique<RecordingPort>(clock, timeline);
        recording_port->fake().connect(radio);
        recording_port->fake().keep_history(&history);
        port = recording_port.get();
        return TransferJob{inbox.take_sender(), std::move(blocks), std::move(recording_port), 0x94};
    }
    std::vector<WorkerMessage>& messages() { return inbox.messages(); }
    // Keeps only the frames of the timeline, so two runs can be compared on what was sent,
    // whatever the messages and pauses were.
    Events frames() const {
        Events frames;
        for (auto& event : timeline.events()) {
            // Messages are "P …", "M{index}" or one letter; no frame's hex begins with P or M.
            const bool frame = event.size() > 1 && event[0] != 'P' && event[0] != 'M' && !event.starts_with("pause");
            if (frame) frames.push_back(event);
        }
        return frames;
    }
};

// What one whole-block operation does on its own against a radio in that state: its frames and its
// pauses; how many exchanges it attempted goes to `attempted`.
Events events_of(const RadioState& state, const std::function<BlockSummary(SerialPort*)>& operation,
                 unsigned* attempted = nullptr) {
    // Every piece is local: the operation runs on its own clock, timeline and radio, so neither
    // the rig's radio nor its timeline is touched.
    FakeClock clock;
    Timeline timeline;
    RecordingClock recording{clock, timeline};
    ScopedClock installed{recording};
    RadioSimulator radio;
    // The state is copied in, so each replay starts from the same radio, for example the state
    // captured before the job ran.
    radio.state = state;
    RecordingPort port(clock, timeline);
    port.fake().connect(radio);
    const BlockSummary summary = operation(&port);
    // `attempted` comes from the operation's summary and feeds the exchange totals that closing
    // texts state.
    if (attempted != nullptr) *attempted = summary.attempted;
    return timeline.events();
}

void append(Events& to, const Events& more) { to.insert(to.end(), more.begin(), more.end()); }

TEST(FullDump, ReadsTheTwelveBlocksInOrderWithEveryPauseAndProgress) {
    // Checks the exact order of every frame, item message, progress text and pause across the
    // twelve blocks of a dump.
    TransferRig rig;
    fill_radio(rig.radio.state);
    const TransferBlocks start = blocks_with_unexchanged_values();
    // Captured before the dump so the whole-block reads can be replayed against the radio as the
    // dump found it.
    const RadioState radio_before = rig.radio.state;
    run_full_dump_job(rig.job(start));

    Events expected;
    // Each channel is read with its number as two decimal pairs, n/100 then n%100: channel 7 gives
    // "00 07" and channel 101 gives "01 01", followed by its item message M{n-1}, a progress text
    // and a pause.
    for (std::uint16_t n = 1; n <= 101; ++n) {
        const auto c = fmt::format("{:02} {:02}", n / 100, n % 100);
        append(expected, {"1A 00 " + c, fmt::format("M{}", n - 1),
                          fmt::format("P 1/12 Canaux Mémoires : {}/101 ({}%)", n, percent_of(n, 101)), "pause 30"});
    }
    // Whole-block reads write into the blocks they are given; a copy keeps `start` intact for the
    // checks below.
    TransferBlocks copy = start;
    expected.push_back("P 2/12 Lecture 33 Piles de Bandes (1A 01)...");
    append(expected, events_of(radio_before, [&](SerialPort* p) { return read_band_stacks(p, 0x94, copy.band_stacks); }));
    expected.push_back("pause 30");
    expected.push_back("P 3/12 Lecture 30 Band Edges (1E 03)...");
    // Thirty band-edge reads, each followed by a 25 pause; a 30 pause then separates each block
    // from the next.
    for (int slot = 1; slot <= 30; ++slot) append(expected, {fmt::format("1E 03 {:02}", slot), "pause 25"});
    expected.push_back("pause 30");
    expected.push_back("P 4/12 Lecture Mémoires CW (M1..M8)...");
    for (int slot = 1; slot <= 8; ++slot) append(expected, {fmt::format("1A 02 {:02}", slot), "pause 25"});
    expected.push_back("pause 30");
    expected.push_back("P 5/12 Lecture Mémoires RTTY (RT1..RT8)...");
    // The RTTY memories are not exchanged: only their eight pauses remain on the timeline.
    append(expected, Events(8, "pause 25"));
    expected.push_back("pause 30");
    expected.push_back("P 6/12 Lecture Décodeur RTTY (1A 05 / 16 4F)...");
    append(expected, events_of(radio_before, [&](SerialPort* p) { return read_rtty_decoder(p, 0x94, copy.rtty_decoder); }));
    expected.push_back("pause 30");
    expected.push_back("P 7/12 Lecture Bandscope (27 1E)...");
    // Thirteen bands times three edges give the 39 bandscope reads counted in the failure test
    // below.
    for (int band = 1; band <= 13; ++band) {
        for (int edge = 1; edge <= 3; ++edge) append(expected, {fmt::format("27 1E {:02} {:02}", band, edge), "pause 25"});
    }
    expected.push_back("pause 30");
    expected.push_back("P 8/12 Lecture Presets FT8...");
    append(expected, Events(4, "pause 25"));
    expected.push_back("pause 30");
    expected.push_back("P 9/12 Lecture Filtres DSP (1A 03)...");
    append(expected, events_of(radio_before, [&](SerialPort* p) { return read_dsp_filters(p, 0x94, copy.dsp_filter_sets); }));
    expected.push_back("pause 30");
    expected.push_back("P 10/12 Lecture Set Mode Avancé (1A 05)...");
    append(expected,
           events_of(radio_before, [&](SerialPort* p) { return read_set_mode_steps(p, 0x94, copy.advanced, nullptr); }));
    // Blocks 11 and 12 send no frame, only a pause and a progress text; "D" is the DumpComplete
    // message.
    append(expected, {"pause 30", "P 11/12 Lecture Touches Physiques...", "pause 30", "P 12/12 Lecture Enregistreur SD...", "D"});
    EXPECT_EQ(rig.timeline.events(), expected);

    const auto progress = progress_of(rig.messages());
    // 101 channel steps plus one progress message for each of the 11 later blocks.
    ASSERT_EQ(progress.size(), 112u);
    for (std::size_t i = 0; i < 101; ++i) {
        // The channels fill the first 40 % of the bar: channel n gives 0.4 × n/101, so channel 101
        // ends exactly at 0.4.
        EXPECT_EQ(progress[i].fraction, 0.4f * (static_cast<float>(i + 1) / 101.0f)) << i;
    }
    EXPECT_EQ(progress[100].fraction, 0.4f);
    // The later blocks take fixed fractions that stop at 0.99; the bar is never set to 1 through a
    // progress message.
    const float block_fractions[] = {0.45f, 0.55f, 0.62f, 0.68f, 0.73f, 0.8f, 0.88f, 0.92f, 0.95f, 0.98f, 0.99f};
    for (std::size_t b = 0; b < 11; ++b) EXPECT_EQ(progress[101 + b].fraction, block_fractions[b]) << b;

    auto* done = as<WorkerMessage::DumpComplete>(rig.messages().back());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text, "Dump Intégral achevé avec succès (12/12 blocs synchronisés).");
    EXPECT_EQ(done->failures, 0u);
    // The port given to the job comes back in the closing message as the same object.
    EXPECT_EQ(done->port.get(), rig.port);
    const TransferBlocks& got = done->blocks;
    // Read from the radio.
    EXPECT_EQ(got.channels[0].Name, "FT8 40m");
    EXPECT_EQ(got.channels[0].FrequencyHz, 7'074'000u);
    EXPECT_EQ(got.channels[99].FrequencyHz, 7'074'000u);
    // The radio holds no channel 7, so the record named "Garde" in `start` comes back blank.
    EXPECT_TRUE(got.channels[6].Blank);
    EXPECT_EQ(got.band_edges[0].LowerHz, 1'810'000u);
    EXPECT_EQ(got.band_edges[0].UpperHz, 1'850'000u);
    // The description is not part of the exchange, so it is kept from the blocks the job was
    // given.
    EXPECT_EQ(got.band_edges[0].Description, start.band_edges[0].Description);
    EXPECT_EQ(got.cw_memories[0].Text, "CQ TEST F4XYZ");
    EXPECT_EQ(got.scope_bands[4].edges[1], (EdgePair{10'100'000, 10'130'000}));
    EXPECT_EQ(got.advanced.SSB_RX_Bass, 2);
    EXPECT_EQ(got.advanced.RF_Power, 50);
    // Carried back untouched.
    EXPECT_EQ(got.rtty_memories, start.rtty_memories);
    EXPECT_EQ(got.data_presets, start.data_presets);
    EXPECT_EQ(got.twin_pbt_notch, start.twin_pbt_notch);
    EXPECT_EQ(got.sd_recorder, start.sd_recorder);
    EXPECT_EQ(got.key_assignments, start.key_assignments);
    EXPECT_EQ(got.dsp_filter_sets[static_cast<std::size_t>(DspMode::FM)],
              start.dsp_filter_sets[static_cast<std::size_t>(DspMode::FM)]);
    EXPECT_EQ(got.dsp_filter_sets[static_cast<std::size_t>(DspMode::SSB)].Shape, FilterShape::Soft);
    // Pointers to members let one loop compare each field; NB_Width was not changed in `start` but
    // must still come back as given.
    for (auto field : {&AdvancedSettings::Drive_Gain, &AdvancedSettings::NB_Depth, &AdvancedSettings::NB_Width,
                       &AdvancedSettings::Attenuator_dB}) {
        EXPECT_EQ(got.advanced.*field, start.advanced.*field);
    }
    EXPECT_EQ(got.advanced.CIV_Baud_Rate, 9600u);
    EXPECT_EQ(got.advanced.Split_Offset_Hz, -1500);
    EXPECT_EQ(got.advanced.RTTY_RX_Bass, 3);
    EXPECT_EQ(got.advanced.RTTY_RX_Treble, start.advanced.RTTY_RX_Treble);
}

TEST(FullDump, AChannelThatDoesNotAnswerKeepsTheAppsRecordAndIsCountedAsAFailure) {
    TransferRig rig;
    fill_radio(rig.radio.state);
    const RadioState radio_before = rig.radio.state;
    const TransferBlocks start = blocks_with_unexchanged_values();
    auto job = rig.job(start);
    // Set only after rig.job(), because the port does not exist before; the predicate silences
    // channel 7's read frame alone.
    rig.port->unanswered = [](std::span<const std::uint8_t> frame) {
        return frame_event(frame) == "1A 00 00 07";
    };
    run_full_dump_job(std::move(job));

    auto kinds = kinds_of(rig.messages());
    std::vector<std::string> expected_kinds;
    // Each channel gives an item message or, for the failed channel 7, a journal line, followed by
    // its progress; then come the 11 block progress messages and "D".
    for (std::size_t i = 0; i < 101; ++i) {
        // Channel 7's failure is journalled as it happens.
        expected_kinds.push_back(i != 6 ? fmt::format("M{}", i) : "L");
        expected_kinds.push_back("P");
    }
    expected_kinds.insert(expected_kinds.end(), 11, "P");
    expected_kinds.push_back("D");
    EXPECT_EQ(kinds, expected_kinds);
    // The failed channel still advances the bar: 7/101 is 6.93, shown as 7 %.
    EXPECT_EQ(progress_of(rig.messages())[6].text, "1/12 Canaux Mémoires : 7/101 (7%)");

    // Every exchange of the dump: the channels, edges, CW memories and bandscope edges one by one, and
    // what the whole-block operations attempted.
    TransferBlocks copy = start;
    // The total counts 101 channels, 30 edges, 8 CW memories and 39 bandscope edges, plus what
    // each whole-block read attempts; blocks without frames add nothing.
    unsigned stacks = 0, decoder = 0, filters = 0, steps = 0;
    events_of(radio_before, [&](SerialPort* p) { return read_band_stacks(p, 0x94, copy.band_stacks); }, &stacks);
    events_of(radio_before, [&](SerialPort* p) { return read_rtty_decoder(p, 0x94, copy.rtty_decoder); }, &decoder);
    events_of(radio_before, [&](SerialPort* p) { return read_dsp_filters(p, 0x94, copy.dsp_filter_sets); }, &filters);
    events_of(radio_before, [&](SerialPort* p) { return read_set_mode_steps(p, 0x94, copy.advanced, nullptr); }, &steps);
    const unsigned exchanges = 101 + stacks + 30 + 8 + decoder + 39 + filters + steps;

    auto* done = as<WorkerMessage::DumpComplete>(rig.messages().back());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text,
              fmt::format("Dump Intégral achevé avec 1 échec(s) sur {} échanges (valeurs non lues conservées). "
                          "Échecs : Canal 07.",
                          exchanges));
    EXPECT_EQ(testing::journal_lines_of(rig.messages()),
              (std::vector<std::string>{"WARN [Dump Intégral] Canal 07 : Timeout CI-V"}));
    EXPECT_EQ(done->failures, 1u);
    EXPECT_EQ(done->port.get(), rig.port);
    // The unanswered channel keeps the record the job was given rather than any partial reply.
    EXPECT_EQ(done->blocks.channels[6], start.channels[6]);
    EXPECT_EQ(done->blocks.channels[0].Name, "FT8 40m");
}

TEST(FullDump, ARadioThatAnswersNothingEndsFailedAndDeliversNoChannel) {
    TransferRig rig;
    // A silent radio answers no frame.
    rig.radio.options.silent = true;
    run_full_dump_job(rig.job(factory_transfer_blocks()));

    // Three channels without a reply stop the dump: no other block starts.
    EXPECT_EQ(kinds_of(rig.messages()), (std::vector<std::string>{"L", "P", "L", "P", "L", "P", "X"}));
    // After three channels without a reply the job ends with "X": the first request counts as a
    // failure, the next two as not sent, and the text names where reading stopped and the seven
    // blocks never started, three of them by name.
    expect_failed(rig.messages().back(),
                  "Dump Intégral interrompu : la radio ne répond pas (1 demande sans réponse, 2 non envoyées). Non lus : Canal 04 à P2 "
                  "et 7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 2 non envoyés : la radio ne "
                  "répond plus. Échecs : Canal 01. Non envoyés : Canal 02, Canal 03.",
                  rig.port);
    // Three frames reached the radio, so nothing was sent after the dump stopped.
    EXPECT_EQ(rig.radio.received().size(), 3u);
}

TEST(FullDump, WithoutChannelsASilentRadioIsStillReportedFailed) {
    // Only whole-block operations fail here: they name what failed too.
    TransferRig rig;
    rig.radio.options.silent = true;
    // With no channels the first exchanges belong to the band stacks, so the same three-request
    // stop names stacks 1 to 3 of band 1.
    TransferBlocks blocks = factory_transfer_blocks();
    blocks.channels.clear();
    run_full_dump_job(rig.job(blocks));
    expect_failed(rig.messages().back(),
                  "Dump Intégral interrompu : la radio ne répond pas (1 demande sans réponse, 2 non envoyées). Non lus : Piles de "
                  "bandes après Bande 1 Pile 3 et 6 blocs (Limites de bandes, Mémoires CW, Décodeur RTTY et 3 autres). 2 non envoyés : la radio ne répond plus. "
                  "Échecs : Bande 1 Pile 1. Non envoyés : Bande 1 Pile 2, Bande 1 Pile 3.",
                  rig.port);
}

// The channel counter always reads out of 101 while the percentage uses the channels actually
// present: with three channels, 1/3 shows 33 % and 2/3 shows 67 %.
TEST(FullDump, FewerChannelsStillShowOutOf101AndEndBlockOneAt04) {
    const struct {
        std::size_t channels;
        std::vector<std::string> texts;
    } cases[] = {
        {3,
         {"1/12 Canaux Mémoires : 1/101 (33%)", "1/12 Canaux Mémoires : 2/101 (67%)",
          "1/12 Canaux Mémoires : 3/101 (100%)", "2/12 Lecture 33 Piles de Bandes (1A 01)..."}},
        {0, {"2/12 Lecture 33 Piles de Bandes (1A 01)..."}},
    };
    for (const auto& c : cases) {
        TransferRig rig;
        TransferBlocks blocks = factory_transfer_blocks();
        // Zero channels is valid: block 1 then gives no progress at all and the first text is
        // block 2's.
        blocks.channels.resize(c.channels);
        run_full_dump_job(rig.job(blocks));
        const auto progress = progress_of(rig.messages());
        // One progress message per channel plus one for each of the 11 later blocks.
        ASSERT_EQ(progress.size(), c.channels + 11);
        for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(progress[i].text, c.texts[i]);
        if (c.channels == 3) {
            // The bar still reaches 0.4 at the last channel whatever the count: 0.4 × 1/3 after
            // the first of three.
            EXPECT_EQ(progress[0].fraction, 0.4f * (1.0f / 3.0f));
            EXPECT_EQ(progress[2].fraction, 0.4f);
        }
        auto* done = as<WorkerMessage::DumpComplete>(rig.messages().back());
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->blocks.channels.size(), c.channels);
        EXPECT_EQ(done->text, "Dump Intégral achevé avec succès (12/12 blocs synchronisés).");
    }
}

// Blocks whose values differ from the radio's factory state, so that a restore shows on the radio.
TransferBlocks blocks_to_restore() {
    // Starts from values a dump does not exchange, so the same blocks serve the tests comparing a
    // dump with a restore.
    TransferBlocks blocks = blocks_with_unexchanged_values();
    blocks.channels[0].Name = "Balise";
    blocks.channels[0].FrequencyHz = 28'200'000;
    // A blank channel is expected to leave memory 3 empty on the radio.
    blocks.channels[2].Blank = true;
    blocks.band_edges[0].LowerHz = 1'830'000;
    blocks.band_edges[0].UpperHz = 1'840'000;
    blocks.cw_memories[1].Text = "5NN TU";
    // These show on the radio as the raw setting and level checked at the end of the restore test.
    blocks.advanced.SSB_RX_Bass = -3;
    blocks.advanced.RF_Power = 25;
    return blocks;
}

TEST(FullRestore, WritesTheTwelveBlocksInOrderWithEveryPauseAndProgress) {
    TransferRig rig;
    const RadioState radio_before = rig.radio.state;
    const TransferBlocks start = blocks_to_restore();
    run_full_restore_job(rig.job(start));

    Events expected;
    // Each channel is one write frame; the progress text shows the record's own Channel number
    // while the percentage uses its position i + 1.
    for (std::size_t i = 0; i < start.channels.size(); ++i) {
        const MemoryChannel& c = start.channels[i];
        append(expected, {frame_event(*memory_write_frame(0x94, c)),
                          fmt::format("P 1/12 Canaux Mémoires : {}/101 ({}%)", c.Channel, percent_of(i + 1, 101)),
                          "pause 30"});
    }
    // Every whole-block write is replayed against this same unchanged copy of the radio as the
    // restore found it.
    RadioState state = radio_before;
    expected.push_back("P 2/12 Écriture 33 Piles de Bandes...");
    append(expected, events_of(state, [&](SerialPort* p) { return write_band_stacks(p, 0x94, start.band_stacks); }));
    expected.push_back("pause 30");
    expected.push_back("P 3/12 Écriture 30 Band Edges...");
    // Restore writes are followed by 30 pauses, where dump reads were followed by 25 pauses.
    for (const auto& edge : start.band_edges) append(expected, {frame_event(*build_band_edge_write(0x94, edge)), "pause 30"});
    expected.push_back("pause 30");
    expected.push_back("P 4/12 Écriture Mémoires CW...");
    for (const auto& m : start.cw_memories) append(expected, {frame_event(*build_cw_memory_write(0x94, m)), "pause 30"});
    expected.push_back("pause 30");
    expected.push_back("P 5/12 Écriture Mémoires RTTY...");
    // The RTTY memories send nothing: eight pauses only, as the FT8 presets below give four.
    append(expected, Events(8, "pause 30"));
    expected.push_back("pause 30");
    expected.push_back("P 6/12 Écriture Décodeur RTTY...");
    append(expected, events_of(state, [&](SerialPort* p) { return write_rtty_decoder(p, 0x94, start.rtty_decoder); }));
    expected.push_back("pause 30");
    expected.push_back("P 7/12 Écriture Bandscope...");
    append(expected, events_of(state, [&](SerialPort* p) { return write_scope_edges(p, 0x94, start.scope_bands); }));
    expected.push_back("pause 30");
    expected.push_back("P 8/12 Écriture Presets FT8...");
    append(expected, Events(4, "pause 30"));
    expected.push_back("pause 30");
    expected.push_back("P 9/12 Écriture Filtres DSP...");
    append(expected, events_of(state, [&](SerialPort* p) { return write_dsp_filters(p, 0x94, start.dsp_filter_sets); }));
    expected.push_back("pause 30");
    expected.push_back("P 10/12 Écriture Set Mode...");
    append(expected,
           events_of(state, [&](SerialPort* p) { return write_set_mode_steps(p, 0x94, start.advanced, nullptr); }));
    append(expected, {"pause 30", "P 11/12 Écriture Touches...", "pause 30", "P 12/12 Écriture Enregistreur SD...", "F"});
    EXPECT_EQ(rig.timeline.events(), expected);

    const auto progress = progress_of(rig.messages());
    ASSERT_EQ(progress.size(), 112u);
    EXPECT_EQ(progress[100].fraction, 0.4f);
    EXPECT_EQ(progress[111].fraction, 0.99f);
    // No failures, and the closing line is informational.
    expect_finished(rig.messages().back(), "Restore Intégral achevé avec succès vers l'IC-7300.", 0, rig.port);
    EXPECT_EQ(as<WorkerMessage::Finished>(rig.messages().back())->closing_kind(), LogKind::Info);
    // A restore reports no item message; MemoryItem belongs to dumps.
    EXPECT_FALSE(std::any_of(rig.messages().begin(), rig.messages().end(),
                             [](const WorkerMessage& m) { return as<WorkerMessage::MemoryItem>(m) != nullptr; }));

    // The values reached the radio, which works as it was found: on its VFO, in its mode.
    const RadioState& radio = rig.radio.state;
    // After the writes the radio is off memory mode, memory 0 is selected and its filter mode and
    // filter are as before.
    EXPECT_FALSE(radio.memory_mode);
    EXPECT_EQ(radio.selected_memory, 0);
    EXPECT_EQ(radio.filters.mode, radio_before.filters.mode);
    EXPECT_EQ(radio.filters.filter, radio_before.filters.filter);
    EXPECT_EQ(radio.memories[0].receive.frequency_hz, 28'200'000u);
    EXPECT_EQ(radio.memories[0].name, "Balise    ");
    EXPECT_TRUE(radio.memories[2].empty);
    EXPECT_EQ(radio.band_edges[0], (testing::SimEdge{1'830'000, 1'840'000}));
    EXPECT_EQ(radio.keyer_memories[1], "5NN TU");
    EXPECT_EQ(radio.settings.items.at(2), (std::vector<std::uint8_t>{0x02}));
    EXPECT_EQ(radio.settings.levels.at(0x0A), 64u);
}

// A write that went out and got no answer may be on the radio: counted as a failure, named so.
TEST(FullRestore, AnUnansweredWriteIsCountedAndNamedAsMaybeWritten) {
    TransferRig rig;
    const TransferBlocks start = blocks_to_restore();
    auto job = rig.job(start);
    // Matches any write of band-edge slot 5, whose frame starts "1E 03 05 ".
    rig.port->unanswered = [](std::span<const std::uint8_t> frame) {
        return frame_event(frame).starts_with("1E 03 05 ");
    };
    run_full_restore_job(std::move(job));

    // A default state, the same state the rig's radio started from, since this rig's radio was
    // never filled.
    RadioState fresh;
    unsigned stacks = 0, decoder = 0, scope = 0, filters = 0, steps = 0;
    events_of(fresh, [&](SerialPort* p) { return write_band_stacks(p, 0x94, start.band_stacks); }, &stacks);
    events_of(fresh, [&](SerialPort* p) { return write_rtty_decoder(p, 0x94, start.rtty_decoder); }, &decoder);
    events_of(fresh, [&](SerialPort* p) { return write_scope_edges(p, 0x94, start.scope_bands); }, &scope);
    events_of(fresh, [&](SerialPort* p) { return write_dsp_filters(p, 0x94, start.dsp_filter_sets); }, &filters);
    events_of(fresh, [&](SerialPort* p) { return write_set_mode_steps(p, 0x94, start.advanced, nullptr); }, &steps);
    // The restore replays write_scope_edges for the bandscope count, where the dump used a fixed
    // 39 reads.
    const unsigned exchanges = 101 + stacks + 30 + 8 + decoder + scope + filters + steps;
    // One failure is expected, named as possibly written because the frame went out without a
    // reply.
    expect_finished(rig.messages().back(),
                    fmt::format("Restore Intégral achevé avec 1 échec(s) sur {} échanges vers l'IC-7300. Échecs : Slot 05 "
                                "(sans réponse, peut-être écrit).",
                                exchanges),
                    1, rig.port);
}

// A free band-edge slot is left as the radio holds it (no documented command empties one): no frame,
// no failure, one warning that names it, and the restore is still a success.
TEST(FullRestore, FreeBandEdgeSlotsAreLeftOutWithOneWarning) {
    TransferRig rig;
    TransferBlocks blocks = factory_transfer_blocks();
    // Slots 5 and 21 are given as free records; they must send no frame, count no failure and
    // still leave the restore a success.
    blocks.band_edges[4] = BandEdge{5, false, "Slot 05 (Libre)", 0, 0};
    blocks.band_edges[20] = BandEdge{21, false, "Slot 21 (Libre)", 0, 0};
    run_full_restore_job(rig.job(blocks));
    std::vector<std::uint8_t> slots;
    for (const auto& f : rig.radio.received())
        if (f.size() > 7 && f[4] == 0x1E && f[5] == 0x03) slots.push_back(f[6]);
    // Thirty slots less the two free ones.
    EXPECT_EQ(slots.size(), 28u);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 0x05), 0);
    // Slot 21 is carried as byte 0x21, its decimal digits in the two halves of the byte, as
    // channel numbers are.
    EXPECT_EQ(std::count(slots.begin(), slots.end(), 0x21), 0);
    std::vector<LogEntry> lines;
    for (const auto& m : rig.messages())
        if (const auto* line = as<WorkerMessage::JournalLine>(m)) lines.push_back(line->entry);
    // The two skipped slots share one warning rather than one line each.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, LogKind::Warn);
    EXPECT_EQ(lines[0].message,
              "[CI-V 1E 03] Slots vides non envoyés : 05, 21 (aucune commande CI-V ne vide un slot de l'IC-7300 : la "
              "radio garde ce qu'elle y tient).");
    expect_finished(rig.messages().back(), "Restore Intégral achevé avec succès vers l'IC-7300.", 0, rig.port);
}

// Names and keyer texts the radio can hold only cut or folded are restored so, told in one line
// with what the radio got, and the restore is then no success.
TEST(FullRestore, TextsTheRadioGotChangedAreToldAndTheRestoreIsNoSuccess) {
    TransferRig rig;
    TransferBlocks blocks = factory_transfer_blocks();
    // Eleven letters are cut to the ten a name holds; accents are folded, a line break becomes a
    // space and lower case is raised, as the journal line below shows.
    blocks.channels[6].Name = "ABCDEFGHIJK";
    blocks.channels[11].Name = "Père Noël";
    blocks.channels[12].Name = "AB\nCD";
    blocks.cw_memories[2].Text = "cq de f4xyz";
    run_full_restore_job(rig.job(blocks));

    EXPECT_EQ(testing::journal_lines_of(rig.messages()),
              std::vector<std::string>{
                  "WARN [Restore Intégral] Textes adaptés à la radio : Canal 07 : « ABCDEFGHIJK » → « ABCDEFGHIJ » ; "
                  "Canal 12 : « Père Noël » → « Pere Noel » ; Canal 13 : « AB¶CD » → « AB CD » ; Mémoire CW M3 : "
                  "« cq de f4xyz » → « CQ DE F4XYZ »."});
    // No failure is counted, yet the text drops "succès" and the closing kind is a warning.
    expect_finished(rig.messages().back(), "Restore Intégral achevé vers l'IC-7300. 4 textes adaptés à la radio.", 0,
                    rig.port);
    EXPECT_EQ(as<WorkerMessage::Finished>(rig.messages().back())->closing_kind(), LogKind::Warn);
    // Names come back padded with spaces to ten characters.
    EXPECT_EQ(rig.radio.state.memory(7).name, "ABCDEFGHIJ");
    EXPECT_EQ(rig.radio.state.memory(12).name, "Pere Noel ");
    EXPECT_EQ(rig.radio.state.memory(13).name, "AB CD     ");
    EXPECT_EQ(rig.radio.state.keyer_memories[2], "CQ DE F4XYZ");
}

// The memory that gives up the contest number is written before the one that takes it.
TEST(FullRestore, TheCwMemoryTakingTheContestNumberGoesLast) {
    TransferRig rig;
    // The radio's M2 already holds the '*', and the new M1 takes it, so M2 must be rewritten
    // first.
    rig.radio.state.keyer_memories[1] = "5NN *";
    TransferBlocks blocks = factory_transfer_blocks();
    blocks.cw_memories[0].Text = "CQ TEST *";
    blocks.cw_memories[1].Text = "5NN";
    run_full_restore_job(rig.job(blocks));
    std::vector<std::uint8_t> order;
    for (const auto& f : rig.radio.received())
        if (f.size() > 7 && f[4] == 0x1A && f[5] == 0x02) order.push_back(f[6]);
    EXPECT_EQ(order, (std::vector<std::uint8_t>{2, 3, 4, 5, 6, 7, 8, 1}));
    EXPECT_EQ(rig.radio.state.keyer_memories[0], "CQ TEST *");
    expect_finished(rig.messages().back(), "Restore Intégral achevé avec succès vers l'IC-7300.", 0, rig.port);
}

// Records a file can hold and the radio cannot, restored to the simulated radio: not one frame goes
// out for them, each counts as a failure, the rest is written and the closing text is no success.
TEST(FullRestore, ValuesTheRadioCannotHoldSendNoFrame) {
    // Eleven failures are expected: channels 5 to 10 (six), band stack 14 MHz register 2,
    // band-edge slot 3, bandscope range 2, the SSB FIL2 width and RF power; the CW text is adapted
    // and does not count.
    TransferRig rig;
    TransferBlocks blocks = factory_transfer_blocks();
    blocks.channels[4].FrequencyHz = 145'500'000;                                    // beyond 74.8 MHz
    blocks.channels[5].Duplex = DuplexMode::Plus;                                   // wraps past 2^64
    blocks.channels[5].OffsetHz = std::numeric_limits<std::uint64_t>::max() - 1'000;
    blocks.channels[6].ToneHz = 0;                                                  // no tone of the list
    blocks.channels[7].TSqlHz = 65535;
    blocks.channels[8].FrequencyHz = 1;
    blocks.band_stacks[4].registers[1].FrequencyHz = 29'999;                        // band 14 MHz, register 2
    blocks.band_edges[2].LowerHz = 2'100'000;                                        // slot 3 inverted
    blocks.band_edges[2].UpperHz = 2'000'000;
    blocks.scope_bands[1].edges[0] = EdgePair{1'500'000, 2'000'000};                 // range 2 starts at 1.6 MHz
    blocks.channels[9].Select = 4;                                                   // no group ★4
    blocks.cw_memories[2].Text = "tu-73";  // sent as the keyer holds it, '-' as a space: no failure
    blocks.dsp_filter_sets[static_cast<std::size_t>(DspMode::SSB)].FIL2_Hz = 2'450;  // between two widths
    blocks.advanced.RF_Power = 150;
    run_full_restore_job(rig.job(blocks));

    // Counts the frames the radio received whose bytes after the four-byte header begin with
    // `head`.
    const auto sent_with = [&](std::vector<std::uint8_t> head) {
        const auto& frames = rig.radio.received();
        return std::count_if(frames.begin(), frames.end(), [&](const std::vector<std::uint8_t>& f) {
            return f.size() >= 4 + head.size() && std::equal(head.begin(), head.end(), f.begin() + 4);
        });
    };
    // Channels 5 to 10 as byte pairs 00 05 … 00 10: none of their write frames went out.
    for (const std::uint8_t channel : {0x05, 0x06, 0x07, 0x08, 0x09, 0x10})
        EXPECT_EQ(sent_with({0x1A, 0x00, 0x00, channel}), 0) << int(channel);
    EXPECT_EQ(sent_with({0x08}), 0);  // no channel is ever selected
    // Channel 4 is still written once, so the held-back records do not stop the rest of the block.
    EXPECT_EQ(sent_with({0x1A, 0x00, 0x00, 0x04}), 1);
    EXPECT_EQ(sent_with({0x1A, 0x01, 0x05, 0x02}), 0);
    // Register 1 of the same band goes out while register 2 is held back.
    EXPECT_EQ(sent_with({0x1A, 0x01, 0x05, 0x01}), 1);
    EXPECT_EQ(sent_with({0x1E, 0x03, 0x03}), 0);
    EXPECT_EQ(sent_with({0x27, 0x1E, 0x02, 0x01}), 0);
    EXPECT_EQ(sent_with({0x1A, 0x02, 0x03}), 1);
    EXPECT_EQ(rig.radio.state.keyer_memories[2], "TU 73");
    EXPECT_EQ(sent_with({0x06, 0x01, 0x02}), 0);  // the SSB FIL2 width is not even selected
    EXPECT_EQ(sent_with({0x14, 0x0A}), 0);
    // Memory 5 of the fresh radio stays empty because its out-of-range write never went out.
    EXPECT_EQ(rig.radio.state.memory(5).empty, true);

    auto* finished = as<WorkerMessage::Finished>(rig.messages().back());
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->failures, 11u);
    EXPECT_EQ(finished->text.find("succès"), std::string::npos) << finished->text;
}

// What a dump reads of the channels, a restore into another radio writes back whole: the select
// group beside the split bit, and names of every printable character.
TEST(FullTransfers, ADumpRestoredGivesEveryChannelBackWithItsSelectGroup) {
    RadioState source;
    for (std::uint16_t n = 1; n <= 8; ++n) {
        // Seven memories are set on channels 1 to 7 and the eighth on channel 101, so the last
        // channel is covered too.
        SimMemoryChannel& channel = source.memory(n == 8 ? 101 : n);
        channel.empty = false;
        // n % 4 gives group 1 to channel 1 and group 0 to channel 101, which are the values
        // checked after the dump.
        channel.select_group = static_cast<std::uint8_t>(n % 4);
        channel.receive = {29'600'000 + n * 10'000u, 0x05, 1, 0x01, 885, 885};
        channel.transmit = channel.receive;
        channel.split = n % 2 == 1;
        // Odd channels are split with the transmit frequency 100 kHz below receive.
        if (channel.split) channel.transmit.frequency_hz -= 100'000;
        // The doubled braces are fmt escapes, so n = 1 gives "R1~[*]{}  ", ten characters.
        channel.name = fmt::format("R{}~[*]{{}}  ", n);  // ten characters
    }
    TransferRig dump;
    dump.radio.state = source;
    run_full_dump_job(dump.job(factory_transfer_blocks()));
    auto* done = as<WorkerMessage::DumpComplete>(dump.messages().back());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->blocks.channels[0].Select, 1);
    EXPECT_EQ(done->blocks.channels[100].Select, 0);

    TransferRig restore;
    // A second rig with a default radio receives the dumped blocks; all 101 memories must then
    // equal the source, empty ones included.
    run_full_restore_job(restore.job(done->blocks));
    for (std::uint16_t n = 1; n <= 101; ++n)
        EXPECT_EQ(restore.radio.state.memory(n), source.memory(n)) << "channel " << n;
}

// What the range check held back never reached the radio: the closing text counts it apart from
// the exchanges, of which none failed here, each for its own reason, and does not call the restore
// a success.
TEST(FullRestore, ItemsHeldBackAreCountedApartFromRefusals) {
    TransferRig rig;
    TransferBlocks blocks = factory_transfer_blocks();
    blocks.channels[4].FrequencyHz = 145'500'000;
    blocks.band_edges[2].LowerHz = 2'100'000;
    blocks.band_edges[2].UpperHz = 2'000'000;
    // Together with the out-of-range channel and the inverted slot, three items are held back and
    // none is counted as a failed exchange.
    blocks.advanced.VOX_Delay_ms = 250;
    run_full_restore_job(rig.job(blocks));

    auto* finished = as<WorkerMessage::Finished>(rig.messages().back());
    ASSERT_NE(finished, nullptr);
    // Nothing failed on the line, yet held-back items make the closing a warning.
    EXPECT_EQ(finished->closing_kind(), LogKind::Warn);
    EXPECT_TRUE(finished->text.starts_with("Restore Intégral achevé avec 0 échec(s) sur ")) << finished->text;
    EXPECT_TRUE(finished->text.ends_with(" échanges vers l'IC-7300 (2 non envoyés : hors de la plage de l'IC-7300, 1 "
                                         "non envoyé : limites dans le mauvais ordre). Non envoyés : Canal 05, Slot "
                                         "03, VOX Delay."))
        << finished->text;
    const auto lines = testing::journal_lines_of(rig.messages());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ERR [Restore Intégral] Slot 03 : limite basse 2 100 000 Hz au-dessus de la limite haute 2 000 "
                        "000 Hz, non envoyé"),
              lines.end());
}

// A silent radio stops the restore early, while a radio that refuses every request lets it run
// through all 112 steps and still ends failed.
TEST(FullRestore, ARadioThatAnswersNothingOrRefusesEverythingEndsFailed) {
    const struct {
        bool silent;
        std::size_t progress;  // a silent radio stops the job after three exchanges; a refusing one does not
        std::string text_start;
    } cases[] = {
        {true, 3,
         "Restore Intégral interrompu : la radio ne répond pas (1 demande sans réponse, 2 non envoyées). Non écrits : Canal 04 à P2 et "
         "7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 2 non envoyés : la radio ne répond "
         "plus. Échecs : Canal 01 (sans réponse, peut-être écrit). Non envoyés : Canal 02, Canal 03."},
        {false, 112, "Restore Intégral : la radio a refusé toutes les demandes (NAK 0xFA | TX: [FE FE 94 E0 1A 00 00 01 "},
    };
    for (const auto& c : cases) {
        TransferRig rig;
        rig.radio.options.silent = c.silent;
        // Each case sets exactly one of the two options, never both.
        rig.radio.options.nak_all = !c.silent;
        run_full_restore_job(rig.job(factory_transfer_blocks()));
        std::vector<std::string> expected_kinds(c.progress, "P");
        expected_kinds.push_back("X");
        auto kinds = kinds_of(rig.messages());
        // std::erase removes every "L" entry and returns how many it removed, so the remaining
        // kinds are only progress messages and the final "X".
        const auto lines = static_cast<std::size_t>(std::erase(kinds, "L"));
        EXPECT_EQ(kinds, expected_kinds);
        // Each exchange failed, each has its line.
        EXPECT_GE(lines, c.progress);
        const auto* failed = as<WorkerMessage::Failed>(rig.messages().back());
        ASSERT_NE(failed, nullptr);
        EXPECT_TRUE(failed->text.starts_with(c.text_start)) << failed->text;
        EXPECT_EQ(failed->port.get(), rig.port);
    }
}

// Runs each job once with a live inbox and once with its receiver dropped, then compares what went
// out.
TEST(FullTransfers, AReceiverDroppedBeforeTheStartStillSendsEveryFrameThenReleasesThePort) {
    const struct {
        void (*run)(TransferJob);
    } cases[] = {{run_full_dump_job}, {run_full_restore_job}};
    for (const auto& c : cases) {
        TransferRig delivered;
        c.run(delivered.job(blocks_to_restore()));
        TransferRig dropped;
        auto job = dropped.job(blocks_to_restore());
        // Dropped before the job starts, so every message the job sends finds no receiver.
        dropped.inbox.drop();
        c.run(std::move(job));
        // Both runs must send the same frames: a dropped receiver neither stops nor changes the
        // exchanges.
        EXPECT_EQ(dropped.frames(), delivered.frames());
        EXPECT_TRUE(dropped.messages().empty());
        // The port's history shows it was released once and nothing else.
        EXPECT_EQ(dropped.history, (std::vector<std::string>{"released"}));
    }
}


TEST(FullTransfers, AnExceptionEndsTheJobFailedWithThePort) {
    const struct {
        void (*run)(TransferJob);
        const char* text;
    } cases[] = {
        {run_full_dump_job, "Dump Intégral interrompu par une erreur interne."},
        {run_full_restore_job, "Restore Intégral interrompu par une erreur interne."},
    };
    for (const auto& c : cases) {
        testing::FakeTime time;
        auto [sender, receiver] = make_channel<WorkerMessage>();
        auto port = std::make_unique<ThrowingPort>();
        // Kept before the move, so the Failed message can be checked to carry this same port back.
        const SerialPort* raw = port.get();
        testing::CapturedLog log;
        c.run(TransferJob{std::move(sender), factory_transfer_blocks(), std::move(port), 0x94});
        auto messages = testing::take_all(receiver);
        // The exception ends the job with a single Failed message and nothing before it.
        ASSERT_EQ(kinds_of(messages), (std::vector<std::string>{"X"})) << c.text;
        expect_failed(messages[0], c.text, raw);
        // What was thrown, in the developer's words, is for the log alone.
        const std::string text = c.text;
        // The log line is "error ", the closing text without its final full stop, then " : panne
        // simulée"; substr drops that stop, so the dump case logs "error Dump Intégral interrompu
        // par une erreur interne : panne simulée".
        EXPECT_EQ(log.text(), fmt::format("error {} : panne simulée\n", text.substr(0, text.size() - 1)));
    }
}

}  // namespace
}  // namespace varnolt
