// The diagnostics tab driven as a user would, in the whole window, against the radio simulator:
// device information and the identity probe, metadata, the radio clock and the journal.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "civ/transport.hpp"
#include "model/log_entry.hpp"
#include "platform/file_dialogs.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/temp_path.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::Arrival;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;
using Bytes = std::vector<std::uint8_t>;

// The tests find, click and check the buttons by their visible text, so these strings must match
// the tab's labels exactly, emoji included.
constexpr char kProbe[] = "🔍 Sonder Firmware";
constexpr char kSync[] = "🕒 SYNCHRONISER AVEC L'HEURE DU PC";
constexpr char kReadClock[] = "📥 Lire l'heure du poste";

// A clock read writes exactly these two frames in this order, date request then time request. The
// read test compares the written frames with them whole; the set test compares only the first 8
// bytes of the frames it writes.
const Bytes kDateRequest{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x05, 0x00, 0x94, 0xFD};
const Bytes kTimeRequest{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x05, 0x00, 0x95, 0xFD};

// Each test gets a fresh App drawn in a 1280x840 window. Members are built in declaration order,
// so the driver exists before construct_app uses its creation context. They are destroyed in
// reverse order, so the App and the port it owns go before the FakeTime clock that port was built
// on.
class DiagnosticsTab : public ::testing::Test {
protected:
    // The fonts are handed over before the first frame. COM7 is chosen so rows such as "COM7 @
    // 115200 bauds" can be checked. Three frames are drawn before any test looks at the items.
    DiagnosticsTab() {
        use_ui_fonts(app.fonts);
        app.current_tab = Tab::Diagnostics;
        app.selected_port = "COM7";
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(3);
    }
    // The destructor body runs before the members are destroyed, so the fonts are handed back
    // while app still exists.
    ~DiagnosticsTab() override { use_ui_fonts(nullptr); }

    // Wires a FakePort to the simulator. The App owns the port; fake_port keeps a raw pointer that
    // is valid only while app.port still holds it. One frame lets the tab see the new port.
    void connect() {
        auto port = std::make_unique<FakePort>(time.clock);
        port->connect(radio);
        fake_port = port.get();
        app.port = std::move(port);
        driver.run_frame();
    }
    // A port answering the scripted replies only.
    void connect_scripted() {
        // No simulator is connected here, so only replies queued with script_reply answer what the
        // tab writes.
        auto port = std::make_unique<FakePort>(time.clock);
        fake_port = port.get();
        app.port = std::move(port);
        driver.run_frame();
    }

    bool shows(std::string_view text) const { return driver.is_visible(text); }
    // Shown in the device column, whatever the journal beside it holds.
    bool device_column_shows(std::string_view text) const {
        // The journal beside the device column can show the same message text. Only an item whose
        // window path starts with the device column's name counts.
        for (const UiItem& item : driver.find_all(text))
            if (item.window.starts_with("##central_panel/diagnostics_device") && item.visible()) return true;
        return false;
    }
    // Needs at least one journal entry; every caller checks it after an action that logs.
    const LogEntry& last_line() const { return app.journal.back(); }
    // Builds the count text the journal toolbar shows, e.g. 4 entries gives "4 entrées".
    std::string journal_count() const { return fmt::format("{} entrées", app.journal.size()); }
    void add_lines(int count, std::string_view prefix) {
        // Numbers are zero-padded to four digits: prefix "Ligne" and i = 7 give "Ligne 0007". The
        // padding is what lets the filter "cible 00" later match exactly Cible 0000 to Cible 0099.
        for (int i = 0; i < count; ++i) app.journal_line(LogKind::Info, fmt::format("{} {:04}", prefix, i));
    }

    FakeTime time;
    RadioSimulator radio;
    FakePort* fake_port = nullptr;
    UiDriver driver{{}, ImVec2(1280, 840)};
    App app = construct_app(driver.creation_context());
};

// ---- device information and probe --------------------------------------------------------------

TEST_F(DiagnosticsTab, BeforeAnyConnectionNothingIsProbedAndTheRadioButtonsAreOff) {
    // Nothing is connected yet, so this checks the defaults the grid shows before any answer.
    EXPECT_TRUE(shows("📻 Émetteur-Récepteur IC-7300")) << driver.describe_items();
    // No radio has answered: no model is called detected.
    EXPECT_FALSE(driver.find("Icom IC-7300 HF/50/70 MHz"));
    const auto model = driver.find("Non détecté");
    ASSERT_TRUE(model && model->visible());
    // The placeholder model is drawn grey, not just shown.
    EXPECT_TRUE(driver.drew_colour(*model, palette::grey));
    EXPECT_TRUE(shows("Non interrogé (Cliquer sur Sonder)"));
    EXPECT_TRUE(shows("0x94 (Défaut constructeur)"));
    EXPECT_TRUE(shows("0xE0 (Broadcast / Master)"));
    EXPECT_TRUE(shows("Déconnecté"));
    // With no port each radio button is drawn but disabled. is_enabled is compared with false so
    // that a missing button also fails.
    for (const char* button : {kProbe, kSync, kReadClock}) {
        EXPECT_TRUE(shows(button)) << button;
        EXPECT_EQ(driver.is_enabled(button), false) << button;
    }
    // rfind with position 0 is a starts-with test: no item may begin with the clock reading's
    // label before any read.
    for (const UiItem& item : driver.items()) EXPECT_NE(item.label.rfind("Heure radio lue", 0), 0u) << item.label;
}

