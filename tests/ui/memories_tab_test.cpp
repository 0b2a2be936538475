// The memories tab driven as a user would, in the whole window, against the radio simulator.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "civ/memory_channels.hpp"
#include "model/factory.hpp"
#include "model/labels.hpp"
#include "support/fake_port.hpp"
#include "support/radio_simulator.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_memories/tab_memories.hpp"

namespace varnolt {
namespace {

using testing::FakePort;
using testing::FakeTime;
using testing::RadioSimulator;
using Bytes = std::vector<std::uint8_t>;

// Drives the memories tab inside the whole application window, with a fake serial port wired to
// the radio simulator, by clicking, typing and scrolling through UiDriver, then checks the app's
// records, its journal and the simulator's memory. The fixture builds the app from the driver's
// creation context, hands it the port and draws three frames before each test. Helpers type into
// the search box, count the drawn rows and wait for a worker job to give the port back. The grid
// tests take the scrolling window's name from the first name field, then set its scroll or turn
// the wheel, and compare which channel labels show under the "Canal" header.
const ImVec2 kScreen{1700, 1000};

class MemoriesTab : public ::testing::Test {
protected:
    MemoriesTab() {
        // The fonts are handed over before any frame is drawn, so the first frames already use
        // them.
        use_ui_fonts(app.fonts);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
        connect();
        driver.run_frames(3);
    }
    // The destructor body runs before the members are destroyed, so the fonts handed over in the
    // constructor are let go while app still exists.
    ~MemoriesTab() override { use_ui_fonts(nullptr); }

    // The raw pointer is kept before ownership moves into app.port, so a test can later compare
    // app.port with it once a worker has returned the port, and count what was written through it.
    void connect() {
        auto port = std::make_unique<FakePort>(time.clock);
        port->connect(radio);
        fake_port = port.get();
        app.port = std::move(port);
    }

    // A simplex channel in the radio's memory; the name padded to ten characters.
    void store_on_radio(std::uint16_t channel, std::uint64_t hz, const std::string& name) {
        auto& stored = radio.state.memory(channel);
        stored.empty = false;
        stored.receive.frequency_hz = hz;
        stored.transmit = stored.receive;
        stored.name = name;
    }

    // Both readers take the newest journal entry, so they need at least one line in the journal.
    const std::string& last_line() const { return app.journal.back().message; }
    LogKind last_kind() const { return app.journal.back().kind; }

    // One frame after typing lets the grid draw with the new filter; a failed ASSERT only returns
    // from this helper, so the test then goes on.
    void search(std::string_view text) {
        ASSERT_TRUE(driver.type_text("##memory_search", text)) << driver.describe_items();
        driver.run_frame();
    }

    // Frames until the job has handed the port back (the worker runs on fake time).
    void wait_for_job_end() {
        // The limit uses the real steady clock rather than the fake one, so a job that does not
        // end fails the assertion after twenty seconds instead of hanging the test.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (app.busy && std::chrono::steady_clock::now() < limit) {
            driver.run_frame();
            std::this_thread::yield();
        }
        ASSERT_FALSE(app.busy);
        // A last frame draws what the job left behind, such as the cleared task status that tests
        // check afterwards.
        driver.run_frame();
    }

    // Counts the items labelled DATA, one per drawn row, so with clipping this is the rows in
    // view, not the 101 records.
    std::size_t rows_shown() const { return driver.find_all("DATA").size(); }

