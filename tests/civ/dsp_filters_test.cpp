#include "civ/dsp_filters.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "civ/transport.hpp"
#include "support/radio_bench.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::RadioBench;
using Bytes = std::vector<std::uint8_t>;

// An index byte stands for one width of its mode's grid; a byte that is not BCD or lies beyond the
// mode's widest is no width at all, never a width chosen in its place.
TEST(DspWidths, IndexReadFromTheRadio) {
    struct Case {
        DspMode mode;
        std::uint8_t byte;
        std::optional<std::uint32_t> hz;
    };
    const Case cases[] = {
        {DspMode::AM, 0x49, 10000},         {DspMode::AM, 0x00, 200},          {DspMode::AM, 0x50, std::nullopt},
        {DspMode::AM, 0x4A, std::nullopt},  {DspMode::AM, 0xA0, std::nullopt}, {DspMode::AM, 0xFD, std::nullopt},
        {DspMode::SSB, 0x00, 50},           {DspMode::SSB, 0x09, 500},         {DspMode::CW, 0x10, 600},
        {DspMode::SSB, 0x40, 3600},         {DspMode::SSB, 0x41, std::nullopt}, {DspMode::SSB, 0x99, std::nullopt},
        {DspMode::RTTY, 0x31, 2700},        {DspMode::RTTY, 0x32, std::nullopt}, {DspMode::RTTY, 0x4A, std::nullopt},
        {DspMode::FM, 0x00, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(width_from_index(c.mode, c.byte), c.hz)
            << static_cast<int>(c.mode) << " byte " << static_cast<int>(c.byte);
}

// A width off the radio's grid is not rounded to a neighbour: it has no index.
TEST(DspWidths, IndexSentToTheRadio) {
    struct Case {
        DspMode mode;
        std::uint32_t hz;
        std::optional<std::uint8_t> byte;
    };
    const Case cases[] = {
        {DspMode::SSB, 50, 0x00},           {DspMode::SSB, 100, 0x01},          {DspMode::CW, 500, 0x09},
        {DspMode::SSB, 600, 0x10},          {DspMode::SSB, 2400, 0x28},         {DspMode::SSB, 3600, 0x40},
        {DspMode::SSB, 0, std::nullopt},    {DspMode::SSB, 49, std::nullopt},   {DspMode::CW, 499, std::nullopt},
        {DspMode::SSB, 550, std::nullopt},  {DspMode::SSB, 5000, std::nullopt}, {DspMode::AM, 200, 0x00},
        {DspMode::AM, 400, 0x01},           {DspMode::AM, 3600, 0x17},          {DspMode::AM, 10000, 0x49},
        {DspMode::AM, 399, std::nullopt},   {DspMode::AM, 25000, std::nullopt}, {DspMode::RTTY, 2700, 0x31},
        {DspMode::RTTY, 2800, std::nullopt}, {DspMode::FM, 15000, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index_for_width(c.mode, c.hz), c.byte) << static_cast<int>(c.mode) << " " << c.hz << " Hz";
}

TEST(DspWidths, EveryGridWidthReadsBackUnchanged) {
    for (std::uint32_t hz = 200; hz <= 10000; hz += 200)
        EXPECT_EQ(width_from_index(DspMode::AM, *index_for_width(DspMode::AM, hz)), hz);
    for (std::uint32_t hz = 50; hz <= 3600; hz += hz < 500 ? 50 : 100)
        EXPECT_EQ(width_from_index(DspMode::SSB, *index_for_width(DspMode::SSB, hz)), hz);
}

TEST(DspWidths, WidthReplyIsExactlyEightBytes) {
    EXPECT_EQ(parse_width_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x03, 0x28, 0xFD}, DspMode::SSB).value(), 2400u);
    EXPECT_EQ(parse_width_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x03, 0xFD}, DspMode::SSB).error(),
              "Réponse corrompue (longueur 7 au lieu de 8) | RX: [FE FE E0 94 1A 03 FD]");
    EXPECT_EQ(parse_width_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x03, 0x2A, 0xFD}, DspMode::SSB).error(),
              "Réponse corrompue (indice de largeur 0x2A, hors des valeurs de l'IC-7300) | RX: [FE FE E0 94 1A 03 2A FD]");
}

