// Every job and every tab batch against a radio that never answers, one that falls silent in the
// middle, and a port that breaks in the middle: how long it takes on the clock, the one closing
// line that says why, the values it did not read kept, and the port after it.

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "civ/transport.hpp"
#include "model/factory.hpp"
#include "support/fake_clock.hpp"
#include "support/faulty_radio_port.hpp"
#include "support/in_order_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/transfer_fixtures.hpp"
#include "ui/app/app.hpp"
#include "ui/central_panel/row_requests.hpp"
#include "ui/tab_band_edges/tab_band_edges.hpp"
#include "ui/tab_dsp/tab_dsp.hpp"
#include "ui/tab_memories/tab_memories.hpp"
#include "ui/tab_messages/tab_messages.hpp"
#include "ui/tab_scope/tab_scope.hpp"
#include "ui/tab_set_mode/tab_set_mode.hpp"
#include "ui/tab_stacking/tab_stacking.hpp"

#ifndef _WIN32
#include "support/pauseless_clock.hpp"
#include "support/pty_link.hpp"
#endif

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::FakeTime;
using testing::FaultyRadioPort;
using testing::RadioSimulator;

enum class Fault { NeverAnswers, FallsSilent, PortBreaks };

const char* name_of(Fault fault) {
    switch (fault) {
        case Fault::NeverAnswers: return "radio that never answers";
        case Fault::FallsSilent: return "radio falling silent";
        default: return "port breaking";
    }
}

// The frame from which the fault lasts: none answered, or the first one after a few good ones.
constexpr std::size_t kGoodFrames = 20;

std::size_t first_bad_frame(Fault fault) { return fault == Fault::NeverAnswers ? 0 : kGoodFrames; }

bool starts_with(const std::string& text, std::string_view head) { return text.rfind(head, 0) == 0; }

// The App on fake time, its port the simulated radio that goes wrong as the fault says.
struct Rig {
    FakeTime time;
    RadioSimulator radio;
    App app;
    FaultyRadioPort* port = nullptr;

    explicit Rig(Fault fault) {
        load_factory_configuration(app);
        app.selected_port = "COM3";
        testing::fill_radio(radio.state);
        auto owned = std::make_unique<FaultyRadioPort>(time.clock, radio);
        port = owned.get();
        if (fault == Fault::PortBreaks)
            port->broken_from = first_bad_frame(fault);
        else
            port->silent_from = first_bad_frame(fault);
        app.port = std::move(owned);
    }

    // When the fault began on the clock: the first frame the radio did not answer, or the last one
    // that went out before the port broke. Taken before the operation's end, when a broken port is
    // dropped with its record of frames.
    std::chrono::milliseconds fault_began(Fault fault) const {
        const auto& written = port->inner().written();
        return written.at(fault == Fault::PortBreaks ? first_bad_frame(fault) - 1 : first_bad_frame(fault)).at;
    }

    std::vector<LogEntry> lines_since(std::size_t count) const {
        return {app.journal.begin() + static_cast<std::ptrdiff_t>(count), app.journal.end()};
    }
};

// The port after the fault: kept for a silent radio, dropped as a disconnection when it broke.
void expect_port_after(const App& app, const SerialPort* port, Fault fault) {
    if (fault == Fault::PortBreaks) {
        EXPECT_FALSE(app.port);
        EXPECT_EQ(link_state(app), LinkState::Disconnected);
        EXPECT_EQ(app.link_lost, std::string("Erreur d'écriture : Input/output error"));
        const std::string dropped =
            "Liaison série perdue sur COM3 (Erreur d'écriture : Input/output error) : port fermé, reconnectez la radio.";
        EXPECT_EQ(std::count_if(app.journal.begin(), app.journal.end(),
                                [&](const LogEntry& line) { return line.message == dropped; }),
                  1);
    } else {
        EXPECT_EQ(app.port.get(), port);
        EXPECT_EQ(link_state(app), LinkState::Connected);
        EXPECT_FALSE(app.link_lost);
    }
}

