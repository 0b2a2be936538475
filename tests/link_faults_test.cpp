// Faults on the link while a job runs: the cable pulled, port errors, noise and cut frames between
// replies, a radio that answers only from the middle of a job. Whatever happens, the job ends
// with one final message that hands the port back, and nothing a failed read brought is stored.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "civ/jobs/memory_workers.hpp"
#include "model/factory.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/faulty_radio_port.hpp"
#include "support/in_order_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"
#include "ui/app/app.hpp"
#include "ui/central_panel/row_requests.hpp"
#include "ui/tab_memories/tab_memories.hpp"

#ifndef _WIN32
#include "support/pauseless_clock.hpp"
#include "support/pty_link.hpp"
#endif

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::as;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;

// ---- in memory, on fake time -------------------------------------------------------------------

enum class Fault {
    PulledCable,  // from the chosen write on, the port is gone: every read and write fails
    ReadError,    // the read after the chosen write fails once
    WriteError,   // the chosen write fails once
    LateRadio,    // the radio hears nothing before the chosen write
};

constexpr const char kGoneText[] = "Le périphérique n'est plus connecté";
constexpr const char kIoText[] = "Erreur d'entrée/sortie";

// A port wired to the simulator through a FakePort, with one fault at the n-th write (from 1).
class FaultyPort final : public SerialPort {
public:
    FaultyPort(testing::FakeClock& clock, RadioSimulator& radio, Fault fault, std::size_t at_write)
        : inner_(clock), fault_(fault), at_write_(at_write) {
        inner_.connect(radio);
    }

    Status purge_input() override { return inner_.purge_input(); }
    Status purge_all() override { return inner_.purge_all(); }
    Status flush() override { return inner_.flush(); }
    Status set_dtr(bool on) override { return inner_.set_dtr(on); }
    Status set_rts(bool on) override { return inner_.set_rts(on); }

    Status write_all(std::span<const std::uint8_t> bytes) override {
        ++writes_;
        const bool now = writes_ == at_write_;
        switch (fault_) {
            case Fault::PulledCable:
                if (writes_ > at_write_) inner_.write_error = kGoneText;
                if (writes_ >= at_write_) inner_.read_error = kGoneText;
                break;
            case Fault::WriteError:
                if (now) return fail(kIoText);
                break;
            case Fault::ReadError:
                if (now) fail_next_read_ = true;
                break;
            case Fault::LateRadio:
                if (writes_ < at_write_) return {};
                break;
        }
        return inner_.write_all(bytes);
    }

    Result<std::size_t> read(std::span<std::uint8_t> into) override {
        if (fail_next_read_) {
            fail_next_read_ = false;
            return fail(kIoText);
        }
        return inner_.read(into);
    }

private:
    FakePort inner_;
    Fault fault_;
    std::size_t at_write_;
    std::size_t writes_ = 0;
    bool fail_next_read_ = false;
};

// Every message of a job run to its end on its own thread, as the App starts it.
struct JobRun {
    std::vector<WorkerMessage> messages;
    bool ended = false;  // the worker let go of its channel

    std::size_t finals() const {
        std::size_t count = 0;
        for (const auto& m : messages) {
            const bool on_the_way = as<WorkerMessage::Progress>(m) || as<WorkerMessage::MemoryItem>(m) ||
                                    as<WorkerMessage::JournalLine>(m);
            count += on_the_way ? 0 : 1;
        }
        return count;
    }
    const std::string* final_text() const {
        if (messages.empty()) return nullptr;
        const auto& last = messages.back();
        if (auto* m = as<WorkerMessage::DumpComplete>(last)) return &m->text;
        if (auto* m = as<WorkerMessage::Finished>(last)) return &m->text;
        if (auto* m = as<WorkerMessage::Failed>(last)) return &m->text;
        return nullptr;
    }
    const SerialPort* final_port() const {
        if (messages.empty()) return nullptr;
        const auto& last = messages.back();
        if (auto* m = as<WorkerMessage::DumpComplete>(last)) return m->port.get();
        if (auto* m = as<WorkerMessage::Finished>(last)) return m->port.get();
        if (auto* m = as<WorkerMessage::Failed>(last)) return m->port.get();
        return nullptr;
    }
};