TEST(DspModeAndFilter, ReplyDecoding) {
    struct Case {
        Bytes reply;
        std::uint8_t mode, filter;
    };
    const Case cases[] = {
        {{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x01, 0x02, 0xFD}, 0x01, 2},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x07, 0x03, 0xFD}, 0x07, 3},
        // A radio at address 04: the mode is the byte after the header's 04 04, not after the first 04.
        {{0xFE, 0xFE, 0xE0, 0x04, 0x04, 0x01, 0x02, 0xFD}, 0x01, 2},
    };
    for (const Case& c : cases) {
        const auto result = parse_mode_and_filter_reply(c.reply);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result->mode, c.mode);
        EXPECT_EQ(result->filter, c.filter);
    }
    EXPECT_EQ(parse_mode_and_filter_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD}).error(),
              "Réponse mode/filtre 04 non trouvée");
    const struct {
        Bytes reply;
        const char* error;
    } corrupt[] = {
        {{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x03, 0xFD}, "Réponse corrompue (longueur 7 au lieu de 8) | RX: [FE FE E0 94 04 03 FD]"},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x03, 0x00, 0xFD},
         "Réponse corrompue (filtre = 0x00, hors des valeurs de l'IC-7300) | RX: [FE FE E0 94 04 03 00 FD]"},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x06, 0x01, 0xFD},
         "Réponse corrompue (mode = 0x06, hors des valeurs de l'IC-7300) | RX: [FE FE E0 94 04 06 01 FD]"},
    };
    for (const auto& c : corrupt) EXPECT_EQ(parse_mode_and_filter_reply(c.reply).error(), c.error);
}

DspFilterSets distinctive_sets() {
    DspFilterSets sets{};
    sets[static_cast<std::size_t>(DspMode::SSB)] = {FilterShape::Sharp, 3600, 2400, 500};
    sets[static_cast<std::size_t>(DspMode::CW)] = {FilterShape::Soft, 1200, 500, 50};
    sets[static_cast<std::size_t>(DspMode::RTTY)] = {FilterShape::Sharp, 2700, 500, 250};
    sets[static_cast<std::size_t>(DspMode::AM)] = {FilterShape::Soft, 10000, 6000, 200};
    sets[static_cast<std::size_t>(DspMode::FM)] = {FilterShape::Soft, 15000, 10000, 7000};
    return sets;
}

TEST(DspFilterBlocks, WriteThenReadBackAndTheSelectionIsPutBack) {
    RadioBench bench;
    bench.radio.state.filters.mode = 0x07;  // CW-R, FIL2
    bench.radio.state.filters.filter = 2;
    const DspFilterSets sent = distinctive_sets();
    LogList log;
    // Twelve widths, with the selection noted first (04) and put back at the end (06).
    EXPECT_EQ(write_dsp_filters(&bench.port, 0x94, sent, &log), (BlockSummary{14, 0, 0, 3}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, not_available_text("Largeurs des filtres DSP FM"));
    EXPECT_EQ(bench.radio.state.filters.mode, 0x07);
    EXPECT_EQ(bench.radio.state.filters.filter, 2);
    const auto bodies = bench.bodies();
    EXPECT_EQ(bodies.front(), (Bytes{0x04}));
    EXPECT_EQ(bodies[1], (Bytes{0x06, 0x01, 0x01}));
    EXPECT_EQ(bodies[2], (Bytes{0x1A, 0x03, 0x40}));
    EXPECT_EQ(bodies.back(), (Bytes{0x06, 0x07, 0x02}));
    for (const auto& body : bodies) EXPECT_NE(body, (Bytes{0x06, 0x05, 0x01})) << "FM widths are fixed";

    DspFilterSets back{};
    EXPECT_EQ(read_dsp_filters(&bench.port, 0x94, back), (BlockSummary{14, 0, 0, 3}));
    for (const DspModeRow& row : kDspModeTable) {
        const auto i = static_cast<std::size_t>(row.mode);
        if (row.fixed_widths) {
            EXPECT_EQ(back[i], DspFilterSet{});
            continue;
        }
        EXPECT_EQ(back[i].FIL1_Hz, sent[i].FIL1_Hz) << row.name;
        EXPECT_EQ(back[i].FIL2_Hz, sent[i].FIL2_Hz) << row.name;
        EXPECT_EQ(back[i].FIL3_Hz, sent[i].FIL3_Hz) << row.name;
        EXPECT_EQ(back[i].Shape, DspFilterSet{}.Shape) << "the shape is never exchanged";
    }
}

TEST(DspFilterBlocks, Pauses) {
    RadioBench bench;
    DspFilterSets sets = distinctive_sets();
    read_dsp_filters(&bench.port, 0x94, sets);
    auto sleeps = bench.time.clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 60ms), 12);
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 30ms), 12);
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 50ms), 1);

    RadioBench writing;
    write_dsp_filters(&writing.port, 0x94, sets);
    sleeps = writing.time.clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 50ms), 25);
}

