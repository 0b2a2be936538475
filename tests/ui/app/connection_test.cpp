// Connection management: the port list and the radio's port, connecting and disconnecting, the
// identity probe and the clock setting, the address field's reading.

#include <gtest/gtest.h>

#include "civ/transport.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "ui/app/app.hpp"

#ifndef _WIN32
#include "support/pty_link.hpp"
#endif

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::Arrival;
using testing::FakePort;
using testing::FakeTime;
using Bytes = std::vector<std::uint8_t>;

// Tests the App's connection functions at three depths: on port descriptions built by `usb` and
// `plain`, on a `FakePort` driven by fake time, and, outside Windows, on a pseudo-terminal with a
// simulated radio behind it. The port-list and radio-port tests feed the same description vectors
// to `apply_port_list`, `apply_radio_port_detection` and `find_radio_port`, then read back
// `selected_port` and the journal. Each fake-port test scripts the port's replies before it calls
// `query_firmware_version` or `sync_radio_clock_at`, so that each sent frame finds its reply
// waiting. The tests then check the bytes written, the journal lines and what the App keeps or
// forgets about the link.
PortDescription usb(std::string name, std::optional<std::uint16_t> vendor, std::optional<std::string> product) {
    PortDescription port;
    port.name = std::move(name);
    port.type = PortType::Usb;
    port.vendor_id = vendor;
    port.product = std::move(product);
    return port;
}

// Builds a port with only a name and a type, and no vendor or product; in these cases such a port
// is never taken as the radio's.
PortDescription plain(std::string name, PortType type = PortType::Other) {
    PortDescription port;
    port.name = std::move(name);
    port.type = type;
    return port;
}

// The sort is by bytes, so "COM10" comes before "COM3" because '1' < '3'; listing ports never
// picks one, and the journal counts them.
TEST(PortList, SortedByteWiseAndNoneChosenForTheUser) {
    App app;
    apply_port_list(app, std::vector<PortDescription>{plain("COM3"), plain("COM10"), plain("COM1")});
    EXPECT_EQ(app.available_ports, (std::vector<std::string>{"COM1", "COM10", "COM3"}));
    EXPECT_EQ(app.selected_port, "");
    EXPECT_EQ(app.journal.back().message, "3 port(s) COM disponible(s).");
}

// At start the port list is read, then the radio's port looked for: without it nothing is chosen,
// on Windows (COM1 always listed) as elsewhere.
TEST(PortList, AtStartOnlyTheRadiosPortIsChosen) {
    // One start-up case: the ports listed and the port expected in `selected_port` afterwards,
    // with empty meaning none.
    struct Case {
        std::vector<PortDescription> ports;
        std::string chosen;
    };
    // The FT232R bridge (vendor 0x0403) and the Bluetooth port are not taken; vendor 0x10C4 is
    // taken with or without a product name; an empty list chooses nothing.
    const std::vector<Case> cases = {
        {{plain("COM1"), plain("COM2")}, ""},
        {{plain("COM1"), usb("COM3", 0x0403, "FT232R USB UART"), plain("COM8", PortType::Bluetooth)}, ""},
        {{plain("COM1"), usb("COM5", 0x10C4, "CP2102N USB to UART Bridge Controller")}, "COM5"},
        {{plain("/dev/ttyS0"), usb("/dev/ttyUSB0", 0x10C4, std::nullopt)}, "/dev/ttyUSB0"},
        {{}, ""},
    };
    // A fresh App for each case, so no choice carries over; the failure message names the first
    // port, or "no port" for the empty list.
    for (const Case& c : cases) {
        App app;
        apply_port_list(app, c.ports);
        apply_radio_port_detection(app, c.ports);
        EXPECT_EQ(app.selected_port, c.chosen) << (c.ports.empty() ? "no port" : c.ports.front().name);
    }
}

// A chosen port missing from a new list is kept as it is, and an empty list still journals a
// count, of zero.
TEST(PortList, AChoiceThatVanishedStaysAndAnEmptyListIsCounted) {
    App app;
    app.selected_port = "COM7";
    apply_port_list(app, std::vector<PortDescription>{plain("COM1")});
    EXPECT_EQ(app.selected_port, "COM7");
    apply_port_list(app, std::vector<PortDescription>{});
    EXPECT_TRUE(app.available_ports.empty());
    EXPECT_EQ(app.journal.back().message, "0 port(s) COM disponible(s).");
}

