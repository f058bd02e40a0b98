// The window back-end, tried on a private Xvfb server that the test starts and stops. Skipped, with a
// message, where Xvfb is not installed.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GLES/gl.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/media/DrawingSurface.h"
#include "platform/media/WindowSurface.h"
#include "tests/support/RenderTest.h"

extern char** environ;

namespace gw {
namespace {

std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        auto candidate = std::filesystem::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

// An Xvfb server on a display number it picks itself (-displayfd), stopped on destruction.
class VirtualDisplay {
public:
    // Starts Xvfb and waits, at most `timeoutMs`, for it to say which display it serves.
    bool start(const std::string& program, int timeoutMs, std::string& why) {
        int fds[2];
        if (::pipe(fds) != 0) {
            why = "pipe failed";
            return false;
        }
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                              "-nolisten", "tcp", "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            pid_ = -1;
            why = "cannot start Xvfb";
            return false;
        }
        // Bounded wait for the display number, a line of digits.
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && ::poll(&pfd, 1, timeoutMs) == 1) {
            char buf[16];
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        ::close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            why = "Xvfb did not report a display in time";
            return false;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Points DISPLAY at the virtual server for the test's duration.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct RecordingTarget : TouchTarget {
    std::vector<std::pair<TouchPhase, ViewPoint>> seen;
    void touchesBegan(const std::vector<Touch>& t, const TouchEvent&) override { seen.emplace_back(TouchPhase::Began, t[0].location); }
    void touchesEnded(const std::vector<Touch>& t, const TouchEvent&) override { seen.emplace_back(TouchPhase::Ended, t[0].location); }
};

void pushMouseButton(Uint32 type, int x, int y, SDL_Window* window) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

class WindowSurfaceTest : public test::PlatformTest {};

TEST_F(WindowSurfaceTest, OpensUnderXvfbScaledAndTurnsClicksIntoTouches) {
    auto xvfb = findProgram("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed: the window back-end was not tried (install xvfb)";
    VirtualDisplay server;
    std::string why;
    ASSERT_TRUE(server.start(*xvfb, 10000, why)) << why;
    ScopedEnv display("DISPLAY", server.display());
    ScopedEnv noWayland("WAYLAND_DISPLAY", "");
    ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");

    // Automatic choice takes the window when a display is there.
    SurfaceOptions options;
    options.scale = 3;
    auto surface = DrawingSurface::open(options, &why);
    ASSERT_TRUE(surface) << why;
    ASSERT_EQ(surface->backend(), SurfaceBackend::Window);
    EXPECT_EQ(surface->scale(), 3);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1440);
    EXPECT_EQ(h, 960);

    // The frame is drawn at 480 × 320 whatever the window's size.
    surface->beginFrame();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    surface->present();
    Image frame = surface->readFrame();
    ASSERT_EQ(frame.width, 480);
    const uint8_t* p = frame.pixel(479, 319);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[3], 255);

    // A click at window pixel (300, 150) is screen point (100, 50): view point (269, 100).
    RecordingTarget target;
    surface->touchInput().setTarget(&target);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 300, 150, window);
    pushMouseButton(SDL_MOUSEBUTTONUP, 300, 150, window);
    EXPECT_TRUE(surface->pumpEvents());
    ASSERT_EQ(target.seen.size(), 2u);
    EXPECT_EQ(target.seen[0].first, TouchPhase::Began);
    EXPECT_EQ(target.seen[0].second, (ViewPoint{269, 100}));
    EXPECT_EQ(target.seen[1].first, TouchPhase::Ended);

    // Closing the window is reported, to the close handler and by pumpEvents.
    auto* windowSurface = static_cast<WindowSurface*>(surface.get());
    int closes = 0;
    windowSurface->setCloseHandler([&] { ++closes; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(surface->pumpEvents());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(windowSurface->isClosed());
    surface->touchInput().setTarget(nullptr);
}

TEST_F(WindowSurfaceTest, NoDisplayFallsBackToHeadless) {
    ScopedEnv noX("DISPLAY", "");
    ScopedEnv noWayland("WAYLAND_DISPLAY", "");
    ScopedEnv noForce("GW_SURFACE", "");
    std::string why;
    auto surface = DrawingSurface::open(SurfaceOptions{}, &why);
    ASSERT_TRUE(surface) << why;
    EXPECT_EQ(surface->backend(), SurfaceBackend::Headless);

    SurfaceOptions windowOnly;
    windowOnly.backend = SurfaceOptions::Choice::Window;
    ScopedEnv bogus("DISPLAY", ":9999");
    ScopedEnv x11Only("SDL_VIDEODRIVER", "x11");
    EXPECT_FALSE(DrawingSurface::open(windowOnly, &why));
    EXPECT_NE(why.find("window"), std::string::npos) << why;
}

}  // namespace
}  // namespace gw