// Without the mode in use the walk is not made: nothing is selected, so nothing needs putting back,
// and each width is named as not read for that reason, never sent.
TEST(DspFilterBlocks, WithoutTheModeInUseNoModeIsSelectedAndEachWidthIsNamedNotSent) {
    RadioBench bench(false);
    bench.port.script_reply(Bytes{});
    DspFilterSets sets = distinctive_sets();
    const DspBlockSummary summary = read_dsp_filters(&bench.port, 0x94, sets);
    EXPECT_EQ(static_cast<const BlockSummary&>(summary), (BlockSummary{13, 13, 0, 3}));
    EXPECT_EQ(summary.mode_unknown, 12u);
    EXPECT_EQ(summary.exchanged(), 1u);
    EXPECT_EQ(summary.failures[0], (ItemFailure{"Mode et filtre en cours (04)", "Timeout CI-V"}));
    EXPECT_EQ(summary.failures[1], (ItemFailure{"Filtre DSP SSB FIL1", std::string(kModeUnknownRead)}));
    EXPECT_EQ(summary.radio_left, "");
    EXPECT_EQ(sets, distinctive_sets());
    EXPECT_EQ(bench.bodies(), (std::vector<Bytes>{{0x04}}));

    RadioBench writing(false);
    writing.port.script_reply(Bytes{});
    EXPECT_EQ(write_dsp_filters(&writing.port, 0x94, sets).failures.back(),
              (ItemFailure{"Filtre DSP AM FIL3", std::string(kModeUnknownWrite)}));
    EXPECT_EQ(writing.bodies(), (std::vector<Bytes>{{0x04}}));
}

TEST(DspFilterBlocks, ARefusedSelectionOrWidthIsCounted) {
    const struct {
        std::vector<std::vector<std::uint8_t>> refused;
        BlockSummary read, write;
    } cases[] = {
        // The mode in use refused: no mode is selected, the twelve widths are not sent.
        {{{0x04}}, {13, 12, 1, 3}, {13, 12, 1, 3}},
        // Every selection refused: the radio stayed in its mode, nothing is put back.
        {{{0x06}}, {13, 0, 12, 3}, {13, 0, 12, 3}},
        // The widths refused, the selections taken and put back.
        {{{0x1A, 0x03}}, {14, 0, 12, 3}, {14, 0, 12, 3}},
    };
    for (const auto& c : cases) {
        RadioBench bench;
        bench.radio.options.refused = c.refused;
        DspFilterSets sets = distinctive_sets();
        EXPECT_EQ(write_dsp_filters(&bench.port, 0x94, sets), c.write);
        EXPECT_EQ(read_dsp_filters(&bench.port, 0x94, sets), c.read);
        EXPECT_EQ(sets, distinctive_sets());
        EXPECT_EQ(bench.radio.state.filters.mode, 0x01);
        EXPECT_EQ(bench.radio.state.filters.filter, 1);
    }

    DspFilterSets sets = distinctive_sets();
    RadioBench broken;
    broken.port.write_error = "câble débranché";
    EXPECT_EQ(write_dsp_filters(&broken.port, 0x94, sets), (BlockSummary{13, 13, 0, 3}));
    EXPECT_TRUE(broken.port.written().empty());
    EXPECT_EQ(write_dsp_filters(nullptr, 0x94, sets), BlockSummary{});
    EXPECT_EQ(read_dsp_filters(nullptr, 0x94, sets), BlockSummary{});
}

TEST(DspFilterBlocks, AWidthAnsweredWithACorruptReplyKeepsItsValueAndIsNamed) {
    RadioBench bench(false);
    bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x04, 0x01, 0x02, 0xFD});
    for (int i = 0; i < 12; ++i) {
        bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD});  // the select
        bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x03, 0xFD});  // no index before FD
    }
    bench.port.script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD});  // the final select
    DspFilterSets sets = distinctive_sets();
    LogList log;
    const DspBlockSummary summary = read_dsp_filters(&bench.port, 0x94, sets, &log);
    EXPECT_EQ(static_cast<const BlockSummary&>(summary), (BlockSummary{14, 12, 0, 3}));  // with the 04 read and the put-back
    EXPECT_EQ(sets, distinctive_sets());
    EXPECT_EQ(summary.restored, (ModeAndFilter{0x01, 2}));
    ASSERT_EQ(summary.failures.size(), 12u);  // twelve corrupt widths, each named
    EXPECT_EQ(summary.failures[0],
              (ItemFailure{"Filtre DSP SSB FIL1", "Réponse corrompue (longueur 7 au lieu de 8) | RX: [FE FE E0 94 1A 03 FD]"}));
    EXPECT_EQ(log.size(), 1u);  // the FM warning
}

