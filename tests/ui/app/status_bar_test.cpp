// A transfer that stopped or failed in part stays in sight: the status bar shows its closing line
// in its colour, whole on hover, and the badge does not say all is well, until the next job or a
// change of connection. A transfer that went well changes nothing of the bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "civ/block_summary.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/faulty_radio_port.hpp"
#include "support/job_frames.hpp"
#include "support/radio_simulator.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/mod/batch_lines.hpp"
#include "ui/tab_band_edges/tab_band_edges.hpp"
#include "ui/tab_memories/tab_memories.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr const char* kConnected = "● Connecté sur COM7 à 115200 bauds (DTR: ON, RTS: OFF, Pacing: 30ms)";
constexpr const char* kConnectedBadge = "CI-V CONNECTÉ";
constexpr const char* kIncompleteBadge = "⚠️ TRANSFERT INCOMPLET";
constexpr const char* kSilentBadge = "⚠️ PORT OUVERT, RADIO MUETTE";

class StatusBar : public ::testing::Test {
protected:
    StatusBar() {
        use_ui_fonts(app.fonts);
        app.selected_port = "COM7";
        app.port = testing::port_to_radio(time.clock, radio);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(2);
    }
    ~StatusBar() override {
        wait_for_job_end();
        use_ui_fonts(nullptr);
    }

    void wait_for_job_end() {
        testing::run_frames_until_job_ends(driver, app);
        driver.run_frames(2);
    }

    // The status text as the bar shows it: the whole line, or its start cut with "…".
    std::optional<UiItem> status_text(const std::string& line) const {
        for (const UiItem& item : driver.items()) {
            const std::string label = item.visible_label();
            if (label == line) return item;
            const std::string::size_type cut = label.rfind("…");
            if (cut != std::string::npos && cut > 0 && cut + std::string("…").size() == label.size() &&
                line.starts_with(label.substr(0, cut)))
                return item;
        }
        return std::nullopt;
    }

    // A visible item whose label begins with `start`.
    bool status_line_starting(const std::string& start) const {
        for (const UiItem& item : driver.items())
            if (item.visible_label().starts_with(start) && item.visible()) return true;
        return false;
    }

    testing::FakeTime time;
    testing::RadioSimulator radio;
    UiDriver driver;
    App app = construct_app(driver.creation_context());
};

TEST_F(StatusBar, ARestoreStoppedByASilentRadioStaysShownUntilTheNextJob) {
    radio.options.silent = true;
    start_full_restore(app);
    wait_for_job_end();
    ASSERT_TRUE(app.port);
    const LogEntry closing = app.journal.back();
    ASSERT_EQ(closing.kind, LogKind::Err);

    const auto shown = status_text(closing.message);
    ASSERT_TRUE(shown) << closing.message << "\n" << driver.describe_items();
    EXPECT_TRUE(shown->visible());
    EXPECT_TRUE(driver.drew_colour(*shown, palette::red));
    EXPECT_TRUE(driver.is_visible(kIncompleteBadge)) << driver.describe_items();
    EXPECT_FALSE(driver.find(kConnectedBadge));
    EXPECT_FALSE(driver.find(kConnected));
    // The bar may cut the line: hovering it shows it whole.
    ASSERT_TRUE(driver.hover(*shown));
    EXPECT_TRUE(driver.is_visible(closing.message)) << driver.describe_items();

    // The next job starts afresh, and one that goes well leaves the bar as it always was.
    radio.options.silent = false;
    start_full_dump(app);
    driver.run_frame();
    EXPECT_FALSE(status_text(closing.message));
    wait_for_job_end();
    ASSERT_EQ(app.journal.back().kind, LogKind::Info) << app.journal.back().message;
    EXPECT_TRUE(driver.is_visible(kConnected));
    EXPECT_TRUE(driver.is_visible(kConnectedBadge));
    EXPECT_FALSE(driver.find(kIncompleteBadge));
}

