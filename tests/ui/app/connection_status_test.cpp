// What the window says of the link is what happened: a failed connection stays in the status bar
// until the next attempt, the badge is green only once the radio has answered, the model is called
// detected only after its identity reply, and nothing of a link is shown once it is gone.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "civ/transport.hpp"
#include "support/ui_driver.hpp"
#include "model/labels.hpp"
#include "ui/app/app.hpp"

#ifndef _WIN32
#include "support/pty_link.hpp"
#endif

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr char kConnect[] = "⚡ Connecter";
constexpr char kDisconnect[] = "🔌 Déconnecter";
constexpr char kConnectedBadge[] = "CI-V CONNECTÉ";
constexpr char kSilentBadge[] = "⚠️ PORT OUVERT, RADIO MUETTE";
constexpr char kRefusedProbeBadge[] = "⚠️ IDENTITÉ REFUSÉE PAR LA RADIO";
constexpr char kDisconnectedBadge[] = "DÉCONNECTÉ";
constexpr char kModel[] = "Icom IC-7300 HF/50/70 MHz";
constexpr char kAbsentPort[] = "/nonexistent/varnolt-tty";
constexpr char kReadClock[] = "📥 Lire l'heure du poste";
constexpr char kBanner[] = "⚠️ AVERTISSEMENT :";
constexpr char kSilentText[] =
    "Pas de réponse à 115200 bauds. Vérifiez que la radio est allumée et configurée à 115200 bauds.";

class ConnectionStatus : public ::testing::Test {
protected:
    ConnectionStatus() {
        use_ui_fonts(app.fonts);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(3);
    }
    ~ConnectionStatus() override { use_ui_fonts(nullptr); }

    // The one visible item whose label begins with `start`.
    std::optional<UiItem> shown_starting(std::string_view start) const {
        std::optional<UiItem> found;
        for (const UiItem& item : driver.items()) {
            if (!item.visible_label().starts_with(start) || !item.visible()) continue;
            if (found) return std::nullopt;
            found = item;
        }
        return found;
    }
    bool latency_shown() const { return shown_starting("Latence: ").has_value(); }
    // Shown outside the journal, whose line may say the same.
    bool shown_outside_journal(std::string_view label) const {
        for (const UiItem& item : driver.find_all(label))
            if (item.visible() && item.window.find("journal_list") == std::string::npos) return true;
        return false;
    }
    // What the window says of the link: for a radio that answers nothing, the orange badge, the
    // banner above the tabs and the status line, with nothing green beside them; for one that
    // answers, the green badge and status line, and none of those.
    void expect_link_shown(const std::string& port, bool silent) const {
        EXPECT_EQ(driver.is_visible(kSilentBadge), silent) << driver.describe_items();
        EXPECT_EQ(driver.is_visible(kBanner), silent);
        EXPECT_EQ(driver.is_visible(kSilentText), silent);
        EXPECT_EQ(shown_starting("● Pas de réponse à 115200 bauds.").has_value(), silent);
        EXPECT_EQ(driver.is_visible(kConnectedBadge), !silent);
        EXPECT_EQ(driver.is_visible(connected_line(port)), !silent);
        if (silent) {
            EXPECT_FALSE(driver.find(kConnectedBadge));
        }
    }
    static std::string connected_line(const std::string& port) {
        return fmt::format("● Connecté sur {} à 115200 bauds (DTR: ON, RTS: OFF, Pacing: 30ms)", port);
    }

    UiDriver driver;
    App app = construct_app(driver.creation_context());
};