TEST(DspFilterBlocks, TheSummaryTellsWhetherTheSelectionWasPutBack) {
    DspFilterSets sets = distinctive_sets();
    for (const bool reading : {true, false}) {
        RadioBench bench;
        bench.radio.state.filters.mode = 0x03;
        bench.radio.state.filters.filter = 3;
        const DspBlockSummary summary =
            reading ? read_dsp_filters(&bench.port, 0x94, sets) : write_dsp_filters(&bench.port, 0x94, sets);
        EXPECT_EQ(summary.restored, (ModeAndFilter{0x03, 3})) << reading;
    }

    RadioBench silent;
    silent.radio.options.silent = true;
    EXPECT_EQ(read_dsp_filters(&silent.port, 0x94, sets).restored, std::nullopt);
}

// A width off the radio's grid is not written, not even rounded: its line names it, and the radio is
// not even asked to select that filter.
TEST(DspFilterBlocks, AWidthOffTheGridIsNotSent) {
    RadioBench bench;
    DspFilterSets sets = distinctive_sets();
    sets[static_cast<std::size_t>(DspMode::RTTY)].FIL2_Hz = 650;
    LogList log;
    const DspBlockSummary summary = write_dsp_filters(&bench.port, 0x94, sets, &log);
    EXPECT_EQ(static_cast<const BlockSummary&>(summary), (BlockSummary{14, 1, 0, 3}));
    EXPECT_EQ(summary.failures,
              (std::vector<ItemFailure>{{"Filtre DSP RTTY FIL2", "largeur 650 Hz hors de la plage de l'IC-7300, non envoyé"}}));
    for (const auto& body : bench.bodies()) EXPECT_NE(body, (Bytes{0x06, 0x04, 0x02}));
    EXPECT_EQ(bench.radio.state.filters.width_index.count({0x04, 2}), 0u);
}

// A radio at address 04 answers FE FE E0 04 04 01 02 FD for USB, FIL2: the selection put back after
// the widths is that one, not RTTY FIL1.
TEST(DspFilterBlocks, ARadioAtAddress04GetsItsOwnSelectionBack) {
    RadioBench bench;
    bench.radio.state.address = 0x04;
    bench.radio.state.filters.mode = 0x01;
    bench.radio.state.filters.filter = 2;
    DspFilterSets sets = distinctive_sets();
    const DspBlockSummary summary = read_dsp_filters(&bench.port, 0x04, sets);
    EXPECT_EQ(summary.restored, (ModeAndFilter{0x01, 2}));
    EXPECT_EQ(bench.radio.state.filters.mode, 0x01);
    EXPECT_EQ(bench.radio.state.filters.filter, 2);
}