enum class Job { MemoryRead, MemoryWrite, FullDump, FullRestore };

const char* name_of(Job job) {
    switch (job) {
        case Job::MemoryRead: return "lecture des mémoires";
        case Job::MemoryWrite: return "écriture des mémoires";
        case Job::FullDump: return "dump intégral";
        default: return "restore intégral";
    }
}

std::vector<std::uint16_t> channel_numbers(const std::vector<MemoryChannel>& channels) {
    std::vector<std::uint16_t> numbers;
    for (const auto& c : channels) numbers.push_back(c.Channel);
    return numbers;
}

// The channels the write jobs send: something in every one, so that a write is visible.
std::vector<MemoryChannel> channels_to_write() {
    auto channels = make_default_memory_channels();
    for (auto& c : channels) {
        c.Blank = false;
        c.FrequencyHz = 7'000'000 + 1'000u * c.Channel;
        c.Name = "M" + std::to_string(c.Channel);
    }
    return channels;
}

JobRun run_job(Job job, SerialPortHandle port) {
    auto [sender, receiver] = make_channel<WorkerMessage>();
    const auto channels = make_default_memory_channels();
    std::thread worker([job, sender = std::move(sender), port = std::move(port), &channels]() mutable {
        switch (job) {
            case Job::MemoryRead:
                run_memory_read_job(MemoryJob{std::move(sender), channel_numbers(channels), {}, std::move(port), 0x94});
                break;
            case Job::MemoryWrite:
                run_memory_write_job(MemoryJob{std::move(sender), {}, channels_to_write(), std::move(port), 0x94});
                break;
            case Job::FullDump:
                run_full_dump_job(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
                break;
            case Job::FullRestore:
                run_full_restore_job(
                    TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(port), 0x94});
                break;
        }
    });
    JobRun run;
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < limit) {
        auto next = receiver.try_recv();
        if (auto* message = std::get_if<WorkerMessage>(&next)) {
            run.messages.push_back(std::move(*message));
            continue;
        }
        if (std::holds_alternative<ChannelDisconnected>(next)) {
            run.ended = true;
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    if (run.ended) worker.join();
    else worker.detach();  // the failure below says it hung; joining would hang the suite too
    return run;
}

// A read delivers only what the radio holds; a channel not delivered keeps its record.
void expect_only_radio_values(const JobRun& run, const RadioSimulator& radio) {
    for (const auto& m : run.messages) {
        if (auto* item = as<WorkerMessage::MemoryItem>(m)) {
            const auto& held = radio.state.memories.at(item->channel.Channel - 1u);
            EXPECT_EQ(item->channel.FrequencyHz, held.empty ? 0u : held.receive.frequency_hz)
                << "channel " << item->channel.Channel;
        }
        if (auto* done = as<WorkerMessage::DumpComplete>(m)) {
            const auto factory = make_default_memory_channels();
            for (std::size_t i = 0; i < done->blocks.channels.size(); ++i) {
                const auto& c = done->blocks.channels[i];
                const auto& held = radio.state.memories.at(c.Channel - 1u);
                const bool as_radio = c.FrequencyHz == (held.empty ? 0u : held.receive.frequency_hz);
                EXPECT_TRUE(as_radio || c == factory[i]) << "channel " << c.Channel;
            }
        }
    }
}

struct FaultCase {
    Job job;
    Fault fault;
    std::size_t at_write;
    const char* cause;  // what the journal must name when the job gives up; null: not required
};

class LinkFaultsInMemory : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LinkFaultsInMemory, JobEndsOnceHandsThePortBackAndKeepsUnreadRecords) {
    const FaultCase c = GetParam();
    FakeTime time;
    RadioSimulator radio;
    testing::fill_radio(radio.state);
    auto port = std::make_unique<FaultyPort>(time.clock, radio, c.fault, c.at_write);
    const SerialPort* raw = port.get();

