#include "platform/window_shell.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <dlfcn.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include "support/temp_path.hpp"
#include "support/x11_close_request.hpp"
#endif

namespace varnolt {
namespace {

TEST(WindowShell, UsualClearColourIsPremultipliedDarkGrey) {
    struct Minimal final : GuiApplication {
        void run_frame(GuiContext&) override {}
    } app;
    const auto colour = app.clear_colour();
    EXPECT_NEAR(colour[0], 0.0353f, 1e-4f);
    EXPECT_NEAR(colour[1], 0.0353f, 1e-4f);
    EXPECT_NEAR(colour[2], 0.0353f, 1e-4f);
    EXPECT_NEAR(colour[3], 0.7059f, 1e-4f);
    EXPECT_EQ(app.autosave_interval(), std::chrono::seconds(30));
    EXPECT_TRUE(app.persist_widget_memory());
}

#if !defined(_WIN32) && !defined(__APPLE__)
TEST(WindowShell, WithoutADisplayItReportsTheErrorAndReturnsOne) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    bool created = false;
    ::testing::internal::CaptureStderr();
    const int status = run_gui(WindowOptions{}, [&](const CreationContext&) {
        created = true;
        return std::unique_ptr<GuiApplication>();
    });
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(created);
    const size_t line = error.rfind("Error: ");
    ASSERT_NE(line, std::string::npos) << error;
    EXPECT_TRUE(line == 0 || error[line - 1] == '\n') << error;
    EXPECT_GT(error.size(), line + 7 + 1) << "a description follows";
    EXPECT_EQ(error.back(), '\n');
}

// Asks the current window to close as a window manager's close button does (WM_DELETE_WINDOW).
// The X library is GLFW's own, already loaded: its functions are looked up, not linked.
void send_close_request() {
    Display* display = glfwGetX11Display();
    const Window window = glfwGetX11Window(glfwGetCurrentContext());
    const auto intern = reinterpret_cast<decltype(&XInternAtom)>(dlsym(RTLD_DEFAULT, "XInternAtom"));
    const auto send = reinterpret_cast<decltype(&XSendEvent)>(dlsym(RTLD_DEFAULT, "XSendEvent"));
    const auto flush = reinterpret_cast<decltype(&XFlush)>(dlsym(RTLD_DEFAULT, "XFlush"));
    if (display == nullptr || intern == nullptr || send == nullptr || flush == nullptr) {
        std::fputs("pas de connexion X\n", stderr);
        std::_Exit(3);
    }
    XEvent event = testing::close_request_event(window, intern(display, "WM_PROTOCOLS", False),
                                                intern(display, "WM_DELETE_WINDOW", False));
    send(display, window, False, NoEventMask, &event);
    flush(display);
}

// Says no to the first close request of its window, then yes; after the refusal it either asks
// its window to close again or closes it itself. Every step is written on the error stream.
class RefusesOnce final : public GuiApplication {
public:
    explicit RefusesOnce(bool closes_itself) : closes_itself_(closes_itself) {}

    void run_frame(GuiContext& context) override {
        context.request_repaint();
        ++frames_;
        if (frames_ == 3) send_close_request();
        if (refused_at_ != 0 && frames_ == refused_at_ + 3) {
            std::fputs("fenêtre toujours ouverte\n", stderr);
            if (closes_itself_) {
                context.request_close();
            } else {
                send_close_request();
            }
        }
        if (frames_ > 600) {
            std::fputs("la fenêtre ne se ferme pas\n", stderr);
            std::_Exit(4);
        }
    }

    bool close_requested() override {
        ++asked_;
        std::fprintf(stderr, "fermeture demandée %d\n", asked_);
        if (asked_ > 1) return true;
        refused_at_ = frames_;
        return false;
    }

private:
    bool closes_itself_;
    int frames_ = 0;
    int refused_at_ = 0;
    int asked_ = 0;
};

void run_refusing_once(const std::filesystem::path& home, bool closes_itself) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    std::exit(run_gui(WindowOptions{}, [closes_itself](const CreationContext&) -> std::unique_ptr<GuiApplication> {
        return std::make_unique<RefusesOnce>(closes_itself);
    }));
}

// Runs only on an X display (the ctest entry smoke_window_close_request starts one). The shell's
// saved state goes to a folder of the test's own, which the child process that runs the window
// finds in the environment.
class WindowShellOnADisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* given = std::getenv(kHomeVariable)) {
            home = given;
        } else {
            home = testing::unique_temp_path("window_close_home");
            ::setenv(kHomeVariable, home.c_str(), 1);
        }
        std::filesystem::create_directories(home);
    }
    void TearDown() override {
        ::unsetenv(kHomeVariable);
        std::error_code ignored;
        if (!home.empty()) std::filesystem::remove_all(home, ignored);
    }

    static constexpr const char* kHomeVariable = "VARNOLT_WINDOW_CLOSE_TEST_HOME";
    std::filesystem::path home;
};

// The window's close button asks the application; its no keeps the window open and drawing, its
// yes closes it, and the program ends with status 0.
TEST_F(WindowShellOnADisplay, TheCloseButtonClosesOnlyWhenTheApplicationSaysSo) {
    EXPECT_EXIT(run_refusing_once(home, false), ::testing::ExitedWithCode(0),
                "fermeture demandée 1\nfenêtre toujours ouverte\nfermeture demandée 2\n");
}

// A close the application asks for itself is not put to it again.
TEST_F(WindowShellOnADisplay, TheApplicationsOwnCloseIsNotAskedAgain) {
    EXPECT_EXIT(run_refusing_once(home, true), ::testing::ExitedWithCode(0),
                "fermeture demandée 1\nfenêtre toujours ouverte\n$");
}
#endif

}  // namespace
}  // namespace varnolt