// `fail(...)` stands for a failed enumeration: the previous list and choice are kept, and one Err
// line gives the cause.
TEST(PortList, EnumerationFailureKeepsListAndChoice) {
    App app;
    app.available_ports = {"COM4"};
    app.selected_port = "COM4";
    apply_port_list(app, fail("accès refusé"));
    EXPECT_EQ(app.available_ports, std::vector<std::string>{"COM4"});
    EXPECT_EQ(app.selected_port, "COM4");
    EXPECT_EQ(app.journal.back().kind, LogKind::Err);
    EXPECT_EQ(app.journal.back().message, "Erreur énumération ports : accès refusé");
}

// As these cases show, vendor 0x10C4 or a product naming CP2102N matches, and "cp210x bridge"
// under 0x0403 does not; with several matches the first in list order wins (COM4 before COM2), not
// the lowest name.
TEST(RadioPort, MatchRule) {
    struct Case {
        std::vector<PortDescription> ports;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{usb("COM5", 0x10C4, std::nullopt)}, "COM5"},
        {{usb("COM6", 0x0403, "CP2102N USB to UART Bridge Controller")}, "COM6"},
        {{usb("COM7", 0x0403, "cp210x bridge")}, std::nullopt},
        {{plain("COM8", PortType::Bluetooth)}, std::nullopt},
        {{plain("COM1"), usb("COM9", 0x0403, "FT232R"), usb("COM4", 0x10C4, "x"), usb("COM2", 0x10C4, "y")}, "COM4"},
    };
    for (const Case& c : cases) EXPECT_EQ(find_radio_port(c.ports), c.expected);
}

// A find journals the search line and then the port found, replacing the earlier choice; the
// second App's two calls, one finding nothing and one failing, leave two lines and keep COM1.
TEST(RadioPort, DetectionJournalsTheSearchAndTheFindOnly) {
    App app;
    app.selected_port = "COM1";
    apply_radio_port_detection(app, std::vector<PortDescription>{plain("COM1"), usb("COM4", 0x10C4, std::nullopt)});
    EXPECT_EQ(app.selected_port, "COM4");
    ASSERT_EQ(app.journal.size(), 2u);
    EXPECT_EQ(app.journal[0].message, "Recherche du port USB CP210x / IC-7300...");
    EXPECT_EQ(app.journal[1].message, "Port CP210x identifié : COM4");

    App nothing;
    nothing.selected_port = "COM1";
    apply_radio_port_detection(nothing, std::vector<PortDescription>{plain("COM1")});
    apply_radio_port_detection(nothing, fail("erreur"));
    EXPECT_EQ(nothing.selected_port, "COM1");
    EXPECT_EQ(nothing.journal.size(), 2u);
}