TEST_F(DiagnosticsTab, TheProbeAsksTheRadioItsAddressAndTheGridSaysSo) {
    connect();
    // Latency is set after connecting, so the probe's answer arrives late and a measured latency
    // is recorded.
    radio.options.latency = 30ms;
    EXPECT_TRUE(shows("COM7 @ 115200 bauds"));
    EXPECT_TRUE(shows("Non détecté"));
    const auto before = app.journal.size();
    // The probe writes one frame; the test compares it whole as the last frame the simulator
    // received.
    ASSERT_TRUE(driver.click(kProbe));
    EXPECT_EQ(radio.received().back(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x19, 0x00, 0xFD}));
    // A probe adds exactly one journal line.
    ASSERT_EQ(app.journal.size(), before + 1);
    EXPECT_EQ(last_line().message, "Radio détectée à l'adresse 94h (version du firmware non lisible en CI-V).");
    EXPECT_TRUE(app.last_latency_ms);
    EXPECT_TRUE(shows("non lisible en CI-V"));
    EXPECT_TRUE(shows("Icom IC-7300 HF/50/70 MHz"));
    EXPECT_FALSE(driver.find("Non interrogé (Cliquer sur Sonder)"));

    // Dropping the port forgets the probe result: the grid goes back to "not probed" and "not
    // detected".
    disconnect_port(app);
    driver.run_frame();
    EXPECT_TRUE(shows("Non interrogé (Cliquer sur Sonder)"));
    EXPECT_TRUE(shows("Non détecté"));
    EXPECT_FALSE(driver.find("Icom IC-7300 HF/50/70 MHz"));
    EXPECT_TRUE(shows("Déconnecté"));
}

TEST_F(DiagnosticsTab, AProbeOfASilentRadioWarnsAboveTheTabsAndKeepsTheRow) {
    connect();
    ASSERT_TRUE(driver.click(kProbe));
    ASSERT_TRUE(shows("non lisible en CI-V"));
    // The radio goes silent and the rate changes to 9600, so the later warning must name the new
    // rate.
    radio.options.silent = true;
    app.baud_rate = 9600;
    const auto before = app.journal.size();
    // An answer lost right after the radio answered is not silence.
    ASSERT_TRUE(driver.click(kProbe));
    // The extra frame lets the banner, drawn above the tabs, catch up before it is checked.
    driver.run_frame();
    EXPECT_FALSE(link_warning(app)) << *link_warning(app);
    EXPECT_FALSE(driver.find("⚠️ AVERTISSEMENT :"));
    // Nothing from it for the patience a job gives it: the probe finds it silent.
    time.clock.advance(LinkWatch::kSilenceAfterAnswers);
    ASSERT_TRUE(driver.click(kProbe));
    driver.run_frame();  // the banner stands above the tabs, drawn before the click's frame reached it
    // The silent probe writes nothing to the journal; it speaks only through the banner.
    EXPECT_EQ(app.journal.size(), before);
    EXPECT_EQ(link_warning(app),
              "Pas de réponse à 9600 bauds. Vérifiez que la radio est allumée et configurée à 9600 bauds.");
    EXPECT_TRUE(shows(*link_warning(app)));
    // The earlier probe result stays in its row even though the radio now stays silent.
    EXPECT_TRUE(shows("non lisible en CI-V"));
    EXPECT_TRUE(shows("COM7 @ 9600 bauds"));
}

// Green says a version was read; a row without one (never probed, or a radio that does not tell
// its version) is grey.
TEST_F(DiagnosticsTab, TheFirmwareRowIsGreenOnlyWithAVersion) {
    struct Case {
        std::optional<std::string> version;
        std::optional<std::uint8_t> identified;
        std::string shown;
        Rgba colour;
    };
    // Covers three cases: never probed, identified without a version, and identified with a
    // version. Only the last is green.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "Non interrogé (Cliquer sur Sonder)", palette::grey},
        {std::nullopt, 0x94, "non lisible en CI-V", palette::grey},
        {"v1.41", 0x94, "v1.41", palette::green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        app.firmware_version = c.version;
        app.identified_radio_address = c.identified;
        driver.run_frame();
        const auto row = driver.find(c.shown);
        ASSERT_TRUE(row) << driver.describe_items();
        EXPECT_TRUE(row->visible());
        EXPECT_TRUE(driver.drew_colour(*row, c.colour));
        // The row is also checked not to be drawn in the other colour, so a row drawn in both
        // colours fails.
        const Rgba other = c.colour == palette::green ? palette::grey : palette::green;
        EXPECT_FALSE(driver.drew_colour(*row, other));
    }
}

