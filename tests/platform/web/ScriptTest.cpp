// Pages whose scripts run against a real DOM, read and driven from native code: synchronous script
// calls, and links of custom schemes that native code sees first and refuses.

#include <gtest/gtest.h>

#include "tests/platform/web/WebViewTest.h"

namespace gw::test {
namespace {

using ScriptTest = WebViewTest;

TEST_F(ScriptTest, PageScriptChangesTheDomAndNativeCodeReadsIt) {
    server.reply("/page", 200,
                 "<html><body><p id='x'>before</p><script>"
                 "document.getElementById('x').textContent = 'after ' + (6 * 7);"
                 "</script></body></html>",
                 "text/html");
    // The server's reply is set before the load, since the engine may ask for the page as soon as
    // the loop runs inside `load`.
    ASSERT_TRUE(load(server.baseUrl() + "page"));
    // The whole list is compared, so a second load or a failure would show up as an extra entry.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(eval("document.getElementById('x').textContent"), "after 42");
    EXPECT_EQ(webView->request().url, server.baseUrl() + "page");
    ASSERT_FALSE(delegate.navigations.empty());
    // A load begun by native code is asked about like any other navigation, but does not count as
    // a clicked link.
    EXPECT_EQ(delegate.navigations[0].type, WebNavigationType::Other);
}

// Undefined, null and a thrown error all come back as empty text, so a caller can't tell them
// apart; other values take script's own string form, as `[1, 2]` gives "1,2".
TEST_F(ScriptTest, ValuesComeBackAsText) {
    ASSERT_TRUE(loadHTML("<html><body>hi</body></html>", ""));
    struct Case {
        const char* script;
        const char* text;
    } cases[] = {
        {"'text'", "text"},           {"1 + 1", "2"},      {"0.5", "0.5"},          {"true", "true"},
        {"undefined", ""},            {"null", ""},        {"({})", "[object Object]"},
        {"[1, 2]", "1,2"},            {"throw new Error('no')", ""},
        {"document.body.textContent", "hi"},               {"'\\u00e9t\\u00e9'", "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.script), c.text) << c.script;
}

TEST_F(ScriptTest, PageIsLaidOutAtTheViewsSize) {
    ASSERT_TRUE(loadHTML("<html><body></body></html>", ""));
    EXPECT_EQ(eval("window.innerWidth + 'x' + window.innerHeight"), "240x160");
    webView->setFrame(Rect(0, 0, 300, 100));
    // The page may learn its new size only after `setFrame` returns, so the script is asked again
    // on each turn of the loop.
    EXPECT_TRUE(loop().runUntil([&] { return eval("window.innerWidth + 'x' + window.innerHeight") == "300x100"; }));
}

TEST_F(ScriptTest, ScriptCallFromInsideTheFinishCallbackAnswers) {
    std::string className;
    // The delegate calls this from inside `webViewDidFinishLoad`, which must return before
    // `loadHTML` can, so `className` is set by the time it is checked.
    delegate.onFinish = [&](WebView& view) {
        className = view.stringByEvaluatingJavaScriptFromString("document.body.className");
    };
    ASSERT_TRUE(loadHTML("<html><body class='landscape'></body></html>", "http://127.0.0.1/"));
    EXPECT_EQ(className, "landscape");
}

TEST_F(ScriptTest, CustomSchemeLinksAreSeenClassifiedAndRefused) {
    // The delegate records a navigation before it compares prefixes, so refused links still appear
    // in `navigations`.
    delegate.refusePrefixes = {"gameweave:"};
    // With no margin, the 240 by 160 link fills the whole view, so the tap below can't miss it.
    ASSERT_TRUE(loadHTML("<html><body style='margin:0'>"
                         "<a id='l' href='gameweave://action/alert?title=Hi' "
                         "style='display:block;width:240px;height:160px'>go</a></body></html>",
                         "http://127.0.0.1/"));
    // Drops what the page's own load recorded, so that entry 0 is the click's.
    delegate.navigations.clear();

    // A scripted click says "link clicked" to the engine, but no player clicked it.
    eval("document.getElementById('l').click()");
    ASSERT_TRUE(loop().runUntil([&] { return !delegate.navigations.empty(); }));
    EXPECT_EQ(delegate.navigations[0].url, "gameweave://action/alert?title=Hi");
    EXPECT_EQ(delegate.navigations[0].type, WebNavigationType::Other);

    // A tap of the mouse on the link is a click.
    delegate.navigations.clear();
    ASSERT_EQ(driver.tap(webView.get()), webView.get());
    ASSERT_TRUE(loop().runUntil([&] { return !delegate.navigations.empty(); }));
    EXPECT_EQ(delegate.navigations[0].url, "gameweave://action/alert?title=Hi");
    EXPECT_EQ(delegate.navigations[0].type, WebNavigationType::LinkClicked);

    // Refused: the page stays, and no load started or failed.
    EXPECT_EQ(eval("document.getElementById('l').textContent"), "go");
    // This pair is from `loadHTML` alone; `events` was never cleared.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(ScriptTest, DraggingScrollsThePageAndClicksNothing) {
    // The page is far taller than the view, so it can scroll, and a stray click would leave its
    // mark in the title.
    ASSERT_TRUE(loadHTML("<html><body style='margin:0' onclick=\"document.title = 'clicked'\">"
                         "<div style='height:2000px;background:linear-gradient(red, blue)'></div></body></html>",
                         "http://127.0.0.1/"));
    const Rect onDisplay = ViewDriver::frameOnDisplay(webView.get());
    // From the middle of a view 160 high, a drag of 60 goes from 80 to 20 below its top and stays
    // inside it.
    const Point middle{onDisplay.x() + onDisplay.width() / 2, onDisplay.y() + onDisplay.height() / 2};
    // The finger goes up 60 points: the content follows it.
    driver.drag(middle, Point{middle.x, middle.y - 60}, 5);
    ASSERT_TRUE(loop().runUntil([&] { return eval("window.scrollY") != "0"; }));
    EXPECT_EQ(eval("window.scrollY"), "60");
    // The page has no title of its own, so empty text means that `onclick` never ran.
    EXPECT_EQ(webView->title(), "");
}

}  // namespace
}  // namespace gw::test
