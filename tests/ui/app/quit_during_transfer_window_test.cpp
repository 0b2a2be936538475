// The quit question in the real window (under an X server: the ctest entry
// smoke_quit_during_transfer starts Xvfb), while a job talks to the simulated radio behind a
// pseudo-terminal: the window's close button and "❌ Quitter" ask first, the job goes on while
// the question stands, and "Quitter quand même" ends the program.

#include <gtest/gtest.h>

#if defined(__linux__)

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/window_shell.hpp"
#include "support/pty_link.hpp"
#include "ui/app/app.hpp"
#include "ui/tab_memories/tab_memories.hpp"

// The X headers' macros (None, Bool, Status…) come after every header of the program.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include "support/real_window.hpp"

namespace varnolt {
namespace {

using namespace std::chrono_literals;

constexpr char kFileMenu[] = "📁 Fichier";
constexpr char kQuitItem[] = "❌ Quitter";
constexpr char kContinue[] = "Continuer le transfert";
constexpr char kQuitAnyway[] = "Quitter quand même";
constexpr char kConfirmRestore[] = "📤 Écrire dans la radio";

enum class Job { FullDump, FullRestore, MemoryReadAll, MemoryWriteAll };
enum class Quit { CloseButton, FileMenu };

// The button that starts the job, as the user clicks it.
const char* start_button(Job job) {
    switch (job) {
        case Job::FullDump: return "📥 Dump Total";
        case Job::FullRestore: return "📤 Restore Total";
        case Job::MemoryReadAll: return "📥 Tout Lire Mémoires (1A 00)";
        case Job::MemoryWriteAll: return "📤 Tout Écrire Mémoires";
    }
    return "";
}

// What the program shows, sent by its window after each frame that changed it.
struct Shown {
    unsigned long window = 0;
    int window_x = 0;
    int window_y = 0;
    bool busy = false;
    float progress = 0.0f;
    bool question = false;  // "Continuer le transfert" drawn in this frame
    ImVec2 file_menu{-1, -1};
    ImVec2 quit_item{-1, -1};  // drawn in this frame
    ImVec2 quit_anyway{-1, -1};
    ImVec2 start_button{-1, -1};
    ImVec2 confirm_restore{-1, -1};
    // Every place above was the same in the frame before: the layout has settled, clicks land.
    bool steady = false;
};

bool operator==(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

bool same_places(const Shown& a, const Shown& b) {
    return a.file_menu == b.file_menu && a.quit_item == b.quit_item && a.quit_anyway == b.quit_anyway &&
           a.start_button == b.start_button && a.confirm_restore == b.confirm_restore;
}

bool same(const Shown& a, const Shown& b) {
    return a.busy == b.busy && a.progress == b.progress && a.question == b.question && a.steady == b.steady &&
           same_places(a, b);
}

// The real application, connected to the simulated radio at its first frame, on the memories tab.
class WatchedApp final : public GuiApplication {
public:
    WatchedApp(const CreationContext& context, Job job, std::string port, int report)
        : app_(construct_app(context)), job_(job), port_(std::move(port)), report_(report) {
        use_ui_fonts(app_.fonts);
        install_item_recorder(*context.imgui, &locator_);
    }
    ~WatchedApp() override { use_ui_fonts(nullptr); }

    void run_frame(GuiContext& context) override {
        if (!started_) begin();
        varnolt::run_frame(app_, context);
        const int frame = ImGui::GetFrameCount();
        Shown now = shown_;
        now.busy = app_.busy;
        now.progress = app_.progress;
        now.question = locator_.drawn_in_frame(kContinue, frame);
        now.file_menu = centre_in_frame(kFileMenu, frame);
        now.quit_item = centre_in_frame(kQuitItem, frame);
        now.quit_anyway = centre_in_frame(kQuitAnyway, frame);
        now.start_button = centre_in_frame(start_button(job_), frame);
        now.confirm_restore = centre_in_frame(kConfirmRestore, frame);
        now.steady = same_places(now, shown_);
        if (same(now, shown_)) return;
        shown_ = now;
        testing::send_report(report_, shown_);
    }

    bool close_requested() override { return window_close_requested(app_); }

private:
    void begin() {
        started_ = true;
        GLFWwindow* window = glfwGetCurrentContext();
        glfwGetWindowPos(window, &shown_.window_x, &shown_.window_y);
        shown_.window = glfwGetX11Window(window);
        app_.current_tab = Tab::Memories;
        app_.selected_port = port_;
        connect_port(app_);
    }

    ImVec2 centre_in_frame(const char* label, int frame) const {
        if (!locator_.drawn_in_frame(label, frame)) return {-1, -1};
        return *locator_.centre(label);
    }

    App app_;
    Job job_;
    std::string port_;
    int report_;
    bool started_ = false;
    Shown shown_;
    testing::ItemLocator locator_{kFileMenu, kQuitItem, kContinue, kQuitAnyway, kConfirmRestore, start_button(job_)};
};

struct QuitCase {
    const char* name;
    Job job;
    Quit quit;
};

void PrintTo(const QuitCase& tried, std::ostream* out) { *out << tried.name; }

// The window of a child process, followed through its reports.
class Watched {
public:
    explicit Watched(testing::Child child) : child_(std::move(child)) {}
    ~Watched() {
        if (!ended_) child_.wait_end(0.0);
    }

    const Shown& shown() const { return shown_; }

    // Reads the reports until `condition` holds of the last one; false after `seconds` without.
    bool wait_for(const std::function<bool(const Shown&)>& condition, double seconds,
                  const std::function<void(const Shown&)>& each = {}) {
        const double give_up = testing::monotonic_seconds() + seconds;
        while (!condition(shown_)) {
            const double left = give_up - testing::monotonic_seconds();
            if (left <= 0.0) return false;
            const auto next = child_.read<Shown>(left);
            if (!next) return false;
            shown_ = *next;
            if (each) each(shown_);
        }
        return true;
    }

    // Whether the child ended by itself within `seconds`.
    bool ends_within(double seconds) {
        ended_ = true;
        return child_.wait_end(seconds).has_value();
    }

    void click(testing::FakeInput& input, ImVec2 centre) const {
        input.click_at(shown_.window_x + static_cast<int>(centre.x), shown_.window_y + static_cast<int>(centre.y));
    }

private:
    testing::Child child_;
    Shown shown_;
    bool ended_ = false;
};

// Generous limits: a loaded machine draws slowly, and every wait ends as soon as its condition holds.
constexpr double kLimitSeconds = 20.0;

class SimulatedRadioInTheWindow : public ::testing::TestWithParam<QuitCase> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    }
};

TEST_P(SimulatedRadioInTheWindow, QuittingDuringTheJobAsksFirstAndQuitAnywayEndsIt) {
    const QuitCase& tried = GetParam();
    testing::RadioSimulator radio;
    // Slow enough that every job outlasts the question and its answer.
    radio.options.latency = 40ms;
    testing::PtyLink link(std::move(radio));
    ASSERT_TRUE(link.error().empty()) << link.error();
    testing::FakeInput input;
    ASSERT_TRUE(input.ready());

    const std::string port = link.slave_path();
    const Job job = tried.job;
    auto child = testing::start_child([&](int report) {
        run_gui(WindowOptions{}, [&](const CreationContext& context) {
            return std::make_unique<WatchedApp>(context, job, port, report);
        });
    });
    ASSERT_TRUE(child);
    Watched window(std::move(*child));

    ASSERT_TRUE(window.wait_for([](const Shown& s) { return s.steady && s.start_button.x >= 0; }, kLimitSeconds));
    window.click(input, window.shown().start_button);
    if (job == Job::FullRestore) {
        ASSERT_TRUE(window.wait_for([](const Shown& s) { return s.steady && s.confirm_restore.x >= 0; }, kLimitSeconds));
        window.click(input, window.shown().confirm_restore);
    }
    // The job has begun talking to the radio: its messages arrive while the user asks to quit.
    ASSERT_TRUE(window.wait_for([](const Shown& s) { return s.busy && s.progress > 0.0f; }, kLimitSeconds))
        << "the job did not start";
    if (tried.quit == Quit::CloseButton) {
        input.ask_to_close(window.shown().window);
    } else {
        ASSERT_TRUE(window.wait_for([](const Shown& s) { return s.steady && s.file_menu.x >= 0; }, kLimitSeconds));
        window.click(input, window.shown().file_menu);
        ASSERT_TRUE(window.wait_for([](const Shown& s) { return s.steady && s.quit_item.x >= 0; }, kLimitSeconds))
            << "the file menu did not open";
        window.click(input, window.shown().quit_item);
    }

    ASSERT_TRUE(window.wait_for([](const Shown& s) { return s.question || !s.busy; }, kLimitSeconds))
        << "no question while the job runs";
    ASSERT_TRUE(window.shown().question) << "the job ended before the question came";

    // The question stands while the job goes on.
    const float asked_at = window.shown().progress;
    bool withdrawn = false;
    ASSERT_TRUE(window.wait_for([asked_at](const Shown& s) { return s.progress > asked_at || !s.busy; },
                                kLimitSeconds, [&withdrawn](const Shown& s) { withdrawn |= !s.question && s.busy; }));
    EXPECT_FALSE(withdrawn) << "the question went away while the job ran";
    ASSERT_TRUE(window.shown().busy) << "the job ended before the question was answered";

    ASSERT_TRUE(window.wait_for([](const Shown& s) { return s.steady && s.quit_anyway.x >= 0; }, kLimitSeconds));
    window.click(input, window.shown().quit_anyway);
    EXPECT_TRUE(window.ends_within(kLimitSeconds)) << "the program did not end";
}

const QuitCase kQuitCases[] = {
    {"FullDumpCloseButton", Job::FullDump, Quit::CloseButton},
    {"FullDumpFileMenu", Job::FullDump, Quit::FileMenu},
    {"FullRestoreCloseButton", Job::FullRestore, Quit::CloseButton},
    {"FullRestoreFileMenu", Job::FullRestore, Quit::FileMenu},
    {"MemoryReadAllCloseButton", Job::MemoryReadAll, Quit::CloseButton},
    {"MemoryReadAllFileMenu", Job::MemoryReadAll, Quit::FileMenu},
    {"MemoryWriteAllCloseButton", Job::MemoryWriteAll, Quit::CloseButton},
    {"MemoryWriteAllFileMenu", Job::MemoryWriteAll, Quit::FileMenu},
};

INSTANTIATE_TEST_SUITE_P(EveryJob, SimulatedRadioInTheWindow, ::testing::ValuesIn(kQuitCases),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnolt

#endif