// Only the radio's factory address is called its default.
TEST_F(DiagnosticsTab, TheAddressRowShowsTwoUpperCaseDigits) {
    // The connection bar's address field shows the same text: the row is the one in the tab.
    const auto row_shows = [this](std::string_view text) {
        // The top panel's address field shows the same text, so items in "##top_panel" are left
        // out.
        const auto items = driver.find_all(text);
        return std::any_of(items.begin(), items.end(),
                           [](const UiItem& item) { return item.window != "##top_panel" && item.visible(); });
    };
    // Only 0x94 carries the default label. The other values show two upper-case hex digits, e.g.
    // 0x0A shows as "0x0A" and 0xFF as "0xFF".
    for (const auto& [address, text] : {std::pair{0x94, "0x94 (Défaut constructeur)"}, std::pair{0x5E, "0x5E"},
                                        std::pair{0x0A, "0x0A"}, std::pair{0xFF, "0xFF"}}) {
        app.civ_address = static_cast<std::uint8_t>(address);
        driver.run_frame();
        EXPECT_TRUE(row_shows(text)) << text << "\n" << driver.describe_items();
    }
}

TEST_F(DiagnosticsTab, WhileAJobHoldsThePortTheRowSaysSoAndTheButtonsWait) {
    connect();
    ASSERT_TRUE(driver.click(kProbe));
    // What a job start does to the App: the port goes to the worker.
    app.busy = true;
    app.task_status = "Lecture";
    SerialPortHandle held = std::move(app.port);
    driver.run_frame();
    // The row reads "transfer in progress" and not "disconnected" even though app.port is empty,
    // because busy is set.
    EXPECT_TRUE(shows("Transfert en cours (COM7)")) << driver.describe_items();
    EXPECT_FALSE(driver.find("Déconnecté"));
    EXPECT_TRUE(shows("non lisible en CI-V"));
    for (const char* button : {kProbe, kSync, kReadClock}) EXPECT_EQ(driver.is_enabled(button), false) << button;

    // With the port handed back and busy cleared, all three buttons are enabled again.
    app.port = std::move(held);
    app.busy = false;
    driver.run_frame();
    for (const char* button : {kProbe, kSync, kReadClock}) EXPECT_EQ(driver.is_enabled(button), true) << button;
}

TEST(DiagnosticsLayout, TheDeviceColumnTakesFortyFivePercentAndFitsTheSmallestWindow) {
    struct Placement {
        float probe_right;
        float clear_right;
    };
    // Each size gets its own driver and App, so the two layouts share no state. The fonts are
    // handed back before the local App goes out of scope.
    const auto place = [](ImVec2 screen) {
        UiDriver driver{{}, screen};
        App app = construct_app(driver.creation_context());
        use_ui_fonts(app.fonts);
        app.current_tab = Tab::Diagnostics;
        // A clock reading is set so that its row exists and can be checked for visibility.
        app.radio_clock_text = "2025/03/07 14:05:--";
        driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(3);
        for (const char* label : {kProbe, "Port Série actif :", "Notes d'ingénierie :", kSync, kReadClock,
                                  "Heure radio lue : 2025/03/07 14:05:--", "🧹 Vider", "##journal_filter"}) {
            EXPECT_TRUE(driver.is_visible(label)) << label << " at " << screen.x << "x" << screen.y;
        }
        const auto probe = driver.find(kProbe);
        const auto clear = driver.find("🧹 Vider");
        use_ui_fonts(nullptr);
        // A missing button gives 0, which also makes the distance checks below fail.
        return Placement{probe ? probe->rect.Max.x : 0.0f, clear ? clear->rect.Max.x : 0.0f};
    };
    const Placement narrow = place(ImVec2(1024, 680));
    // The two windows differ by 600 points in width. The device column grows by 0.45 x 600 = 270,
    // and the journal toolbar, ending at the right edge, moves by all 600.
    const Placement wide = place(ImVec2(1624, 840));
    // 600 more points: 45 % of them to the device column, the rest to the journal.
    EXPECT_NEAR(wide.probe_right - narrow.probe_right, 270.0f, 2.0f);
    EXPECT_NEAR(wide.clear_right - narrow.clear_right, 600.0f, 2.0f);
}

// ---- clock -------------------------------------------------------------------------------------