    const JobRun run = run_job(c.job, std::move(port));
    ASSERT_TRUE(run.ended) << name_of(c.job) << ": the job did not end";
    ASSERT_EQ(run.finals(), 1u) << name_of(c.job);
    ASSERT_NE(run.final_text(), nullptr) << name_of(c.job) << ": the final message is not the last one";
    EXPECT_EQ(run.final_port(), raw) << name_of(c.job) << ": the port did not come back";
    expect_only_radio_values(run, radio);
    if (c.cause != nullptr && as<WorkerMessage::Failed>(run.messages.back())) {
        EXPECT_NE(run.final_text()->find(c.cause), std::string::npos) << *run.final_text();
    }
    if (c.fault == Fault::LateRadio || c.fault == Fault::PulledCable) {
        EXPECT_EQ(as<WorkerMessage::Finished>(run.messages.back()) != nullptr &&
                      run.final_text()->find("succès") != std::string::npos,
                  false)
            << "a job that lost exchanges ended as a success: " << *run.final_text();
    }
}

// Writes counted from 1; a memory read is one write per channel, a write two (data, then select).
INSTANTIATE_TEST_SUITE_P(
    Table, LinkFaultsInMemory,
    ::testing::Values(FaultCase{Job::MemoryRead, Fault::PulledCable, 1, kGoneText},
                      FaultCase{Job::MemoryRead, Fault::PulledCable, 40, kGoneText},
                      FaultCase{Job::MemoryWrite, Fault::PulledCable, 41, kGoneText},
                      FaultCase{Job::FullDump, Fault::PulledCable, 1, kGoneText},
                      FaultCase{Job::FullDump, Fault::PulledCable, 120, kGoneText},
                      FaultCase{Job::FullRestore, Fault::PulledCable, 120, kGoneText},
                      FaultCase{Job::MemoryRead, Fault::ReadError, 7, nullptr},
                      FaultCase{Job::FullDump, Fault::ReadError, 150, nullptr},
                      FaultCase{Job::MemoryWrite, Fault::WriteError, 9, nullptr},
                      FaultCase{Job::FullRestore, Fault::WriteError, 60, nullptr},
                      FaultCase{Job::MemoryRead, Fault::LateRadio, 6, "la radio ne répond pas"},
                      FaultCase{Job::FullDump, Fault::LateRadio, 6, "la radio ne répond pas"},
                      FaultCase{Job::FullRestore, Fault::LateRadio, 6, "la radio ne répond pas"}));

// Noise and a frame cut short before every reply, and replies that arrive in pieces, change
// nothing: the records read and the failures counted are those of a clean link.
TEST(LinkFaultsInMemory, NoiseAndCutFramesBetweenRepliesChangeNothing) {
    const auto dump_with = [](const testing::SimOptions& options) {
        FakeTime time;
        RadioSimulator radio;
        testing::fill_radio(radio.state);
        radio.options = options;
        auto port = std::make_unique<FakePort>(time.clock);
        port->connect(radio);
        return run_job(Job::FullDump, std::move(port));
    };
    const JobRun clean = dump_with({});
    testing::SimOptions noisy;
    noisy.garbage = {0x00, 0x13, 0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD, 0xFE, 0xFE, 0xE0, 0x94, 0x1A};
    noisy.piece_size = 5;
    const JobRun rough = dump_with(noisy);
    ASSERT_TRUE(clean.ended && rough.ended);
    auto* a = as<WorkerMessage::DumpComplete>(clean.messages.back());
    auto* b = as<WorkerMessage::DumpComplete>(rough.messages.back());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr) << *rough.final_text();
    EXPECT_EQ(b->failures, a->failures) << b->text;
    EXPECT_EQ(b->blocks, a->blocks);
}