    // Members are built in declaration order: app takes the driver's creation context, so driver
    // has to stay declared above app.
    FakeTime time;
    RadioSimulator radio;
    FakePort* fake_port = nullptr;
    UiDriver driver{{}, kScreen};
    App app = construct_app(driver.creation_context());
};

TEST_F(MemoriesTab, SearchFiltersTheRowsAndTheCrossEmptiesIt) {
    EXPECT_FALSE(driver.find("✖"));
    // The filter ignores case: "p1" leaves only the row labelled P1, and the cross that empties
    // the search appears.
    search("p1");
    EXPECT_EQ(rows_shown(), 1u);
    EXPECT_TRUE(driver.is_visible("P1"));
    EXPECT_TRUE(driver.is_visible("✖"));

    search("USB");
    EXPECT_GT(rows_shown(), 10u);  // every channel is USB; the rows in view are drawn
    search("zzz");
    // Nothing matches "zzz", yet the grid header is still drawn.
    EXPECT_EQ(rows_shown(), 0u);
    EXPECT_TRUE(driver.is_visible("Actions CI-V"));

    // The cross empties the search, hides itself and brings back the first channel.
    ASSERT_TRUE(driver.click("✖"));
    driver.run_frame();
    EXPECT_TRUE(app.memory_search.empty());
    EXPECT_FALSE(driver.find("✖"));
    EXPECT_TRUE(driver.is_visible("01"));
}

TEST_F(MemoriesTab, OnlyTheRowsInViewAreBuiltAndScrollingShowsTheOthers) {
    // At start fewer than all 101 rows are built, because only the rows in view are drawn.
    EXPECT_LT(rows_shown(), 101u);
    EXPECT_FALSE(driver.is_visible("P2"));
    // Clicking the first DATA cell puts the pointer over the grid so the wheel scrolls it; as a
    // side effect it turns on record 0's DataMode.
    ASSERT_TRUE(driver.click(driver.find_all("DATA").front()));  // the pointer over the grid
    EXPECT_TRUE(app.memories[0].DataMode);
    // ImGui's IO belongs to the current context, so the driver's context is made current before
    // the wheel is set.
    ImGui::SetCurrentContext(driver.context());
    // At most 60 frames, each with a wheel step of -5, and the loop stops as soon as P2 is in
    // view.
    for (int i = 0; i < 60 && !driver.is_visible("P2"); ++i) {
        ImGui::GetIO().MouseWheel = -5.0f;
        driver.run_frame();
    }
    EXPECT_TRUE(driver.is_visible("P2"));
    EXPECT_FALSE(driver.is_visible("01"));
    EXPECT_LT(rows_shown(), 40u);
}

// The name of the window that scrolls the grid's rows.
std::string grid_window(const UiDriver& driver) {
    const auto names = driver.find_all("##mem_name");
    return names.empty() ? std::string() : names.front().window;
}

// Every channel label that the grid shows in its window at the moment.
std::vector<std::string> channels_in_view(const UiDriver& driver, const std::vector<MemoryChannel>& memories) {
    std::vector<std::string> shown;
    for (const MemoryChannel& channel : memories) {
        const std::string label = format_channel_label(channel.Channel);
        if (driver.is_visible(label)) shown.push_back(label);
    }
    return shown;
}

TEST_F(MemoriesTab, ScrolledToTheTopTheMiddleAndTheBottomTheRowsThereAreVisibleUnderTheHeader) {
    const std::string window = grid_window(driver);
    ASSERT_FALSE(window.empty()) << driver.describe_items();
    const auto highest = driver.max_scroll_y(window);
    ASSERT_TRUE(highest);
    // A maximum scroll above zero means the grid is taller than its window, so the three stops
    // differ.
    ASSERT_GT(*highest, 0.0f);

    struct Stop {
        float scroll;
        std::vector<std::string> expected;
    };
    // The top, middle and bottom stops each name a few channels that have to be in view there.
    for (const Stop& stop : {Stop{0.0f, {"01", "02", "10"}}, Stop{*highest / 2.0f, {"48", "50", "52"}},
                             Stop{*highest, {"95", "99", "P1", "P2"}}}) {
        SCOPED_TRACE(stop.scroll);
        ASSERT_TRUE(driver.set_scroll_y(window, stop.scroll));
        const auto header = driver.find("Canal");
        ASSERT_TRUE(header) << driver.describe_items();
        EXPECT_TRUE(header->visible());
        for (const std::string& channel : stop.expected) EXPECT_TRUE(driver.is_visible(channel)) << channel;
        const std::vector<std::string> shown = channels_in_view(driver, app.memories);
        EXPECT_GT(shown.size(), 12u) << "a screenful of rows";
        // The header stays above the rows, and every row in view can be reached.
        for (const std::string& label : shown) {
            // The one-pixel allowance lets a row start right at the header's bottom edge.
            EXPECT_GT(driver.find(label)->rect.Min.y, header->rect.Max.y - 1.0f) << label;
        }
        const auto names = driver.find_all("##mem_name");
        const auto reachable = std::count_if(names.begin(), names.end(), [](const UiItem& item) { return item.visible(); });
        // The count may fall one short of the labels in view, so a single row at an edge may have
        // its name field out of reach.
        EXPECT_GE(static_cast<std::size_t>(reachable), shown.size() - 1);
    }
}

TEST_F(MemoriesTab, ASearchInAScrolledGridShowsWhatItFinds) {
    const std::string window = grid_window(driver);
    ASSERT_FALSE(window.empty()) << driver.describe_items();
    ASSERT_TRUE(driver.set_scroll_y(window, *driver.max_scroll_y(window)));
    ASSERT_TRUE(driver.is_visible("P2"));

    // Searching after the grid has scrolled to the bottom still has to bring the single match and
    // the header into view.
    search("p1");
    EXPECT_TRUE(driver.is_visible("P1")) << driver.describe_items();
    EXPECT_TRUE(driver.find("Canal")->visible());

    ASSERT_TRUE(driver.click("✖"));
    driver.run_frame();
    EXPECT_GT(channels_in_view(driver, app.memories).size(), 12u) << "a screenful of rows";
    // Positions 2, 4 and 6 are channels 03, 05 and 07, and the grid is scrolled to the middle
    // first, so the search has to bring rows back from above the view.
    for (const std::size_t position : {2u, 4u, 6u}) app.memories[position].Name = "Balise";
    ASSERT_TRUE(driver.set_scroll_y(window, *driver.max_scroll_y(window) / 2.0f));
    search("balise");
    EXPECT_EQ(channels_in_view(driver, app.memories), (std::vector<std::string>{"03", "05", "07"}))
        << driver.describe_items();
}

TEST_F(MemoriesTab, AChannelFarDownIsEditedAfterScrollingToIt) {
    ASSERT_TRUE(driver.click("01"));  // the pointer over the grid, for the wheel
    ImGui::SetCurrentContext(driver.context());
    for (int i = 0; i < 60 && !driver.is_visible("P2"); ++i) {
        ImGui::GetIO().MouseWheel = -5.0f;
        driver.run_frame();
    }
    ASSERT_TRUE(driver.is_visible("P2")) << driver.describe_items();
    const auto names = driver.find_all("##mem_name");
    ASSERT_FALSE(names.empty());
    ASSERT_TRUE(names.back().visible());
    ASSERT_TRUE(driver.type_text(names.back(), "Balise"));
    driver.run_frame();
    // The last name field belongs to P2, the record at index 100.
    EXPECT_EQ(app.memories[100].Name, "Balise");
}

TEST_F(MemoriesTab, EditingARowChangesItsRecord) {
    // Searching "p2" leaves one row, so typing into the first "##mem_name" reaches P2's name.
    search("p2");
    ASSERT_TRUE(driver.type_text("##mem_name", "Balise 6m"));
    driver.run_frame();
    EXPECT_EQ(app.memories[100].Name, "Balise 6m");
}

TEST_F(MemoriesTab, RowReadWriteSelectAndClearAgainstTheRadio) {
    // The radio holds "FT8 40m" padded to ten characters, and the read below trims it; record 99
    // is channel 100, the row labelled P1.
    store_on_radio(100, 7'074'000, "FT8 40m   ");
    app.port->hearing().silent = true;
    search("p1");

    ASSERT_TRUE(driver.click("📥"));
    EXPECT_EQ(last_line(), "[CI-V 1A 00] Canal 100 lu : FT8 40m (7074000 Hz)");
    EXPECT_EQ(app.memories[99].FrequencyHz, 7'074'000u);
    EXPECT_FALSE(link_warning(app));

    app.memories[99].Name = "JT65";
    ASSERT_TRUE(driver.click("📤"));
    EXPECT_EQ(last_line(), "[CI-V 1A 00] Canal 100 écrit et sélectionné sur l'IC-7300 -> 🟢 ACK 0xFB (ACCEPTÉ)");
    // The write pads "JT65" to ten characters on the radio.
    EXPECT_EQ(radio.state.memory(100).name, "JT65      ");

    ASSERT_TRUE(driver.click("🎯"));
    EXPECT_EQ(last_line(), "Canal 100 sélectionné sur le poste.");
    EXPECT_EQ(radio.received().back(), (Bytes{0xFE, 0xFE, 0x94, 0xE0, 0x08, 0x01, 0x00, 0xFD}));

    mark_configuration_saved(app);  // the values as a file holds them
    // The clear names the record's place in the whole list, not the row's place in the filtered one.
    ASSERT_TRUE(driver.click("🗑"));
    // Only record 99 is cleared: it keeps its channel number, and record 0, the filtered grid's
    // first row, stays at its default.
    EXPECT_TRUE(app.memories[99].Blank);
    EXPECT_EQ(app.memories[99].Channel, 100);
    EXPECT_EQ(app.memories[0], make_default_memory_channel(1));
    // Writing the blank record empties channel 100 on the radio.
    ASSERT_TRUE(driver.click("📤"));
    EXPECT_TRUE(radio.state.memory(100).empty);
}

TEST_F(MemoriesTab, WithoutAPortTheRadioButtonsAreDisabledAndTheStartsRefuse) {
    app.port.reset();
    driver.run_frame();
    EXPECT_EQ(driver.is_enabled("📥 Tout Lire Mémoires (1A 00)"), false);
    EXPECT_EQ(driver.is_enabled("📤 Tout Écrire Mémoires"), false);
    EXPECT_FALSE(driver.find_all("🎯").front().enabled());
    // The clear stays enabled without a port, unlike the buttons that exchange with the radio.
    EXPECT_TRUE(driver.find_all("🗑").front().enabled());

    // Calling the starts directly gets past the disabled buttons; each logs an error and leaves
    // the app idle.
    start_memory_read_all(app);
    EXPECT_EQ(last_line(), "Connexion série requise pour lire les mémoires.");
    EXPECT_EQ(last_kind(), LogKind::Err);
    start_memory_write_all(app);
    EXPECT_EQ(last_line(), "Connexion série requise pour écrire les mémoires.");
    EXPECT_FALSE(app.busy);
}

TEST_F(MemoriesTab, ReadAllRunsOnTheWorkerWithProgressAndFillsTheRecords) {
    store_on_radio(5, 14'074'000, "FT8 20m   ");
    app.memories[5].Skip = true;
    search("14.1");  // a filter plays no part in what is read

    ASSERT_TRUE(driver.click("📥 Tout Lire Mémoires (1A 00)"));
    EXPECT_TRUE(app.busy);
    // While the job runs it holds the port, so app.port is empty until the job hands it back.
    EXPECT_FALSE(app.port);
    EXPECT_EQ(app.journal.back().message, "Démarrage de la lecture complète des mémoires...");
    EXPECT_EQ(app.task_status, "Lecture des 101 canaux mémoires...");  // the top bar shows it from the next frame
    // The grid takes its snapshot after the toolbar: its radio buttons are off in this frame already.
    EXPECT_FALSE(driver.find_all("📥").front().enabled());
    EXPECT_EQ(driver.is_enabled("🧹 Réinitialiser"), true);

    wait_for_job_end();
    EXPECT_EQ(last_line(), "Lecture terminée : 101/101 canaux mis à jour.");
    EXPECT_EQ(app.port.get(), fake_port);
    EXPECT_EQ(app.memories[4].Name, "FT8 20m");
    EXPECT_EQ(app.memories[4].FrequencyHz, 14'074'000u);
    EXPECT_TRUE(app.memories[6].Blank);
    // Record 5 is channel 6, which the radio holds empty: it reads as blank yet keeps its Skip
    // flag.
    EXPECT_TRUE(app.memories[5].Skip);
    EXPECT_FALSE(driver.find("Lecture des 101 canaux mémoires..."));
    EXPECT_EQ(driver.is_enabled("📥 Tout Lire Mémoires (1A 00)"), true);

    std::vector<Bytes> reads;
    // Only frames whose byte at index 4 is 0x1A are kept, which are the read requests, one for
    // each channel from 1 to 101.
    for (const Bytes& frame : radio.received()) {
        if (frame.size() > 5 && frame[4] == 0x1A) reads.push_back(frame);
    }
    ASSERT_EQ(reads.size(), 101u);
    EXPECT_EQ(reads.front(), memory_read_request(0x94, 1));
    EXPECT_EQ(reads.back(), memory_read_request(0x94, 101));
}

TEST_F(MemoriesTab, WriteAllSendsTheRecordsAsTheyWereAtTheClick) {
    app.memories[0].Name = "Avant";
    app.memories[0].FrequencyHz = 7'074'000;
    ASSERT_TRUE(driver.click("📤 Tout Écrire Mémoires"));
    EXPECT_EQ(app.task_status.empty(), false);
    // This change comes after the click, so the job, which sends the records as they were at the
    // click, does not see it.
    app.memories[0].Name = "Après";
    wait_for_job_end();

    EXPECT_EQ(last_line(), "Écriture terminée : 101 canaux transmis.");
    EXPECT_EQ(radio.state.memory(1).name, "Avant     ");
    EXPECT_EQ(radio.state.memory(1).receive.frequency_hz, 7'074'000u);
    EXPECT_EQ(radio.state.memory(101).receive.frequency_hz, 7'200'000u);
    EXPECT_EQ(app.memories[0].Name, "Après");
    // The start line is the one before the closing line.
    EXPECT_EQ(app.journal[app.journal.size() - 2].message, "Démarrage de l'écriture des mémoires...");
}

TEST_F(MemoriesTab, TemplatesAndResetChangeTheRecordsAndSaySo) {
    app.memories[19].Skip = true;
    // The template fills channels 20 to 28 (indexes 19 to 27) and leaves each record's Skip flag
    // as it was.
    ASSERT_TRUE(driver.click("📡 Répéteurs FM 10m/6m/4m"));
    EXPECT_EQ(app.memories[19].Name, "Rpt 10m R1");
    EXPECT_EQ(app.memories[19].Duplex, DuplexMode::Minus);
    EXPECT_TRUE(app.memories[19].Skip);
    EXPECT_EQ(last_line(), "Modèle 'Répéteurs FM 10m/6m/4m' injecté dans les mémoires 20 à 28.");

    // The template's channels are in no file: the reset asks first.
    ASSERT_TRUE(driver.click("🧹 Réinitialiser"));
    // Two frames let the confirmation appear before its button is clicked.
    driver.run_frames(2);
    EXPECT_NE(app.memories, make_default_memory_channels());
    ASSERT_TRUE(driver.click("Abandonner les modifications")) << driver.describe_items();
    EXPECT_EQ(app.memories, make_default_memory_channels());
    EXPECT_EQ(last_line(), "Mémoires réinitialisées aux valeurs constructeur.");
    // The reset only changes the records and writes nothing to the port.
    EXPECT_EQ(fake_port->written().size(), 0u);
}

TEST_F(MemoriesTab, TemplatesAndResetStayAvailableWhileAJobRuns) {
    app.busy = true;  // as while a worker holds the port
    app.task_status = "Lecture canal 3/101 (3%)";
    driver.run_frame();
    EXPECT_EQ(driver.is_enabled("⚡ FT8 / Modes Digitaux"), true);
    ASSERT_TRUE(driver.click("⚡ FT8 / Modes Digitaux"));
    EXPECT_TRUE(app.memories[0].DataMode);
    EXPECT_EQ(driver.is_enabled("📤 Tout Écrire Mémoires"), false);
    start_memory_write_all(app);  // a second start is refused while busy, and says why
    EXPECT_EQ(last_line(), "Un transfert est déjà en cours (Lecture canal 3/101 (3%)).");
    // The port is still there because busy was set by hand and no job took it.
    EXPECT_TRUE(app.port);
    // Cleared so the fixture ends in an idle state.
    app.busy = false;
}

}  // namespace
}  // namespace varnolt