TEST_F(DiagnosticsTab, ReadingTheClockShowsHoursAndMinutesAsTheRadioSendsThem) {
    connect();
    radio.state.clock = {2025, 3, 7, 14, 5, std::nullopt};
    // Each latency is run on the same connection, so the written frames are counted from
    // frames_before onward.
    for (const auto latency : {0ms, 30ms, 100ms}) {
        radio.options.latency = latency;
        const auto frames_before = radio.received().size();
        ASSERT_TRUE(driver.click(kReadClock));
        const std::vector<Bytes> sent(radio.received().begin() + static_cast<std::ptrdiff_t>(frames_before),
                                      radio.received().end());
        EXPECT_EQ(sent, (std::vector<Bytes>{kDateRequest, kTimeRequest}));
        EXPECT_EQ(last_line().kind, LogKind::Info);
        // Seconds are shown as "--" even though the simulator's clock could carry them.
        EXPECT_EQ(last_line().message, "Heure radio : 2025/03/07 14:05:--");
        EXPECT_EQ(app.radio_clock_text, "2025/03/07 14:05:--");
        EXPECT_TRUE(shows("Heure radio lue : 2025/03/07 14:05:--")) << latency.count();
    }
}

TEST_F(DiagnosticsTab, ClockReadsAsTheReplyAllows) {
    struct Case {
        const char* what;
        // Each reply is scripted in the order the read writes its requests.
        std::vector<Bytes> replies;  // date, then time; an empty reply is silence
        LogKind kind;
        std::string line;
        std::optional<std::string> clock_text;
        std::size_t frames;
    };
    // A well-formed date reply, reused by the cases where only the time goes wrong.
    const Bytes date{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0x07, 0xFD};
    // A refusal reply; both refusals together leave nothing read.
    const Bytes refusal{0xFE, 0xFE, 0xE0, 0x94, 0xFA, 0xFD};
    const std::vector<Case> cases = {
        // A seconds byte is read past: the time is kept to the minute.
        {"seconds sent", {date, {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x95, 0x14, 0x05, 0x42, 0xFD}},
         LogKind::Info, "Heure radio : 2025/03/07 14:05:--", "2025/03/07 14:05:--", 2},
        // Nothing read is no reading: why is said in its place.
        {"both refused", {refusal, refusal}, LogKind::Warn,
         "Heure radio non lue : lecture refusée par la radio (NAK 0xFA)", std::nullopt, 2},
        {"date cut short", {{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x03, 0xFD},
                            {0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x95, 0x09, 0x30, 0xFD}},
         LogKind::Warn, "Heure radio : ----/--/-- 09:30:--", "----/--/-- 09:30:--", 2},
        {"time refused", {date, refusal}, LogKind::Warn, "Heure radio : 2025/03/07 --:--:--",
         "2025/03/07 --:--:--", 2},
        {"no answer to the date", {{}}, LogKind::Warn, "Heure radio non lue : Timeout CI-V", std::nullopt, 1},
        {"no answer to the time", {date, {}}, LogKind::Warn, "Heure radio : 2025/03/07 --:--:--",
         "2025/03/07 --:--:--", 2},
    };
    connect_scripted();
    for (const Case& c : cases) {
        // A sentinel text, so a case that reads nothing must clear it to std::nullopt rather than
        // leave an older value.
        app.radio_clock_text = "avant";
        const auto frames_before = fake_port->written().size();
        // After the case before it timed out, the port resyncs first: the radio answers at once.
        const std::size_t resync = fake_port->resync().owed_limit ? 1 : 0;
        if (resync == 1) {
            fake_port->script_reply(testing::answer_as_the_radio(20ms));
        }
        for (const Bytes& reply : c.replies) {
            // An empty arrival list means nothing comes back, and the request times out.
            if (reply.empty()) {
                fake_port->script_reply(std::vector<Arrival>{});
            } else {
                fake_port->script_reply(std::vector<Arrival>{Arrival{20ms, reply}});
            }
        }
        ASSERT_TRUE(driver.click(kReadClock)) << c.what;
        // Example: "no answer to the date" writes 1 frame, since the time is not asked after an
        // unanswered date. The following case then writes 2 + 1 = 3.
        EXPECT_EQ(fake_port->written().size() - frames_before, c.frames + resync) << c.what;
        EXPECT_EQ(last_line().kind, c.kind) << c.what;
        EXPECT_EQ(last_line().message, c.line) << c.what;
        EXPECT_EQ(app.radio_clock_text, c.clock_text) << c.what;
        // With a reading, the column shows it behind the "Heure radio lue : " label; without one,
        // it shows the journal line's own text.
        EXPECT_TRUE(device_column_shows(c.clock_text ? "Heure radio lue : " + *c.clock_text : c.line)) << c.what;
        // A read that yields neither date nor time is reported as "not read", never as an all-dash
        // reading.
        EXPECT_FALSE(driver.find("Heure radio lue : ----/--/-- --:--:--")) << c.what;
    }
}

