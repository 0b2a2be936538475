// The application object at start and the frame loop's handling of a worker's messages.

#include <gtest/gtest.h>

#include <imgui.h>

#include "model/factory.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"

namespace varnolt {
namespace {

using testing::FakePort;
using testing::FakeTime;

// Builds an App from a default CreationContext, so tests that need no GUI driver still get the
// same start state as the running program.
App fresh_app() { return construct_app(CreationContext{}); }

// Checks the start state: the first three journal lines come in a fixed order, every data table
// equals its factory default, and there is no port, no worker channel and no job running.
TEST(AppStart, FactoryStateAndFirstJournalLines) {
    const App app = fresh_app();
    // ASSERT rather than EXPECT because the indexed reads below would go out of range on a shorter
    // journal.
    ASSERT_GE(app.journal.size(), 3u);
    EXPECT_EQ(app.journal[0].message, "Application initialisée (v10.0.0 - 115 200 bauds).");
    EXPECT_EQ(app.journal[0].kind, LogKind::Info);
    // The port refresh, then the detection.
    EXPECT_NE(app.journal[1].message.find("port(s) COM disponible(s)."), std::string::npos);
    EXPECT_EQ(app.journal[2].message, "Recherche du port USB CP210x / IC-7300...");

    EXPECT_EQ(app.current_tab, Tab::Memories);
    EXPECT_EQ(app.baud_rate, 115200u);
    EXPECT_EQ(app.civ_address, 0x94);
    EXPECT_FALSE(app.port);
    EXPECT_FALSE(app.busy);
    EXPECT_FALSE(app.worker_rx);
    // With no port and not busy, the link reads Disconnected and radio_ready is false.
    EXPECT_EQ(link_state(app), LinkState::Disconnected);
    EXPECT_FALSE(radio_ready(app));

    EXPECT_EQ(app.memories, make_default_memory_channels());
    EXPECT_EQ(app.band_stacks, make_default_band_stacks());
    EXPECT_EQ(app.scope_bands, make_default_scope_bands());
    EXPECT_EQ(app.advanced, make_default_advanced_settings());
    EXPECT_EQ(app.dsp_filter_sets, make_default_dsp_filter_sets());
    EXPECT_EQ(app.twin_pbt_notch, make_default_twin_pbt_notch());
    // Pins the literal values, so the test fails if make_default_twin_pbt_notch itself changes
    // them; the equality above would not catch that.
    EXPECT_EQ(app.twin_pbt_notch.manual_selectivity, 1);
    EXPECT_EQ(app.twin_pbt_notch.notch_position, 128);
    EXPECT_TRUE(app.journal_auto_scroll);
}

// The look applied at construction must change only the window, popup and text colours. Comparing
// against a freshly reset dark style shows the rest is left alone, sampled here by the button
// colour and frame rounding.
TEST(AppStart, LookChangesOnlyTheThreeFills) {
    UiDriver driver;
    ImGuiStyle standard;
    // standard keeps an untouched dark style for reference, and the next line resets the global
    // style to it, so changes made by earlier tests do not leak into this one.
    ImGui::StyleColorsDark(&standard);
    ImGui::StyleColorsDark();
    const App app = construct_app(driver.creation_context());
    const ImGuiStyle& style = ImGui::GetStyle();
    // Converts each float channel to 0..255 by adding 0.5 and truncating. For example, 0.8 * 255 =
    // 204.0 and 204.5 truncates to 204, so tiny float error does not fail the comparison.
    const auto rgb = [](const ImVec4& c) {
        return std::array<int, 4>{int(c.x * 255 + 0.5f), int(c.y * 255 + 0.5f), int(c.z * 255 + 0.5f),
                                  int(c.w * 255 + 0.5f)};
    };
    EXPECT_EQ(rgb(style.Colors[ImGuiCol_WindowBg]), (std::array<int, 4>{32, 36, 44, 255}));
    EXPECT_EQ(rgb(style.Colors[ImGuiCol_PopupBg]), (std::array<int, 4>{32, 36, 44, 255}));
    EXPECT_EQ(rgb(style.Colors[ImGuiCol_Text]), (std::array<int, 4>{240, 240, 245, 255}));
    EXPECT_EQ(rgb(style.Colors[ImGuiCol_Button]), rgb(standard.Colors[ImGuiCol_Button]));
    EXPECT_EQ(style.FrameRounding, standard.FrameRounding);
}

// A default App with a port is Connected and ready. Setting busy while the port is still present
// gives Transferring and not ready, so busy decides before the port does.
TEST(LinkStateOfApp, BusyIsTestedFirst) {
    FakeTime time;
    App app;
    app.port = std::make_unique<FakePort>(time.clock);
    EXPECT_EQ(link_state(app), LinkState::Connected);
    EXPECT_TRUE(radio_ready(app));
    app.busy = true;
    EXPECT_EQ(link_state(app), LinkState::Transferring);
    EXPECT_FALSE(radio_ready(app));
}

// An App in the middle of a job, with the worker's end of the channel in the test's hands.
class RunningJob : public ::testing::Test {
protected:
    FakeTime time;
    App app = fresh_app();
    // Held in an optional so a test can reset it, which drops the sender and closes the channel.
    std::optional<WorkerSender> worker;