// Why the operation stopped, as its closing line says it.
std::string expected_reason(Fault fault, std::string_view last_answered) {
    switch (fault) {
        case Fault::NeverAnswers: return "la radio ne répond pas (1 demande sans réponse, 2 non envoyées)";
        case Fault::FallsSilent: return "la radio a cessé de répondre après " + std::string(last_answered);
        default: return "liaison série perdue (Erreur d'écriture : Input/output error) après " + std::string(last_answered);
    }
}

// ---- the jobs, on their own thread as the App starts them --------------------------------------

struct JobCase {
    const char* name;
    void (*start)(App&);
    const char* label;  // begins each failure line, between brackets, and the closing line
    bool reads;
    std::size_t frames_per_channel;
    const char* stopped;       // begins the closing line
    const char* undone;        // what the closing line says was never exchanged
    const char* later_blocks;  // the blocks after the channels, for the transfers that have them
};

constexpr char kLaterBlocks[] = " et 7 blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres)";

const JobCase kJobs[] = {
    {"memory read", start_memory_read_all, "Lecture des canaux", true, 1, "Lecture des canaux interrompue", "Non lus",
     ""},
    {"memory write", start_memory_write_all, "Écriture des canaux", false, 1, "Écriture des canaux interrompue",
     "Non écrits", ""},
    {"full dump", start_full_dump, "Dump Intégral", true, 1, "Dump Intégral interrompu", "Non lus", kLaterBlocks},
    {"full restore", start_full_restore, "Restore Intégral", false, 1, "Restore Intégral interrompu", "Non écrits",
     kLaterBlocks},
};