TEST_F(DiagnosticsTab, ACorruptClockReplyIsNamedInAnErrorLine) {
    connect_scripted();
    // The date reply is well framed but gives a date the expected line calls impossible; the time
    // reply is valid.
    fake_port->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x94, 0x20, 0x25, 0x13, 0x07, 0xFD});
    fake_port->script_reply(Bytes{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x05, 0x00, 0x95, 0x14, 0x05, 0xFD});
    const std::size_t before = app.journal.size();
    ASSERT_TRUE(driver.click(kReadClock));
    // Two lines: the error naming the rejected date with the received bytes, then the warning line
    // keeping only the time.
    ASSERT_EQ(app.journal.size(), before + 2);
    EXPECT_EQ(app.journal[before].kind, LogKind::Err);
    EXPECT_EQ(app.journal[before].message, "Lecture RTC : Réponse corrompue (date 2025/13/07 impossible) | RX: [FE FE "
                                           "E0 94 1A 05 00 94 20 25 13 07 FD]");
    EXPECT_EQ(last_line().kind, LogKind::Warn);
    EXPECT_EQ(last_line().message, "Heure radio : ----/--/-- 14:05:--");
}

TEST_F(DiagnosticsTab, ALinkErrorDuringTheReadIsAnErrorAndForgetsTheShownTime) {
    connect_scripted();
    app.radio_clock_text = "2025/03/07 14:05:--";
    // Every read on the port now fails with this text.
    fake_port->read_error = "câble débranché";
    const std::size_t before = app.journal.size();
    ASSERT_TRUE(driver.click(kReadClock));
    // The read's own error (the time is not asked after the date failed), then the link dropped for
    // the port's error, not for a silent radio. The port is gone with its record of frames.
    ASSERT_EQ(app.journal.size(), before + 2);
    EXPECT_EQ(app.journal[before].kind, LogKind::Err);
    EXPECT_EQ(app.journal[before].message, "Lecture RTC échouée : Erreur série : câble débranché");
    EXPECT_EQ(last_line().kind, LogKind::Err);
    EXPECT_EQ(last_line().message,
              "Liaison série perdue sur " + app.selected_port + " (Erreur série : câble débranché) : port fermé, "
              "reconnectez la radio.");
    // The port is closed for the port's error, so no silence warning is raised.
    EXPECT_FALSE(app.port);
    EXPECT_FALSE(link_warning(app));
    // One more frame, so the check below covers what the tab draws after the link is lost.
    driver.run_frame();
    // The time read over a link that is gone is not shown as the radio's.
    EXPECT_FALSE(app.radio_clock_text);
    EXPECT_FALSE(driver.find("Heure radio lue : 2025/03/07 14:05:--"));
    EXPECT_TRUE(shows("DÉCONNECTÉ"));
}

TEST_F(DiagnosticsTab, RefusedOrUnansweredBySimulatorTheReadSaysTheTimeWasNotRead) {
    connect();
    radio.options.nak_all = true;
    ASSERT_TRUE(driver.click(kReadClock));
    // Refusals are answers: both the date and the time are asked, so 2 frames.
    EXPECT_EQ(radio.received().size(), 2u);
    EXPECT_EQ(last_line().kind, LogKind::Warn);
    EXPECT_EQ(last_line().message, "Heure radio non lue : lecture refusée par la radio (NAK 0xFA)");
    EXPECT_TRUE(device_column_shows("Heure radio non lue : lecture refusée par la radio (NAK 0xFA)"));

    radio.options.nak_all = false;
    radio.options.silent = true;
    // A reading is planted so the check below shows an unanswered read clears it.
    app.radio_clock_text = "2025/03/07 14:05:--";
    ASSERT_TRUE(driver.click(kReadClock));
    // Only one more frame since the last check: no time request follows an unanswered date.
    EXPECT_EQ(radio.received().size(), 3u);  // no time request after an unanswered date
    EXPECT_EQ(last_line().kind, LogKind::Warn);
    EXPECT_EQ(last_line().message, "Heure radio non lue : Timeout CI-V");
    EXPECT_TRUE(device_column_shows("Heure radio non lue : Timeout CI-V"));
    // The reading before is not shown as this one's.
    EXPECT_FALSE(app.radio_clock_text);
    EXPECT_FALSE(driver.find("Heure radio lue : 2025/03/07 14:05:--"));
}

TEST_F(DiagnosticsTab, SettingTheClockSendsThePcTimeAndShowsIt) {
    connect();
    ASSERT_TRUE(driver.click(kSync));
    // The last two frames received are the date and then the time the sync wrote.
    ASSERT_GE(radio.received().size(), 2u);
    const Bytes& date = radio.received()[radio.received().size() - 2];
    const Bytes& clock = radio.received().back();
    ASSERT_EQ(date.size(), 13u);
    // The set frames share their first 8 bytes with the read requests and differ only in what
    // follows.
    EXPECT_EQ(Bytes(date.begin(), date.begin() + 8), Bytes(kDateRequest.begin(), kDateRequest.begin() + 8));
    EXPECT_EQ(Bytes(clock.begin(), clock.begin() + 8), Bytes(kTimeRequest.begin(), kTimeRequest.begin() + 8));
    ASSERT_TRUE(app.radio_clock_text);
    EXPECT_EQ(last_line().message, "Horloge RTC synchronisée : " + *app.radio_clock_text);
    // The radio now holds the date and the minute that were sent.
    const std::string expected_date = fmt::format("{:04}/{:02}/{:02}", radio.state.clock.year, radio.state.clock.month,
                                                  radio.state.clock.day);
    const std::string expected_minute = fmt::format("{:02}:{:02}", radio.state.clock.hour, radio.state.clock.minute);
    EXPECT_EQ(app.radio_clock_text, expected_date + " " + expected_minute);  // no seconds: none were sent
    EXPECT_TRUE(shows("Heure radio lue : " + *app.radio_clock_text));

    // A read then gives back what the radio keeps.
    ASSERT_TRUE(driver.click(kReadClock));
    // A read adds ":--" for the seconds the radio does not report.
    EXPECT_EQ(*app.radio_clock_text, expected_date + " " + expected_minute + ":--");
}

