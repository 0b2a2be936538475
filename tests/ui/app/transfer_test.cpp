// Starting the full dump and the full restore, and watching them run to their end in the window.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "support/worker_inbox.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/transfer_fixtures.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;
using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;

// With no port, each start journals exactly one Err line and stops there. The "avant" sentinel
// shows task_status untouched, and busy and worker_rx stay unset, so no job began.
TEST(TransferStart, WithoutAPortOnlyTheRefusalIsJournaled) {
    App app;
    app.task_status = "avant";
    start_full_dump(app);
    start_full_restore(app);
    ASSERT_EQ(app.journal.size(), 2u);
    EXPECT_EQ(app.journal[0].kind, LogKind::Err);
    EXPECT_EQ(app.journal[0].message, "Connexion série requise pour le Dump Intégral.");
    EXPECT_EQ(app.journal[1].message, "Connexion série requise pour le Restore Intégral.");
    EXPECT_FALSE(app.busy);
    EXPECT_EQ(app.task_status, "avant");
    EXPECT_FALSE(app.worker_rx);
}

// While a job holds the port, what needs the port is refused with the true reason, the job's own
// status named, and nothing changes: no second job, no port opened or closed.
TEST(TransferStart, WhileAJobHoldsThePortEveryPortActionIsRefusedWithTheReason) {
    // Each port action is paired with the exact refusal it must journal. Every line quotes the
    // running job's task_status in parentheses; connect and disconnect also add that the job holds
    // the port.
    const struct {
        const char* action;
        void (*run)(App&);
        const char* line;
    } cases[] = {
        {"dump", start_full_dump, "Un transfert est déjà en cours (Lecture canal 5/101 (5%))."},
        {"restore", start_full_restore, "Un transfert est déjà en cours (Lecture canal 5/101 (5%))."},
        {"connect", connect_port,
         "Un transfert est déjà en cours (Lecture canal 5/101 (5%)) : il tient le port, connexion impossible."},
        {"disconnect", disconnect_port,
         "Un transfert est déjà en cours (Lecture canal 5/101 (5%)) : il tient le port, déconnexion impossible."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // A fresh App per case keeps each journal at one line, so the size check of 1 holds.
        App app;
        // A selected port is set so connect has a target; the later check that app.port stays
        // empty then shows the refusal came before any open.
        app.selected_port = "/dev/null";
        // A running job is faked by busy, a task status and an open worker_rx; no worker is
        // started, so nothing else can change these fields.
        app.busy = true;
        app.task_status = "Lecture canal 5/101 (5%)";
        auto [sender, receiver] = make_channel<WorkerMessage>();
        app.worker_rx.emplace(std::move(receiver));
        c.run(app);
        ASSERT_EQ(app.journal.size(), 1u);
        EXPECT_EQ(app.journal[0].kind, LogKind::Err);
        EXPECT_EQ(app.journal[0].message, c.line);
        EXPECT_TRUE(app.busy);
        EXPECT_FALSE(app.port);
        // worker_rx still set shows the refusal did not tear down the running job's channel.
        EXPECT_TRUE(app.worker_rx);
        EXPECT_EQ(app.task_status, "Lecture canal 5/101 (5%)");
    }
}

// The App holds a fake port wired to a simulated radio, on fake time shared with the worker.
class TransferWindow : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so driver exists before app is built from its
    // creation_context; moving app above driver would hand construct_app an unbuilt driver.
    FakeTime time;
    RadioSimulator radio;
    UiDriver driver;
    App app = construct_app(driver.creation_context());

    void SetUp() override {
        // The radio's state is filled here, and the dump test later finds these values (channel 1
        // "FT8 40m" at 7 074 000 Hz, CW "CQ TEST F4XYZ") in the App.
        testing::fill_radio(radio.state);
        auto port = std::make_unique<FakePort>(time.clock);
        port->connect(radio);
        app.port = std::move(port);
        // Fonts are installed before the first frame; TearDown resets them with nullptr, so no
        // later test draws with this App's fonts.
        use_ui_fonts(app.fonts);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        // Two frames let the window lay itself out before any test looks for items.
        driver.run_frames(2);
    }
    void TearDown() override { use_ui_fonts(nullptr); }

    // The status lines of the last frame.
    std::set<std::string> status_lines() const {
        std::set<std::string> seen;
        for (const UiItem& item : driver.items()) {
            // rfind with position 0 can only match at index 0, so this is a starts-with test on
            // the label.
            if (item.label.rfind("Transfert CI-V en cours : ", 0) == 0) seen.insert(item.label);
        }
        return seen;
    }
    // Frames until the worker's final message is taken (bounded in real time).
    void run_until_idle() {
        // Each loop runs one frame and sleeps 1 ms, which gives the worker real time to progress.
        // After 20000 frames, at least 20 s, it gives up; callers then assert busy is false to
        // report a job that never ended.
        for (int i = 0; i < 20000 && app.busy; ++i) {
            driver.run_frame();
            std::this_thread::sleep_for(1ms);
        }
    }
};