// From the cases: the text is read as hex with or without a lowercase "0x" (even a doubled one) or
// one "+", spaces are trimmed and leading zeros are allowed at any length; "0x100" is 256, above
// one byte, so it is refused, as are "0X", "-", "++" and an empty digit part.
TEST(AddressField, Reading) {
    struct Case {
        const char* text;
        std::optional<std::uint8_t> expected;
    };
    const Case cases[] = {
        {"0x7a", 0x7A}, {" 94 ", 0x94},  {"+94", 0x94},        {"0x0x94", 0x94},       {"0x9", 0x09},
        {"0094", 0x94}, {"0xFF", 0xFF},  {"0x100", std::nullopt}, {"0xG1", std::nullopt}, {"0x", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {"-1", std::nullopt}, {"0X94", std::nullopt}, {"++94", std::nullopt},
        {"000000000000000000000094", 0x94},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_civ_address(c.text), c.expected) << c.text;
}

// An App holding a fake port on fake time.
class OnFakePort : public ::testing::Test {
protected:
    // Fake time shared with the port, so latencies and pacing gaps are measured on this clock.
    FakeTime time;
    App app;
    // Points into the port that `app.port` owns; it is valid only while the App still holds that
    // port.
    FakePort* port = nullptr;

    // The raw pointer is taken before the unique_ptr is moved into the App, since after the move
    // `owned` is empty.
    void SetUp() override {
        auto owned = std::make_unique<FakePort>(time.clock);
        port = owned.get();
        app.port = std::move(owned);
    }
    // The bytes of each frame written so far, in order, without their send times.
    std::vector<Bytes> frames() const {
        std::vector<Bytes> all;
        for (const auto& frame : port->written()) all.push_back(frame.bytes);
        return all;
    }
};

// The reply is scripted 37 ms after the query, so the latency is at least 37 ms; the bound of 60
// leaves room for pacing. Its byte at index 6 (0x94) is the address that is taken.
TEST_F(OnFakePort, ProbeSendsTheIdentityQueryAndRecordsTheLatency) {
    port->hearing().silent = true;
    port->script_reply({Arrival{37ms, {0xFE, 0xFE, 0xE0, 0x94, 0x19, 0x00, 0x94, 0xFD}}});
    query_firmware_version(app);
    EXPECT_EQ(frames(), (std::vector<Bytes>{{0xFE, 0xFE, 0x94, 0xE0, 0x19, 0x00, 0xFD}}));
    ASSERT_TRUE(app.last_latency_ms);
    EXPECT_GE(*app.last_latency_ms, 37u);
    EXPECT_LT(*app.last_latency_ms, 60u);
    EXPECT_FALSE(link_warning(app));
    EXPECT_FALSE(app.firmware_version);
    ASSERT_EQ(app.journal.size(), 1u);
    EXPECT_EQ(app.journal[0].kind, LogKind::Info);
    EXPECT_EQ(app.journal[0].message,
              "Radio détectée à l'adresse 94h (version du firmware non lisible en CI-V).");
}

// A probe that brings no address detects nothing; only silence is called silence: a reply that
// is not the identity's still shows the radio there.
TEST_F(OnFakePort, ProbeFailuresDetectNothingAndOnlySilenceWarns) {
    // Each case's reply, and whether the link should then be reported silent.
    const struct {
        Bytes reply;  // none: silence
        bool silent;
    } cases[] = {
        {{0xFE, 0xFE, 0xE0, 0x94, 0x19, 0x00, 0xFD}, false},
        {{0xFE, 0xFE, 0xE0, 0x94, 0x19, 0x00, 0x94, 0x00, 0xFD}, false},  // a byte too many: no address taken
        {{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x92, 0x01, 0x41, 0xFD}, false},
        {{}, true},
    };
    // The baud rate set here shows up in the warning text; the latency of 12 is checked at the
    // end, to show that none of these probes replaces it.
    app.baud_rate = 9600;
    app.last_latency_ms = 12;
    for (const auto& c : cases) {
        if (c.reply.empty()) {
            // Nothing from the radio for the patience a job gives it, then a probe it leaves unanswered.
            time.clock.advance(LinkWatch::kSilenceAfterAnswers);
            port->script_reply(std::vector<Arrival>{});
        } else {
            // A scripted reply is consumed by the next probe, so each case gets its own.
            port->script_reply(c.reply);
        }
        query_firmware_version(app);
        if (c.silent) {
            EXPECT_EQ(link_warning(app),
                      "Pas de réponse à 9600 bauds. Vérifiez que la radio est allumée et configurée à 9600 bauds.");
        } else {
            // The streamed text is evaluated only when the expectation fails, which is when the
            // optional holds a warning.
            EXPECT_FALSE(link_warning(app)) << *link_warning(app);
        }
    }
    // The replies of the wrong length came whole but wrong: each is named with its bytes.
    ASSERT_EQ(app.journal.size(), 2u);
    EXPECT_EQ(app.journal[0].kind, LogKind::Err);
    EXPECT_EQ(app.journal[0].message, "[CI-V 19 00] Sonde d'identité : Réponse corrompue (longueur 7 au lieu de 8) | "
                                      "RX: [FE FE E0 94 19 00 FD]");
    EXPECT_EQ(app.journal[1].message, "[CI-V 19 00] Sonde d'identité : Réponse corrompue (longueur 9 au lieu de 8) | "
                                      "RX: [FE FE E0 94 19 00 94 00 FD]");
    EXPECT_FALSE(app.identified_radio_address);
    EXPECT_EQ(app.last_latency_ms, 12u);
}

// A probe answered FA is an answer: the radio is there and refused the identity read. The warning
// gives the refusal's frames and sends the user to the CI-V address, not to the power switch.
TEST_F(OnFakePort, ARefusedProbeSaysTheRadioRefusedAndPointsToTheAddress) {
    // The address 0x94 is the "94h" named in the warning; the latency of 12 shows that a refusal
    // does not replace it.
    app.civ_address = 0x94;
    app.last_latency_ms = 12;
    // A six-byte frame whose command byte is FA, the refusal, with no data.
    port->script_reply({0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD});
    query_firmware_version(app);
    const std::string refusal = "NAK 0xFA | TX: [FE FE 94 E0 19 00 FD] | RX: [FE FE E0 94 FA FD]";
    EXPECT_EQ(link_warning(app), "La radio a refusé la lecture d'identité (" + refusal +
                                     "). Vérifiez l'adresse CI-V (94h) : SET > Connectors > CI-V sur la radio.");
    // `probe_refused` is checked alongside the warning text, so both have to report the refusal.
    EXPECT_TRUE(probe_refused(app));
    ASSERT_EQ(app.journal.size(), 1u);
    EXPECT_EQ(app.journal[0].kind, LogKind::Err);
    EXPECT_EQ(app.journal[0].message,
              "[CI-V 19 00] Sonde d'identité : la radio a refusé la lecture d'identité (" + refusal + ").");
    EXPECT_FALSE(app.identified_radio_address);
    EXPECT_EQ(app.last_latency_ms, 12u);

    // The next probe answered clears it.
    port->script_reply({0xFE, 0xFE, 0xE0, 0x94, 0x19, 0x00, 0x94, 0xFD});
    // A good identity reply replaces the refusal: the warning goes and 0x94 is recorded as the
    // radio's address.
    query_firmware_version(app);
    EXPECT_FALSE(link_warning(app));
    EXPECT_EQ(app.identified_radio_address, 0x94);
}

// A port that fails is not a silent radio: the probe and the clock report the port's own error
// and the link is dropped as a disconnection, then a new connection can be made.
TEST(LostPort, TheProbeAndTheClockReportThePortErrorAndDropTheLink) {
    // Each case names an action, the App function that runs it, and the journal lines it must
    // leave in order.
    const struct {
        const char* action;
        void (*run)(App&);
        std::vector<std::string> lines;
    } cases[] = {
        {"probe", query_firmware_version,
         {"Liaison série perdue sur COM4 (Erreur série : périphérique débranché) : port fermé, reconnectez la radio."}},
        {"clock", sync_radio_clock,
         {"Erreur synchro RTC : Erreur série : périphérique débranché",
          "Liaison série perdue sur COM4 (Erreur série : périphérique débranché) : port fermé, reconnectez la radio."}},
    };
    // A new fake clock, App and port for each case, so the first case's dropped link does not
    // affect the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        FakeTime time;
        App app;
        app.selected_port = "COM4";
        app.firmware_version = "v1.41";
        auto owned = std::make_unique<FakePort>(time.clock);
        // Every read from this port fails with this text, which the journal lines and `link_lost`
        // then carry with the prefix "Erreur série : ".
        owned->read_error = "périphérique débranché";
        std::vector<std::string> history;
        // The port records its line and release operations here; the expected order is DTR
        // lowered, then RTS, then the port released.
        owned->keep_history(&history);
        app.port = std::move(owned);
        c.run(app);
        std::vector<std::string> lines;
        for (const LogEntry& entry : app.journal) {
            EXPECT_EQ(entry.kind, LogKind::Err) << entry.message;
            lines.push_back(entry.message);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_FALSE(app.port);
        // Dropping the link goes through the same line-lowering and release as an ordinary
        // disconnection.
        EXPECT_EQ(history, (std::vector<std::string>{"DTR off", "RTS off", "released"}));
        EXPECT_FALSE(link_warning(app)) << "a broken port was taken for a silent radio";
        EXPECT_FALSE(app.firmware_version);
        // The lost link's cause is kept after the port is gone, while the firmware version known
        // before is cleared.
        EXPECT_EQ(app.link_lost, "Erreur série : périphérique débranché");
        EXPECT_EQ(link_state(app), LinkState::Disconnected);
    }
}

// One FB acknowledgement is scripted for each of the two frames. The date frame gives 2027 as BCD
// 20 27, then 03 and 01, after 1A 05 00 94; the time frame gives 09 05 after 1A 05 00 95, so the 3
// seconds are never sent.
TEST_F(OnFakePort, ClockSendsDateThenHoursAndMinutes) {
    port->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD});
    port->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD});
    sync_radio_clock_at(app, ClockReading{2027, 3, 1, 9, 5, 3});
    EXPECT_EQ(frames(), (std::vector<Bytes>{
                            {0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x27, 0x03, 0x01, 0xFD},
                            {0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x05, 0x00, 0x95, 0x09, 0x05, 0xFD},
                        }));
    // The second frame goes out at least 30 ms after the first, the pacing named in the status
    // line.
    EXPECT_EQ(port->written()[1].at - port->written()[0].at >= 30ms, true);
    // Shown as sent: hours and minutes, not the PC's seconds.
    EXPECT_EQ(app.radio_clock_text, "2027/03/01 09:05");
    EXPECT_EQ(app.journal.back().message, "Horloge RTC synchronisée : 2027/03/01 09:05");
}