// ---- metadata ----------------------------------------------------------------------------------

TEST_F(DiagnosticsTab, TheCallSignIsStoredInCapitals) {
    const std::string stamp = app.metadata.LastSaved;
    // Lower case becomes upper case, "ß" becomes "SS", "/" is kept, and an empty field stays
    // empty.
    for (const auto& [typed, stored] : {std::pair{"q0zzz", "Q0ZZZ"}, std::pair{"f4aBc/p", "F4ABC/P"},
                                        std::pair{"dl1ß", "DL1SS"}, std::pair{"", ""}}) {
        ASSERT_TRUE(driver.type_text("##meta_callsign", typed)) << driver.describe_items();
        driver.run_frame();
        EXPECT_EQ(app.metadata.Callsign, stored) << typed;
    }
    // Editing the call sign does not touch the LastSaved stamp.
    EXPECT_EQ(app.metadata.LastSaved, stamp);
}

TEST_F(DiagnosticsTab, TheCallSignFieldShowsCapitalsWhileBeingTyped) {
    app.metadata.Callsign = "F4";
    driver.run_frame();
    const auto field = driver.find("##meta_callsign");
    ASSERT_TRUE(field);
    ASSERT_TRUE(driver.click(*field));  // the cursor goes after the text
    // The driver owns the ImGui context, so it is made current before each direct ImGui call.
    ImGui::SetCurrentContext(driver.context());
    ImGui::GetIO().AddInputCharactersUTF8("xß/p");
    driver.run_frame();
    EXPECT_EQ(app.metadata.Callsign, "F4XSS/P");
    ImGui::SetCurrentContext(driver.context());
    const ImGuiInputTextState* editing = ImGui::GetInputTextState(field->id);
    ASSERT_TRUE(editing) << "the field is no longer being edited";
    EXPECT_STREQ(editing->TextA.Data, "F4XSS/P");
    // Position 7 is the length of "F4XSS/P": the cursor passes both letters "ß" turned into.
    EXPECT_EQ(editing->GetCursorPos(), 7);  // after the last character typed
}

TEST_F(DiagnosticsTab, MetadataEditsReachTheExportedFile) {
    const std::string stamp = app.metadata.LastSaved;
    EXPECT_TRUE(shows(stamp));
    // A 200-character profile name checks that the field keeps long text whole.
    const std::string long_profile(200, 'p');
    ASSERT_TRUE(driver.type_text("##meta_callsign", "f4xyz/p"));
    ASSERT_TRUE(driver.type_text("##meta_profile", long_profile));
    ASSERT_TRUE(driver.type_text("##meta_notes", "ligne 1\nligne 2"));
    driver.run_frame();
    EXPECT_EQ(app.metadata.Callsign, "F4XYZ/P");
    EXPECT_EQ(app.metadata.ProfileName, long_profile);
    EXPECT_EQ(app.metadata.Notes, "ligne 1\nligne 2\n");  // Enter, which ends the typing, adds a line
    EXPECT_EQ(app.metadata.LastSaved, stamp);

    const auto folder = testing::unique_temp_path("varnolt_ui_diagnostics_test");
    std::filesystem::create_directories(folder);
    const auto file = folder / "profil.csv";
    // The same lambda answers both dialog hooks with the temp file, whatever it is asked.
    const auto chosen = [&](const auto&...) { return std::optional(file); };
    ScopedFileDialogs dialogs({chosen, chosen});
    // The export is reached through the File menu, as a user would.
    ASSERT_TRUE(driver.click("📁 Fichier"));
    ASSERT_TRUE(driver.click("💾 Exporter fichier CSV global..."));
    EXPECT_EQ(last_line().message, "Configuration exportée vers " + file.string());
    std::stringstream contents;
    {
        std::ifstream in(file, std::ios::binary);  // closed before the folder goes (Windows keeps open files)
        contents << in.rdbuf();
    }
    // Each metadata field is quoted, and the note's line breaks stay inside its quotes.
    EXPECT_NE(contents.str().find(fmt::format("[METADATA]\nCallsign,ProfileName,Notes,LastSaved\n"
                                              "\"F4XYZ/P\",\"{}\",\"ligne 1\nligne 2\n\",\"{}\"",
                                              long_profile, stamp)),
              std::string::npos)
        << contents.str().substr(0, 400);
    EXPECT_EQ(app.metadata.LastSaved, stamp);  // exporting does not stamp
    std::filesystem::remove_all(folder);
}

