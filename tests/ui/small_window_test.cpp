// The window at the smallest size the program allows (1024×680): every tab and sub-view shows its
// heading, toolbars and columns whole; a running job does not move the page; every journal line
// can be read whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "model/log_entry.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_port.hpp"
#include "support/gated_job.hpp"
#include "support/screen_views.hpp"
#include "support/ui_driver.hpp"
#include "ui/app/app.hpp"
#include "ui/central_panel/central_panel.hpp"

namespace varnolt {
namespace {

const ImVec2 kSmallest(1024, 680);

class SmallWindow {
public:
    SmallWindow() {
        use_ui_fonts(app.fonts);
        driver.set_draw([this](GuiContext& context) { run_frame(app, context); });
    }
    ~SmallWindow() { use_ui_fonts(nullptr); }
    SmallWindow(const SmallWindow&) = delete;
    SmallWindow& operator=(const SmallWindow&) = delete;

    UiDriver driver{{}, kSmallest};
    App app = construct_app(driver.creation_context());
};

bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

struct View {
    testing::ScreenView screen;
    bool busy = false;
};

void PrintTo(const View& view, std::ostream* out) { *out << view.screen.name; }

std::vector<View> every_view() {
    std::vector<View> views;
    for (testing::ScreenView& screen : testing::every_screen_view()) views.push_back({std::move(screen)});
    views.push_back({{"01_memories_during_a_job", Tab::Memories}, true});
    return views;
}

class EveryView : public ::testing::TestWithParam<View> {};

// The heading, the tab bar and the toolbars stand whole in the panel; what scrolls (grids, groups)
// may leave the view downwards but is never cut at its right edge. The journal's long lines
// scroll sideways by design.
TEST_P(EveryView, HeadingToolbarsAndColumnsStandWholeAtTheSmallestWindow) {
    const View& view = GetParam();
    SmallWindow window;
    App& app = window.app;
    testing::show_view(app, view.screen);
    app.busy = view.busy;
    app.task_status = "10/12 Lecture Set Mode Avancé (1A 05)...";
    window.driver.run_frames(4);

    const TabHeading& heading = tab_heading(view.screen.tab);
    for (const std::string& text : {std::string(heading.title), fmt::format("— {}", heading.description)}) {
        const auto item = window.driver.find(text);
        ASSERT_TRUE(item) << text;
        EXPECT_TRUE(item->fully_visible()) << text;
    }
    std::size_t checked = 0;
    for (const UiItem& item : window.driver.items()) {
        if (starts_with(item.window, "Debug##") || item.scrollbar) continue;
        const std::string where = fmt::format("{} | {}", item.window, item.label);
        if (item.window.find("journal_list") != std::string::npos) continue;
        if (item.window == "##central_panel" || item.window == "##top_panel" || item.window == "##bottom_panel") {
            EXPECT_TRUE(item.fully_visible()) << where;
        } else {
            EXPECT_TRUE(item.horizontally_unclipped()) << where;
        }
        ++checked;
    }
    EXPECT_GT(checked, 40u);
    app.busy = false;
}

INSTANTIATE_TEST_SUITE_P(SmallestWindow, EveryView, ::testing::ValuesIn(every_view()),
                         [](const ::testing::TestParamInfo<View>& info) { return info.param.screen.name; });

// The status text of a job changes length many times a second: nothing below the top bar moves.
TEST(SmallestWindowDuringAJob, ThePageStaysWhereItIsWhateverTheStatusSays) {
    SmallWindow window;
    window.app.busy = true;
    std::optional<float> tab_bar_top;
    for (const char* status : {"Bloc 1/12", "10/12 Lecture Set Mode Avancé (1A 05)...", "Lecture canal 5/101 (5%)",
                               "Écriture des 30 limites de bandes utilisateur (1E 03) : slot 30/30"}) {
        window.app.task_status = status;
        window.driver.run_frames(2);
        const auto status_item = window.driver.find(status);
        ASSERT_TRUE(status_item) << status;
        EXPECT_TRUE(status_item->fully_visible()) << status;
        const auto first_tab = window.driver.find(kTabTitles[0]);
        ASSERT_TRUE(first_tab);
        if (!tab_bar_top) tab_bar_top = first_tab->rect.Min.y;
        EXPECT_EQ(first_tab->rect.Min.y, *tab_bar_top) << status;
    }
    window.app.busy = false;
}

// A job's progress takes no line of its own: the connection bar's buttons, the tab bar and the
// page heading stand where they stood before the job, while it runs and once it has ended, at the
// smallest window, at the usual one and at one wide enough for the progress on the link's line.
struct WindowSize {
    ImVec2 size;
    bool one_line;  // the transfer buttons and the progress have room on the link's line
};

void PrintTo(const WindowSize& window, std::ostream* out) { *out << window.size.x << "x" << window.size.y; }

class AJobStartsAndEnds : public ::testing::TestWithParam<WindowSize> {};

TEST_P(AJobStartsAndEnds, NothingBelowTheMenuBarMoves) {
    using namespace std::chrono_literals;
    constexpr const char* kStatus = "6/12 Lecture Décodeur RTTY (1A 05 / 16 4F)...";
    testing::FakeTime time;
    UiDriver driver{{}, GetParam().size};
    App app = construct_app(driver.creation_context());
    use_ui_fonts(app.fonts);
    driver.set_draw([&app](GuiContext& context) { run_frame(app, context); });
    app.port = std::make_unique<testing::FakePort>(time.clock);
    const std::string heading(tab_heading(Tab::Memories).title);
    const auto where = [&driver](std::string_view label) {
        const auto item = driver.find(label);
        EXPECT_TRUE(item && item->fully_visible()) << label;
        return item ? item->rect.Min : ImVec2(-1.0f, -1.0f);
    };
    const auto positions = [&] {
        return std::vector<ImVec2>{where("📥 Dump Total"), where("📤 Restore Total"), where(kTabTitles[0]),
                                   where(kTabTitles[kTabCount - 1]), where(heading)};
    };
    const auto expect_same = [](const std::vector<ImVec2>& seen, const std::vector<ImVec2>& first, const char* when) {
        ASSERT_EQ(seen.size(), first.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].x, first[i].x) << when << " " << i;
            EXPECT_EQ(seen[i].y, first[i].y) << when << " " << i;
        }
    };
    driver.run_frames(3);
    const std::vector<ImVec2> before = positions();
    EXPECT_EQ(where("📥 Dump Total").y == where("🔌 Déconnecter").y, GetParam().one_line);

