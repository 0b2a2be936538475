/*
 * Tests the memory read and write jobs by running each against a FakePort, which is either wired
 * to a RadioSimulator or fed scripted replies. Each test checks the ordered messages the job
 * sends, its closing text and failure count, the frames that reached the radio, and the pauses
 * recorded on the fake clock. Rig builds one job per test: it creates the message channel, keeps
 * the receiving end and hands the port to the job, keeping only a raw view to inspect writes,
 * history and scripts. Most tests run the job synchronously and then drain the receiver. One test
 * runs it on a thread so the receiver can be dropped mid-read.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "civ/jobs/memory_workers.hpp"
#include "civ/memory_channels.hpp"
#include "model/factory.hpp"
#include "support/captured_log.hpp"
#include "support/fake_port.hpp"
#include "support/in_order_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/throwing_port.hpp"
#include "support/worker_inbox.hpp"

namespace varnolt {
namespace {

// The write frames of channels 2 and 3 of these tests, as a refusal shows them.
const std::string kChannel2Write =
    "FE FE 94 E0 1A 00 00 02 00 00 00 10 14 00 01 01 00 00 08 85 "
    "00 08 85 00 00 10 14 00 01 01 00 00 08 85 00 08 85 20 20 20 20 20 20 20 20 20 20 FD";
const std::string kChannel3Write =
    "FE FE 94 E0 1A 00 00 03 00 00 00 10 14 00 01 01 00 00 08 85 "
    "00 08 85 00 00 10 14 00 01 01 00 00 08 85 00 08 85 20 20 20 20 20 20 20 20 20 20 FD";

using namespace std::chrono_literals;
using testing::Arrival;
using testing::as;
using testing::expect_failed;
using testing::expect_finished;
using testing::FakePort;
using testing::FakeTime;
using testing::kinds_of;
using testing::progress_of;
using testing::RadioSimulator;
using testing::SeenProgress;
using testing::SimMemoryChannel;
using testing::take_all;
using testing::ThrowingPort;
using Bytes = std::vector<std::uint8_t>;

// Packs two decimal digits into one byte, tens in the high nibble, so 37 gives 0x37; only
// meaningful for n below 100.
std::uint8_t bcd(unsigned n) { return static_cast<std::uint8_t>(((n / 10) << 4) | (n % 10)); }
// The two channel bytes of a frame are the hundreds and a BCD byte of the last two digits: 12
// gives {0x00, 0x12} and 101 gives {0x01, 0x01}.
Bytes channel_bytes(std::uint16_t n) { return {static_cast<std::uint8_t>(n / 100), bcd(n % 100)}; }
// Builds the exact read frame the job is expected to send for channel n: preamble, radio address
// 0x94, controller 0xE0, command 1A 00, the channel bytes and the FD terminator.
Bytes read_request(std::uint16_t n) {
    const auto c = channel_bytes(n);
    return {0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, c[0], c[1], 0xFD};
}

// Channels 1 to 101, so 101 numbers; tests treat number 100 (index 99) as P1 and the last one as
// P2.
std::vector<std::uint16_t> all_channel_numbers() {
    std::vector<std::uint16_t> numbers;
    for (std::uint16_t n = 1; n <= 101; ++n) numbers.push_back(n);
    return numbers;
}

// name10 must already be the ten-character, space-padded form the simulated radio stores, since it
// is copied as is; transmit copies the receive side, so the channel has no split.
SimMemoryChannel stored_channel(std::uint64_t hz, std::uint8_t mode_code, const char* name10) {
    SimMemoryChannel c;
    c.empty = false;
    c.receive.frequency_hz = hz;
    c.receive.mode = mode_code;
    c.receive.filter = 2;
    c.transmit = c.receive;
    c.name = name10;
    return c;
}

// A memory job on a FakePort; the test keeps the receiving end and a view of the port.
struct Rig {
    // Shared by the port and the job, so every sleep and arrival lands on one fake timeline that
    // tests can read after the run.
    FakeTime time;
    RadioSimulator radio;
    // Filled by the port's keep_history; the dropped-receiver tests expect it to hold only
    // "released".
    std::vector<std::string> history;
    // The job owns the port once job() returns; this pointer is for scripting replies, reading
    // what was written and comparing against the port handed back in the final message.
    FakePort* port = nullptr;
    // Optional so a test can reset it and drop the receiving end before or during a run.
    std::optional<WorkerReceiver> receiver;

    // Each call makes a fresh channel and port and replaces the previous receiver and view. With
    // simulator false the port is not connected, so the only replies are those the test scripts,
    // one per frame in the order the frames are written.
    MemoryJob job(std::vector<std::uint16_t> numbers, std::vector<MemoryChannel> channels, bool simulator = true) {
        auto [sender, inbox] = make_channel<WorkerMessage>();
        receiver.emplace(std::move(inbox));
        auto fake = std::make_unique<FakePort>(time.clock);
        if (simulator) fake->connect(radio);
        fake->keep_history(&history);
        port = fake.get();
        return MemoryJob{std::move(sender), std::move(numbers), std::move(channels), std::move(fake), 0x94};
    }
    std::vector<WorkerMessage> messages() { return take_all(*receiver); }
    // Keeps only the sleeps of the given length, so the 30 ms pauses between exchanges can be
    // counted apart from any other waits.
    std::vector<std::chrono::milliseconds> sleeps_of(std::chrono::milliseconds length) const {
        auto all = time.clock.sleeps();
        std::erase_if(all, [&](auto d) { return d != length; });
        return all;
    }
};

TEST(MemoryReadJob, ReadsEveryChannelInOrderWithItsProgressAndPause) {
    Rig rig;
    rig.radio.state.memory(1) = stored_channel(7'074'000, 0x01, "FT8 40m   ");
    rig.radio.state.memory(100) = stored_channel(3'573'000, 0x00, "P1 bas    ");
    run_memory_read_job(rig.job(all_channel_numbers(), {}));
    const auto messages = rig.messages();

    // Each channel yields its item, tagged with its index, and then its progress, so the 101
    // channels give 202 messages before the final one. That is why channel 2's item is at 2 and
    // channel 100's at 198.
    std::vector<std::string> expected_kinds;
    for (int i = 0; i < 101; ++i) {
        expected_kinds.push_back("M" + std::to_string(i));
        expected_kinds.push_back("P");
    }
    expected_kinds.push_back("F");
    EXPECT_EQ(kinds_of(messages), expected_kinds);

    const auto progress = progress_of(messages);
    ASSERT_EQ(progress.size(), 101u);
    EXPECT_EQ(progress[0], (SeenProgress{"Lecture canal 1/101 (1%)", 1.0f / 101.0f}));
    EXPECT_EQ(progress[99], (SeenProgress{"Lecture canal 100/101 (99%)", 100.0f / 101.0f}));
    EXPECT_EQ(progress[100], (SeenProgress{"Lecture canal 101/101 (100%)", 1.0f}));
    // 101 steps map onto 100 distinct whole percents running from 1 to 100: 1/101 shows 1% and
    // 100/101 shows 99%, so exactly one percent value is shared by two channels.
    std::set<int> percents;
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].fraction, static_cast<float>(i + 1) / 101.0f) << i;
        // The percent starts just after the last parenthesis; stoi stops at the '%' sign.
        const auto open = progress[i].text.rfind('(');
        percents.insert(std::stoi(progress[i].text.substr(open + 1)));
    }
    EXPECT_EQ(percents.size(), 100u);
    EXPECT_EQ(*percents.begin(), 1);
    EXPECT_EQ(*percents.rbegin(), 100);

    const auto* first = as<WorkerMessage::MemoryItem>(messages[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->channel.Channel, 1);
    EXPECT_EQ(first->channel.FrequencyHz, 7'074'000u);
    EXPECT_EQ(first->channel.Mode, OperatingMode::USB);
    EXPECT_EQ(first->channel.Filter, 2);
    EXPECT_EQ(first->channel.Name, "FT8 40m");
    // A blank channel is a success: delivered blank, with the factory mode, filter and tones.
    const auto* blank = as<WorkerMessage::MemoryItem>(messages[2]);
    ASSERT_NE(blank, nullptr);
    MemoryChannel expected_blank = make_default_memory_channel(2);
    expected_blank.Blank = true;
    expected_blank.FrequencyHz = 0;
    EXPECT_EQ(blank->channel, expected_blank);
    const auto* p1 = as<WorkerMessage::MemoryItem>(messages[198]);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->index, 99u);
    EXPECT_EQ(p1->channel.Channel, 100);
    EXPECT_EQ(p1->channel.Mode, OperatingMode::LSB);

    expect_finished(messages.back(), "Lecture terminée : 101/101 canaux mis à jour.", 0u, rig.port);

    // Compares against the frames the simulator received, which show what actually reached the
    // radio rather than only what the port wrote.
    const auto& frames = rig.radio.received();
    ASSERT_EQ(frames.size(), 101u);
    for (std::uint16_t n = 1; n <= 101; ++n) EXPECT_EQ(frames[n - 1u], read_request(n)) << n;
    // Each exchange takes the radio's 5 ms, then the 30 ms pause: no other pacing.
    EXPECT_EQ(rig.time.clock.sleeps(), std::vector<std::chrono::milliseconds>(101, 30ms));
    const auto& written = rig.port->written();
    // 5 ms reply plus 30 ms pause puts every write exactly 35 ms after the previous one; any extra
    // wait between exchanges would break this.
    for (std::size_t i = 1; i < written.size(); ++i) EXPECT_EQ(written[i].at - written[i - 1].at, 35ms) << i;
}

TEST(MemoryReadJob, ARadioThatFallsSilentAfterChannelTwoStopsTheJobWithinFiveSeconds) {
    Rig rig;
    RadioSimulator other_radio;
    other_radio.state.memory(2) = stored_channel(14'074'000, 0x01, "Deux      ");
    // A separate, unconnected simulator builds a genuine reply for channel 2, which is then
    // scripted onto the unconnected port.
    const Bytes reply_for_two = other_radio.answer(read_request(2));
    auto job = rig.job(all_channel_numbers(), {}, false);
    // The second frame is the resync that channel 1's time-out calls for.
    for (int i = 0; i < 101; ++i) {
        if (i == 1) {
            rig.port->script_reply(testing::answer_as_the_radio(0ms));
        } else if (i == 2) {
            rig.port->script_reply(reply_for_two);
        } else {
            rig.port->script_reply(std::vector<Arrival>{});
        }
    }
    run_memory_read_job(std::move(job));
    const auto messages = rig.messages();

    // Channel 1 is unanswered, channel 2 answers; from channel 3 on, three seconds without an
    // answer (channel 3's time-out, then a resync that waits out the silence, asking again at
    // least once a limit) stop the job at channel 4.
    EXPECT_EQ(kinds_of(messages), (std::vector<std::string>{"L", "P", "M1", "P", "L", "P", "L", "P", "F"}));
    EXPECT_EQ(testing::journal_lines_of(messages),
              (std::vector<std::string>{"WARN [Lecture des canaux] Canal 01 : Timeout CI-V",
                                        "WARN [Lecture des canaux] Canal 03 : Timeout CI-V",
                                        "WARN [Lecture des canaux] Canal 04 : non envoyé : la radio ne répond plus (Timeout CI-V)"}));
    EXPECT_EQ(as<WorkerMessage::MemoryItem>(messages[2])->channel.Name, "Deux");
    expect_finished(messages.back(),
                    "Lecture des canaux interrompue : la radio a cessé de répondre après Canal 02. Non lus : Canal 05 "
                    "à P2. 1/101 canaux mis à jour (2 sans réponse valable, 1 non envoyé : la radio ne répond plus). "
                    "Échecs : Canal 01, Canal 03. Non envoyés : Canal 04.",
                    3u, rig.port);
    const auto& written = rig.port->written();
    // Eleven frames: channels 1, the resync, channels 2 and 3, then seven resync queries while the
    // silence is waited out.
    ASSERT_EQ(written.size(), 11u);
    EXPECT_EQ(written[3].bytes, read_request(3));
    for (std::size_t i = 4; i < written.size(); ++i) EXPECT_TRUE(testing::is_resync_query(written[i].bytes)) << i;
    // Silence is measured from channel 2's write, the last frame that was answered.
    const auto silent_for = rig.time.clock.now() - written[2].at;
    EXPECT_GE(silent_for, 3s);
    EXPECT_LE(silent_for, 5s);
}

TEST(MemoryReadJob, AnAnswerThatComesAfterItsLimitIsNotTakenForTheNextChannel) {
    Rig rig;
    RadioSimulator other_radio;
    other_radio.state.memory(1) = stored_channel(7'074'000, 0x01, "Un        ");
    other_radio.state.memory(2) = stored_channel(14'074'000, 0x01, "Deux      ");
    // Two channels on an unconnected port; three scripted replies follow in frame order: channel
    // 1's read, the resync, then channel 2's read.
    auto job = rig.job({1, 2}, {}, false);
    // Channel 1 answers 700 ms late, past its 400 ms, while the resync before channel 2 waits for
    // its own reply, which the radio sends after it.
    rig.port->script_reply({Arrival{700ms, other_radio.answer(read_request(1))}});
    rig.port->script_reply(testing::answer_as_the_radio(300ms));
    rig.port->script_reply({Arrival{60ms, other_radio.answer(read_request(2))}});
    run_memory_read_job(std::move(job));
    const auto messages = rig.messages();

    // Only one item is delivered, and it is channel 2's. The late reply to channel 1 must not be
    // delivered as channel 2's data.
    EXPECT_EQ(kinds_of(messages), (std::vector<std::string>{"L", "P", "M1", "P", "F"}));
    EXPECT_EQ(as<WorkerMessage::MemoryItem>(messages[2])->channel.Name, "Deux");
    EXPECT_EQ(as<WorkerMessage::MemoryItem>(messages[2])->channel.Channel, 2);
    expect_finished(messages.back(), "Lecture terminée : 1/2 canaux mis à jour. Échecs : Canal 01.", 1u, rig.port);
    // The late answer really was there to be taken: it arrived after the resync went out.
    const auto& written = rig.port->written();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_TRUE(testing::is_resync_query(written[1].bytes));
    // The resync left before the 700 ms arrival, so the late bytes were on the line while the
    // resync waited; the test still expects them to be discarded.
    EXPECT_LT(written[1].at - written[0].at, 700ms);
}

TEST(MemoryReadJob, ARadioThatAnswersNothingEndsFailedWithThePort) {
    Rig rig;
    // With the radio silent, the job gives up after three channels (channel 1's read and two
    // resync queries) and ends with a failure rather than a finished message.
    rig.radio.options.silent = true;
    run_memory_read_job(rig.job(all_channel_numbers(), {}));
    const auto messages = rig.messages();

    // Three channels without a reply, not 101.
    EXPECT_EQ(kinds_of(messages), (std::vector<std::string>{"L", "P", "L", "P", "L", "P", "X"}));
    expect_failed(messages.back(),
                  "Lecture des canaux interrompue : la radio ne répond pas (1 demande sans réponse, 2 non envoyées). Non lus : Canal "
                  "04 à P2. 2 non envoyés : la radio ne répond plus. Échecs : Canal 01. Non envoyés : Canal 02, Canal "
                  "03.",
                  rig.port);
    // Channel 1's read, then a resync query for each of the next two, which keeps their reads back.
    const auto& received = rig.radio.received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], read_request(1));
    EXPECT_TRUE(testing::is_resync_query(received[1]));
    EXPECT_TRUE(testing::is_resync_query(received[2]));
    // One 30 ms pause per channel attempted, three in all, no matter which frame went out for it.
    EXPECT_EQ(rig.sleeps_of(30ms).size(), 3u);
    // The whole failed run, measured from the first write, must stay within three seconds of fake
    // time.
    EXPECT_LE(rig.time.clock.now() - rig.port->written().front().at, 3s);
}

// Channel 12 as an FM repeater with a plus shift of 100 kHz, so the stored transmit frequency
// becomes 29,620,000 Hz.
MemoryChannel repeater() {
    MemoryChannel c = make_default_memory_channel(12);
    c.Name = "Relais R5";
    c.FrequencyHz = 29'520'000;
    c.Mode = OperatingMode::FM;
    c.Duplex = DuplexMode::Plus;
    c.OffsetHz = 100'000;
    c.ToneMode = ToneMode::Tone;
    c.ToneHz = 1230;
    return c;
}

// Every channel written in order; none is selected: the radio stays on the VFO or channel it was on.
TEST(MemoryWriteJob, WritesEveryChannelInOrderAndSelectsNone) {
    Rig rig;
    auto channels = make_default_memory_channels();
    channels[11] = repeater();
    // Channel 3 written blank; its frame carries the single data byte FF after the channel number
    // instead of channel data, as checked below.
    channels[2].Blank = true;
    run_memory_write_job(rig.job({}, channels));
    const auto messages = rig.messages();

    // A write sends no items: only one progress message per channel and the final message.
    std::vector<std::string> expected_kinds(101, "P");
    expected_kinds.push_back("F");
    EXPECT_EQ(kinds_of(messages), expected_kinds);
    const auto progress = progress_of(messages);
    EXPECT_EQ(progress[0], (SeenProgress{"Écriture canal 1/101 (1%)", 1.0f / 101.0f}));
    EXPECT_EQ(progress[99], (SeenProgress{"Écriture canal 100/101 (99%)", 100.0f / 101.0f}));
    EXPECT_EQ(progress[100], (SeenProgress{"Écriture canal 101/101 (100%)", 1.0f}));
    expect_finished(messages.back(), "Écriture terminée : 101 canaux transmis.", 0u, rig.port);

    const auto& frames = rig.radio.received();
    ASSERT_EQ(frames.size(), 101u);
    // memory_write_frame is the reference encoder; the job must send byte for byte what it
    // produces, in channel order.
    for (std::size_t i = 0; i < channels.size(); ++i) EXPECT_EQ(frames[i], *memory_write_frame(0x94, channels[i])) << i;
    EXPECT_EQ(frames[2], (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x00, 0x00, 0x03, 0xFF, 0xFD}));
    // The radio must be left in VFO mode with no memory selected, so writing channels never
    // switches what the operator is on.
    EXPECT_FALSE(rig.radio.state.memory_mode);
    EXPECT_EQ(rig.radio.state.selected_memory, 0);
    EXPECT_TRUE(rig.radio.state.memory(3).empty);
    EXPECT_EQ(rig.radio.state.memory(12).receive.frequency_hz, 29'520'000u);
    EXPECT_EQ(rig.radio.state.memory(12).transmit.frequency_hz, 29'620'000u);
    // Names are stored padded with spaces to ten characters.
    EXPECT_EQ(rig.radio.state.memory(12).name, "Relais R5 ");

    // The worker's 30 ms after each write's FB (5 ms).
    EXPECT_EQ(rig.time.clock.sleeps(), std::vector<std::chrono::milliseconds>(101, 30ms));
    const auto& written = rig.port->written();
    for (std::size_t i = 1; i < written.size(); ++i) EXPECT_EQ(written[i].at - written[i - 1].at, 35ms) << i;
}

TEST(MemoryWriteJob, RefusedAndUnansweredWritesAreCountedInTheClosingText) {
    Rig rig;
    std::vector<MemoryChannel> channels{make_default_memory_channel(1), make_default_memory_channel(2),
                                        make_default_memory_channel(3)};
    auto job = rig.job({}, channels, false);
    // Replies in frame order: channel 1 acknowledged, channel 2 refused, channel 3 unanswered; the
    // two that failed count as 2 failures.
    rig.port->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD});
    rig.port->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD});
    rig.port->script_reply(std::vector<Arrival>{});
    run_memory_write_job(std::move(job));
    const auto messages = rig.messages();

    EXPECT_EQ(kinds_of(messages), (std::vector<std::string>{"P", "L", "P", "L", "P", "F"}));
    const auto lines = testing::journal_lines_of(messages);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("ERR [Écriture des canaux] Canal 02 : NAK 0xFA")) << lines[0];
    // An unanswered write is reported as maybe written, because the frame did go out.
    EXPECT_EQ(lines[1], "ERR [Écriture des canaux] Canal 03 : sans réponse, peut-être écrit (Timeout CI-V)");
    expect_finished(messages.back(),
                    "Écriture terminée : 1/3 canaux acceptés (1 refusé par la radio (NAK 0xFA | TX: [" + kChannel2Write +
                        "] | RX: [FE FE E0 94 FA FD]), 1 sans réponse, peut-être écrit). Échecs : Canal 02, Canal 03 "
                        "(sans réponse, peut-être écrit).",
                    2u, rig.port);
    // Three frames: after a refusal and after the time-out, the next write is still sent as is,
    // with no resync frame in between.
    const auto& written = rig.port->written();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1].bytes, *memory_write_frame(0x94, channels[1]));
    EXPECT_EQ(written[2].bytes, *memory_write_frame(0x94, channels[2]));
}

TEST(MemoryWriteJob, ARadioThatRefusesEverythingEndsFailed) {
    Rig rig;
    rig.radio.options.nak_all = true;
    run_memory_write_job(rig.job({}, make_default_memory_channels()));
    const auto messages = rig.messages();

    std::vector<std::string> expected_kinds;
    for (int i = 0; i < 101; ++i) expected_kinds.insert(expected_kinds.end(), {"L", "P"});
    expected_kinds.push_back("X");
    // Every channel is refused, each with its own journal entry and progress, and a run with no
    // acceptance at all ends failed.
    EXPECT_EQ(kinds_of(messages), expected_kinds);
    const auto* failed = as<WorkerMessage::Failed>(messages.back());
    ASSERT_NE(failed, nullptr);
    // rfind with position 0 acts as a starts-with check on the refusal detail, which quotes the
    // first refused frame.
    EXPECT_EQ(failed->text.rfind("Écriture des canaux : la radio a refusé toutes les demandes (NAK 0xFA | TX: [FE FE 94 E0 1A "
                                 "00 00 01 00 ",
                                 0),
              0u)
        << failed->text;
    // The list of failed channels is capped at ten names, followed by the count of the rest: 101
    // minus 10 gives 91.
    EXPECT_TRUE(failed->text.ends_with("| RX: [FE FE E0 94 FA FD]). Échecs : Canal 01, Canal 02, Canal 03, Canal 04, "
                                       "Canal 05, Canal 06, Canal 07, Canal 08, Canal 09, Canal 10 … et 91 autres."))
        << failed->text;
    EXPECT_EQ(failed->port.get(), rig.port);
    EXPECT_EQ(rig.radio.received().size(), 101u);
}

// A channel the radio cannot hold is held back by the range check: never sent, so neither refused
// nor unanswered, and a job that held back every channel does not blame a silent radio.
TEST(MemoryWriteJob, ChannelsHeldBackByTheRangeCheckAreCountedApartAndNamed) {
    constexpr std::uint64_t kTwoMetres = 145'500'000;  // beyond what the IC-7300 tunes
    const Bytes ack{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};
    const Bytes nak{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    const struct {
        const char* name;
        std::vector<std::size_t> held_back;  // positions moved to 145.5 MHz; none: every channel
        std::size_t channels;
        std::vector<Bytes> replies;  // in order of the frames sent; none left is silence
        const char* kind;
        std::string text;
        std::size_t frames;
    } cases[] = {
        {"every channel held back",
         {},
         101,
         {},
         "X",
         "Écriture des canaux : aucun canal envoyé : 101 valeurs hors de la plage de l'IC-7300 (Canal 01 : "
         "fréquence 145 500 000 Hz). Non envoyés : Canal 01, Canal 02, Canal 03, Canal 04, Canal 05, Canal 06, Canal "
         "07, Canal 08, Canal 09, Canal 10 … et 91 autres.",
         0},
        {"two held back, the others accepted",
         {1, 2},
         4,
         {ack, ack},
         "F",
         "Écriture terminée : 2/4 canaux acceptés (2 non envoyés : hors de la plage de l'IC-7300). Non envoyés : Canal "
         "02, Canal 03.",
         2},
        {"one held back, one refused",
         {1},
         3,
         {ack, nak},
         "F",
         "Écriture terminée : 1/3 canaux acceptés (1 refusé par la radio (NAK 0xFA | TX: [" + kChannel3Write +
             "] | RX: [FE FE E0 94 FA FD]), 1 non envoyé : hors de la plage de l'IC-7300). Échecs : Canal 03. Non "
             "envoyés : Canal 02.",
         2},
        {"held back, then the one sent unanswered",
         {0, 1},
         3,
         {},
         "X",
         "Écriture des canaux : aucune réponse de la radio (Timeout CI-V). 2 non envoyés : hors de la plage de "
         "l'IC-7300. Échecs : Canal 03 (sans réponse, peut-être écrit). Non envoyés : Canal 01, Canal 02.",
         1},
    };
    // Each case gets a fresh rig and its own channel count. An empty held_back list moves every
    // channel out of range instead of none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MemoryChannel> channels = make_default_memory_channels();
        channels.resize(c.channels);
        const bool all = c.held_back.empty();
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (all || std::find(c.held_back.begin(), c.held_back.end(), i) != c.held_back.end())
                channels[i].FrequencyHz = kTwoMetres;
        }
        Rig rig;
        auto job = rig.job({}, channels, false);
        // Once the scripted replies run out, every further frame meets silence, so the last case's
        // single sent channel goes unanswered.
        for (const Bytes& reply : c.replies) rig.port->script_reply(reply);
        run_memory_write_job(std::move(job));
        const auto messages = rig.messages();

        EXPECT_EQ(testing::kind_of(messages.back()), c.kind);
        // Cases that end finished expect 2 failures: channels held back are counted with the
        // refused ones, as the second case has two held back and no refusal.
        if (*c.kind == 'X')
            expect_failed(messages.back(), c.text, rig.port);
        else
            expect_finished(messages.back(), c.text, 2u, rig.port);
        // Held-back channels never reach the port, so the frame count is the number of channels
        // sent, 0 when all are held back.
        EXPECT_EQ(rig.port->written().size(), c.frames);
        const auto lines = testing::journal_lines_of(messages);
        // Every held-back channel is also journaled, with its out-of-range frequency.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.ends_with(" : fréquence 145 500 000 Hz hors de la plage de l'IC-7300, non envoyé");
        }));
    }
}

// A name the radio gets cut or folded is told in one WARN line before the closing one, which is then
// a warning too; a channel written blank carries no name, and one the radio refused got nothing.
TEST(MemoryWriteJob, NamesTheRadioGotChangedAreToldInOneLine) {
    const Bytes ack{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD};
    const Bytes nak{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    const struct {
        const char* name;
        std::vector<std::pair<std::size_t, const char*>> names;  // position, name
        std::vector<Bytes> replies;                              // none: the simulated radio
        std::vector<std::string> lines;                          // their starts
        std::string text;                                        // the closing text's start
        std::size_t failures;
        LogKind kind;
    } cases[] = {
        {"cut, folded and on one line",
         {{2, "AB\nCD"}, {6, "ABCDEFGHIJK"}, {11, "Père Noël"}, {40, "Balise"}},
         {},
         {"WARN [Écriture des canaux] Textes adaptés à la radio : Canal 03 : « AB¶CD » → « AB CD » ; Canal 07 : "
          "« ABCDEFGHIJK » → « ABCDEFGHIJ » ; Canal 12 : « Père Noël » → « Pere Noel »."},
         "Écriture terminée : 101 canaux transmis. 3 textes adaptés à la radio.",
         0,
         LogKind::Warn},
        {"every name as it is", {{6, "ABCDEFGHIJ"}, {11, "Pere Noel"}}, {}, {}, "Écriture terminée : 101 canaux transmis.",
         0, LogKind::Info},
        {"the refused channel's name untold",
         {{0, "ABCDEFGHIJK"}, {1, "Père Noël"}},
         {nak, ack, ack},
         {"ERR [Écriture des canaux] Canal 01 : NAK 0xFA",
          "WARN [Écriture des canaux] Textes adaptés à la radio : Canal 02 : « Père Noël » → « Pere Noel »."},
         "Écriture terminée : 1/2 canaux acceptés (1 refusé par la radio (NAK 0xFA | TX: [",
         1,
         LogKind::Warn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case also puts a too-long name on a blank channel; since a blank write sends no
        // name, it must never show in the adapted-names line.
        std::vector<MemoryChannel> channels = make_default_memory_channels();
        channels[20].Name = "Vide mais trop long";  // written blank: its name is not sent
        channels[20].Blank = true;
        for (const auto& [position, name] : c.names) channels[position].Name = name;
        const bool simulated = c.replies.empty();
        // With scripted replies only the first two channels are written, so the refused channel 1
        // and the accepted channel 2 are the whole job.
        if (!simulated) channels.resize(2);
        Rig rig;
        auto job = rig.job({}, channels, simulated);
        for (const Bytes& reply : c.replies) rig.port->script_reply(reply);
        run_memory_write_job(std::move(job));
        const auto messages = rig.messages();

        const auto lines = testing::journal_lines_of(messages);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].starts_with(c.lines[i])) << lines[i];
        const auto* finished = as<WorkerMessage::Finished>(messages.back());
        ASSERT_NE(finished, nullptr);
        EXPECT_TRUE(finished->text.starts_with(c.text)) << finished->text;
        if (!simulated) {
            // The refused channel's name change goes untold, and the closing text counts only the
            // one adapted name that was sent.
            EXPECT_TRUE(finished->text.ends_with(". Échecs : Canal 01. 1 texte adapté à la radio.")) << finished->text;
        }
        EXPECT_EQ(finished->failures, c.failures);
        EXPECT_EQ(finished->closing_kind(), c.kind);
        // Only when no name changed is the closing text compared whole: it must then end right
        // after the transmitted count.
        if (simulated && c.lines.empty()) {
            EXPECT_EQ(finished->text, c.text);
        }
    }
}

// The simulated radio holds the names as the line tells them.
TEST(MemoryWriteJob, TheRadioHoldsTheNamesAsTold) {
    std::vector<MemoryChannel> channels = make_default_memory_channels();
    channels[2].Name = "AB\nCD";
    channels[6].Name = "ABCDEFGHIJK";
    channels[11].Name = "Père Noël";
    Rig rig;
    run_memory_write_job(rig.job({}, channels));
    // Newline becomes a space, names are cut to ten characters, accented letters lose their
    // accents, and everything is padded to ten.
    EXPECT_EQ(rig.radio.state.memory(3).name, "AB CD     ");
    EXPECT_EQ(rig.radio.state.memory(7).name, "ABCDEFGHIJ");
    EXPECT_EQ(rig.radio.state.memory(12).name, "Pere Noel ");
}

// Lets the read and write jobs share one table of cases, since both take a MemoryJob.
struct JobAndText {
    void (*run)(MemoryJob);
    const char* text;
};

// Neither job writes a frame or sleeps when it has nothing to do; it still sends the final message
// and returns the port.
TEST(MemoryJobs, AnEmptyJobSendsOnlyItsFinalMessage) {
    const JobAndText cases[] = {
        {run_memory_read_job, "Lecture terminée : 0/0 canaux mis à jour."},
        {run_memory_write_job, "Écriture terminée : 0 canaux transmis."},
    };
    for (const auto& c : cases) {
        Rig rig;
        c.run(rig.job({}, {}));
        const auto messages = rig.messages();
        ASSERT_EQ(messages.size(), 1u) << c.text;
        expect_finished(messages[0], c.text, 0, rig.port);
        EXPECT_TRUE(rig.radio.received().empty());
        EXPECT_TRUE(rig.time.clock.sleeps().empty());
    }
}

TEST(MemoryJobs, AReceiverDroppedBeforeTheStartStillGetsEveryFrameSentThenThePortReleased) {
    const struct {
        void (*run)(MemoryJob);
        bool read;
        std::size_t frames;
    } cases[] = {{run_memory_read_job, true, 101}, {run_memory_write_job, false, 101}};
    for (const auto& c : cases) {
        Rig rig;
        // The read job gets the channel numbers and the write job gets the channels, each with the
        // other list empty.
        auto job = c.read ? rig.job(all_channel_numbers(), {}) : rig.job({}, make_default_memory_channels());
        // The receiving end is gone before the run, so every message the job sends is
        // undeliverable.
        rig.receiver.reset();
        // The job still sends all 101 frames even though no message can be delivered.
        c.run(std::move(job));
        EXPECT_EQ(rig.radio.received().size(), c.frames);
        // Released by the undeliverable final message, modem lines untouched.
        EXPECT_EQ(rig.history, (std::vector<std::string>{"released"}));
    }
}

TEST(MemoryJobs, AReceiverDroppedDuringTheReadLetsTheJobRunToItsEnd) {
    Rig rig;
    auto job = rig.job(all_channel_numbers(), {});
    // The job runs on its own thread so the receiver can be dropped while it is still reading.
    std::thread worker(run_memory_read_job, std::move(job));
    // Busy-waits for the first message, proving the job has started, before dropping the receiver.
    for (;;) {
        auto next = rig.receiver->try_recv();
        if (std::holds_alternative<WorkerMessage>(next)) break;
        std::this_thread::yield();
    }
    // After the drop the job must still read every channel and then release the port.
    rig.receiver.reset();
    worker.join();
    EXPECT_EQ(rig.radio.received().size(), 101u);
    EXPECT_EQ(rig.history, (std::vector<std::string>{"released"}));
}


TEST(MemoryJobs, AnExceptionEndsTheJobFailedWithThePort) {
    const JobAndText cases[] = {
        {run_memory_read_job, "Lecture des canaux interrompue par une erreur interne."},
        {run_memory_write_job, "Écriture des canaux interrompue par une erreur interne."},
    };
    for (const auto& c : cases) {
        FakeTime time;
        auto [sender, receiver] = make_channel<WorkerMessage>();
        auto port = std::make_unique<ThrowingPort>();
        // Kept to check that the failed message hands back this same port.
        const SerialPort* raw = port.get();
        // Captures the log output for the duration of the run, for the check below.
        testing::CapturedLog log;
        c.run(MemoryJob{std::move(sender), {1, 2}, make_default_memory_channels(), std::move(port), 0x94});
        auto messages = take_all(receiver);
        // The exception ends the job after no more than its one failed message, with no progress
        // or items.
        ASSERT_EQ(messages.size(), 1u) << c.text;
        expect_failed(messages[0], c.text, raw);
        // What was thrown, in the developer's words, is for the log alone.
        const std::string text = c.text;
        // The log line quotes the closing text without its final period, followed by what the port
        // threw.
        EXPECT_EQ(log.text(), fmt::format("error {} : panne simulée\n", text.substr(0, text.size() - 1)));
    }
}

}  // namespace
}  // namespace varnolt