// ---- journal -----------------------------------------------------------------------------------

TEST_F(DiagnosticsTab, TheFilterSelectsByMessageAndTheCountIsTheWholeJournal) {
    app.journal.clear();
    app.journal_line(LogKind::Err, "Lecture RTC échouée : Timeout CI-V");
    app.journal_line(LogKind::Err, "Aucun port COM sélectionné.");
    app.journal_line(LogKind::Info, "Échec connexion sur COM7 : Erreur série : accès refusé");
    app.journal_line(LogKind::Warn, "Heure radio : ----/--/-- --:--:--");
    driver.run_frame();
    EXPECT_TRUE(shows("4 entrées"));
    EXPECT_FALSE(driver.find("✖"));

    // The filter ignores case: "TIMEOUT" matches "Timeout".
    ASSERT_TRUE(driver.type_text("##journal_filter", "TIMEOUT"));
    driver.run_frame();
    EXPECT_EQ(app.journal_filter, "TIMEOUT");
    EXPECT_TRUE(shows("Lecture RTC échouée : Timeout CI-V"));
    EXPECT_FALSE(driver.find("Aucun port COM sélectionné."));
    // Filtering changes the rows shown, never the count, which is the whole journal.
    EXPECT_TRUE(shows("4 entrées"));

    // ERR selects the messages holding "err", not the entries of kind ERR.
    ASSERT_TRUE(driver.type_text("##journal_filter", "ERR"));
    driver.run_frame();
    EXPECT_TRUE(shows("Échec connexion sur COM7 : Erreur série : accès refusé"));
    EXPECT_FALSE(driver.find("Lecture RTC échouée : Timeout CI-V"));
    EXPECT_FALSE(driver.find("Aucun port COM sélectionné."));

    ASSERT_TRUE(driver.type_text("##journal_filter", "zzz"));
    driver.run_frame();
    // When no entry matches, the empty-journal text is shown instead of rows.
    EXPECT_TRUE(shows("Aucun événement enregistré."));
    EXPECT_TRUE(shows("4 entrées"));

    // The clear button exists only while the filter holds text.
    ASSERT_TRUE(driver.click("✖"));
    driver.run_frame();
    EXPECT_TRUE(app.journal_filter.empty());
    EXPECT_FALSE(driver.find("✖"));
    for (const LogEntry& entry : app.journal) EXPECT_TRUE(shows(entry.message)) << entry.message;
    // With the filter gone, each kind label appears once per entry: two Err entries and one Warn.
    EXPECT_EQ(driver.find_all("ERR").size(), 2u);
    EXPECT_EQ(driver.find_all("WARN").size(), 1u);
}

TEST_F(DiagnosticsTab, ClearEmptiesTheJournalAndTheCountFollows) {
    // resize(1) leaves a single default entry, whatever the journal held.
    app.journal.resize(1);
    driver.run_frame();
    EXPECT_TRUE(shows("1 entrées"));
    ASSERT_TRUE(driver.click("🧹 Vider"));
    driver.run_frame();
    EXPECT_TRUE(app.journal.empty());
    EXPECT_TRUE(shows("0 entrées"));
    EXPECT_TRUE(shows("Aucun événement enregistré."));
    // is_enabled is compared with true so that a missing button fails too.
    EXPECT_EQ(driver.is_enabled("🧹 Vider"), true);  // also with nothing to clear
}

TEST_F(DiagnosticsTab, ProbeAndJournalToolbarStandAtTheRightEndOfTheirRows) {
    const std::string count = journal_count();
    const auto title = driver.find("📡 Moniteur Bus CI-V & Journal");
    const auto counted = driver.find(count);
    const auto follow = driver.find("Auto-scroll");
    const auto clear = driver.find("🧹 Vider");
    ASSERT_TRUE(title && counted && follow && clear) << driver.describe_items();
    // Left to right: title, count, Auto-scroll, clear.
    EXPECT_LT(title->rect.Max.x, counted->rect.Min.x);
    EXPECT_LT(counted->rect.Max.x, follow->rect.Min.x);
    EXPECT_LT(follow->rect.Max.x, clear->rect.Min.x);
    // The probe button ends its row at the right of the device column, 45 % of the body.
    const auto probe = driver.find(kProbe);
    const auto transceiver = driver.find("📻 Émetteur-Récepteur IC-7300");
    ASSERT_TRUE(probe && transceiver);
    constexpr float kMargin = 6.0f;  // inside the group frames
    // The body edges are taken from the outer items, widened by the group-frame margin.
    const float body_left = transceiver->rect.Min.x - kMargin;
    const float body_right = clear->rect.Max.x + kMargin;
    // Example: a body from 100 to 1100 puts the probe's right edge at 100 + 450 - 6 = 544.
    EXPECT_NEAR(probe->rect.Max.x, body_left + 0.45f * (body_right - body_left) - kMargin, 3.0f);
}