TEST_F(TransferWindow, DumpFromTheConnectionBarShowsProgressAndReadsTheRadio) {
    // The journal length before the click anchors the banner's three lines, whatever earlier
    // frames logged.
    const auto lines = app.journal.size();
    app.voice_memories[0].Title = "Appel général";
    ASSERT_TRUE(driver.click("📥 Dump Total")) << driver.describe_items();
    // The status line of the frame of the click already shows the job.
    EXPECT_EQ(status_lines(), std::set<std::string>{"Transfert CI-V en cours : Démarrage du Dump Intégral..."});
    ASSERT_GE(app.journal.size(), lines + 3);
    // The banner is the heading framed by two rules of 50 '=' characters.
    EXPECT_EQ(app.journal[lines].message, std::string(50, '='));
    EXPECT_EQ(app.journal[lines + 1].message, "DÉMARRAGE DU DUMP INTÉGRAL DE L'IC-7300 (12 BLOCS)...");
    EXPECT_EQ(app.journal[lines + 2].message, std::string(50, '='));

    run_until_idle();
    ASSERT_FALSE(app.busy) << "the dump did not end";
    EXPECT_EQ(app.journal.back().kind, LogKind::Info);
    EXPECT_EQ(app.journal.back().message, "Dump Intégral achevé avec succès (12/12 blocs synchronisés).");
    EXPECT_TRUE(app.port);
    // Progress reaches exactly 1.0 when the last of the 12 blocks is read.
    EXPECT_FLOAT_EQ(app.progress, 1.0f);
    EXPECT_EQ(app.memories[0].Name, "FT8 40m");
    EXPECT_EQ(app.memories[0].FrequencyHz, 7'074'000u);
    EXPECT_EQ(app.cw_memories[0].Text, "CQ TEST F4XYZ");
    // The voice title set before the dump survives it, so the dump does not replace voice memory
    // titles.
    EXPECT_EQ(app.voice_memories[0].Title, "Appel général");
    driver.run_frame();
    EXPECT_TRUE(driver.find("CI-V CONNECTÉ"));
}

// The restore overwrites every setting of the radio: the button and the menu entry only ask.
TEST_F(TransferWindow, TheRestoreAsksFirstAndAnswerNoWritesNothing) {
    constexpr const char* kQuestion =
        "Écrire toute la configuration du PC dans l'IC-7300 ? Les réglages actuels de la radio seront remplacés.";
    // Escape is held down for exactly one frame, then released, and two more frames let the popup
    // close before anything is checked.
    const auto press_escape = [this] {
        ImGui::SetCurrentContext(driver.context());
        ImGui::GetIO().KeysDown[ImGuiKey_Escape] = true;
        driver.run_frame();
        ImGui::GetIO().KeysDown[ImGuiKey_Escape] = false;
        driver.run_frames(2);
    };
    // ASSERT_TRUE returns from its enclosing function, so it sits in a void lambda rather than in
    // the loop body.
    const auto cancel = [this] { ASSERT_TRUE(driver.click("Annuler")); };
    const std::size_t lines = app.journal.size();
    // Four runs cover the button and the menu, each answered by Cancel and by Escape.
    for (const bool from_menu : {false, true}) {
        for (const bool by_escape : {false, true}) {
            SCOPED_TRACE(fmt::format("menu {} escape {}", from_menu, by_escape));
            if (from_menu) {
                ASSERT_TRUE(driver.click("⚡ Opérations Globales"));
                const auto entry = driver.find("📤 Restore Intégral (PC -> IC-7300)");
                ASSERT_TRUE(entry);
                // The menu entry is drawn orange, the colour the confirm button shares.
                EXPECT_TRUE(driver.drew_colour(*entry, palette::orange));  // a write, as every write
                ASSERT_TRUE(driver.click(*entry));
            } else {
                ASSERT_TRUE(driver.click("📤 Restore Total"));
            }
            driver.run_frame();
            EXPECT_TRUE(driver.is_visible(kQuestion)) << driver.describe_items();
            EXPECT_TRUE(driver.is_visible("📤 Écrire dans la radio"));
            const auto confirm = driver.find("📤 Écrire dans la radio");
            ASSERT_TRUE(confirm);
            EXPECT_TRUE(driver.drew_colour(*confirm, palette::orange));
            EXPECT_FALSE(app.busy);

            if (by_escape) {
                press_escape();
            } else {
                cancel();
            }
            driver.run_frame();
            EXPECT_FALSE(driver.find(kQuestion));
            EXPECT_FALSE(app.busy);
            // Nothing received and an unchanged journal show that answering no leaves no trace in
            // the radio or the log.
            EXPECT_TRUE(radio.received().empty());
            EXPECT_EQ(app.journal.size(), lines);
        }
    }
}

