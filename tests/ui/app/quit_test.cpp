// Quitting: at once when no job runs; while one runs, from the file menu or the window's close
// button, a question first, whose default answer lets the job go on.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/gated_job.hpp"
#include "support/held_port.hpp"
#include "support/job_frames.hpp"
#include "support/radio_simulator.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr const char* kStatus = "4/12 Lecture Mémoires CW (M1..M8)...";
constexpr const char* kQuestion =
    "Un transfert est en cours (4/12 Lecture Mémoires CW (M1..M8)...). Quitter maintenant l'interrompt : la lecture "
    "de la radio restera incomplète.";
constexpr const char* kReadLeftover = "la lecture de la radio restera incomplète.";
constexpr const char* kWriteLeftover = "la radio peut rester à moitié écrite.";
constexpr const char* kContinue = "Continuer le transfert";
constexpr const char* kQuitAnyway = "Quitter quand même";

enum class Entry { Menu, CloseButton };
enum class Answer { ContinueButton, Escape, Enter, QuitAnyway };

// The whole window over an App holding a port; the job, when started, waits until let go.
class QuitWindow {
public:
    QuitWindow() {
        use_ui_fonts(app.fonts);
        app.selected_port = "COM7";
        app.port = std::make_unique<testing::FakePort>(time.clock);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(2);
    }
    ~QuitWindow() {
        job.finish();
        use_ui_fonts(nullptr);
    }
    QuitWindow(const QuitWindow&) = delete;
    QuitWindow& operator=(const QuitWindow&) = delete;