// A row write on the App's thread that the radio answers only after its limit, then at once the
// write of every channel on the job's thread: the row's late FB is not the answer to the job's
// first write, which the radio refuses; the job names that channel as refused.
TEST(LinkFaultsInMemory, ARowWritesLateAnswerIsNotTakenByTheNextJob) {
    FakeTime time;
    RadioSimulator radio;
    testing::fill_radio(radio.state);
    App app;
    load_factory_configuration(app);
    auto owned = std::make_unique<testing::FaultyRadioPort>(time.clock, radio);
    testing::FaultyRadioPort& port = *owned;
    app.port = std::move(owned);
    port.refused = {2};  // the job's first frame, after the resync that the row's time-out calls for

    radio.options.latency = 600ms;
    run_memory_row_requests(app, MemoryRowRequests{.write_channel = 5});
    ASSERT_NE(app.journal.back().message.find("Timeout CI-V"), std::string::npos) << app.journal.back().message;
    radio.options.latency = 5ms;

    const std::size_t before = app.journal.size();
    start_memory_write_all(app);
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (take_worker_messages(app)) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the job did not end";
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(app.port);
    const auto& written = port.inner().written();
    ASSERT_GE(written.size(), 3u);
    ASSERT_TRUE(testing::is_resync_query(written[1].bytes));
    ASSERT_EQ(written[2].bytes[4], 0x1A);
    ASSERT_EQ(written[2].bytes[7], 0x01) << "the job's first frame writes channel 01";
    std::size_t refusals = 0;
    for (std::size_t i = before; i < app.journal.size(); ++i) {
        const std::string& line = app.journal[i].message;
        if (line.rfind("[Écriture des canaux] Canal 01 : NAK 0xFA", 0) == 0) ++refusals;
    }
    EXPECT_EQ(refusals, 1u) << app.journal.back().message;
    EXPECT_NE(app.journal.back().message.find("Canal 01"), std::string::npos) << app.journal.back().message;
}

// ---- through a pseudo-terminal, with the real port and the App ---------------------------------
#ifndef _WIN32


struct PtyRig {
    // A stretch above 1 runs the program's time that many times slower than the machine's.
    explicit PtyRig(int stretch = 1) : clock(stretch) {}

    testing::PauselessClock clock;
    ScopedClock installed{clock};
    App app = [] {
        App made;
        load_factory_configuration(made);
        return made;
    }();