// "⚡ Connecter" with no port chosen, then with a port that cannot be opened: each failure is the
// status bar's red line, frames later still, the next attempt's replacing the last one's; its
// hover gives it whole.
TEST_F(ConnectionStatus, AFailedConnectionStaysInTheStatusBarInRedUntilTheNextAttempt) {
    const struct {
        const char* port;
        std::string line_start;
    } attempts[] = {
        {"", "○ Aucun port COM sélectionné."},
        {kAbsentPort, fmt::format("○ Échec connexion sur {0} : Impossible d'ouvrir le port {0} : ", kAbsentPort)},
        {"", "○ Aucun port COM sélectionné."},
    };
    std::string previous;
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.line_start);
        app.selected_port = attempt.port;
        ASSERT_TRUE(driver.click(kConnect)) << driver.describe_items();
        driver.run_frames(5);
        const auto line = shown_starting(attempt.line_start);
        ASSERT_TRUE(line) << driver.describe_items();
        EXPECT_TRUE(driver.drew_colour(*line, palette::red));
        const std::string line_text = "○ " + app.journal.back().message;
        EXPECT_EQ(line_text, line->visible_label());
        EXPECT_EQ(app.journal.back().kind, LogKind::Err);
        EXPECT_FALSE(driver.find("○ Liaison série déconnectée (Sélectionnez un port COM)"));
        EXPECT_TRUE(driver.is_visible(kDisconnectedBadge));
        if (!previous.empty() && previous != attempt.line_start) {
            EXPECT_FALSE(shown_starting(previous));
        }
        previous = attempt.line_start;

        ASSERT_TRUE(driver.hover(*line));
        EXPECT_TRUE(driver.hint_shows(line_text)) << driver.describe_items();
    }
}

#ifndef _WIN32
// The same window over the simulated radio behind a pseudo-terminal, through the real port code.
using ConnectionStatusThroughPty = ConnectionStatus;

// A radio that does not answer the connection's probe: the port is open, the badge says the radio
// is silent (not connected), no model is detected and no latency shown. Once it answers a probe,
// all of them show; after the disconnection, none of them.
TEST_F(ConnectionStatusThroughPty, TheBadgeIsGreenOnlyOnceTheRadioHasAnsweredAndNothingOfTheLinkOutlivesIt) {
    testing::RadioSimulator radio;
    radio.options.silent = true;
    testing::PtyLink link(std::move(radio));
    ASSERT_EQ(link.error(), "");

    // A failed attempt first: the next one, good, takes its line away.
    app.selected_port = kAbsentPort;
    ASSERT_TRUE(driver.click(kConnect));
    ASSERT_TRUE(shown_starting("○ Échec connexion sur "));

    app.selected_port = link.slave_path();
    ASSERT_TRUE(driver.click(kConnect));
    driver.run_frame();
    ASSERT_TRUE(app.port);
    EXPECT_FALSE(shown_starting("○ Échec connexion sur "));
    const auto silent = driver.find(kSilentBadge);
    ASSERT_TRUE(silent && silent->visible()) << driver.describe_items();
    EXPECT_TRUE(driver.drew_colour(*silent, palette::orange));
    EXPECT_FALSE(driver.find(kConnectedBadge));
    EXPECT_TRUE(driver.is_visible(
        "Pas de réponse à 115200 bauds. Vérifiez que la radio est allumée et configurée à 115200 bauds."));
    // The status bar agrees with the badge: the port is open, the radio silent, nothing green.
    const std::string connected_line =
        fmt::format("● Connecté sur {} à 115200 bauds (DTR: ON, RTS: OFF, Pacing: 30ms)", link.slave_path());
    EXPECT_FALSE(driver.find(connected_line));
    ASSERT_TRUE(shown_starting("● Pas de réponse à 115200 bauds.")) << driver.describe_items();
    for (const UiItem& item : driver.items()) EXPECT_FALSE(driver.drew_colour(item, palette::green)) << item.label;
    EXPECT_FALSE(latency_shown());
    ASSERT_TRUE(driver.click(kTabTitles[static_cast<std::size_t>(Tab::Diagnostics)]));
    driver.run_frame();
    EXPECT_TRUE(driver.is_visible("Non détecté")) << driver.describe_items();
    EXPECT_FALSE(driver.find(kModel));

    link.with_simulator([](testing::RadioSimulator& simulator) { simulator.options.silent = false; });
    ASSERT_TRUE(driver.click("📡 CI-V Transceiver"));
    ASSERT_TRUE(driver.click("🔍 Interroger la version du Firmware"));
    driver.run_frame();
    const auto connected = driver.find(kConnectedBadge);
    ASSERT_TRUE(connected && connected->visible()) << driver.describe_items();
    EXPECT_TRUE(driver.drew_colour(*connected, palette::green));
    EXPECT_FALSE(driver.find(kSilentBadge));
    EXPECT_TRUE(driver.is_visible(connected_line));
    EXPECT_FALSE(shown_starting("● Pas de réponse"));
    EXPECT_TRUE(latency_shown());
    EXPECT_TRUE(driver.is_visible(kModel));
    EXPECT_FALSE(driver.find("Non détecté"));

    ASSERT_TRUE(driver.click(kDisconnect));
    driver.run_frame();
    EXPECT_FALSE(app.port);
    EXPECT_TRUE(driver.is_visible(kDisconnectedBadge));
    EXPECT_TRUE(driver.is_visible("○ Liaison série déconnectée (Sélectionnez un port COM)"));
    EXPECT_FALSE(latency_shown());
    EXPECT_FALSE(driver.find(kModel));
    EXPECT_TRUE(driver.is_visible("Non détecté"));
}