TEST_F(StatusBar, AChangeOfConnectionForgetsTheStoppedTransfer) {
    const struct {
        const char* name;
        void (*change)(App&);
        const char* status;
    } cases[] = {
        {"disconnection", disconnect_port, "○ Liaison série déconnectée (Sélectionnez un port COM)"},
        // The failed attempt says so in place of the stopped transfer.
        {"connection", [](App& app) {
             app.selected_port = "/nonexistent/tty-varnolt";
             connect_port(app);
         },
         "○ Échec connexion sur /nonexistent/tty-varnolt : Impossible d'ouvrir le port /nonexistent/tty-varnolt : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!app.port) {
            app.selected_port = "COM7";
            app.port = testing::port_to_radio(time.clock, radio);
        }
        radio.options.silent = true;
        start_full_restore(app);
        wait_for_job_end();
        const std::string closing = app.journal.back().message;
        ASSERT_TRUE(status_text(closing));

        c.change(app);
        driver.run_frames(2);
        EXPECT_FALSE(status_text(closing));
        EXPECT_TRUE(status_line_starting(c.status)) << driver.describe_items();
        EXPECT_FALSE(driver.find(kIncompleteBadge));
    }
}

// The radio was off when the port was opened, then switched on: a job or a tab batch that it
// answers, if only with refusals, shows it is there, and the warning of the connection's probe goes
// with its badge. A radio still silent leaves the warning.
TEST_F(StatusBar, ASilentProbesWarningGoesOnceAJobOrBatchIsAnswered) {
    enum class Radio { Answers, Refuses, Silent };
    const struct {
        const char* name;
        void (*start)(App&);
        Radio radio;
        std::vector<std::uint8_t> refused = {};  // the command the radio refuses
    } cases[] = {
        {"full dump", start_full_dump, Radio::Answers},
        {"full restore", start_full_restore, Radio::Answers},
        {"memory read-all", start_memory_read_all, Radio::Answers},
        {"memory write-all", start_memory_write_all, Radio::Answers},
        {"band edges batch", read_all_band_edges, Radio::Answers},
        {"memory write-all refused", start_memory_write_all, Radio::Refuses, {0x1A, 0x00}},
        {"band edges batch refused", read_all_band_edges, Radio::Refuses, {0x1E, 0x03}},
        {"memory read-all to a silent radio", start_memory_read_all, Radio::Silent},
        {"band edges batch to a silent radio", read_all_band_edges, Radio::Silent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection to a radio that is off.
        disconnect_port(app);
        app.port = testing::port_to_radio(time.clock, radio);
        radio.options = {};
        radio.options.silent = true;
        query_firmware_version(app);
        ASSERT_TRUE(link_warning(app));
        const std::string warning = *link_warning(app);
        driver.run_frames(2);
        ASSERT_TRUE(driver.is_visible(kSilentBadge)) << driver.describe_items();

        radio.options.silent = c.radio == Radio::Silent;
        if (!c.refused.empty()) radio.options.refused = {c.refused};
        c.start(app);
        wait_for_job_end();
        ASSERT_TRUE(app.port);
        if (c.radio == Radio::Silent) {
            EXPECT_EQ(link_warning(app), warning);
            EXPECT_TRUE(driver.is_visible(warning)) << driver.describe_items();
            EXPECT_FALSE(driver.find(kConnectedBadge));
            continue;
        }
        EXPECT_FALSE(link_warning(app)) << *link_warning(app) << "\n" << app.journal.back().message;
        EXPECT_FALSE(driver.find(warning));
        EXPECT_FALSE(driver.find(kSilentBadge));
        if (c.radio == Radio::Answers) {
            ASSERT_EQ(app.journal.back().kind, LogKind::Info) << app.journal.back().message;
            EXPECT_TRUE(driver.is_visible(kConnectedBadge)) << driver.describe_items();
        } else {
            EXPECT_TRUE(std::any_of(app.journal.begin(), app.journal.end(), [](const LogEntry& line) {
                return line.message.find("NAK 0xFA") != std::string::npos;
            }));
            EXPECT_TRUE(driver.is_visible(kIncompleteBadge)) << driver.describe_items();
        }
    }
}

// A tab's batch hands its closing line on as a job does: a warning in orange, an error in red, and
// a batch that went well leaves the bar as it was.
TEST_F(StatusBar, ATabBatchClosingLineIsShownWhenItWarns) {
    constexpr BatchTexts kTexts{.tag = "[CI-V 1E 03]", .head = "[CI-V 1E 03] Lecture", .done = "Lecture faite."};
    const struct {
        const char* name;
        bool first_answers;
        bool second_answers;
        LogKind kind;
        Rgba colour;
    } cases[] = {
        {"one of two unanswered", true, false, LogKind::Warn, palette::orange},
        {"none answered", false, false, LogKind::Err, palette::red},
        {"every one answered", true, true, LogKind::Info, palette::green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchRun run = run_batch(app, kTexts, [&](LogList&) {
            BlockSummary summary;
            count_exchange(summary, "Slot 01", c.first_answers ? Status{} : Status{fail("Timeout CI-V")});
            count_exchange(summary, "Slot 02", c.second_answers ? Status{} : Status{fail("Timeout CI-V")});
            return summary;
        });
        EXPECT_EQ(run, c.kind == LogKind::Info ? BatchRun::Complete : BatchRun::Incomplete);
        driver.run_frames(2);
        const LogEntry closing = app.journal.back();
        ASSERT_EQ(closing.kind, c.kind) << closing.message;
        if (c.kind == LogKind::Info) {
            EXPECT_TRUE(driver.is_visible(kConnected));
            EXPECT_TRUE(driver.is_visible(kConnectedBadge));
            EXPECT_FALSE(driver.find(kIncompleteBadge));
            continue;
        }
        const auto shown = status_text(closing.message);
        ASSERT_TRUE(shown) << driver.describe_items();
        EXPECT_TRUE(driver.drew_colour(*shown, c.colour));
        EXPECT_TRUE(driver.is_visible(kIncompleteBadge));
        EXPECT_FALSE(driver.find(kConnected));
    }
}

// The cable pulled while a job or a tab batch runs: the bar shows both the lost link and the line
// that closed what it stopped, each in red; hovering either gives both whole. The next connection
// starts afresh.
TEST_F(StatusBar, APortLostDuringAJobShowsTheLostLinkAndTheStoppedJobsLine) {
    const struct {
        const char* name;
        void (*start)(App&);
        std::size_t broken_from;  // the frame before which the cable is pulled
        const char* closing_start;
    } cases[] = {
        {"full restore", start_full_restore, 150, "Restore Intégral"},
        {"band edges batch", read_all_band_edges, 6, "[CI-V 1E 03] Lecture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto port = std::make_unique<testing::FaultyRadioPort>(time.clock, radio);
        port->broken_from = c.broken_from;
        app.port = std::move(port);
        c.start(app);
        wait_for_job_end();
        ASSERT_FALSE(app.port);
        ASSERT_TRUE(app.failed_transfer_line) << "the stopped job's line went with the link";
        const LogEntry closing = *app.failed_transfer_line;
        ASSERT_EQ(closing.kind, LogKind::Err);
        EXPECT_TRUE(closing.message.starts_with(c.closing_start)) << closing.message;

        const std::string lost = "○ Liaison série perdue : Erreur d'écriture : Input/output error";
        const auto lost_shown = status_text(lost);
        const auto closing_shown = status_text(closing.message);
        ASSERT_TRUE(lost_shown && closing_shown) << *app.link_lost << "\n" << driver.describe_items();
        for (const UiItem& line : {*lost_shown, *closing_shown}) {
            EXPECT_TRUE(line.visible());
            EXPECT_TRUE(driver.drew_colour(line, palette::red));
        }
        EXPECT_LT(lost_shown->rect.Max.x, closing_shown->rect.Min.x);
        EXPECT_TRUE(driver.is_visible("DÉCONNECTÉ"));
        for (const UiItem& line : {*lost_shown, *closing_shown}) {
            ASSERT_TRUE(driver.hover(line));
            EXPECT_TRUE(driver.hint_shows(lost)) << driver.describe_items();
            EXPECT_TRUE(driver.hint_shows(closing.message));
        }

        app.port = testing::port_to_radio(time.clock, radio);
        app.link_lost.reset();
        disconnect_port(app);
        driver.run_frames(2);
        EXPECT_FALSE(status_text(closing.message));
        EXPECT_FALSE(status_text(lost));
    }
}

}  // namespace
}  // namespace varnolt