TEST_F(DiagnosticsTab, ALongJournalLaysOutOnlyTheRowsInViewAndFollowsTheNewest) {
    add_lines(2000, "Ligne");
    driver.run_frames(3);
    // Between 10 and 100 of the 2000 rows are laid out, so rows outside the view are skipped.
    const std::size_t laid_out = driver.find_all("INFO").size();
    EXPECT_GT(laid_out, 10u);
    EXPECT_LT(laid_out, 100u);
    EXPECT_TRUE(shows(journal_count()));
    // Auto-scroll: the newest entry is in view, the oldest is not even laid out.
    EXPECT_TRUE(shows("Ligne 1999")) << driver.describe_items();
    // find fails, so the oldest row was not even laid out.
    EXPECT_FALSE(driver.find("Ligne 0000"));

    app.journal_line(LogKind::Info, "Nouvelle ligne");
    driver.run_frame();
    EXPECT_TRUE(shows("Nouvelle ligne"));
    const auto row = driver.find("Nouvelle ligne");
    ASSERT_TRUE(row);
    // The list window's name is kept for the scroll calls below.
    const std::string list_window = row->window;

    // The wheel takes the view up and out of the following.
    ASSERT_TRUE(driver.click("Ligne 1999"));  // the pointer over the list
    ImGui::SetCurrentContext(driver.context());
    // A positive wheel value moves the view up, away from the newest rows, and stops it following
    // them.
    ImGui::GetIO().MouseWheel = 3.0f;
    driver.run_frames(2);
    EXPECT_FALSE(driver.is_visible("Nouvelle ligne"));
    app.journal_line(LogKind::Info, "Sous la vue");
    driver.run_frames(2);
    // An entry added while scrolled up stays out of view.
    EXPECT_FALSE(driver.is_visible("Sous la vue"));

    // Back to the top: the first rows are there and visible; a new entry does not move the view.
    ASSERT_TRUE(driver.set_scroll_y(list_window, 0.0f));
    EXPECT_TRUE(shows("Ligne 0000"));
    EXPECT_FALSE(driver.find("Nouvelle ligne"));
    app.journal_line(LogKind::Info, "Encore une");
    driver.run_frames(2);
    EXPECT_TRUE(shows("Ligne 0000"));
    EXPECT_FALSE(driver.find("Encore une"));

    // At the bottom again, the view follows new entries.
    ASSERT_TRUE(driver.set_scroll_y(list_window, *driver.max_scroll_y(list_window)));
    EXPECT_TRUE(shows("Encore une"));
    app.journal_line(LogKind::Info, "Dernière");
    driver.run_frame();
    EXPECT_TRUE(shows("Dernière"));
}

TEST_F(DiagnosticsTab, WithoutAutoScrollTheViewStaysWhereItWas) {
    add_lines(500, "Ligne");
    driver.run_frames(3);
    ASSERT_TRUE(shows("Ligne 0499"));
    // Clicking the checkbox turns following off in app.journal_auto_scroll.
    ASSERT_TRUE(driver.click("Auto-scroll"));
    EXPECT_FALSE(app.journal_auto_scroll);
    app.journal_line(LogKind::Info, "Hors de vue");
    driver.run_frames(2);
    EXPECT_TRUE(shows("Ligne 0499"));
    // The new entry is added but the view does not move to it.
    EXPECT_FALSE(driver.is_visible("Hors de vue"));
}

TEST_F(DiagnosticsTab, AFilteredJournalScrollsThroughItsOwnRows) {
    add_lines(300, "Ligne");
    add_lines(300, "Cible");
    // "cible 00" matches only Cible 0000 to Cible 0099, thanks to the zero padding in add_lines;
    // no "Ligne" row matches.
    ASSERT_TRUE(driver.type_text("##journal_filter", "cible 00"));
    driver.run_frames(2);
    EXPECT_TRUE(shows(journal_count()));
    EXPECT_TRUE(shows("Cible 0099"));
    // The filtered list opens at its newest match.
    EXPECT_FALSE(driver.find("Cible 0000"));
    const auto row = driver.find("Cible 0099");
    ASSERT_TRUE(row);
    ASSERT_TRUE(driver.set_scroll_y(row->window, 0.0f));
    EXPECT_TRUE(shows("Cible 0000"));
    EXPECT_FALSE(driver.find("Cible 0099"));
    // No item starting with "Ligne" is laid out at all.
    for (const UiItem& item : driver.items()) EXPECT_NE(item.label.rfind("Ligne", 0), 0u) << item.label;
    // The row at the edge of the view is brought fully into it.
    const auto edge = driver.find("Cible 0020");
    // A row only partly in view is scrolled fully into it; a row already fully visible needs no
    // scrolling.
    if (edge && !edge->visible()) {
        ASSERT_TRUE(driver.scroll_into_view(*edge));
    }
    EXPECT_TRUE(shows("Cible 0020"));
}

}  // namespace
}  // namespace varnolt