    // Takes the job's messages as the frame loop does, until it ends or a generous limit passes.
    bool run_to_end(std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (take_worker_messages(app)) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    bool journal_mentions(std::size_t from, const std::string& text) const {
        for (std::size_t i = from; i < app.journal.size(); ++i)
            if (app.journal[i].message.find(text) != std::string::npos) return true;
        return false;
    }
};

std::unique_ptr<testing::PtyLink> filled_link() {
    RadioSimulator radio;
    testing::fill_radio(radio.state);
    const auto ft8 = radio.state.memory(1);
    for (std::uint16_t n = 1; n <= 99; ++n) {
        radio.state.memory(n) = ft8;
        radio.state.memory(n).receive.frequency_hz = 14'000'000 + 1'000u * n;
    }
    return std::make_unique<testing::PtyLink>(std::move(radio));
}

enum class Start { MemoryRead, FullDump, FullRestore };

struct PulledCase {
    Start start;
    std::size_t hang_up_after;  // frames the radio receives, the identity probe included
};

class LinkFaultsThroughPty : public ::testing::TestWithParam<PulledCase> {};

TEST_P(LinkFaultsThroughPty, CablePulledMidJobThenConnectAgain) {
    const PulledCase c = GetParam();
    PtyRig rig;
    App& app = rig.app;
    auto link = filled_link();
    ASSERT_EQ(link->error(), "");
    app.selected_port = link->slave_path();
    connect_port(app);
    ASSERT_TRUE(app.port);
    const auto before = app.memories;
    link->hang_up_after(c.hang_up_after);

    const std::size_t first_line = app.journal.size();
    switch (c.start) {
        case Start::MemoryRead: start_memory_read_all(app); break;
        case Start::FullDump: start_full_dump(app); break;
        case Start::FullRestore: start_full_restore(app); break;
    }
    ASSERT_TRUE(app.busy);
    ASSERT_TRUE(rig.run_to_end()) << "the job did not end after the cable was pulled";
    EXPECT_FALSE(app.busy);
    EXPECT_FALSE(app.worker_rx);
    // The broken port came back with the job and was dropped as a disconnection.
    EXPECT_FALSE(app.port);
    EXPECT_EQ(link_state(app), LinkState::Disconnected);
    ASSERT_TRUE(app.link_lost);
    EXPECT_NE(app.link_lost->find("erreur d'entrée-sortie"), std::string::npos) << *app.link_lost;
    ASSERT_GT(app.journal.size(), first_line + 1);
    const LogEntry& closing = app.journal[app.journal.size() - 2];
    EXPECT_NE(closing.kind, LogKind::Info) << closing.message;
    EXPECT_EQ(closing.message.find("succès"), std::string::npos) << closing.message;
    // The closing line says that the link was lost, and why; the last says the port was closed.
    EXPECT_NE(closing.message.find("liaison série perdue"), std::string::npos) << closing.message;
    EXPECT_NE(closing.message.find("erreur d'entrée-sortie"), std::string::npos) << closing.message;
    EXPECT_EQ(app.journal.back().kind, LogKind::Err);
    EXPECT_EQ(app.journal.back().message, "Liaison série perdue sur " + app.selected_port + " (" + *app.link_lost +
                                              ") : port fermé, reconnectez la radio.");

    // What was read came from the radio; what was not read kept its record.
    const std::size_t read = link->with_simulator([](RadioSimulator& r) { return r.received().size(); }) - 1;
    if (c.start != Start::FullRestore) {
        for (std::size_t i = 0; i < 99; ++i) {
            const auto& m = app.memories[i];
            if (i + 1 < read) {
                EXPECT_EQ(m.FrequencyHz, 14'000'000 + 1'000u * m.Channel) << "channel " << m.Channel;
            } else if (i + 1 > read) {
                EXPECT_EQ(m, before[i]) << "channel " << m.Channel;
            }
        }
    } else {
        EXPECT_EQ(app.memories, before);
    }

    // The radio plugged in again: a new connection answers, and the next job runs clean.
    auto again = filled_link();
    ASSERT_EQ(again->error(), "");
    app.selected_port = again->slave_path();
    connect_port(app);
    ASSERT_TRUE(app.port);
    EXPECT_EQ(link_state(app), LinkState::Connected);
    EXPECT_FALSE(link_warning(app)) << *link_warning(app);
    EXPECT_FALSE(app.link_lost);
    start_memory_read_all(app);
    ASSERT_TRUE(rig.run_to_end());
    EXPECT_EQ(app.journal.back().kind, LogKind::Info) << app.journal.back().message;
    EXPECT_EQ(app.memories[41].FrequencyHz, 14'042'000u);
}

INSTANTIATE_TEST_SUITE_P(Table, LinkFaultsThroughPty,
                         ::testing::Values(PulledCase{Start::MemoryRead, 2}, PulledCase{Start::MemoryRead, 40},
                                           PulledCase{Start::FullDump, 150}, PulledCase{Start::FullRestore, 150}));

// A full restore through the App over a faulty line: one that loses 1 % of the radio's bytes (3 %
// has its own test at the job's level), or every one of them for 1.6 s of the program's time in
// the middle (a cable jolted, a burst of interference). Never stopped, and an item is left
// unwritten only when its own exchange failed, never kept back by a resync: after the burst, the
// item that was waiting fails and the resync asks until the line is back. The program's time runs
// three times slower than the machine's, so that a loaded machine is not a silent radio.
TEST(LinkFaultsThroughPty, ARestoreOverALossyLineIsNeverStopped) {
    const struct {
        const char* name;
        double loss;
        bool burst;
    } cases[] = {
        {"1 % of the radio's bytes lost", 0.01, false},
        {"every byte from the radio lost for 1.6 s from the 100th frame", 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyRig rig(3);
        App& app = rig.app;
        RadioSimulator radio;
        testing::fill_radio(radio.state);
        radio.options.byte_loss = c.loss;
        radio.options.loss_seed = 11;
        testing::PtyLink link(std::move(radio));
        ASSERT_EQ(link.error(), "");
        app.selected_port = link.slave_path();
        connect_port(app);
        ASSERT_TRUE(app.port);
        const std::size_t first_line = app.journal.size();
        start_full_restore(app);
        std::optional<std::chrono::milliseconds> lost_from;
        bool line_back = !c.burst;
        const auto give_up = std::chrono::steady_clock::now() + 300s;
        while (take_worker_messages(app)) {
            ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the restore did not end";
            if (c.burst && !lost_from &&
                link.with_simulator([](RadioSimulator& r) { return r.received().size(); }) >= 100) {
                link.with_simulator([](RadioSimulator& r) { r.options.byte_loss = 1.0; });
                lost_from = rig.clock.now();
            }
            if (lost_from && !line_back && rig.clock.now() - *lost_from >= 1600ms) {
                link.with_simulator([](RadioSimulator& r) { r.options.byte_loss = 0.0; });
                line_back = true;
            }
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(line_back) << "the restore ended before the line came back";
        const std::string& closing = app.journal.back().message;
        EXPECT_EQ(closing.find("interrompu"), std::string::npos) << closing;
        std::size_t failures = 0;
        for (std::size_t i = first_line; i + 1 < app.journal.size(); ++i) {
            const std::string& line = app.journal[i].message;
            EXPECT_EQ(line.find("non envoy"), std::string::npos) << line;
            EXPECT_EQ(line.find("ne répond plus"), std::string::npos) << line;
            if (app.journal[i].kind == LogKind::Err) ++failures;
        }
        if (c.burst) {
            EXPECT_GE(failures, 1u) << closing;
            EXPECT_LE(failures, 2u) << closing;
        } else {
            const std::size_t damaged = link.with_simulator([](RadioSimulator& r) { return r.frames_damaged(); });
            EXPECT_GT(damaged, 0u);
            EXPECT_LE(failures, damaged) << closing;
        }
    }
}

// The radio switched on just after the port was opened (the connection's probe unanswered): the
// dump started at once reads every item.
TEST(LinkFaultsThroughPty, ADumpRightAfterTheRadioIsSwitchedOnReadsEverything) {
    PtyRig rig(3);
    App& app = rig.app;
    auto link = filled_link();
    ASSERT_EQ(link->error(), "");
    link->with_simulator([](RadioSimulator& r) { r.options.silent = true; });
    app.selected_port = link->slave_path();
    connect_port(app);
    ASSERT_TRUE(app.port);
    ASSERT_TRUE(link_warning(app));
    link->with_simulator([](RadioSimulator& r) { r.options.silent = false; });
    const std::size_t first_line = app.journal.size();
    start_full_dump(app);
    ASSERT_TRUE(rig.run_to_end(300s)) << "the dump did not end";
    std::string lines;
    for (std::size_t i = first_line; i < app.journal.size(); ++i) lines += app.journal[i].message + "\n";
    EXPECT_EQ(app.journal.back().kind, LogKind::Info) << lines;
    EXPECT_NE(app.journal.back().message.find("succès"), std::string::npos) << lines;
    EXPECT_EQ(app.memories[41].FrequencyHz, 14'042'000u);
}

// The other end gone while a read waits: the port says so instead of reading silence.
TEST(LinkFaultsThroughPty, AHangUpDuringAReadIsAnError) {
    auto link = std::make_unique<testing::PtyLink>();
    ASSERT_EQ(link->error(), "");
    auto port = open_serial_port(link->slave_path(), 115200);
    ASSERT_TRUE(port.ok()) << port.error();
    link->hang_up_after(1);
    const std::vector<std::uint8_t> probe{0xFE, 0xFE, 0x94, 0xE0, 0x19, 0x00, 0xFD};
    ASSERT_TRUE((*port)->write_all(probe).ok());
    ASSERT_TRUE(link->wait_for_frames(1, 2s));
    std::array<std::uint8_t, 64> buffer{};
    Result<std::size_t> read = std::size_t{0};
    for (int i = 0; i < 20 && read.ok(); ++i) read = (*port)->read(buffer);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "erreur d'entrée-sortie");
}

#endif

}  // namespace
}  // namespace varnolt
