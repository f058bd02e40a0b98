// The web view on the game's screen, headless: composited over the GL frame like any other view, and
// driven by the surface's mouse and keyboard.

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <memory>

#include "platform/media/DrawingSurface.h"
#include "platform/ui/ScreenBridge.h"
#include "tests/platform/web/WebViewTest.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MesaAllocations.h"
#include "tests/support/RenderTest.h"

namespace gw::test {
namespace {

class ScreenTest : public WebViewTest {
protected:
    void SetUp() override {
        WebViewTest::SetUp();
        std::string error;
        surface = openSoftwareSurface(&error);
        ASSERT_TRUE(surface) << error;
        bridge = std::make_unique<ScreenBridge>(*surface);
    }
    void TearDown() override {
        bridge.reset();
        surface.reset();
        WebViewTest::TearDown();
    }
    // One frame: the game clears to a colour, then the views are laid over it.
    Image frame() {
        // Mesa's software renderer keeps its shader compiler's allocations past the process's end.
        test::MesaAllocations mesaKeepsItsCompilerState;
        surface->beginFrame();
        glClearColor(0.2f, 0.45f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        surface->present();
        return surface->readFrame();
    }
    void type(const std::u32string& text) {
        for (char32_t c : text) {
            KeyEvent key = KeyEvent::forCharacter(c);
            surface->sendKey(key, true);
            surface->sendKey(key, false);
        }
    }

    std::unique_ptr<DrawingSurface> surface;
    std::unique_ptr<ScreenBridge> bridge;
};

TEST_F(ScreenTest, FormTypedIntoThroughKeyEventsIsReadBack) {
    ASSERT_TRUE(loadHTML("<html><body style='margin:0'>"
                         "<input id='f' style='position:absolute;left:0;top:0;width:200px;height:40px'>"
                         "</body></html>",
                         "http://127.0.0.1/"));
    // A click into the field (the web view becomes the first responder), then the keyboard.
    ASSERT_EQ(driver.tapAtDisplayPoint(Point{20, 20}), webView.get());
    EXPECT_TRUE(webView->isFirstResponder());
    ASSERT_TRUE(loop().runUntil([&] { return eval("document.activeElement.id") == "f"; }));
    type(U"h\u00e9llo wor");
    surface->sendKey(KeyEvent{KeyEvent::kBackSpace, "", 0, 0}, true);
    surface->sendKey(KeyEvent{KeyEvent::kBackSpace, "", 0, 0}, false);
    type(U"ld!");
    // Keys reach the page in order, each after the page has handled the one before.
    const std::string expected = "h\xc3\xa9llo wold!";
    loop().runUntil([&] { return eval("document.getElementById('f').value") == expected; });
    EXPECT_EQ(eval("document.getElementById('f').value"), expected);
}

TEST_F(ScreenTest, TransparentPageOverTheGameFrameMatchesTheGolden) {
    webView->setOpaque(false);
    webView->setBackgroundColor(Color::clear());
    webView->setFrame(Rect(40, 40, 240, 160));
    ASSERT_TRUE(loadHTML("<html><body style='margin:0;background:transparent'>"
                         "<div id='a' style='position:absolute;left:10px;top:10px;width:100px;height:60px;"
                         "background:rgba(255,0,0,0.5)'></div>"
                         "<div id='b' style='position:absolute;left:130px;top:40px;width:80px;height:80px;"
                         "border-radius:40px;background:#2040ff;display:none'></div>"
                         "</body></html>",
                         "http://127.0.0.1/"));
    frame();   // the first draw sizes the page to the view at the compositor's scale
    // Shown after the load: wait for the frame that has it (frames before it may still be coming).
    eval("document.getElementById('b').style.display = 'block'; 0");
    ASSERT_TRUE(loop().runUntil([&] {
        Ref<Picture> page = webView->snapshot();
        return page && page->width() == 240 && page->pixel(170, 80)[2] > 200;   // the circle's blue
    }));
    EXPECT_TRUE(matchesGolden(frame(), "platform/web/golden/transparent_page.png", 2));

    // The view's alpha applies to the page like to any view.
    webView->setAlpha(0.5);
    EXPECT_TRUE(matchesGolden(frame(), "platform/web/golden/transparent_page_half.png", 2));
}

}  // namespace
}  // namespace gw::test