TEST_F(TransferWindow, TheRestoreButtonWritesOnceConfirmed) {
    ASSERT_TRUE(driver.click("📤 Restore Total"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("📤 Écrire dans la radio")) << driver.describe_items();
    EXPECT_TRUE(app.busy);
    run_until_idle();
    ASSERT_FALSE(app.busy) << "the restore did not end";
    EXPECT_EQ(app.journal.back().message, "Restore Intégral achevé avec succès vers l'IC-7300.");
    EXPECT_EQ(app.journal.back().kind, LogKind::Info);
    EXPECT_FALSE(radio.received().empty());
}

// A name the radio can hold only cut and folded is restored so; the journal says what the radio got
// and the closing line, a warning, stays in view.
TEST_F(TransferWindow, ARestoreThatChangesANameSaysWhatTheRadioGot) {
    // memories[6] is radio channel 7. Folded to ASCII and cut to 10 characters, "Père Noël au
    // relais" becomes "Pere Noel " (P,e,r,e,space,N,o,e,l,space), and the journal quotes it
    // trimmed as « Pere Noel ».
    app.memories[6].Name = "Père Noël au relais";
    ASSERT_TRUE(driver.click("📤 Restore Total"));
    driver.run_frame();
    ASSERT_TRUE(driver.click("📤 Écrire dans la radio")) << driver.describe_items();
    run_until_idle();
    ASSERT_FALSE(app.busy) << "the restore did not end";
    EXPECT_EQ(radio.state.memory(7).name, "Pere Noel ");
    const std::string closing = "Restore Intégral achevé vers l'IC-7300. 1 texte adapté à la radio.";
    EXPECT_EQ(testing::last_journal_lines(app.journal, 2),
              (std::vector<std::string>{"WARN [Restore Intégral] Textes adaptés à la radio : Canal 07 : « Père Noël "
                                        "au relais » → « Pere Noel ».",
                                        "WARN " + closing}));
    // Two frames after the end let the status bar pick up the warning line.
    driver.run_frames(2);
    EXPECT_TRUE(driver.is_visible(closing)) << driver.describe_items();
    // Every exchange went through: the link is not shown as having left a transfer undone.
    EXPECT_TRUE(driver.is_visible("CI-V CONNECTÉ")) << driver.describe_items();
    EXPECT_FALSE(driver.find("⚠️ TRANSFERT INCOMPLET"));
}

TEST_F(TransferWindow, RestoreFromTheMenuWritesWhatTheAppHeldAtTheStart) {
    // memories[4] is written to radio memory 5; "Relais" is 6 characters, so the radio holds it
    // padded with 4 spaces to 10.
    app.memories[4].Name = "Relais";
    app.memories[4].FrequencyHz = 29'620'000;
    app.memories[4].Mode = OperatingMode::FM;
    ASSERT_TRUE(driver.click("⚡ Opérations Globales"));
    ASSERT_TRUE(driver.click("📤 Restore Intégral (PC -> IC-7300)")) << driver.describe_items();
    EXPECT_FALSE(app.busy);  // nothing is written before the user confirms
    ASSERT_TRUE(driver.click("📤 Écrire dans la radio")) << driver.describe_items();
    EXPECT_TRUE(app.busy);
    // A non-empty task status confirms the job started on the click of the confirm button.
    EXPECT_EQ(app.task_status.empty(), false);
    // The restore still writes "Relais", so it works from the configuration held when it started;
    // this later edit stays only in the App.
    app.memories[4].Name = "Changé";  // an edit after the start does not reach the radio

    run_until_idle();
    ASSERT_FALSE(app.busy) << "the restore did not end";
    EXPECT_EQ(app.journal.back().message, "Restore Intégral achevé avec succès vers l'IC-7300.");
    EXPECT_EQ(radio.state.memory(5).name, "Relais    ");
    EXPECT_EQ(radio.state.memory(5).receive.frequency_hz, 29'620'000u);
    EXPECT_EQ(app.memories[4].Name, "Changé");
}

TEST_F(TransferWindow, ARestoreWithTwoContestNumbersWarnsBeforeItStarts) {
    // The contest number '*' appears in both M1 and M2, which the radio accepts in one memory
    // only.
    app.cw_memories[0].Text = "CQ TEST *";
    app.cw_memories[1].Text = "599 * BK";
    const std::size_t before = app.journal.size();
    ASSERT_TRUE(driver.click("⚡ Opérations Globales"));
    ASSERT_TRUE(driver.click("📤 Restore Intégral (PC -> IC-7300)")) << driver.describe_items();
    ASSERT_TRUE(driver.click("📤 Écrire dans la radio")) << driver.describe_items();
    // The warning is journaled on the click, before the job's first frame, so it sits at the first
    // new index.
    ASSERT_GT(app.journal.size(), before);
    EXPECT_EQ(app.journal[before].kind, LogKind::Warn);
    EXPECT_EQ(app.journal[before].message,
              "[CI-V 1A 02] Numéro de concours '*' dans plusieurs mémoires CW (M1, M2) : l'IC-7300 ne l'accepte que "
              "dans une seule mémoire, toutes sont envoyées et la radio peut en refuser.");
    run_until_idle();
    // M1 keeps its '*', and the closing line is a warning because the radio refused M2.
    EXPECT_EQ(radio.state.keyer_memories[0], "CQ TEST *");
    EXPECT_EQ(app.journal.back().kind, LogKind::Warn);  // the radio refused the second one
}

}  // namespace
}  // namespace varnolt