// The walk as a job makes it, under a link watch, against a radio found in LSB FIL2 (a selection the
// walk itself never makes) that has already answered in the job. Each fault of the line around the
// mode in use and its selection back, for a read and a write: the radio ends in LSB FIL2, or the
// summary says where it may be.
TEST(DspFilterWalk, TheRadioEndsInItsModeOrTheSummarySaysWhereItMayBe) {
    using testing::RadioSimulator;
    const struct {
        const char* name;
        std::function<void(RadioSimulator&)> fault;
        bool answered_before;
        bool walked;        // the widths were exchanged
        std::size_t asked;  // mode reads (04) sent
        std::string left;   // summary.radio_left; empty: the radio is back in LSB FIL2
    } cases[] = {
        {"04 reply damaged once", [](RadioSimulator& r) { r.options.lost_bytes = {{{0x04}, 5, 1}}; }, true, true, 2, ""},
        {"04 reply lost once", [](RadioSimulator& r) { r.options.lost_requests = {{{0x04}, 1, true}}; }, true, true, 2,
         ""},
        {"04 reply damaged every time", [](RadioSimulator& r) { r.options.lost_bytes = {{{0x04}, 6}}; }, true, false, 3,
         ""},
        {"04 refused", [](RadioSimulator& r) { r.options.refused = {{0x04}}; }, true, false, 1, ""},
        // A silent radio is not kept waiting: without an answer in the job, the read is not asked again.
        {"04 lost before any answer", [](RadioSimulator& r) { r.options.lost_requests = {{{0x04}, 1}}; }, false, false,
         1, ""},
        {"selection back lost once", [](RadioSimulator& r) { r.options.lost_requests = {{{0x06, 0x00, 0x02}, 1}}; },
         true, true, 1, ""},
        {"selection back lost every time",
         [](RadioSimulator& r) { r.options.lost_requests = {{{0x06, 0x00, 0x02}, 3}}; }, true, true, 1,
         "la radio est peut-être restée en AM FIL3 ; elle était en LSB FIL2"},
        {"selection back refused", [](RadioSimulator& r) { r.options.refused = {{0x06, 0x00, 0x02}}; }, true, true, 1,
         "la radio est peut-être restée en AM FIL3 ; elle était en LSB FIL2"},
    };
    for (const auto& c : cases) {
        for (const bool reading : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (reading ? ", read" : ", write"));
            RadioBench bench;
            bench.radio.state.filters = {0x00, 2, {}};
            c.fault(bench.radio);
            const LinkWatch watch;
            if (c.answered_before) {
                ASSERT_TRUE(send_and_wait_reply(&bench.port, make_frame(0x94, {0x1A, 0x05, 0x00, 0x02}), 200ms,
                                                ReplyKind::Data));
            }
            DspFilterSets sets = distinctive_sets();
            const DspBlockSummary summary =
                reading ? read_dsp_filters(&bench.port, 0x94, sets) : write_dsp_filters(&bench.port, 0x94, sets);
            const auto bodies = bench.bodies();
            EXPECT_EQ(std::count(bodies.begin(), bodies.end(), Bytes{0x04}), static_cast<long>(c.asked));
            const bool selected = std::any_of(bodies.begin(), bodies.end(), [](const Bytes& b) { return b[0] == 0x06; });
            EXPECT_EQ(selected, c.walked);
            EXPECT_EQ(summary.mode_unknown, c.walked ? 0u : 12u);
            EXPECT_EQ(summary.radio_left, c.left);
            const auto& mode = bench.radio.state.filters;
            if (c.left.empty()) {
                EXPECT_EQ(std::make_pair(mode.mode, mode.filter), std::make_pair(std::uint8_t{0x00}, std::uint8_t{2}));
                EXPECT_EQ(summary.restored.has_value(), c.walked);
            } else {
                EXPECT_EQ(std::make_pair(mode.mode, mode.filter), std::make_pair(std::uint8_t{0x02}, std::uint8_t{3}));
                EXPECT_EQ(summary.restored, std::nullopt);
                EXPECT_EQ(summary.failures.back().item, "Retour au mode et filtre en cours (06)");
            }
            if (!c.walked) {
                EXPECT_EQ(summary.failures.front().item, "Mode et filtre en cours (04)");
                EXPECT_EQ(summary.failures.back(),
                          (ItemFailure{"Filtre DSP AM FIL3", std::string(reading ? kModeUnknownRead : kModeUnknownWrite)}));
                if (reading) {
                    EXPECT_EQ(sets, distinctive_sets());
                }
            }
        }
    }
}

// A reply to the mode read that names a mode the radio does not have is damaged: it is never used to
// select back, and without another reply the walk is not made.
TEST(DspFilterWalk, AModeReplyOutsideTheRadiosCodesIsNeverUsed) {
    RadioBench bench;
    bench.radio.state.filters = {0x06, 2, {}};
    const LinkWatch watch;
    ASSERT_TRUE(send_and_wait_reply(&bench.port, make_frame(0x94, {0x1A, 0x03}), 200ms, ReplyKind::Data));
    DspFilterSets sets = distinctive_sets();
    const DspBlockSummary summary = read_dsp_filters(&bench.port, 0x94, sets);
    const auto bodies = bench.bodies();
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), Bytes{0x04}), 3);
    EXPECT_FALSE(std::any_of(bodies.begin(), bodies.end(), [](const Bytes& b) { return b[0] == 0x06; }));
    EXPECT_EQ(summary.mode_unknown, 12u);
    EXPECT_EQ(bench.radio.state.filters.mode, 0x06);
}

TEST(DspModeAndFilter, ReadFromTheRadio) {
    RadioBench bench;
    bench.radio.state.filters.mode = 0x02;
    bench.radio.state.filters.filter = 3;
    const auto current = read_mode_and_filter(&bench.port, 0x94);
    ASSERT_TRUE(current.ok());
    EXPECT_EQ(current->mode, 0x02);
    EXPECT_EQ(current->filter, 3);
    EXPECT_EQ(read_mode_and_filter(nullptr, 0x94).error(), "Port série non connecté");
}

}  // namespace
}  // namespace varnolt
