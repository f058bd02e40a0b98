// The web view in the game's window on a private Xvfb server, driven by the X server's own mouse
// and keyboard (XTest) through the window's events, as a player would.

#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <SDL2/SDL.h>

#include <memory>

#include "platform/media/DrawingSurface.h"
#include "platform/ui/ScreenBridge.h"
#include "tests/platform/web/WebViewTest.h"
#include "tests/support/MesaAllocations.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/VirtualDisplay.h"

// Last: Xlib's macros (None, Bool, ...) would clash with names in the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace gw::test {
namespace {

class WindowTest : public WebViewTest {
protected:
    // Presents frames and handles the window's events until `done`, at most `seconds` of real time (a
    // bound for a loaded machine, not a measure).
    bool runWindowUntil(const std::function<bool()>& done, double seconds = kRealTimeBound) {
        return loop().runUntil(
            [&] {
                {
                    // Mesa's driver of the window keeps some of its allocations, and is unloaded with
                    // the window, before the leak check could name it.
                    test::MesaAllocations mesaKeepsItsDriverState;
                    surface->pumpEvents();
                    surface->beginFrame();
                    glClearColor(0.2f, 0.45f, 0.3f, 1.0f);
                    glClear(GL_COLOR_BUFFER_BIT);
                    surface->present();
                }
                return done();
            },
            seconds);
    }
    // Moves the X pointer to the window pixel of display point `p` and clicks button 1 there.
    void click(Point p) {
        XTestFakeMotionEvent(x, -1, windowX + int(p.x) * surface->scale(), windowY + int(p.y) * surface->scale(), 0);
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
        XFlush(x);
    }
    void type(const char* keysyms[], size_t count) {
        for (size_t i = 0; i < count; ++i) {
            KeyCode code = XKeysymToKeycode(x, XStringToKeysym(keysyms[i]));
            XTestFakeKeyEvent(x, code, True, 0);
            XTestFakeKeyEvent(x, code, False, 0);
        }
        XFlush(x);
    }

    std::unique_ptr<DrawingSurface> surface;
    std::unique_ptr<ScreenBridge> bridge;
    Display* x = nullptr;   // the test's own connection: the player's mouse and keyboard
    int windowX = 0, windowY = 0;
};

TEST_F(WindowTest, PageClickedAndTypedIntoWithMouseAndKeyboard) {
    // CI installs Xvfb (scripts/packages/media.txt): without it this check must not pass quietly.
    auto xvfb = findProgram("Xvfb");
    ASSERT_TRUE(xvfb) << "Xvfb is not installed (scripts/setup.sh installs it)";
    VirtualDisplay server;
    std::string why;
    ASSERT_TRUE(server.start(*xvfb, static_cast<int>(test::kRealTimeBound * 1000), why)) << why;
    ScopedEnv display("DISPLAY", server.display());
    ScopedEnv noWayland("WAYLAND_DISPLAY", "");
    ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    SurfaceOptions options;
    options.backend = SurfaceOptions::Choice::Window;
    {
        test::MesaAllocations mesaKeepsItsDriverState;
        surface = DrawingSurface::open(options, &why);
    }
    ASSERT_TRUE(surface) << why;
    bridge = std::make_unique<ScreenBridge>(*surface);
    x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);

    ASSERT_TRUE(loadHTML("<html><body style='margin:0'>"
                         "<input id='f' style='position:absolute;left:0;top:0;width:200px;height:40px'>"
                         "<button id='b' onclick=\"document.title = 'clicked ' + document.getElementById('f').value\" "
                         "style='position:absolute;left:0;top:80px;width:200px;height:40px'>OK</button>"
                         "</body></html>",
                         "http://127.0.0.1/"));

    // Where the window is on the X screen, once it is shown; the keyboard goes to it.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11);
    const ::Window xWindow = info.info.x11.window;
    ASSERT_TRUE(runWindowUntil([&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(x, xWindow, &attributes) && attributes.map_state == IsViewable;
    }));
    ::Window child;
    XTranslateCoordinates(x, xWindow, DefaultRootWindow(x), 0, 0, &windowX, &windowY, &child);
    XSetInputFocus(x, xWindow, RevertToParent, CurrentTime);
    XFlush(x);

    click(Point{100, 20});
    ASSERT_TRUE(runWindowUntil([&] { return eval("document.activeElement.id") == "f"; }));
    const char* keys[] = {"h", "i", "space", "t", "h", "e", "r", "r", "BackSpace", "e"};
    type(keys, std::size(keys));
    EXPECT_TRUE(runWindowUntil([&] { return eval("document.getElementById('f').value") == "hi there"; }))
        << eval("document.getElementById('f').value");

    click(Point{100, 100});
    EXPECT_TRUE(runWindowUntil([&] { return webView->title() == "clicked hi there"; })) << webView->title();
    EXPECT_GT(webView->frameCount(), 0);

    XCloseDisplay(x);
    test::MesaAllocations mesaKeepsItsDriverState;
    bridge.reset();
    surface.reset();
}

}  // namespace
}  // namespace gw::test
