// A radio that falls silent, or a port that fails, in the middle of a job: the job stops there,
// hands back what it read and says why.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "civ/jobs/full_dump.hpp"
#include "civ/jobs/full_restore.hpp"
#include "civ/jobs/memory_workers.hpp"
#include "model/factory.hpp"
#include "support/fake_port.hpp"
#include "support/faulty_radio_port.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/worker_inbox.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::as;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;

enum class Fault { RadioFallsSilent, WriteFails, ReadFails };

// The simulated radio behind a fake port that goes wrong once a number of frames have been written.
class FaultyLink {
public:
    FaultyLink(Fault fault, std::size_t good_writes) : fault_(fault), good_writes_(good_writes) {
        testing::fill_radio(radio.state);
        auto fake = std::make_unique<Port>(*this);
        port_view = fake.get();
        port = std::move(fake);
    }

    FakeTime time;
    RadioSimulator radio;
    SerialPortHandle port;
    SerialPort* port_view = nullptr;
    std::size_t frames_written = 0;

private:
    class Port final : public SerialPort {
    public:
        explicit Port(FaultyLink& link) : link_(link), fake_(link.time.clock) { fake_.connect(link.radio); }
        Status purge_input() override { return fake_.purge_input(); }
        Status purge_all() override { return fake_.purge_all(); }
        Status write_all(std::span<const std::uint8_t> bytes) override {
            if (link_.frames_written == link_.good_writes_) {
                if (link_.fault_ == Fault::RadioFallsSilent) link_.radio.options.silent = true;
                if (link_.fault_ == Fault::WriteFails) fake_.write_error = "Input/output error";
                if (link_.fault_ == Fault::ReadFails) fake_.read_error = "No such device";
            }
            const Status written = fake_.write_all(bytes);
            if (written) ++link_.frames_written;
            return written;
        }
        Status flush() override { return fake_.flush(); }
        Result<std::size_t> read(std::span<std::uint8_t> into) override { return fake_.read(into); }
        Status set_dtr(bool on) override { return fake_.set_dtr(on); }
        Status set_rts(bool on) override { return fake_.set_rts(on); }

    private:
        FaultyLink& link_;
        FakePort fake_;
    };

    Fault fault_;
    std::size_t good_writes_;
};

struct Ending {
    std::string kind;
    std::string text;
    std::size_t failures = 0;
    std::size_t items = 0;
    std::size_t progress = 0;
    const SerialPort* port = nullptr;
    std::optional<TransferBlocks> blocks;
    LogKind closing = LogKind::Err;  // how the frame loop journals the closing text
};

Ending ending_of(WorkerReceiver& receiver) {
    Ending ending;
    for (WorkerMessage& message : testing::take_all(receiver)) {
        ending.kind = testing::kind_of(message);
        if (as<WorkerMessage::MemoryItem>(message)) ++ending.items;
        if (as<WorkerMessage::Progress>(message)) ++ending.progress;
        if (auto* done = as<WorkerMessage::DumpComplete>(message)) {
            ending = Ending{"D", done->text, done->failures, ending.items, ending.progress, done->port.get(),
                            done->blocks, done->closing_kind()};
        }
        if (auto* finished = as<WorkerMessage::Finished>(message)) {
            ending.text = finished->text;
            ending.failures = finished->failures;
            ending.port = finished->port.get();
            ending.closing = finished->closing_kind();
        }
        if (auto* failed = as<WorkerMessage::Failed>(message)) {
            ending.text = failed->text;
            ending.port = failed->port.get();
        }
    }
    return ending;
}

std::vector<std::uint16_t> every_channel_number() {
    std::vector<std::uint16_t> numbers;
    for (std::uint16_t n = 1; n <= 101; ++n) numbers.push_back(n);
    return numbers;
}