// The earlier clock text is set so the test can show that a refused date leaves it untouched.
TEST_F(OnFakePort, ARefusedDateStopsTheClockSetting) {
    app.radio_clock_text = "2026/01/01 00:00:00";
    port->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD});
    sync_radio_clock_at(app, ClockReading{2026, 12, 11, 15, 21, 9});
    // After a FA reply to the date, the time frame is never written.
    EXPECT_EQ(frames().size(), 1u);
    EXPECT_EQ(app.radio_clock_text, "2026/01/01 00:00:00");
    ASSERT_EQ(app.journal.size(), 1u);
    EXPECT_EQ(app.journal[0].kind, LogKind::Err);
    // `rfind(..., 0) == 0` checks only the start of the message, so whatever follows the NAK is
    // not matched.
    EXPECT_EQ(app.journal[0].message.rfind("Erreur synchro RTC : NAK 0xFA", 0), 0u) << app.journal[0].message;
}

TEST_F(OnFakePort, AClockTimeOutOnTheSecondFrameIsAnError) {
    port->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0xFB, 0xFD});
    // An empty arrival list leaves the time frame unanswered, so that second exchange times out.
    port->script_reply(std::vector<Arrival>{});
    sync_radio_clock_at(app, ClockReading{2026, 12, 11, 15, 21, 9});
    EXPECT_EQ(frames().size(), 2u);
    EXPECT_FALSE(app.radio_clock_text);
    EXPECT_EQ(app.journal.back().message, "Erreur synchro RTC : Timeout CI-V");
}