// A radio that answers the connection's probe with a refusal is not silent: the badge says the
// radio refused its identity, the status bar gives the refusal with its frames and what to check,
// in orange, whole under the hover; no model is detected. An answered probe then clears them.
TEST_F(ConnectionStatusThroughPty, ARefusedProbeIsShownAsTheRadiosRefusalNotAsSilence) {
    testing::RadioSimulator radio;
    radio.options.refused = {{0x19, 0x00}};
    testing::PtyLink link(std::move(radio));
    ASSERT_EQ(link.error(), "");

    app.selected_port = link.slave_path();
    ASSERT_TRUE(driver.click(kConnect));
    driver.run_frame();
    ASSERT_TRUE(app.port);
    const auto badge = driver.find(kRefusedProbeBadge);
    ASSERT_TRUE(badge && badge->visible()) << driver.describe_items();
    EXPECT_TRUE(driver.drew_colour(*badge, palette::orange));
    EXPECT_FALSE(driver.find(kSilentBadge));
    EXPECT_FALSE(driver.find(kConnectedBadge));
    const std::string warning =
        "La radio a refusé la lecture d'identité (NAK 0xFA | TX: [FE FE 94 E0 19 00 FD] | RX: [FE FE E0 94 FA FD]). "
        "Vérifiez l'adresse CI-V (94h) : SET > Connectors > CI-V sur la radio.";
    const auto line = shown_starting("● La radio a refusé la lecture d'identité");
    ASSERT_TRUE(line) << driver.describe_items();
    EXPECT_TRUE(driver.drew_colour(*line, log_kind_style(LogKind::Warn).message));
    EXPECT_FALSE(driver.find(fmt::format("● Connecté sur {} à 115200 bauds (DTR: ON, RTS: OFF, Pacing: 30ms)",
                                         link.slave_path())));
    ASSERT_TRUE(driver.hover(*line));
    EXPECT_TRUE(driver.hint_shows("● " + warning)) << driver.describe_items();
    EXPECT_FALSE(driver.find("Pas de réponse à 115200 bauds. Vérifiez que la radio est allumée et configurée à 115200 "
                             "bauds."));
    EXPECT_FALSE(latency_shown());
    ASSERT_TRUE(driver.click(kTabTitles[static_cast<std::size_t>(Tab::Diagnostics)]));
    driver.run_frame();
    EXPECT_TRUE(driver.is_visible("Non détecté")) << driver.describe_items();
    EXPECT_TRUE(driver.is_visible("Sonde refusée par la radio (NAK 0xFA)"));
    EXPECT_FALSE(driver.find("Non interrogé (Cliquer sur Sonder)"));

    link.with_simulator([](testing::RadioSimulator& simulator) { simulator.options.refused.clear(); });
    ASSERT_TRUE(driver.click("📡 CI-V Transceiver"));
    ASSERT_TRUE(driver.click("🔍 Interroger la version du Firmware"));
    driver.run_frame();
    EXPECT_TRUE(driver.is_visible(kConnectedBadge)) << driver.describe_items();
    EXPECT_FALSE(driver.find(kRefusedProbeBadge));
    EXPECT_FALSE(shown_starting("● La radio a refusé"));
    EXPECT_TRUE(driver.is_visible(
        fmt::format("● Connecté sur {} à 115200 bauds (DTR: ON, RTS: OFF, Pacing: 30ms)", link.slave_path())));
}