    // A job runs and its status is shown.
    void start_job() {
        job.start(app, kStatus, TransferDirection::Reads);
        for (int i = 0; i < 5000 && app.task_status != kStatus; ++i) {
            driver.run_frame();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(app.task_status, kStatus);
    }
    // The job sends its final message; frames until the App has taken it.
    void end_job() {
        job.finish();
        for (int i = 0; i < 100 && app.busy; ++i) driver.run_frame();
        ASSERT_FALSE(app.busy);
    }
    void quit_through(Entry entry) {
        if (entry == Entry::Menu) {
            ASSERT_TRUE(driver.click("📁 Fichier"));
            ASSERT_TRUE(driver.click("❌ Quitter")) << driver.describe_items();
        } else {
            window_closes_now = window_close_requested(app);
        }
        // A window that opens is measured in its first frame and shown from the next.
        driver.run_frames(2);
    }
    void press(ImGuiKey key) {
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeysDown[key] = true;
        driver.run_frame();
        ImGui::GetIO().KeysDown[key] = false;
        driver.run_frames(2);
    }
    bool closes() const { return driver.close_requested() || window_closes_now; }

    testing::FakeTime time;
    UiDriver driver;
    App app = construct_app(driver.creation_context());
    testing::GatedJob job;
    bool window_closes_now = false;
};

TEST(Quit, WithNoJobRunningTheWindowClosesAtOnce) {
    for (const Entry entry : {Entry::Menu, Entry::CloseButton}) {
        SCOPED_TRACE(entry == Entry::Menu ? "menu" : "close button");
        QuitWindow window;
        window.quit_through(entry);
        EXPECT_TRUE(window.closes());
        window.driver.run_frame();
        EXPECT_FALSE(window.driver.find(kContinue));
        EXPECT_FALSE(window.driver.find(kQuitAnyway));
    }
}

TEST(Quit, WhileAJobRunsItAsksFirstAndGoingOnIsTheDefault) {
    const struct {
        Entry entry;
        Answer answer;
        const char* name;
    } cases[] = {
        {Entry::Menu, Answer::ContinueButton, "menu, continue"},
        {Entry::Menu, Answer::Escape, "menu, Escape"},
        {Entry::Menu, Answer::Enter, "menu, Enter"},
        {Entry::Menu, Answer::QuitAnyway, "menu, quit anyway"},
        {Entry::CloseButton, Answer::ContinueButton, "close button, continue"},
        {Entry::CloseButton, Answer::Escape, "close button, Escape"},
        {Entry::CloseButton, Answer::QuitAnyway, "close button, quit anyway"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuitWindow window;
        window.start_job();
        window.quit_through(c.entry);
        EXPECT_FALSE(window.closes());
        EXPECT_TRUE(window.driver.is_visible(kQuestion)) << window.driver.describe_items();
        EXPECT_TRUE(window.driver.is_visible(kContinue));
        EXPECT_TRUE(window.driver.is_visible(kQuitAnyway));
        // The file menu gave way to the question.
        EXPECT_FALSE(window.driver.find("📄 Nouvelle configuration vierge"));

        switch (c.answer) {
            case Answer::ContinueButton: ASSERT_TRUE(window.driver.click(kContinue)); break;
            case Answer::Escape: window.press(ImGuiKey_Escape); break;
            case Answer::Enter: window.press(ImGuiKey_Enter); break;
            case Answer::QuitAnyway: ASSERT_TRUE(window.driver.click(kQuitAnyway)); break;
        }
        window.driver.run_frame();
        EXPECT_FALSE(window.driver.find(kQuestion));
        EXPECT_TRUE(window.app.busy);
        if (c.answer == Answer::QuitAnyway) {
            EXPECT_TRUE(window.closes());
            continue;
        }
        EXPECT_FALSE(window.closes());
        // The job goes on to its end and hands the port back.
        window.end_job();
        EXPECT_TRUE(window.app.port);
        EXPECT_EQ(window.app.journal.back().message, "Travail terminé.");
        EXPECT_FALSE(window.closes());
    }
}

// The status in the question is the job's own, as it goes; unanswered when the job ends, the
// question goes and the window closes, as asked.
TEST(Quit, TheQuestionFollowsTheStatusAndTheCloseStandsWhenTheJobEnds) {
    QuitWindow window;
    window.start_job();
    window.quit_through(Entry::CloseButton);
    ASSERT_TRUE(window.driver.is_visible(kQuestion));
    window.app.task_status = "5/12 Lecture Mémoires RTTY (RT1..RT8)...";
    window.driver.run_frame();
    EXPECT_TRUE(window.driver.is_visible(
        "Un transfert est en cours (5/12 Lecture Mémoires RTTY (RT1..RT8)...). Quitter maintenant l'interrompt : la "
        "lecture de la radio restera incomplète."));
    EXPECT_FALSE(window.driver.close_requested());

    window.end_job();
    EXPECT_TRUE(window.driver.close_requested());
    window.driver.run_frames(2);
    EXPECT_FALSE(window.driver.find(kContinue));
    EXPECT_FALSE(window.driver.find(kQuitAnyway));
    EXPECT_EQ(window.app.journal.back().message, "Travail terminé.");
}

// A close asked for shortly before the job ends, from either entry, is not lost: whether the job's
// final message comes before the question is drawn or while it stands, the window closes in the
// frame that takes it. Only "Continuer le transfert" (or Escape) drops the close: see above.
TEST(Quit, ACloseAskedForAFewFramesBeforeTheJobEndsClosesTheWindowWhenItEnds) {
    for (const Entry entry : {Entry::Menu, Entry::CloseButton}) {
        for (const int frames_before_end : {0, 1, 3, 10}) {
            SCOPED_TRACE(fmt::format("{}, {} frame(s) before the end", entry == Entry::Menu ? "menu" : "close button",
                                     frames_before_end));
            QuitWindow window;
            window.start_job();
            if (entry == Entry::Menu) {
                ASSERT_TRUE(window.driver.click("📁 Fichier"));
                ASSERT_TRUE(window.driver.click("❌ Quitter")) << window.driver.describe_items();
            } else {
                EXPECT_FALSE(window_close_requested(window.app));
            }
            window.driver.run_frames(frames_before_end);
            // From its second frame on, the question stands when the job ends.
            if (frames_before_end >= 2) {
                EXPECT_TRUE(window.driver.is_visible(kQuestion));
            }
            EXPECT_FALSE(window.driver.close_requested());

            window.job.finish();
            ASSERT_TRUE(window.app.busy);
            window.driver.run_frame();
            EXPECT_FALSE(window.app.busy);
            EXPECT_TRUE(window.driver.close_requested());
            EXPECT_EQ(window.app.journal.back().message, "Travail terminé.");
            window.driver.run_frame();
            EXPECT_FALSE(window.driver.find(kContinue));
        }
    }
}

// What the shell calls when the window's close button is pressed reaches the App.
TEST(Quit, TheShellsCloseRequestIsTheApps) {
    testing::FakeTime time;
    UiDriver driver;
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    app.selected_port = "COM7";
    app.port = std::make_unique<testing::FakePort>(time.clock);
    testing::GatedJob job;
    job.start(app, kStatus, TransferDirection::Reads);
    const std::unique_ptr<GuiApplication> shell = make_app_shell(std::move(app));
    driver.set_draw([&shell](GuiContext& context) { shell->run_frame(context); });
    const std::string running = fmt::format("Transfert CI-V en cours : {}", kStatus);
    for (int i = 0; i < 5000 && !driver.find(running); ++i) {
        driver.run_frame();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(driver.find(running));

    EXPECT_FALSE(shell->close_requested());
    driver.run_frames(2);
    EXPECT_TRUE(driver.is_visible(kQuestion)) << driver.describe_items();
    ASSERT_TRUE(driver.click(kContinue));

    job.finish();
    const std::string connected = "● Connecté sur COM7 à 115200 bauds (DTR: ON, RTS: OFF, Pacing: 30ms)";
    for (int i = 0; i < 100 && !driver.find(connected); ++i) driver.run_frame();
    ASSERT_TRUE(driver.is_visible(connected));
    EXPECT_TRUE(shell->close_requested());
    EXPECT_FALSE(driver.close_requested());
    use_ui_fonts(nullptr);
}

// The whole window over an App whose port reaches the simulated radio only once the test lets it go:
// a job started from its own button runs, frame after frame, until then.
class HeldJobWindow {
public:
    HeldJobWindow() {
        use_ui_fonts(app.fonts);
        app.selected_port = "COM7";
        app.port = std::make_unique<testing::HeldPort>(testing::port_to_radio(time.clock, radio), gate.opened());
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        driver.run_frames(2);
    }
    // The job must not outlive the radio and the clock it uses.
    ~HeldJobWindow() {
        gate.open();
        end_job();
        use_ui_fonts(nullptr);
    }
    HeldJobWindow(const HeldJobWindow&) = delete;
    HeldJobWindow& operator=(const HeldJobWindow&) = delete;

    void end_job() {
        gate.open();
        testing::run_frames_until_job_ends(driver, app);
    }

    testing::FakeTime time;
    testing::RadioSimulator radio;
    testing::PortGate gate;
    UiDriver driver;
    App app = construct_app(driver.creation_context());
};

enum class Job { Dump, Restore, ReadAllMemories, WriteAllMemories };

// Starts the job as a user does, from its button.
void start_from_its_button(HeldJobWindow& window, Job job) {
    UiDriver& driver = window.driver;
    switch (job) {
        case Job::Dump: ASSERT_TRUE(driver.click("📥 Dump Total")); break;
        case Job::Restore:
            ASSERT_TRUE(driver.click("📤 Restore Total"));
            driver.run_frames(2);
            ASSERT_TRUE(driver.click("📤 Écrire dans la radio")) << driver.describe_items();
            break;
        case Job::ReadAllMemories: ASSERT_TRUE(driver.click("📥 Tout Lire Mémoires (1A 00)")); break;
        case Job::WriteAllMemories: ASSERT_TRUE(driver.click("📤 Tout Écrire Mémoires")); break;
    }
    driver.run_frames(2);
    ASSERT_TRUE(window.app.busy);
}

TEST(Quit, EveryJobAsksFirstFromTheMenuAndFromTheCloseButtonAndSaysWhatIsAtStake) {
    const struct {
        Job job;
        const char* leftover;
        const char* name;
    } jobs[] = {
        {Job::Dump, kReadLeftover, "Dump Total"},
        {Job::Restore, kWriteLeftover, "Restore Total"},
        {Job::ReadAllMemories, kReadLeftover, "Tout Lire Mémoires"},
        {Job::WriteAllMemories, kWriteLeftover, "Tout Écrire Mémoires"},
    };
    for (const auto& c : jobs) {
        for (const Entry entry : {Entry::Menu, Entry::CloseButton}) {
            SCOPED_TRACE(fmt::format("{}, {}", c.name, entry == Entry::Menu ? "menu" : "close button"));
            HeldJobWindow window;
            UiDriver& driver = window.driver;
            start_from_its_button(window, c.job);
            bool closes_now = false;
            if (entry == Entry::Menu) {
                ASSERT_TRUE(driver.click("📁 Fichier"));
                ASSERT_TRUE(driver.click("❌ Quitter")) << driver.describe_items();
            } else {
                closes_now = window_close_requested(window.app);
            }
            driver.run_frames(2);
            EXPECT_FALSE(closes_now);
            EXPECT_FALSE(driver.close_requested());
            const std::string question =
                fmt::format("Un transfert est en cours ({}). Quitter maintenant l'interrompt : {}",
                            window.app.task_status, c.leftover);
            EXPECT_TRUE(driver.is_visible(question)) << driver.describe_items();
            EXPECT_TRUE(driver.is_visible(kContinue));
            EXPECT_TRUE(driver.is_visible(kQuitAnyway));
        }
    }
}

// The default answer is drawn apart from the other, framed in the accent colour, and holds the
// keyboard focus from the moment the question shows.
TEST(Quit, GoingOnIsDrawnAsTheDefaultAndHasTheFocus) {
    QuitWindow window;
    window.start_job();
    window.quit_through(Entry::CloseButton);
    const auto go_on = window.driver.find(kContinue);
    const auto quit = window.driver.find(kQuitAnyway);
    ASSERT_TRUE(go_on && quit) << window.driver.describe_items();
    EXPECT_TRUE(window.driver.drew_colour(*go_on, palette::light_blue));
    EXPECT_FALSE(window.driver.drew_colour(*quit, palette::light_blue));
    EXPECT_EQ(window.driver.context()->NavId, go_on->id);
}

// Each job's own end, once the radio answers again, carries out a close asked for while it ran.
TEST(Quit, EveryJobThatEndsUnderTheQuestionClosesTheWindow) {
    for (const Job job : {Job::Dump, Job::Restore, Job::ReadAllMemories, Job::WriteAllMemories}) {
        SCOPED_TRACE(static_cast<int>(job));
        HeldJobWindow window;
        start_from_its_button(window, job);
        EXPECT_FALSE(window_close_requested(window.app));
        window.driver.run_frames(2);
        ASSERT_TRUE(window.driver.is_visible(kContinue)) << window.driver.describe_items();

        window.end_job();
        ASSERT_FALSE(window.app.busy);
        EXPECT_TRUE(window.driver.close_requested());
        EXPECT_TRUE(window.app.port);
    }
}

}  // namespace
}  // namespace varnolt