bool run_to_end(App& app) {
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (take_worker_messages(app)) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(SilentRadio, EveryJobEndsWithinSecondsWithOneClosingLineAndKeepsWhatItDidNotRead) {
    for (const JobCase& job : kJobs) {
        for (const Fault fault : {Fault::NeverAnswers, Fault::FallsSilent, Fault::PortBreaks}) {
            SCOPED_TRACE(std::string(job.name) + ", " + name_of(fault));
            Rig rig(fault);
            const App& app = rig.app;
            const std::vector<MemoryChannel> memories_before = app.memories;
            const std::vector<BandStack> stacks_before = app.band_stacks;
            const testing::RadioState radio_before = rig.radio.state;
            const SerialPort* port = rig.port;

            // The job hands the port back in its final message: the frames are counted before the
            // frame loop takes it, and may drop it.
            std::optional<std::chrono::milliseconds> fault_began;
            std::chrono::milliseconds ended{0};
            rig.port->on_release = [&] {
                fault_began = rig.fault_began(fault);
                ended = rig.time.clock.now();
            };
            job.start(rig.app);
            ASSERT_TRUE(rig.app.busy);
            const std::size_t start_lines = app.journal.size();
            ASSERT_TRUE(run_to_end(rig.app)) << "the job did not end";
            if (fault != Fault::PortBreaks) {
                rig.port->on_release();
                rig.port->on_release = nullptr;
            }
            ASSERT_TRUE(fault_began);

            // Five seconds of the silence once the radio had answered. When it never answered, three
            // waits of one limit each, as three requests would take: the reads' 400 ms, the channel
            // writes' 500 ms.
            const std::chrono::milliseconds never_answered = job.reads ? 1400ms : 1650ms;
            EXPECT_LE(ended - *fault_began, fault == Fault::NeverAnswers ? never_answered : 5s);

            // One closing line; every other line names one failed exchange.
            const std::string tag = fmt::format("[{}] ", job.label);
            std::vector<LogEntry> closings;
            for (const LogEntry& line : rig.lines_since(start_lines)) {
                if (starts_with(line.message, tag) || starts_with(line.message, "Liaison série perdue sur ")) continue;
                closings.push_back(line);
            }
            ASSERT_EQ(closings.size(), 1u);
            EXPECT_EQ(closings[0].kind, LogKind::Err);
            const std::size_t channels_done = kGoodFrames / job.frames_per_channel;
            const std::string last_answered = fmt::format("Canal {:02}", channels_done);
            EXPECT_TRUE(starts_with(closings[0].message,
                                    fmt::format("{} : {}.", job.stopped, expected_reason(fault, last_answered))))
                << closings[0].message;
            // What the stop left undone, never sent: from the channel after the last one that went out
            // or was kept back to P2, then the blocks that never began. A silent radio leaves one
            // request unanswered and keeps two back; a broken port fails one.
            const std::size_t first_undone =
                fault == Fault::NeverAnswers ? 4 : channels_done + (fault == Fault::FallsSilent ? 3 : 2);
            const std::string undone =
                fmt::format("{} : Canal {:02} à P2{}.", job.undone, first_undone, job.later_blocks);
            EXPECT_NE(closings[0].message.find(undone), std::string::npos) << closings[0].message;
            // The channel that went out unanswered is a failure; a write may be on the radio.
            const std::size_t unanswered = fault == Fault::NeverAnswers ? 1 : channels_done + 1;
            const bool maybe_written = !job.reads && fault != Fault::PortBreaks;
            EXPECT_NE(closings[0].message.find(fmt::format("Échecs : Canal {:02}{}.", unanswered,
                                                           maybe_written ? " (sans réponse, peut-être écrit)" : "")),
                      std::string::npos)
                << closings[0].message;

            // What was not read keeps the App's value; what was not written is as the radio had it.
            const std::size_t untouched_from = fault == Fault::NeverAnswers ? 0 : channels_done;
            for (std::size_t i = untouched_from; i < app.memories.size(); ++i) {
                EXPECT_EQ(app.memories[i], memories_before[i]) << "channel " << i + 1;
                EXPECT_EQ(rig.radio.state.memories[i], radio_before.memories[i]) << "channel " << i + 1;
            }
            EXPECT_EQ(app.band_stacks, stacks_before) << "a block after the stop was exchanged";
            if (!job.reads) {
                EXPECT_EQ(app.memories, memories_before);
            }

            expect_port_after(app, port, fault);
            EXPECT_FALSE(app.busy);
            EXPECT_FALSE(app.worker_rx);
        }
    }
}

// A row write on the App's thread that went unanswered just before the job: the port still gives
// the radio time to answer it late, and the job still reports the silent radio within three
// seconds of its start.
TEST(SilentRadio, AJobRightAfterAnUnansweredRowWriteStillEndsWithinThreeSeconds) {
    for (const JobCase& job : kJobs) {
        SCOPED_TRACE(job.name);
        Rig rig(Fault::NeverAnswers);
        run_memory_row_requests(rig.app, MemoryRowRequests{.write_channel = 5});
        ASSERT_EQ(rig.port->inner().written().size(), 1u);
        ASSERT_NE(rig.app.journal.back().message.find("Timeout CI-V"), std::string::npos)
            << rig.app.journal.back().message;

        std::chrono::milliseconds ended{0};
        rig.port->on_release = [&] { ended = rig.time.clock.now(); };
        const auto started = rig.time.clock.now();
        job.start(rig.app);
        ASSERT_TRUE(run_to_end(rig.app)) << "the job did not end";
        rig.port->on_release();
        rig.port->on_release = nullptr;
        EXPECT_LE(ended - started, 3s);
        // The resyncs wait longer than the row's own limit, so that fewer than three requests may
        // have been tried when three seconds are over; each got one query and no reply.
        EXPECT_NE(rig.app.journal.back().message.find("la radio ne répond pas ("), std::string::npos)
            << rig.app.journal.back().message;
        const auto& written = rig.port->inner().written();
        ASSERT_GE(written.size(), 3u);
        EXPECT_LE(written.size(), 1u + LinkWatch::kSilentAtStart);
        for (std::size_t i = 1; i < written.size(); ++i) EXPECT_TRUE(testing::is_resync_query(written[i].bytes)) << i;
    }
}

// ---- the tabs' batches, in the frame of the click ----------------------------------------------

struct BatchCase {
    const char* name;
    void (*run)(App&);
    const char* head;  // begins the closing line
    // The last record of the batch's block, which none of the faults lets it reach.
    std::function<std::string(const App&)> last_record;
};

std::string text_of(const BandStack& band) {
    const StackRegister& last = band.registers.back();
    return fmt::format("{} {} {}", band.BandCode, last.StackIndex, last.FrequencyHz);
}

const std::vector<BatchCase>& batches() {
    static const std::vector<BatchCase> cases{
        {"band stacks read", read_all_band_stacks, "[CI-V 1A 01] Lecture des 33 registres d'empilement",
         [](const App& a) { return text_of(a.band_stacks.back()); }},
        {"band stacks write", write_all_band_stacks, "[CI-V 1A 01] Écriture des 33 registres d'empilement",
         [](const App& a) { return text_of(a.band_stacks.back()); }},
        {"band edges read", read_all_band_edges, "[CI-V 1E 03] Lecture",
         [](const App& a) { return fmt::format("{} {}", a.band_edges.back().LowerHz, a.band_edges.back().UpperHz); }},
        {"band edges write", write_all_band_edges, "[CI-V 1E 03] Écriture",
         [](const App& a) { return fmt::format("{} {}", a.band_edges.back().LowerHz, a.band_edges.back().UpperHz); }},
        {"bandscope read", read_all_scope_edges, "[CI-V 27 1E] Lecture des limites du Bandscope",
         [](const App& a) { return fmt::format("{}", a.scope_bands.back().edges[2].LowerHz); }},
        {"bandscope write", write_all_scope_edges, "[CI-V 27 1E] Écriture des limites du Bandscope",
         [](const App& a) { return fmt::format("{}", a.scope_bands.back().edges[2].LowerHz); }},
        {"CW memories read", read_all_cw_memories, "[CI-V 1A 02] Lecture des 8 mémoires CW",
         [](const App& a) { return a.cw_memories.back().Text; }},
        {"CW memories write", write_all_cw_memories, "[CI-V 1A 02] Écriture des 8 mémoires CW",
         [](const App& a) { return a.cw_memories.back().Text; }},
        {"RTTY decoder read", read_rtty_decoder_from_radio, "[CI-V 1A 05 / 16 4F] Lecture du Décodeur RTTY",
         [](const App& a) { return fmt::format("{}", static_cast<int>(a.rtty_decoder.TimeStampMode)); }},
        {"RTTY decoder write", write_rtty_decoder_to_radio, "[CI-V 1A 05 / 16 4F] Écriture du Décodeur RTTY",
         [](const App& a) { return fmt::format("{}", static_cast<int>(a.rtty_decoder.TimeStampMode)); }},
        {"DSP read", read_dsp_from_radio, "[CI-V 1A 03] Lecture des filtres DSP",
         [](const App& a) { return fmt::format("{}", a.dsp_filter_sets[3].FIL3_Hz); }},
        {"DSP write", write_dsp_to_radio, "[CI-V 1A 03] Écriture des filtres DSP",
         [](const App& a) { return fmt::format("{}", a.dsp_filter_sets[3].FIL3_Hz); }},
        {"Set Mode read", read_set_mode_block, "[CI-V 1A 05] Lecture du Set Mode",
         [](const App& a) { return fmt::format("{}", a.advanced.Meter_Peak_Hold); }},
        {"Set Mode write", write_set_mode_block, "[CI-V 1A 05] Écriture du Set Mode",
         [](const App& a) { return fmt::format("{}", a.advanced.Meter_Peak_Hold); }},
    };
    return cases;
}

// A batch is short: a few good exchanges before the fault.
constexpr std::size_t kGoodBatchFrames = 5;

// A closing line without the sentence that begins it when the batch may have left the radio in
// another mode ("{head} : la radio est peut-être restée en … ; elle était en …. "), the batch's tag
// then put back before the rest.
std::string without_radio_left(const std::string& line, std::string_view head) {
    const std::string lead = std::string(head) + " : la radio est peut-être restée en ";
    if (!starts_with(line, lead)) return line;
    const std::size_t end = line.find(". ", lead.size());
    if (end == std::string::npos) return line;
    return std::string(head.substr(0, head.find("] ") + 1)) + " " + line.substr(end + 2);
}

TEST(SilentRadio, EveryTabBatchEndsWithinSecondsWithOneClosingLineAndKeepsWhatItDidNotRead) {
    for (const BatchCase& batch : batches()) {
        for (const Fault fault : {Fault::NeverAnswers, Fault::FallsSilent, Fault::PortBreaks}) {
            SCOPED_TRACE(std::string(batch.name) + ", " + name_of(fault));
            FakeTime time;
            RadioSimulator radio;
            testing::fill_radio(radio.state);
            App app;
            load_factory_configuration(app);
            mark_configuration_saved(app);  // the values as a file holds them
            app.selected_port = "COM3";
            auto owned = std::make_unique<FaultyRadioPort>(time.clock, radio);
            FaultyRadioPort* port = owned.get();
            const std::size_t bad = fault == Fault::NeverAnswers ? 0 : kGoodBatchFrames;
            (fault == Fault::PortBreaks ? port->broken_from : port->silent_from) = bad;
            app.port = std::move(owned);
            const std::string last_before = batch.last_record(app);
            const std::size_t start_lines = app.journal.size();
            const auto started = time.clock.now();
            // A broken port is dropped at the batch's end, with its record of frames.
            std::optional<std::chrono::milliseconds> fault_began;
            std::size_t frames = 0;
            port->on_release = [&] {
                const auto& written = port->inner().written();
                frames = written.size();
                fault_began = fault == Fault::NeverAnswers ? started : written.at(bad - 1).at;
            };

            batch.run(app);

            if (fault != Fault::PortBreaks) {
                port->on_release();
                port->on_release = nullptr;
            }
            ASSERT_TRUE(fault_began);
            // A radio that never answered is given up within three of the batch's limits.
            EXPECT_LE(time.clock.now() - *fault_began, fault == Fault::NeverAnswers ? 1100ms : 5s);
            // Each frame after the fault waited at least a 150 ms limit, within the watch's three
            // seconds: the request that found the silence and at most one query a limit.
            EXPECT_LE(frames, bad + 1 + 3000 / 150) << "the batch went on asking a radio that did not answer";

            std::vector<LogEntry> closings;
            for (std::size_t i = start_lines; i < app.journal.size(); ++i) {
                const LogEntry& line = app.journal[i];
                if (starts_with(line.message, batch.head) &&
                    (line.message.find(" terminée") != std::string::npos ||
                     line.message.find(" interrompue : ") != std::string::npos))
                    closings.push_back(line);
            }
            ASSERT_EQ(closings.size(), 1u);
            const LogEntry& closing = closings[0];
            const std::string message = without_radio_left(closing.message, batch.head);
            EXPECT_NE(closing.kind, LogKind::Info);
            const std::string_view why = fault == Fault::NeverAnswers ? "la radio ne répond pas"
                                         : fault == Fault::FallsSilent ? "la radio a cessé de répondre après "
                                                                       : "liaison série perdue (Erreur d'écriture : "
                                                                         "Input/output error)";
            const bool stopped = message.find(fmt::format("{} interrompue : {}", batch.head, why)) == 0;
            // A batch with only a few exchanges left may reach its end before the silence has lasted
            // long enough to stop it: it then ends with its failures counted and named. So does a
            // walk over the modes whose first read, the mode in use, found no answer: it selects
            // nothing and names its widths as not sent.
            const bool mode_unknown = message.find("mode et filtre en cours inconnus") != std::string::npos;
            const bool ended = (fault == Fault::FallsSilent || mode_unknown) &&
                               message.find(fmt::format("{} terminée : ", batch.head)) == 0;
            EXPECT_TRUE(stopped || ended) << closing.message;
            EXPECT_NE(closing.message.find("Échecs : "), std::string::npos) << closing.message;
            EXPECT_EQ(batch.last_record(app), last_before) << "a value the batch did not reach changed";
            expect_port_after(app, port, fault);
        }
    }
}

// A write batch whose radio stops answering yet acts on what reaches it: the register whose answer
// was lost may be on the radio and is named so, the one kept back after it is named as never sent.
TEST(SilentRadio, AWriteBatchNamesTheWriteWhoseAnswerWasLostAsMaybeWritten) {
    FakeTime time;
    RadioSimulator radio;
    App app;
    load_factory_configuration(app);
    mark_configuration_saved(app);
    app.selected_port = "COM3";
    app.band_stacks[1].registers[2].FrequencyHz = 3'550'000;
    auto owned = std::make_unique<FaultyRadioPort>(time.clock, radio);
    owned->replies_lost_from = kGoodBatchFrames;  // band 2's third register
    app.port = std::move(owned);
    const std::size_t start_lines = app.journal.size();

    write_all_band_stacks(app);

    const std::vector<LogEntry> lines(app.journal.begin() + static_cast<std::ptrdiff_t>(start_lines), app.journal.end());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().message,
              "[CI-V 1A 01] Écriture des 33 registres d'empilement interrompue : la radio a cessé de répondre après "
              "Bande 2 Pile 2. 5/6 échanges réussis (1 sans réponse, peut-être écrit, 1 non envoyé : la radio ne répond "
              "plus). Échecs : Bande 2 Pile 3 (sans réponse, peut-être écrit). Non envoyés : Bande 3 Pile 1.");
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const LogEntry& line) {
                               return line.message ==
                                      "[CI-V 1A 01] Bande 2 Pile 3 : sans réponse, peut-être écrit (Timeout CI-V)";
                           }),
              lines.end());
    EXPECT_EQ(radio.state.band_stacks[1][2].frequency_hz, 3'550'000u) << "the write whose answer was lost was stored";
}