// Every value the radio or the probe gave is set first, so the test can show that disconnecting
// clears each one.
TEST_F(OnFakePort, DisconnectLowersTheLinesAndForgetsWhatTheRadioSaid) {
    std::vector<std::string> history;
    port->keep_history(&history);
    app.firmware_version = "v1.41";
    app.probe_refusal = "La radio a refusé la lecture d'identité (NAK 0xFA).";
    app.last_latency_ms = 42;
    app.identified_radio_address = 0x94;
    app.radio_clock_text = "2027/03/01 09:05";
    disconnect_port(app);
    EXPECT_FALSE(app.port);
    EXPECT_EQ(history, (std::vector<std::string>{"DTR off", "RTS off", "released"}));
    EXPECT_FALSE(app.firmware_version);
    EXPECT_FALSE(app.probe_refusal);
    EXPECT_FALSE(link_warning(app));
    EXPECT_FALSE(app.last_latency_ms);
    EXPECT_FALSE(app.identified_radio_address);
    EXPECT_FALSE(app.radio_clock_text);
    // With no port left, a second disconnection adds no line of its own: the journal still holds
    // two lines, the last being the disconnection.
    disconnect_port(app);
    EXPECT_EQ(app.journal.size(), 2u);
    EXPECT_EQ(app.journal.back().message, "Port série déconnecté.");
}