    // A fresh channel is made for each test. The App holds the receiving end as during a real job,
    // and busy plus a task status mimic the start of a dump.
    void SetUp() override {
        auto [sender, receiver] = make_channel<WorkerMessage>();
        worker.emplace(std::move(sender));
        app.worker_rx.emplace(std::move(receiver));
        app.busy = true;
        app.task_status = "Démarrage du Dump Intégral...";
    }

    // Fails the test if send reports anything other than false.
    void send(WorkerMessage::Progress progress) { ASSERT_FALSE(worker->send(WorkerMessage{std::move(progress)})); }
    SerialPortHandle new_port() { return std::make_unique<FakePort>(time.clock); }
    const LogEntry& last_line() const { return app.journal.back(); }
};

// Both Progress messages are drained in one call and the last one's text and fraction win. The
// channel stays open, nothing is added to the journal, and the true result means the job goes on.
TEST_F(RunningJob, SeveralProgressMessagesLeaveTheLastOne) {
    send({"Bloc 1/12", 0.1f});
    send({"Bloc 2/12", 0.2f});
    const auto lines = app.journal.size();
    EXPECT_TRUE(take_worker_messages(app));
    EXPECT_EQ(app.task_status, "Bloc 2/12");
    EXPECT_FLOAT_EQ(app.progress, 0.2f);
    EXPECT_TRUE(app.worker_rx);
    EXPECT_EQ(app.journal.size(), lines);
}

// The port is made in an inner scope and only its raw address is kept. The check below therefore
// proves the App now owns the very port that travelled in the message. The Progress sent after
// Finished must be dropped: the status stays empty and progress stays 1.0.
TEST_F(RunningJob, FinishedEndsTheJobAndDiscardsWhatFollows) {
    SerialPort* returned = nullptr;
    {
        SerialPortHandle port = new_port();
        returned = port.get();
        worker->send(WorkerMessage{WorkerMessage::Finished{"Restore terminé.", std::move(port), 0}});
    }
    send({"trop tard", 0.5f});
    // false means the job is over and the receiver has been released.
    EXPECT_FALSE(take_worker_messages(app));
    EXPECT_FALSE(app.busy);
    EXPECT_FLOAT_EQ(app.progress, 1.0f);
    EXPECT_EQ(app.task_status, "");
    EXPECT_FALSE(app.worker_rx);
    EXPECT_EQ(app.port.get(), returned);
    EXPECT_EQ(last_line().message, "Restore terminé.");
    EXPECT_EQ(last_line().kind, LogKind::Info);
    EXPECT_EQ(link_state(app), LinkState::Connected);
}

// A nonzero failure count, 3 here in the third field, turns the final journal line from Info into
// Warn.
TEST_F(RunningJob, FinalMessageWithFailuresIsAWarning) {
    worker->send(WorkerMessage{WorkerMessage::Finished{"Restore terminé avec 3 échecs.", new_port(), 3}});
    take_worker_messages(app);
    EXPECT_EQ(last_line().kind, LogKind::Warn);
}

// Failed resets progress from 0.7 to 0 but still hands the port back, so the link stays usable.
TEST_F(RunningJob, FailedIsAnErrorWithProgressZero) {
    app.progress = 0.7f;
    worker->send(WorkerMessage{WorkerMessage::Failed{"Dump : aucune réponse de la radio.", new_port()}});
    take_worker_messages(app);
    EXPECT_FALSE(app.busy);
    EXPECT_FLOAT_EQ(app.progress, 0.0f);
    EXPECT_TRUE(app.port);
    EXPECT_EQ(last_line().kind, LogKind::Err);
    EXPECT_EQ(last_line().message, "Dump : aucune réponse de la radio.");
}

// Fields carried in the blocks overwrite the App's, including twin_pbt_notch even though the user
// set pbt1_hz to -300 meanwhile. Voice memories, metadata and the selected preset are not carried
// and keep the App's values.
TEST_F(RunningJob, DumpCompleteReplacesTheBlocksItCarriesOnly) {
    TransferBlocks blocks = transfer_blocks_of(app);
    blocks.channels[4].Name = "LU";
    blocks.band_edges[0].Description = "lu";
    blocks.advanced.RF_Power = 12;
    blocks.key_assignments.AutoTuneEnabled = false;
    blocks.twin_pbt_notch.pbt1_hz = 150;  // what the App held when the dump started
    blocks.twin_pbt_notch.notch_position = 40;
    app.twin_pbt_notch.pbt1_hz = -300;  // changed by the user during the dump
    app.voice_memories[0].Title = "CQ contest";
    app.metadata.Callsign = "F4XYZ";
    app.selected_preset = 2;

    worker->send(WorkerMessage{WorkerMessage::DumpComplete{blocks, "Dump terminé.", new_port(), 0}});
    take_worker_messages(app);

    EXPECT_EQ(app.memories[4].Name, "LU");
    EXPECT_EQ(app.band_edges[0].Description, "lu");
    EXPECT_EQ(app.advanced.RF_Power, 12);
    EXPECT_FALSE(app.key_assignments.AutoTuneEnabled);
    EXPECT_EQ(app.twin_pbt_notch.pbt1_hz, 150);
    EXPECT_EQ(app.twin_pbt_notch.notch_position, 40);
    EXPECT_EQ(app.voice_memories[0].Title, "CQ contest");
    EXPECT_EQ(app.metadata.Callsign, "F4XYZ");
    EXPECT_EQ(app.selected_preset, 2u);
    EXPECT_FALSE(app.busy);
    EXPECT_FLOAT_EQ(app.progress, 1.0f);
    EXPECT_EQ(last_line().message, "Dump terminé.");
}

TEST_F(RunningJob, DumpCompleteKeepsEachChannelsSkipFlag) {
    // The dump's records start from factory values; the flag never travels over the wire.
    TransferBlocks blocks = transfer_blocks_of(app);
    // Clears every flag in the dump copy, so only the App's own flags can produce the expected
    // pattern.
    for (MemoryChannel& channel : blocks.channels) channel.Skip = false;
    blocks.channels[3].Name = "LU";
    blocks.channels[99].Skip = true;  // only the App's own flag counts
    app.memories[3].Skip = true;
    app.memories[100].Skip = true;  // set by the user while the dump ran

    worker->send(WorkerMessage{WorkerMessage::DumpComplete{blocks, "Dump terminé.", new_port(), 0}});
    take_worker_messages(app);

    EXPECT_EQ(app.memories[3].Name, "LU");
    // Exactly indices 3 and 100 end up set. Index 3 keeps its flag although the dump replaced its
    // record, and 99 stays clear despite the dump's true.
    for (std::size_t i = 0; i < app.memories.size(); ++i) {
        EXPECT_EQ(app.memories[i].Skip, i == 3 || i == 100) << i;
    }
}

// The item for position 6 replaces that entry's fields but keeps its Skip true. The item for 101,
// past the end of the list, neither grows the list nor alters entry 100.
TEST_F(RunningJob, MemoryItemKeepsTheSkipFlagAndIgnoresAPositionOutsideTheList) {
    app.memories[6].Skip = true;
    MemoryChannel read = app.memories[6];
    read.Skip = false;
    read.Name = "RELAIS";
    read.FrequencyHz = 145'600'000;
    worker->send(WorkerMessage{WorkerMessage::MemoryItem{read, 6}});
    worker->send(WorkerMessage{WorkerMessage::MemoryItem{read, 101}});
    // The snapshot is taken after sending but before draining, so the comparisons reflect only
    // what take_worker_messages did.
    const auto before = app.memories;
    take_worker_messages(app);
    EXPECT_EQ(app.memories[6].Name, "RELAIS");
    EXPECT_EQ(app.memories[6].FrequencyHz, 145'600'000u);
    EXPECT_TRUE(app.memories[6].Skip);
    EXPECT_EQ(app.memories.size(), before.size());
    EXPECT_EQ(app.memories[100], before[100]);
}

// Once every sender is gone without a final message, the App ends the job itself. Progress drops
// to 0, the port stays absent because it was never returned, the link becomes Disconnected and an
// error line is logged.
TEST_F(RunningJob, AWorkerThatDiesWithoutAFinalMessageEndsTheJob) {
    send({"Bloc 3/12", 0.25f});
    worker.reset();  // the last sender goes without handing the port back
    EXPECT_FALSE(take_worker_messages(app));
    EXPECT_FALSE(app.busy);
    EXPECT_FLOAT_EQ(app.progress, 0.0f);
    EXPECT_FALSE(app.worker_rx);
    EXPECT_FALSE(app.port);
    EXPECT_EQ(link_state(app), LinkState::Disconnected);
    EXPECT_EQ(last_line().kind, LogKind::Err);
    EXPECT_EQ(last_line().message,
              "Transfert interrompu : le processus de transfert s'est arrêté sans rendre le port.");
}

// run_frame asks for one repaint per busy frame, so three frames give three requests. After the
// Finished message is taken, busy clears and the cumulative count stays at 3 over the next frames.
TEST_F(RunningJob, FramesAskForRepaintsWhileBusyAndStopOnceTheFinalMessageIsTaken) {
    UiDriver driver([this](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);
    EXPECT_EQ(driver.repaint_requests(), 3);
    worker->send(WorkerMessage{WorkerMessage::Finished{"Terminé.", new_port(), 0}});
    driver.run_frames(3);
    EXPECT_EQ(driver.repaint_requests(), 3);
    EXPECT_FALSE(app.busy);
}

// With no job running, frames request no repaint, so the loop can wait for input.
TEST(FrameLoop, AnIdleAppAsksForNoRepaint) {
    App app = fresh_app();
    UiDriver driver([&app](GuiContext& context) { run_frame(app, context); });
    driver.run_frames(3);
    EXPECT_EQ(driver.repaint_requests(), 0);
}

}  // namespace
}  // namespace varnolt