// ---- the jobs through the pseudo-terminal, the real port and the real time limits ----------------
#ifndef _WIN32

// The same faults on the real serial port code: the radio switched off from the start or after a
// few frames (the identity probe included). The job's real time is bounded by the same seconds.
TEST(SilentRadioThroughPty, EveryJobEndsWithinSecondsAndHandsThePortBack) {
    for (const JobCase& job : kJobs) {
        for (const Fault fault : {Fault::NeverAnswers, Fault::FallsSilent}) {
            SCOPED_TRACE(std::string(job.name) + ", " + name_of(fault));
            testing::PauselessClock clock;
            ScopedClock installed(clock);
            RadioSimulator radio;
            testing::fill_radio(radio.state);
            testing::PtyLink link(std::move(radio));
            ASSERT_EQ(link.error(), "");
            App app;
            load_factory_configuration(app);
            app.selected_port = link.slave_path();
            connect_port(app);
            ASSERT_TRUE(app.port);
            ASSERT_TRUE(link.wait_for_replies(1, 2s));
            link.silent_after(1 + first_bad_frame(fault));
            const auto memories_before = app.memories;

            const auto started = std::chrono::steady_clock::now();
            job.start(app);
            ASSERT_TRUE(run_to_end(app)) << "the job did not end";
            const auto took = std::chrono::steady_clock::now() - started;
            // The good frames cost their replies' time; the silence its bound, with a margin for a
            // loaded machine.
            EXPECT_LT(took, fault == Fault::NeverAnswers ? 3s : 7s);
            EXPECT_EQ(app.journal.back().kind, LogKind::Err);
            EXPECT_NE(app.journal.back().message.find(fault == Fault::NeverAnswers ? "la radio ne répond pas"
                                                                                   : "la radio a cessé de répondre"),
                      std::string::npos)
                << app.journal.back().message;
            EXPECT_TRUE(app.port);
            EXPECT_EQ(link_state(app), LinkState::Connected);
            if (fault == Fault::NeverAnswers) {
                EXPECT_EQ(app.memories, memories_before);
            }
        }
    }
}

#endif

}  // namespace
}  // namespace varnolt