// An empty `selected_port` only journals an error; the fake port already open stays open.
TEST_F(OnFakePort, ConnectWithoutAChosenPortKeepsTheOpenOne) {
    connect_port(app);
    EXPECT_TRUE(app.port);
    EXPECT_EQ(app.journal.back().kind, LogKind::Err);
    EXPECT_EQ(app.journal.back().message, "Aucun port COM sélectionné.");
}

// The fake port is closed before the absent path is tried, so a failed open leaves no port at all;
// the message is checked as a prefix.
TEST_F(OnFakePort, AFailedConnectionLeavesNoPortOpen) {
    app.selected_port = "/dev/varnolt-absent-port";
    connect_port(app);
    EXPECT_FALSE(app.port);
    EXPECT_EQ(app.journal.back().kind, LogKind::Err);
    EXPECT_EQ(app.journal.back().message.rfind("Échec connexion sur /dev/varnolt-absent-port : Impossible d'ouvrir "
                                               "le port /dev/varnolt-absent-port : ",
                                               0),
              0u)
        << app.journal.back().message;
}

// With no port, neither call sends anything or journals a line, and no silence warning appears.
TEST(WithoutPort, ProbeAndClockDoNothing) {
    App app;
    query_firmware_version(app);
    sync_radio_clock(app);
    EXPECT_TRUE(app.journal.empty());
    EXPECT_FALSE(link_warning(app));
}

#ifndef _WIN32
// `connect_port` opens the real port code on the pty and probes the radio itself;
// `wait_for_frames` waits until the simulator has the probe before its received frames are read.
TEST(ConnectThroughPty, OpensTheRealPortJournalsAndProbes) {
    testing::PtyLink link;
    ASSERT_EQ(link.error(), "");
    App app;
    app.selected_port = link.slave_path();
    connect_port(app);
    ASSERT_TRUE(app.port);
    EXPECT_EQ(link_state(app), LinkState::Connected);
    ASSERT_GE(app.journal.size(), 1u);
    EXPECT_EQ(app.journal[0].message,
              "Connexion établie sur " + link.slave_path() + " à 115200 bauds (DTR: ON, RTS: OFF).");
    ASSERT_TRUE(link.wait_for_frames(1, 2s));
    const auto received = link.with_simulator([](testing::RadioSimulator& radio) { return radio.received(); });
    EXPECT_EQ(received.front(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x19, 0x00, 0xFD}));

    // The radio answered its identity: the link is confirmed, without a warning.
    EXPECT_FALSE(link_warning(app)) << *link_warning(app);
    EXPECT_TRUE(app.last_latency_ms);
    EXPECT_EQ(app.journal.back().message,
              "Radio détectée à l'adresse 94h (version du firmware non lisible en CI-V).");

    // Connecting again closes the port first, then opens it anew.
    connect_port(app);
    EXPECT_TRUE(app.port);
}

TEST(ConnectThroughPty, SetsTheRadioClockToTheMinute) {
    testing::PtyLink link;
    ASSERT_EQ(link.error(), "");
    App app;
    app.selected_port = link.slave_path();
    connect_port(app);
    ASSERT_TRUE(app.port);

    // The pty radio answers at once here, so the journal line can be checked right after the call.
    sync_radio_clock_at(app, ClockReading{2026, 12, 12, 21, 5, 7});
    EXPECT_EQ(app.journal.back().kind, LogKind::Info);
    EXPECT_EQ(app.journal.back().message, "Horloge RTC synchronisée : 2026/12/12 21:05");
    // Three frames: the connection's probe, then the date frame and the time frame. Only the
    // minute is checked in the radio's clock, since seconds are never sent.
    ASSERT_TRUE(link.wait_for_frames(3, 2s));
    link.with_simulator([](testing::RadioSimulator& radio) {
        EXPECT_EQ(radio.state.clock.year, 2026u);
        EXPECT_EQ(radio.state.clock.month, 12u);
        EXPECT_EQ(radio.state.clock.day, 12u);
        EXPECT_EQ(radio.state.clock.hour, 21u);
        EXPECT_EQ(radio.state.clock.minute, 5u);
    });
}
#endif

}  // namespace
}  // namespace varnolt
