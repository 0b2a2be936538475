/*
 * Runs the memory and band-edge row requests against a radio simulator through a fake serial port
 * on fake time, then checks the frames written, the records changed and the journal lines.
 * `target()` builds the request target from the fixture's port, or null when `connected` is false,
 * with a fixed address and the journal; `run` hands a request set and its record list to the
 * matching carry-out function. Because the port's hearing record starts silent, a successful read
 * can be seen to clear it and a failed one to keep it. Frames are compared as bytes and, where
 * pauses matter, by their write times.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "civ/memory_channels.hpp"
#include "civ/transport.hpp"
#include "model/factory.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "ui/central_panel/row_requests.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;
using Bytes = std::vector<std::uint8_t>;

// The App's part that the requests work on, with a port wired to the simulator.
class RowRequests : public ::testing::Test {
protected:
    // The port's record says the radio was silent, as a connection to a radio still off leaves it.
    RowRequests() {
        port.connect(radio);
        port.hearing().silent = true;
    }

    // A null port is how the tests reach the paths with no connection.
    RowRequestTarget target() { return RowRequestTarget{connected ? &port : nullptr, 0x94, journal}; }
    void run(const MemoryRowRequests& requests) { carry_out_memory_row_requests(requests, memories, target()); }
    void run(const BandEdgeRowRequests& requests) { carry_out_band_edge_row_requests(requests, band_edges, target()); }

    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        for (const LogEntry& entry : journal) texts.push_back(entry.message);
        return texts;
    }
    std::vector<Bytes> frames() const {
        std::vector<Bytes> sent;
        for (const auto& frame : port.written()) sent.push_back(frame.bytes);
        return sent;
    }

    FakeTime time;
    RadioSimulator radio;
    // The port uses the fake clock, so each written frame carries a time the tests can compare.
    FakePort port{time.clock};
    bool connected = true;
    std::vector<LogEntry> journal;
    std::vector<MemoryChannel> memories = make_default_memory_channels();
    std::vector<BandEdge> band_edges = make_default_band_edges();
};

// Expected bytes of selecting channel 12, sent twice after an accepted write.
const Bytes kSelect12{0xFE, 0xFE, 0x94, 0xE0, 0x08, 0x00, 0x12, 0xFD};

TEST_F(RowRequests, AcceptedWriteSendsTheChannelThenSelectsItTwice) {
    memories[11].Name = "Relais";
    memories[11].FrequencyHz = 29'620'000;
    // Only write_channel is set; the other requests stay empty.
    run(MemoryRowRequests{.write_channel = 12});

    const auto written = port.written();
    ASSERT_EQ(written.size(), 3u);
    // The first frame equals the write frame built from index 11, which is channel 12.
    EXPECT_EQ(written[0].bytes, *memory_write_frame(0x94, memories[11]));
    EXPECT_EQ(written[1].bytes, kSelect12);
    EXPECT_EQ(written[2].bytes, kSelect12);
    // At least 20 ms pass between the write and the first select.
    EXPECT_GE(written[1].at - written[0].at, 20ms);
    // No pause before the second select: it goes out as soon as the first one's FB is read.
    EXPECT_EQ(written[2].at - written[1].at, radio.options.latency);
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "[CI-V 1A 00] Canal 12 écrit et sélectionné sur l'IC-7300 -> 🟢 ACK 0xFB (ACCEPTÉ)"});
    EXPECT_EQ(journal[0].kind, LogKind::Info);
    // The simulator stored the written frequency, so the write reached it.
    EXPECT_EQ(radio.state.memory(12).receive.frequency_hz, 29'620'000u);
}

// A name the radio gets cut or folded is said with what it got, and the write's line is then a
// warning; a name sent as it is leaves the line INFO.
TEST_F(RowRequests, AWriteThatChangesTheNameSaysSo) {
    const struct {
        const char* name;
        // The simulator keeps ten characters padded with spaces; a line break is shown as ¶ in the
        // journal and sent as a space.
        const char* held;  // by the radio, padded to ten
        std::vector<std::string> lines;
        LogKind kind;
    } cases[] = {
        {"ABCDEFGHIJK", "ABCDEFGHIJ",
         {"[CI-V 1A 00] Textes adaptés à la radio : Canal 12 : « ABCDEFGHIJK » → « ABCDEFGHIJ ».",
          "[CI-V 1A 00] Canal 12 écrit et sélectionné sur l'IC-7300 -> 🟢 ACK 0xFB (ACCEPTÉ). 1 texte adapté à la radio."},
         LogKind::Warn},
        {"Père Noël", "Pere Noel ",
         {"[CI-V 1A 00] Textes adaptés à la radio : Canal 12 : « Père Noël » → « Pere Noel ».",
          "[CI-V 1A 00] Canal 12 écrit et sélectionné sur l'IC-7300 -> 🟢 ACK 0xFB (ACCEPTÉ). 1 texte adapté à la radio."},
         LogKind::Warn},
        {"AB\nCD", "AB CD     ",
         {"[CI-V 1A 00] Textes adaptés à la radio : Canal 12 : « AB¶CD » → « AB CD ».",
          "[CI-V 1A 00] Canal 12 écrit et sélectionné sur l'IC-7300 -> 🟢 ACK 0xFB (ACCEPTÉ). 1 texte adapté à la radio."},
         LogKind::Warn},
        {"Pere Noel", "Pere Noel ",
         {"[CI-V 1A 00] Canal 12 écrit et sélectionné sur l'IC-7300 -> 🟢 ACK 0xFB (ACCEPTÉ)"},
         LogKind::Info},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        memories[11].Name = c.name;
        run(MemoryRowRequests{.write_channel = 12});
        EXPECT_EQ(lines(), c.lines);
        // Both the adaptation line and the write line carry the case's kind.
        EXPECT_EQ(journal.back().kind, c.kind);
        EXPECT_EQ(journal.front().kind, c.kind);
        EXPECT_EQ(radio.state.memory(12).name, c.held);
    }
}

TEST_F(RowRequests, RefusedWriteJournalsTheRefusalAndSelectsNothing) {
    // Every frame is refused, so only the write goes out and one Err line starts with the refusal
    // and the sent bytes.
    radio.options.nak_all = true;
    run(MemoryRowRequests{.write_channel = 12});

    EXPECT_EQ(frames().size(), 1u);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].kind, LogKind::Err);
    EXPECT_EQ(journal[0].message.rfind("[CI-V 1A 00] Erreur écriture canal 12 : NAK 0xFA | TX: [FE FE 94 E0 1A 00", 0),
              0u)
        << journal[0].message;
}

TEST_F(RowRequests, ARefusedSelectIsJournalledAsARefusal) {
    radio.options.refused = {{0x08}};
    memories[11].FrequencyHz = 29'620'000;
    run(MemoryRowRequests{.write_channel = 12});
    // The radio took the channel but not its selection: the select's own refusal is the error.
    EXPECT_EQ(frames().size(), 2u);
    EXPECT_EQ(radio.state.memory(12).receive.frequency_hz, 29'620'000u);
    EXPECT_EQ(lines(), std::vector<std::string>{"[CI-V 1A 00] Erreur écriture canal 12 : NAK 0xFA | TX: [FE FE 94 E0 "
                                                "08 00 12 FD] | RX: [FE FE E0 94 FA FD]"});

    journal.clear();
    // A plain select's error line has no CI-V prefix, unlike the write's.
    run(MemoryRowRequests{.select_channel = 12});
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Erreur sélection canal 12 : NAK 0xFA | TX: [FE FE 94 E0 08 00 12 FD] | RX: [FE FE E0 94 FA FD]"});
    EXPECT_EQ(journal[0].kind, LogKind::Err);
}

TEST_F(RowRequests, ReadOfP1FillsTheRecordClearsTheWarningAndNamesChannel100) {
    // P1 is channel 100 at index 99; the name arrives padded to ten and is stored trimmed.
    auto& stored = radio.state.memory(100);
    stored.empty = false;
    stored.receive.frequency_hz = 7'074'000;
    stored.transmit = stored.receive;
    stored.name = "FT8 40m   ";
    run(MemoryRowRequests{.read_channel = 100});

    EXPECT_EQ(memories[99].Name, "FT8 40m");
    EXPECT_EQ(memories[99].FrequencyHz, 7'074'000u);
    // A successful read clears the silent mark set in the constructor.
    EXPECT_FALSE(radio_silent(port));
    EXPECT_EQ(lines(), std::vector<std::string>{"[CI-V 1A 00] Canal 100 lu : FT8 40m (7074000 Hz)"});
}

TEST_F(RowRequests, ReadOfAnEmptyChannelMakesTheRecordBlank) {
    // Channels not filled on the simulator read as empty: the record becomes blank with 0 Hz and
    // the line shows an empty name and a two-digit channel number.
    run(MemoryRowRequests{.read_channel = 7});
    EXPECT_TRUE(memories[6].Blank);
    EXPECT_EQ(memories[6].FrequencyHz, 0u);
    EXPECT_EQ(lines(), std::vector<std::string>{"[CI-V 1A 00] Canal 07 lu :  (0 Hz)"});
}

TEST_F(RowRequests, FailedReadKeepsTheRecordAndTheWarning) {
    // A silent simulator makes the read time out, leaving the record and the silent mark.
    radio.options.silent = true;
    const MemoryChannel before = memories[4];
    run(MemoryRowRequests{.read_channel = 5});

    EXPECT_EQ(memories[4], before);
    EXPECT_TRUE(radio_silent(port));
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].kind, LogKind::Err);
    EXPECT_EQ(journal[0].message, "[CI-V 1A 00] Erreur lecture canal 05 : Timeout CI-V");
}

TEST_F(RowRequests, SelectSendsOneFrameAndSaysSoUnpadded) {
    // Select writes the number unpadded ("Canal 5"), unlike the read and write lines.
    run(MemoryRowRequests{.select_channel = 5});
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0xFE, 0xFE, 0x94, 0xE0, 0x08, 0x00, 0x05, 0xFD}}));
    EXPECT_EQ(lines(), std::vector<std::string>{"Canal 5 sélectionné sur le poste."});
}

TEST_F(RowRequests, SelectWithoutAPortDoesNothing) {
    // With no port, select is dropped without a line, while read and write each journal an error.
    connected = false;
    run(MemoryRowRequests{.select_channel = 5});
    EXPECT_TRUE(journal.empty());
}

TEST_F(RowRequests, SelectThatCannotBeSentIsAnErrorNotASuccess) {
    // The port's write error text is carried into the select's error line.
    port.write_error = "câble débranché";
    run(MemoryRowRequests{.select_channel = 100});
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].kind, LogKind::Err);
    EXPECT_EQ(journal[0].message, "Erreur sélection canal 100 : Erreur d'écriture : câble débranché");
}

TEST_F(RowRequests, ReadAndWriteWithoutAPortCarryTheTransportText) {
    connected = false;
    run(MemoryRowRequests{.read_channel = 3, .write_channel = 4});
    EXPECT_EQ(lines(), (std::vector<std::string>{"[CI-V 1A 00] Erreur lecture canal 03 : Port série non connecté",
                                                 "[CI-V 1A 00] Erreur écriture canal 04 : Port série non connecté"}));
}

TEST_F(RowRequests, ClearMakesTheRecordBlankKeepingItsNumberWithoutExchange) {
    MemoryChannel& channel = memories[40];
    // Clear keeps channel number 41 and resets every other field, with no frame and no line.
    channel = MemoryChannel{41,   "Relais", 29'620'000, OperatingMode::FM, 3,    true, DuplexMode::Plus,
                            600'000, ToneMode::TSql, 1000, 1230, true, false};
    run(MemoryRowRequests{.clear_row = 40});

    const MemoryChannel expected{41, "", 0, OperatingMode::USB, 1, false, DuplexMode::Off, 0, ToneMode::Off,
                                 885, 885, false, true};
    EXPECT_EQ(channel, expected);
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(journal.empty());
}

TEST_F(RowRequests, AClearedRowWrittenLaterBlanksTheChannelOnTheRadio) {
    // Channel 9 holds data on the radio; after index 8 is cleared, writing channel 9 sends a frame
    // that leaves it empty.
    radio.state.memory(9).empty = false;
    run(MemoryRowRequests{.clear_row = 8});
    run(MemoryRowRequests{.write_channel = 9});
    EXPECT_EQ(frames()[0], (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x09, 0xFF, 0xFD}));
    EXPECT_TRUE(radio.state.memory(9).empty);
}

TEST_F(RowRequests, AllFourInOneFrameRunReadWriteSelectClearInThatOrder) {
    // Five frames: the read request, the write frame, the write's two selects, then the plain
    // select; clear at position 3 blanks channel 4 without a frame or line, so only three lines
    // are journalled.
    run(MemoryRowRequests{.read_channel = 1, .write_channel = 2, .select_channel = 3, .clear_row = 3});
    const auto sent = frames();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], memory_read_request(0x94, 1));
    EXPECT_EQ(sent[1], *memory_write_frame(0x94, make_default_memory_channel(2)));
    EXPECT_EQ(sent[4], memory_select_frame(0x94, 3));
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_TRUE(memories[3].Blank);
}

TEST_F(RowRequests, NumbersThatNameNoRecordAreIgnored) {
    // Channel 0, channel 102, slot 31 and slot 0 name no record: nothing is sent or journalled.
    run(MemoryRowRequests{.read_channel = 0, .write_channel = 102});
    run(BandEdgeRowRequests{.read_slot = 31, .write_slot = 0});
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(journal.empty());
}

TEST_F(RowRequests, ResetOfTheFifthBandEdgeGivesAFreeSlot) {
    // Reset of row 4 makes slot 5 free with zero limits and off, without any exchange.
    run(BandEdgeRowRequests{.reset_row = 4});
    EXPECT_EQ(band_edges[4].Description, "Slot 05 (Libre)");
    EXPECT_EQ(band_edges[4].LowerHz, 0u);
    EXPECT_EQ(band_edges[4].UpperHz, 0u);
    EXPECT_FALSE(band_edges[4].Enabled);
    EXPECT_EQ(band_edges[4].Slot, 5);
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(journal.empty());
}

TEST_F(RowRequests, BandEdgeReadOfEmptyLimitsIsJournalledOff) {
    // Slot 2 is index 1; limits read as zero come back disabled.
    run(BandEdgeRowRequests{.read_slot = 2});
    EXPECT_FALSE(band_edges[1].Enabled);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].message, "[CI-V 1E 03] Slot 02 lu avec succès : " + band_edges[1].Description +
                                      " (0 -> 0 Hz) [Actif: OFF]");
}

TEST_F(RowRequests, BandEdgeWriteThenReadBack) {
    band_edges[0].LowerHz = 1'810'000;
    band_edges[0].UpperHz = 2'000'000;
    run(BandEdgeRowRequests{.write_slot = 1});
    // Enabled is cleared before reading back, so the read is what turns it on again.
    band_edges[0].Enabled = false;
    run(BandEdgeRowRequests{.read_slot = 1});
    const std::string description = band_edges[0].Description;
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[CI-V 1E 03] Slot 01 écrit -> 🟢 ACK 0xFB (ACCEPTÉ) | " + description +
                               " (1810000 -> 2000000 Hz)",
                           "[CI-V 1E 03] Slot 01 lu avec succès : " + description +
                               " (1810000 -> 2000000 Hz) [Actif: ON]"}));
    EXPECT_TRUE(band_edges[0].Enabled);
}

TEST_F(RowRequests, BandEdgeFailuresAreOneErrorEachAndChangeNothing) {
    // Every frame refused: the read and the write each journal one error, and the record stays as
    // it was.
    radio.options.nak_all = true;
    const BandEdge before = band_edges[2];
    run(BandEdgeRowRequests{.read_slot = 3, .write_slot = 3});
    EXPECT_EQ(band_edges[2], before);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].kind, LogKind::Err);
    EXPECT_EQ(journal[0].message.rfind("[CI-V 1E 03] Échec lecture Slot 03 : ", 0), 0u) << journal[0].message;
    EXPECT_EQ(journal[1].message.rfind("[CI-V 1E 03] Slot 03 -> 🔴 ", 0), 0u) << journal[1].message;
}

}  // namespace
}  // namespace varnolt