    testing::GatedJob job;
    job.start(app, kStatus);
    for (int i = 0; i < 5000 && !driver.find(kStatus); ++i) {
        driver.run_frame();
        std::this_thread::sleep_for(1ms);
    }
    driver.run_frame();
    ASSERT_TRUE(app.busy);
    const auto status = driver.find(kStatus);
    ASSERT_TRUE(status) << driver.describe_items();
    EXPECT_TRUE(status->fully_visible());
    expect_same(positions(), before, "during");

    job.finish();
    driver.run_frames(2);
    ASSERT_FALSE(app.busy);
    EXPECT_FALSE(driver.find(kStatus));
    driver.run_frames(2);
    expect_same(positions(), before, "after");
    use_ui_fonts(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ThreeSizes, AJobStartsAndEnds,
                         ::testing::Values(WindowSize{ImVec2(1024, 680), false},
                                           WindowSize{ImVec2(1280, 840), false},
                                           WindowSize{ImVec2(1600, 1000), true}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return fmt::format("{}x{}", info.param.size.x, info.param.size.y);
                         });

std::string long_refusal() {
    return "[CI-V 1A 05] Erreur écriture Largeur de bande SSB TX : NAK 0xFA | TX: [FE FE 94 E0 1A 05 00 12 05 FD] | "
           "RX: [FE FE E0 94 FA FD] -> l'IC-7300 a refusé la valeur, elle n'est pas enregistrée";
}

class JournalAtTheSmallestWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.app.current_tab = Tab::Diagnostics;
        window.app.journal.clear();
        window.app.journal.push_back(make_log_entry(LogKind::Err, message));
        window.driver.run_frames(4);
    }

    SmallWindow window;
    const std::string message = long_refusal();
};

TEST_F(JournalAtTheSmallestWindow, HoveringALineShowsItWholeWithinTheColumn) {
    const auto row = window.driver.find(message);
    ASSERT_TRUE(row) << window.driver.describe_items();
    ASSERT_FALSE(row->horizontally_unclipped());  // longer than the column: cut in the list itself
    ASSERT_TRUE(window.driver.hover(window.app.journal[0].time));  // anywhere on the row

    const auto shown = window.driver.find_all(message);
    const auto hint = std::find_if(shown.begin(), shown.end(),
                                   [](const UiItem& item) { return starts_with(item.window, "##Tooltip"); });
    ASSERT_NE(hint, shown.end()) << window.driver.describe_items();
    EXPECT_TRUE(hint->fully_visible());
    // Broken into lines no wider than the list it comes from.
    EXPECT_LE(hint->rect.GetWidth(), row->visible_region.GetWidth());
    EXPECT_GT(hint->rect.GetHeight(), 1.5f * row->rect.GetHeight());  // more than one line
}

TEST_F(JournalAtTheSmallestWindow, TheListScrollsSidewaysToTheEndOfTheLongestLine) {
    const auto row = window.driver.find(message);
    ASSERT_TRUE(row);
    // A scroll bar along the bottom of the list says so and takes the mouse.
    const auto& items = window.driver.items();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const UiItem& item) {
        return item.scrollbar && item.window == row->window && item.rect.GetWidth() > item.rect.GetHeight();
    })) << window.driver.describe_items();
    const auto widest = window.driver.max_scroll_x(row->window);
    ASSERT_TRUE(widest);
    ASSERT_GT(*widest, 0.0f);
    ASSERT_TRUE(window.driver.set_scroll_x(row->window, *widest));
    const auto scrolled = window.driver.find(message);
    ASSERT_TRUE(scrolled);
    EXPECT_LE(scrolled->rect.Max.x, scrolled->visible_region.Max.x + 0.5f);  // its end is in view
}

}  // namespace
}  // namespace varnolt