TEST(JobStops, AMemoryReadJobStopsWhereThePortFailsAndKeepsWhatItRead) {
    const struct {
        Fault fault;
        std::size_t good_writes;
        const char* kind;
        std::string text;
        std::size_t items;
        std::size_t frames_after;  // frames written, the failed one included when it left
    } cases[] = {
        {Fault::WriteFails, 5, "F",
         "Lecture des canaux interrompue : liaison série perdue (Erreur d'écriture : Input/output error) après "
         "Canal 05. Non lus : Canal 07 à P2. 5/101 canaux mis à jour. Échecs : Canal 06.",
         5, 5},
        {Fault::ReadFails, 5, "F",
         "Lecture des canaux interrompue : liaison série perdue (Erreur série : No such device) après Canal 05. "
         "Non lus : Canal 07 à P2. 5/101 canaux mis à jour. Échecs : Canal 06.",
         5, 6},
        {Fault::WriteFails, 0, "X",
         "Lecture des canaux interrompue : liaison série perdue (Erreur d'écriture : Input/output error). Non lus : "
         "Canal 02 à P2. Échecs : Canal 01.",
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FaultyLink link(c.fault, c.good_writes);
        auto [sender, receiver] = make_channel<WorkerMessage>();
        run_memory_read_job(MemoryJob{std::move(sender), every_channel_number(), {}, std::move(link.port), 0x94});
        const Ending ending = ending_of(receiver);
        EXPECT_EQ(ending.kind, c.kind);
        EXPECT_EQ(ending.text, c.text);
        EXPECT_EQ(ending.closing, LogKind::Err);
        EXPECT_EQ(ending.items, c.items);
        EXPECT_EQ(ending.progress, c.good_writes + 1);  // the channel that failed still shows its progress
        EXPECT_EQ(ending.port, link.port_view);
        EXPECT_EQ(link.frames_written, c.frames_after);
    }
}

// Refusals are answers: a radio that refused every request and then fell silent stopped answering;
// only one silent from the start gave no answer.
TEST(JobStops, RefusalsBeforeTheSilenceAreNotCalledNoAnswer) {
    const struct {
        std::size_t good_writes;
        std::string text;
        std::size_t frames;
    } cases[] = {
        // Two refusals, then three seconds of silence: channel 3's read, then the resync's queries,
        // one a limit while it waits out the silence.
        {2,
         "Lecture des canaux interrompue : la radio a cessé de répondre après Canal 02. Non lus : Canal 05 à P2. "
         "2 refusés par la radio (NAK 0xFA | TX: [FE FE 94 E0 1A 00 00 01 FD] | RX: [FE FE E0 94 FA FD]). 1 non "
         "envoyé : la radio ne répond plus. Échecs : Canal 01, Canal 02, Canal 03. Non envoyés : Canal 04.",
         10},
        {0,
         "Lecture des canaux interrompue : la radio ne répond pas (1 demande sans réponse, 2 non envoyées). Non lus : "
         "Canal 04 à P2. 2 non envoyés : la radio ne répond plus. Échecs : Canal 01. Non envoyés : Canal 02, Canal 03.",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FaultyLink link(Fault::RadioFallsSilent, c.good_writes);
        link.radio.options.nak_all = true;
        auto [sender, receiver] = make_channel<WorkerMessage>();
        run_memory_read_job(MemoryJob{std::move(sender), every_channel_number(), {}, std::move(link.port), 0x94});
        const Ending ending = ending_of(receiver);
        EXPECT_EQ(ending.kind, "X");
        EXPECT_EQ(ending.text, c.text);
        EXPECT_EQ(link.frames_written, c.frames);
    }
}

TEST(JobStops, ADumpWhoseRadioFallsSilentHandsBackWhatItRead) {
    FaultyLink link(Fault::RadioFallsSilent, 50);
    const TransferBlocks start = testing::factory_transfer_blocks();
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run_full_dump_job(TransferJob{std::move(sender), start, std::move(link.port), 0x94});
    const Ending ending = ending_of(receiver);

    EXPECT_EQ(ending.kind, "D");
    EXPECT_EQ(ending.text,
              "Dump Intégral interrompu : la radio a cessé de répondre après Canal 50. Non lus : Canal 53 à P2 et 7 "
              "blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 1 non envoyé : la radio ne répond "
              "plus. Valeurs non lues conservées. Échecs : Canal 51. Non envoyés : Canal 52.");
    EXPECT_EQ(ending.closing, LogKind::Err);
    EXPECT_EQ(ending.failures, 2u);
    EXPECT_EQ(ending.items, 50u);
    EXPECT_EQ(ending.progress, 52u);  // channels 1 to 52; no other block starts
    // Channel 51's read, then the queries of the one resync that waits out the silence, one a limit.
    EXPECT_EQ(link.frames_written, 58u);
    ASSERT_TRUE(ending.blocks);
    EXPECT_EQ(ending.blocks->channels[0].Name, "FT8 40m");  // read
    EXPECT_EQ(ending.blocks->channels[55], start.channels[55]);  // never answered
    EXPECT_EQ(ending.blocks->channels[99], start.channels[99]);  // never asked: P1 keeps the App's record
    EXPECT_EQ(ending.blocks->band_edges, start.band_edges);
    EXPECT_EQ(ending.port, link.port_view);
}

TEST(JobStops, ARestoreWhosePortFailsStopsAtOnceAndSaysSo) {
    // 101 channels, each one write, then the band stacks: the port fails in block 2.
    FaultyLink link(Fault::ReadFails, 104);
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run_full_restore_job(TransferJob{std::move(sender), testing::factory_transfer_blocks(), std::move(link.port), 0x94});
    const Ending ending = ending_of(receiver);

    EXPECT_EQ(ending.kind, "F");
    EXPECT_EQ(ending.text,
              "Restore Intégral interrompu : liaison série perdue (Erreur série : No such device) après Bande 1 Pile 3. "
              "Non écrits : Piles de bandes après Bande 2 Pile 1 et 6 blocs (Limites de bandes, Mémoires CW, Décodeur "
              "RTTY et 3 autres). "
              "Échecs : Bande 2 Pile 1.");
    EXPECT_EQ(ending.closing, LogKind::Err);
    EXPECT_EQ(ending.failures, 1u);
    EXPECT_EQ(ending.progress, 102u);  // the channels and block 2's own
    EXPECT_EQ(link.frames_written, 105u);
    EXPECT_EQ(ending.port, link.port_view);
}

// The restore's closing line names only the blocks that exchange something with the radio: the
// RTTY memories, the FT8 presets, the keys and the SD recorder are neither done nor undone.
TEST(JobStops, ARestoreStoppedMidWayNamesOnlyTheBlocksThatExchangeSomething) {
    const struct {
        const char* name;
        std::size_t good_writes;
        bool channel_held_back;  // channel 05 at 145.5 MHz: not written
        std::string text;
    } cases[] = {
        // The CW memories go out with M2, which holds the contest number, last; the silence is told
        // three seconds after M1's answer, before the end of the CW memories.
        {"silent in the CW memories", 165, false,
         "Restore Intégral interrompu : la radio a cessé de répondre après Mémoire CW M1. Non écrits : Mémoires CW "
         "après Mémoire CW M4 et 4 blocs (Décodeur RTTY, Limites du Bandscope, Filtres DSP et 1 autre). 1 non "
         "envoyé : la radio ne répond plus. Échecs : Mémoire CW M3 (sans réponse, peut-être écrit). Non envoyés : "
         "Mémoire CW M4."},
        {"silent in Set Mode, one channel held back", 258, true,
         "Restore Intégral interrompu : la radio a cessé de répondre après Beep Level. Non écrits : Set Mode après "
         "ACC MOD Level. 1 non envoyé : hors de la plage de l'IC-7300, 1 non envoyé : la radio ne répond plus. "
         "Échecs : AF Out Level (sans réponse, peut-être écrit). Non envoyés : Canal 05, ACC MOD Level."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyLink link(Fault::RadioFallsSilent, c.good_writes);
        TransferBlocks blocks = testing::factory_transfer_blocks();
        if (c.channel_held_back) blocks.channels[4].FrequencyHz = 145'500'000;
        auto [sender, receiver] = make_channel<WorkerMessage>();
        run_full_restore_job(TransferJob{std::move(sender), blocks, std::move(link.port), 0x94});
        const Ending ending = ending_of(receiver);

        EXPECT_EQ(ending.kind, "F");
        EXPECT_EQ(ending.text, c.text);
        EXPECT_EQ(ending.closing, LogKind::Err);
        EXPECT_EQ(ending.port, link.port_view);
    }
}

TEST(JobStops, AMemoryWriteJobAgainstARadioThatFallsSilent) {
    FaultyLink link(Fault::RadioFallsSilent, 5);  // five channels written
    auto [sender, receiver] = make_channel<WorkerMessage>();
    run_memory_write_job(MemoryJob{std::move(sender), {}, make_default_memory_channels(), std::move(link.port), 0x94});
    const Ending ending = ending_of(receiver);

    EXPECT_EQ(ending.kind, "F");
    EXPECT_EQ(ending.text,
              "Écriture des canaux interrompue : la radio a cessé de répondre après Canal 05. Non écrits : Canal 08 à "
              "P2. 5/101 canaux acceptés (1 sans réponse, peut-être écrit, 1 non envoyé : la radio ne répond plus). "
              "Échecs : Canal 06 (sans réponse, peut-être écrit). Non envoyés : Canal 07.");
    EXPECT_EQ(ending.closing, LogKind::Err);
    EXPECT_EQ(ending.failures, 2u);
    // Channel 6's write, then the queries of the one resync that waits out the silence, one a limit.
    EXPECT_EQ(link.frames_written, 11u);
}

// The radio stops answering in the middle of a write, yet acts on what reaches it: channel 38's write
// went out and was stored, only its answer was lost. It is named as maybe written, never among what
// was not written; the next channel, kept back, is named as never sent; the list of what was not
// written begins after it.
TEST(JobStops, AWriteWhoseAnswerWasLostIsNamedMaybeWrittenNotUnwritten) {
    const struct {
        const char* name;
        bool restore;
        std::string text;
    } cases[] = {
        {"restore", true,
         "Restore Intégral interrompu : la radio a cessé de répondre après Canal 37. Non écrits : Canal 40 à P2 et 7 "
         "blocs (Piles de bandes, Limites de bandes, Mémoires CW et 4 autres). 1 non envoyé : la radio ne répond plus. "
         "Échecs : Canal 38 (sans réponse, peut-être écrit). Non envoyés : Canal 39."},
        {"write of every channel", false,
         "Écriture des canaux interrompue : la radio a cessé de répondre après Canal 37. Non écrits : Canal 40 à P2. "
         "37/101 canaux acceptés (1 sans réponse, peut-être écrit, 1 non envoyé : la radio ne répond plus). Échecs : "
         "Canal 38 (sans réponse, peut-être écrit). Non envoyés : Canal 39."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        RadioSimulator radio;
        auto port = std::make_unique<testing::FaultyRadioPort>(time.clock, radio);
        port->replies_lost_from = 37;  // one write a channel: channel 38's
        TransferBlocks blocks = testing::factory_transfer_blocks();
        for (MemoryChannel& channel : blocks.channels) channel.Name = "Relais";
        auto [sender, receiver] = make_channel<WorkerMessage>();
        if (c.restore)
            run_full_restore_job(TransferJob{std::move(sender), blocks, std::move(port), 0x94});
        else
            run_memory_write_job(MemoryJob{std::move(sender), {}, blocks.channels, std::move(port), 0x94});
        const Ending ending = ending_of(receiver);

        EXPECT_EQ(ending.kind, "F");
        EXPECT_EQ(ending.text, c.text);
        EXPECT_EQ(ending.closing, LogKind::Err);
        EXPECT_EQ(radio.state.memory(38).name, "Relais    ") << "the write whose answer was lost was stored";
        EXPECT_EQ(radio.state.memory(39).name, std::string(10, ' ')) << "the channel kept back never went out";
    }
}

}  // namespace
}  // namespace varnolt
