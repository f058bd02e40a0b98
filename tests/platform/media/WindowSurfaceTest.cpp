// The window back-end, tried on a private Xvfb server that the test starts and stops. Skipped, with a
// message, where Xvfb is not installed.
#include <SDL2/SDL.h>

#include <GLES/gl.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/media/DrawingSurface.h"
#include "platform/media/WindowSurface.h"
#include "tests/support/RenderTest.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/VirtualDisplay.h"

// Last: Xlib's macros (None, Bool, ...) would clash with names in the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The window test starts SDL's video subsystem, which leaves libdbus's connection memory behind at
// exit (see tests/support/lsan.supp). Built in here so the sanitizer run needs no extra environment.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace gw {
namespace {

using test::findProgram;
using test::ScopedEnv;
using test::VirtualDisplay;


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

// Reads the window's pixels at the top left from the X server and checks that frame pixel (10, 5),
// painted red on green, covers exactly its scale × scale square. The window maps asynchronously, so
// the frame is shown again until the server has it, for at most `realSeconds`.
::testing::AssertionResult windowShowsSharpPixel(DrawingSurface& surface, SDL_Window* window, double realSeconds) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return ::testing::AssertionFailure() << "not an X11 window";
    const int s = surface.scale();
    auto isRed = [](unsigned long p) { return (p & 0xFF0000) == 0xFF0000 && (p & 0x00FF00) == 0; };
    auto isGreen = [](unsigned long p) { return (p & 0xFF0000) == 0 && (p & 0x00FF00) == 0x00FF00; };
    std::string last;
    // Reading a window that is not mapped yet is an X error, which would end the process by default.
    auto previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* display = info.info.x11.display;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        surface.pumpEvents();
        surface.present();
        XSync(display, False);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) || attributes.map_state != IsViewable) {
            last = "the window never became viewable";
            continue;
        }
        XImage* image = XGetImage(display, info.info.x11.window, 0, 0, 16 * s, 8 * s, AllPlanes, ZPixmap);
        if (!image) {
            last = "the window could not be read";
            continue;
        }
        bool ok = true;
        for (int y = 0; y < 8 * s && ok; ++y) {
            for (int x = 0; x < 16 * s && ok; ++x) {
                bool inside = x / s == 10 && y / s == 5;
                unsigned long p = XGetPixel(image, x, y);
                if (inside ? !isRed(p) : !isGreen(p)) {
                    ok = false;
                    last = "window pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p);
                }
            }
        }
        XDestroyImage(image);
        if (ok) {
            XSetErrorHandler(previousHandler);
            return ::testing::AssertionSuccess();
        }
    }
    XSetErrorHandler(previousHandler);
    return ::testing::AssertionFailure() << last;
}

// A private Xvfb with SDL pointed at it (software GL) for as long as it lives.
struct XvfbDisplay {
    VirtualDisplay server;
    std::optional<ScopedEnv> display, noWayland, software;
    // False, with the reason in `why`, when Xvfb does not start.
    bool start(const std::string& program, std::string& why) {
        if (!server.start(program, static_cast<int>(test::kRealTimeBound * 1000), why)) return false;
        display.emplace("DISPLAY", server.display());
        noWayland.emplace("WAYLAND_DISPLAY", "");
        software.emplace("LIBGL_ALWAYS_SOFTWARE", "1");
        return true;
    }
};

class WindowSurfaceTest : public test::PlatformTest {
protected:
    // Starts the test's own Xvfb; skips the test where Xvfb is not installed.
    void startXvfb() {
        auto xvfb = findProgram("Xvfb");
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed: the window back-end was not tried (install xvfb)";
        std::string why;
        ASSERT_TRUE(xvfb_.start(*xvfb, why)) << why;
    }

    XvfbDisplay xvfb_;  // outlives the test's surfaces
};

TEST_F(WindowSurfaceTest, OpensUnderXvfbScaledAndTurnsClicksIntoTouches) {
    startXvfb();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why;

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

    // The frame is drawn at 480 × 320 whatever the window's size, and shown enlarged without blur.
    surface->beginFrame();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(10, 320 - 1 - 5, 1, 1);  // frame pixel (10, 5): GL counts rows from the bottom
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    surface->present();
    EXPECT_TRUE(windowShowsSharpPixel(*surface, window, test::kRealTimeBound));
    Image frame = surface->readFrame();
    ASSERT_EQ(frame.width, 480);
    EXPECT_EQ(frame.pixel(479, 319)[1], 255);
    EXPECT_EQ(frame.pixel(10, 5)[0], 255);
    EXPECT_EQ(frame.pixel(10, 5)[1], 0);

    // A headless surface in the same process keeps its own frame; switching back finds the window's.
    {
        SurfaceOptions headlessOnly;
        headlessOnly.backend = SurfaceOptions::Choice::Headless;
        auto headless = DrawingSurface::open(headlessOnly, &why);
        ASSERT_TRUE(headless) << why;
        headless->beginFrame();
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        headless->present();
        EXPECT_EQ(surface->readFrame().pixel(0, 0)[1], 255);
        EXPECT_EQ(headless->readFrame().pixel(0, 0)[0], 255);
        EXPECT_EQ(headless->readFrame().pixel(0, 0)[1], 0);
        surface->beginFrame();
        surface->present();
    }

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

// The run loop looks at the window's input 120 times a second while the player is at it, and 30 times
// a second once a second has passed without input; the first touch after a pause brings the quick
// pace back.
TEST_F(WindowSurfaceTest, AnIdleWindowIsLookedAtLessOften) {
    startXvfb();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why;
    SurfaceOptions options;
    options.backend = SurfaceOptions::Choice::Window;
    auto surface = DrawingSurface::open(options, &why);
    ASSERT_TRUE(surface) << why;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    RecordingTarget target;
    surface->touchInput().setTarget(&target);
    auto click = [&] {
        pushMouseButton(SDL_MOUSEBUTTONDOWN, 30, 30, window);
        pushMouseButton(SDL_MOUSEBUTTONUP, 30, 30, window);
    };
    constexpr double kQuick = 1.0 / 120.0, kQuiet = 1.0 / 30.0;

    // The X server's own events (mapping, focus) arrive in real time while virtual seconds pass in
    // moments: a quiet second is waited for again when one of them fell into it.
    bool quiet = false;
    for (int attempt = 0; attempt < 5 && !quiet; ++attempt) {
        loop().advance(2.0);
        click();
        loop().advance(kQuick * 1.5);
        quiet = target.seen.empty();
        loop().advance(kQuiet);
        target.seen.clear();
    }
    ASSERT_TRUE(quiet) << "the input was looked at at the quick pace after a quiet second";

    // Quiet: the click is seen within a still screen's interval.
    loop().advance(2.0);
    click();
    loop().advance(kQuiet + kQuick);
    EXPECT_EQ(target.seen.size(), 2u);
    // And the quick pace is back.
    target.seen.clear();
    click();
    loop().advance(kQuick * 1.5);
    EXPECT_EQ(target.seen.size(), 2u);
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