// The radio off when the port opens, then switched on: the first exchange it answers, a clock read
// here, takes the silent-radio badge, banner and status line away, and the model is then detected.
TEST_F(ConnectionStatusThroughPty, ARadioOffAtConnectionThatAnswersAClockReadIsShownAnsweringAndDetected) {
    testing::RadioSimulator radio;
    radio.options.silent = true;
    testing::PtyLink link(std::move(radio));
    ASSERT_EQ(link.error(), "");
    app.current_tab = Tab::Diagnostics;
    app.selected_port = link.slave_path();
    ASSERT_TRUE(driver.click(kConnect));
    driver.run_frame();
    ASSERT_TRUE(app.port);
    expect_link_shown(link.slave_path(), true);
    EXPECT_TRUE(driver.is_visible("Non détecté"));

    link.with_simulator([](testing::RadioSimulator& simulator) { simulator.options.silent = false; });
    ASSERT_TRUE(driver.click(kReadClock)) << driver.describe_items();
    driver.run_frames(2);
    expect_link_shown(link.slave_path(), false);
    EXPECT_TRUE(shown_starting("Heure radio lue : 20")) << driver.describe_items();
    EXPECT_TRUE(driver.is_visible(kModel));
    EXPECT_FALSE(driver.find("Non détecté"));
    EXPECT_TRUE(latency_shown());
}

// A radio that stops answering after a good connection: once it has answered nothing for the
// patience a job gives it, a clock read finds it silent, says the time was not read (no
// placeholders shown as a reading) and the window shows the silence; its next answer clears it.
TEST_F(ConnectionStatusThroughPty, ARadioFallingSilentAfterAGoodConnectionIsShownSilentByTheClockRead) {
    testing::PtyLink link;
    ASSERT_EQ(link.error(), "");
    app.current_tab = Tab::Diagnostics;
    app.selected_port = link.slave_path();
    ASSERT_TRUE(driver.click(kConnect));
    driver.run_frame();
    ASSERT_TRUE(app.port);
    expect_link_shown(link.slave_path(), false);
    ASSERT_TRUE(driver.is_visible(kModel));

    link.with_simulator([](testing::RadioSimulator& simulator) { simulator.options.silent = true; });
    std::this_thread::sleep_for(LinkWatch::kSilenceAfterAnswers);
    ASSERT_TRUE(driver.click(kReadClock));
    driver.run_frame();
    EXPECT_TRUE(shown_outside_journal("Heure radio non lue : Timeout CI-V")) << driver.describe_items();
    EXPECT_FALSE(shown_starting("Heure radio lue : "));
    expect_link_shown(link.slave_path(), true);
    // What the radio said of itself on this link stays: it is the same radio, silent now.
    EXPECT_TRUE(driver.is_visible(kModel));

    link.with_simulator([](testing::RadioSimulator& simulator) { simulator.options.silent = false; });
    ASSERT_TRUE(driver.click(kReadClock));
    driver.run_frame();
    expect_link_shown(link.slave_path(), false);
    EXPECT_TRUE(shown_starting("Heure radio lue : 20")) << driver.describe_items();
}

// Connecting anew over an open link starts with nothing of it: a port opened where the radio is
// silent shows neither the latency nor the model that the previous link had.
TEST_F(ConnectionStatusThroughPty, ANewConnectionShowsNothingOfThePreviousOne) {
    testing::PtyLink answering;
    testing::RadioSimulator off;
    off.options.silent = true;
    testing::PtyLink silent(std::move(off));
    ASSERT_EQ(answering.error(), "");
    ASSERT_EQ(silent.error(), "");
    app.current_tab = Tab::Diagnostics;

    app.selected_port = answering.slave_path();
    ASSERT_TRUE(driver.click(kConnect));
    driver.run_frame();
    ASSERT_TRUE(driver.is_visible(kModel));
    ASSERT_TRUE(latency_shown());

    app.selected_port = silent.slave_path();
    connect_port(app);
    driver.run_frame();
    ASSERT_TRUE(app.port);
    EXPECT_TRUE(driver.is_visible(kSilentBadge));
    EXPECT_FALSE(latency_shown());
    EXPECT_FALSE(driver.find(kModel));
}
#endif

}  // namespace
}  // namespace varnolt
